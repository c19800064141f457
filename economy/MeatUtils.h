#pragma once
// The meat helpers: the two cooldown keys of the meat offers and the sandbox's meat spending,
// which stays in memory until a fixed flush point writes the wallet.
#include <string_view>

struct MeatUtils {
    // Preference keys of the two offers' next free time (TimeUtils): the advert offer waits
    // RemoteData::MeatGemWaitAds seconds after a grant, the gem offer MeatGemWaitGem.
    static constexpr std::string_view KEY_GET_MEAT_BY_ADS = "key_getmeatbyads";
    static constexpr std::string_view KEY_GET_MEAT_BY_GEM = "key_getmeatbygem";

    // Meat spent in memory and not yet saved.
    static inline int _countSpendMeats = 0;

    static bool IsHasMeat(int amount);
    // Spends without saving; the caller checks IsHasMeat first.
    static void SpendMeats(int amount);
    // Writes pending spending back (ShopData::Save, which writes nothing before the store
    // has loaded).
    static void UpdateMeats();
    static void SetNextTimeAds();
    static void SetNextTimeGem();

    static void ResetForTests() { _countSpendMeats = 0; }
};
