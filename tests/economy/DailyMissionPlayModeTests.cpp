/*
 * Checks what follows from the game type of the loaded level: which daily mission counters a
 * battle result raises, and which battle rules hold. Neither call is given the type, so each case
 * first loads a level of its own, which becomes Level::instance(), and then asks.
 */
#include <gtest/gtest.h>

#include "battle/Level.h"
#include "economy/DailyMissionConfig.h"
#include "modes/online/BattleConfig.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "tests/services/ServicesFixture.h"

using G = Level::GAME_TYPE;
using T = DailyMissionType;
using platform::Prefs;

namespace {

// A battle level of a chosen game type.
class TypedLevel : public Level {
public:
    G type = G::CAMPAIGN;
    GAME_TYPE GetGameType() override { return type; }
};

class DailyMissionConfigPlayModeTest : public services_test::ServicesTest {
protected:
    void Load(G type) {
        auto* level = platform::GameObject::Create("Level")->AddComponent<TypedLevel>();
        level->type = type;
        level->LoadLevel();
        // Levels from earlier cases are not destroyed, so this confirms that the newest one has
        // taken over as the current level.
        ASSERT_EQ(Level::instance(), level);
    }
    // A counter that was never written reads as 0.
    static int Count(T type) { return Prefs::GetInt(DailyMissionConfig::ProcessKey(type), 0); }
};

TEST_F(DailyMissionConfigPlayModeTest, EachGameTypeCountsItsPlayAndOnAWinItsWin) {
    struct Case {
        G type;
        std::optional<T> play;
        std::optional<T> win;
    } cases[] = {
        {G::CAMPAIGN, T::PLAY_CAMPAIGN, T::WIN_CAMPAIGN},
        {G::TOURNAMENT, T::PLAY_TOURNAMENT, T::WIN_TOURNAMENT},
        {G::ENDLESS_DEADS, T::PLAY_ENDLESS_DEADS, T::WIN_ENDLESS_DEADS},
        {G::BATTLE, T::PLAY_PVP, T::WIN_PVP},
        {G::SHADOW_TOWER, T::PLAY_TOWER, T::WIN_TOWER},
        {G::SURVIVAL, T::PLAY_SURVIVAL, T::WIN_SURVIVAL},
        {G::ENDLESS_SPARTAS, std::nullopt, std::nullopt},
        {G::WORLD_BOSS, std::nullopt, std::nullopt},
        {G::SAND_BOX, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Clears the counters of the case before, so the numbers below belong to one game type.
        Prefs::DeleteAll();
        Load(c.type);
        // One win and one loss: both count as plays, giving 2, and only the first as a win, giving
        // 1.
        DailyMissionConfig::CheckPlayMode(true);
        DailyMissionConfig::CheckPlayMode(false);
        if (c.play) {
            EXPECT_EQ(Count(*c.play), 2) << static_cast<int>(c.type);
            EXPECT_EQ(Count(*c.win), 1) << static_cast<int>(c.type);
        } else {
            // Goes through the mission types 0 to 15, so a mode without missions cannot raise
            // another mode's counter unnoticed.
            for (int t = 0; t < 16; ++t) EXPECT_EQ(Count(static_cast<T>(t)), 0) << static_cast<int>(c.type);
        }
    }
}

TEST_F(DailyMissionConfigPlayModeTest, TheArmyBattleRulesFollowTheGameType) {
    struct Case {
        G type;
        bool battleGameType;
        bool battleMode;
        bool summons;
    } cases[] = {{G::CAMPAIGN, false, false, false}, {G::BATTLE, true, true, false},
                 {G::SHADOW_TOWER, true, false, true}, {G::SURVIVAL, true, false, false},
                 {G::WORLD_BOSS, false, false, false}};
    // The three rules do not go together: SHADOW_TOWER is a battle game type but not battle mode,
    // and in this table it alone shows summons.
    for (const Case& c : cases) {
        Load(c.type);
        EXPECT_EQ(BattleConfig::IsBattleGameType(), c.battleGameType) << static_cast<int>(c.type);
        EXPECT_EQ(BattleConfig::IsBattleMode(), c.battleMode) << static_cast<int>(c.type);
        EXPECT_EQ(BattleConfig::IsShowSummonInBattle(), c.summons) << static_cast<int>(c.type);
    }
}

}  // namespace
