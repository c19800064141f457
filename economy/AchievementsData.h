#pragma once
// AchievementsData: the achievement table, the stored record of unlocked achievements
// ("achievements": {"achievementsUnlocked":{"FINISH_NORMAL":true,...}}, members in unlock
// order), the report to the platform games service and the toast of an unlock.
//
// Unlock is the one entry point through which battle, soldier and classic-mode code reports
// a feat; it never fails and may be called any number of times.
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
}  // namespace platform

class AchievementsData {
public:
    // The member name is the record key, the localisation-key prefix and the sprite name.
    enum class AchievementType {
        FINISH_NORMAL = 0,
        FINISH_HARD = 1,
        FINISH_INSANE = 2,
        FIRST_KILL_AS_ZEDUVUDURI = 3,
        FIRST_KILL_AS_ARCHER = 4,
        FIRST_KILL_AS_VEZUZIDA = 5,
        FIRST_KILL_AS_VORAKEL = 6,
        FIRST_KILL_AS_GIANT = 7,
        DAMAGE_FROM_BEHIND = 8,
        THROW_A_SPEAR = 9,
        SWORD_JUMP = 10,
        DROP_OFF_GOLD = 11,
        MAX_POPULATION = 12,
        EIGHT_MINERS = 13,
        PHALANX = 14,
        ARCHER_CLAN = 15,
        FULL_MINER = 16,
        FULL_PELTHAR = 17,
        FULL_ZEDUVUDURI = 18,
        FULL_VEZUZIDA = 19,
        FULL_VORAKEL = 20,
        FULL_STATUE = 21,
        FULL_GIANT = 22,
        DONT_NEED_NO_UPGRADES = 23,
        WIN_NORMAL_CROWN = 24,
        WIN_HARD_CROWN = 25,
        WIN_INSANE_CROWN = 26,
        UNLOCK_ALL_AVATARS = 27,
        UNLOCK_PELTHAR_AVATAR = 28,
        UNLOCK_VEZUZIDA_AVATAR = 29,
        UNLOCK_VORAKEL_AVATAR = 30,
        UNLOCK_GIANT_AVATAR = 31,
        ENDLESS_DEAD_1_DAY = 32,
        ENDLESS_DEAD_5_DAY = 33,
        ENDLESS_DEAD_10_DAY = 34,
        ENDLESS_DEAD_20_DAY = 35,
        ENDLESS_DEAD_KILL_100 = 36,
        ENDLESS_DEAD_KILL_1000 = 37,
        ENDLESS_DEAD_KILL_KAI_WITH_USER = 38,
        ENDLESS_DEAD_BARRICADE = 39,
        ENDLESS_DEAD_KELDRIN_LIVES = 40,
    };
    static constexpr int kCount = 41;

    struct Achievement {
        AchievementType type = AchievementType::FINISH_NORMAL;
        std::string name;         // display title, English
        std::string description;  // English
        // The achievement's identifier at the platform games service. The embedded games
        // service knows achievements by member name.
        std::string gamesServiceId;
    };

    static constexpr std::string_view kRecordKey = "achievements";

    static const char* Name(AchievementType type);
    static bool Parse(std::string_view name, AchievementType& out);

    static inline bool isLoaded = false;
    // Name -> unlocked, in the order the names were first stored.
    static inline std::vector<std::pair<std::string, bool>> achievementsUnlocked;

    // Names reported to the games service in this run. Each achievement is reported once: the
    // feat detectors may call Unlock on every physics step (holding F with a controlled
    // swordsman or spearman did, about 50 reports a second).
    static inline std::set<std::string, std::less<>> reportedToGamesService;

    // Fills the table; reads the record when one exists (until then every call tries again).
    static void Load();
    static bool IsUnlocked(std::string_view name);
    static void Unlock(AchievementType achievement);
    static void Save();
    static void SyncWithGamesService();
    // The endless thresholds: a counter set once unlocks every threshold it passes, highest
    // first (nights 20, 10, 5, 1; zombies 1000, 100). The endless modes call these as they set
    // their counters.
    static void CheckEndlessDay(int currentDay);
    static void CheckZombiesKilled(int totalZombiesKilled);
    // The table entry of a name, or null.
    static const Achievement* Get(std::string_view name);

    static void ResetForTests();
};

// The toast of an unlock: one at a time, 5 s each (game time), in unlock order; a name is
// queued at most once at a time. One toast object lives across scenes from its creation (the
// resource "AchievementPopup").
class AchievementPopup : public platform::Component {
public:
    static constexpr std::string_view kTemplatePath = "AchievementPopup";
    static constexpr float kShowSeconds = 5.0f;

    platform::ObjectLink<platform::Text> title;
    platform::ObjectLink<platform::Text> description;
    platform::ObjectLink<platform::Image> achievementImage;  // shows the sprite "Achievements/" + name

    static inline platform::Ref<AchievementPopup> instance;
    static inline std::deque<std::string> achievementsToShow;

    void VisitFields(platform::FieldVisitor& v) override;

    static void AddShowAchievement(std::string_view name);
    static void ShowAchievement();
    void FinishShowingAchievement();

    static void ResetForTests();

protected:
    void Awake() override;
    void OnDestroy() override;
};

void RegisterAchievementComponents(platform::ComponentRegistry& registry);
