#pragma once
// The meat helpers: the two cooldown keys of the meat offers and the sandbox's meat spending,
// which stays in memory until a fixed flush point writes the wallet.
#include <string_view>
#include <vector>

namespace platform {
class FieldVisitor;
}

// The kind of a meat card, stored as its number in the remote list.
enum class IAP_SANDBOX { ADS = 0, GEM = 1 };

// One meat card's offer: `meat` granted, for a rewarded advert or for `gem` gems.
struct MeatData {
    IAP_SANDBOX iap = IAP_SANDBOX::ADS;
    int meat = 0;
    int gem = 0;
    void VisitFields(platform::FieldVisitor& v);
};

struct MeatUtils {
    // Preference keys of the two offers' next free time (TimeUtils): the advert offer waits
    // RemoteData::MeatGemWaitAds seconds after a grant, the gem offer MeatGemWaitGem.
    static constexpr std::string_view KEY_GET_MEAT_BY_ADS = "key_getmeatbyads";
    static constexpr std::string_view KEY_GET_MEAT_BY_GEM = "key_getmeatbygem";

    // Meat spent in memory and not yet saved.
    static inline int _countSpendMeats = 0;

    static inline std::vector<MeatData> _datas;

    // Parses RemoteData::MeatData ({"Datas":[...]}); an unreadable list leaves no cards (logged).
    static void Init();
    static const std::vector<MeatData>& GetDatas() { return _datas; }
    // The meat of the first card of that kind; 0 when none.
    static int GetMeatByPacket(IAP_SANDBOX kind);

    static bool IsHasMeat(int amount);
    // Spends without saving. A spend the balance cannot pay (or a negative one) is refused:
    // false and nothing changes, so meat never goes below 0.
    static bool SpendMeats(int amount);
    // Writes pending spending back (ShopData::Save, which writes nothing before the store
    // has loaded).
    static void UpdateMeats();
    static void SetNextTimeAds();
    static void SetNextTimeGem();

    static void ResetForTests() {
        _countSpendMeats = 0;
        _datas.clear();
    }
};
