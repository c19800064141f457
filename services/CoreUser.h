#pragma once
// CoreUser: the player's profile as the client keeps it: name, avatar and backend id (local
// preferences "name", "fakeName", "idIcon", "auId"), and the battle profile the server sends
// after PvP, floor and survival results (in memory only, refilled by every answer).
#include <string>
#include <string_view>

#include "platform/event/Event.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/random/Random.h"
#include "services/UserEntry.h"

namespace platform {
class ComponentRegistry;
}

struct FB_DB_KEY {
    static constexpr std::string_view name = "name";
    static constexpr std::string_view fakeName = "fakeName";
    static constexpr std::string_view idIcon = "idIcon";
    static constexpr std::string_view auId = "auId";
};

class CoreUser : public platform::Component {
public:
    // The component, set at its creation.
    static inline platform::Ref<CoreUser> ins;
    // Raised when the profile changes.
    static inline platform::Event<> userDataChange;

    UserEntry mineUser;
    int bonusVictory = 0;
    int subDefeat = 0;

    // ---- local keys ----
    static std::string Name();
    static void SetName(std::string_view value);
    static std::string FakeName();
    static void SetFakeName(std::string_view value);
    static int IdIcon();
    static void SetIdIcon(int value);
    static std::string GetAuID();

    // Name when set, else the generated name.
    static std::string GetName();
    // "ID-" + a number, made and stored on first need.
    static std::string GetFakeName();

    // Each successful login: the backend id goes into the record and the store (flushed).
    void SaveData(std::string_view auId);
    // The stored backend id into the record (the services became ready).
    void LoadData();
    void SaveName(std::string_view name);
    // The avatar choice: stored, raised and uploaded; nothing before the backend id is known.
    void SaveIcon(int id);
    // The classic statistics upload (once the backend id is known).
    void PushData(int enemyDead, int gem, int dayEndless, int campNormal, int campHard, int campInsane);
    // The avatar index from its URL text (0 when it is not a number); no event.
    void SetIcon(std::string_view avatarUrl);
    static int AvatarIndex(std::string_view avatarUrl);

    // Applies a battle-profile document (the answer of "UpdatePlayerStatistics",
    // "CompleteFloor", "CompleteSurvival", "LoadConfigUpgradeV2").
    void ReLoadInfo(std::string_view result);
    void SetData(int elo, int bonusGoldVictory, int bonusGoldDefeat, int victory, int defeat, int gold,
                 std::string_view rank, std::string_view segmentId);

    int GetElo() const { return mineUser.elo; }
    int GetVictory() const { return mineUser.victory; }
    int GetDefeat() const { return mineUser.defeat; }
    // Shown on the result panels.
    int GetBonusGoldVictory() const { return mineUser.bonusGoldVictory; }
    int GetBonusGoldDefeat() const { return mineUser.bonusGoldDefeat; }
    RANK_TYPE GetRank() const { return mineUser.rannkType; }
    const std::string& GetSegmentId() const { return mineUser.segmentId; }
    int GetBonusVictory() const { return bonusVictory; }
    int GetSubDefeat() const { return subDefeat; }

    static void ResetForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static platform::RandomSource& Rand();
};

void RegisterCoreUserComponents(platform::ComponentRegistry& registry);
