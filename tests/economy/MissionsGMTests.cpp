/*
 * Checks the mission system from the counters up: battle events raise integers in the preferences,
 * a Mission compares one of them with its goal, and claiming sets a flag under the mission's own
 * id. The list parser is run both on the built-in text and on damaged input. The last tests cover
 * the check that undoes an unearned claim, and the component that sorts the list and claims from
 * it. Progress lives in the preferences and not in the Mission objects, so the tests set up a
 * state by writing the counters directly.
 */
#include <gtest/gtest.h>

#include "economy/MissionsGM.h"
#include "economy/ShopData.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteData.h"
#include "services/UserData.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

class MissionsGMTest : public services_test::ServicesTest {};

TEST_F(MissionsGMTest, AKillRaisesTheKindCounterTheMissionCounterAndTheTotal) {
    MissionsGM::SetEnemyDead(UnitTypes::VEZUZIDA);
    MissionsGM::SetEnemyDead(UnitTypes::VEZUZIDA);
    MissionsGM::SetEnemyDead(UnitTypes::ZOMBIE_RISER);
    EXPECT_EQ(Prefs::GetInt("KILL_VEZUZIDA"), 2);
    EXPECT_EQ(Prefs::GetInt("KILL_ZOMBIE_RISER"), 1);
    EXPECT_EQ(Prefs::GetInt("KILL_ENEMY"), 3);
    EXPECT_EQ(MissionsGM::EnemyDead(), 3);
    EXPECT_EQ(UserData::TotalEnemyKill(), 3);
    EXPECT_FALSE(ReopenedStore()->HasKey("KILL_ENEMY"));  // battle counters wait for the next flush
}

TEST_F(MissionsGMTest, LevelCountersOnlyRiseAndSummonsCountPerItem) {
    MissionsGM::SetLevelByMode(MISSION_TYPE::LEVEL_NORMAL_COMPLETE, 9);
    // Setting a lower level is ignored: after 9, a 7 leaves the counter at 9.
    MissionsGM::SetLevelByMode(MISSION_TYPE::LEVEL_NORMAL_COMPLETE, 7);
    MissionsGM::SetLevelByMode(MISSION_TYPE::LEVEL_HARD_COMPLETE, 3);
    EXPECT_EQ(Prefs::GetInt("LEVEL_NORMAL_COMPLETE"), 9);
    EXPECT_EQ(MissionsGM::GetLevelByMode(MISSION_TYPE::LEVEL_HARD_COMPLETE), 3);
    MissionsGM::SetSummonItem(ShopItem::THANOS_GIANT);
    MissionsGM::SetSummonItem(ShopItem::THANOS_GIANT);
    EXPECT_EQ(Prefs::GetInt("SUMMON_THANOS_GIANT"), 2);
    // Summon counts are read through the same call as the level counters, with the mission type
    // choosing the entry.
    EXPECT_EQ(MissionsGM::GetLevelByMode(MISSION_TYPE::SUMMON_THANOS_GIANT), 2);
}

TEST_F(MissionsGMTest, TheBuiltInListHasItsGoalsAndRewards) {
    bool ok = false;
    std::vector<Mission> list = Mission::ParseList(RemoteData::missions, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(list.size(), 143u);
    EXPECT_EQ(list[0].id, MISSION_TYPE::KILL_ENEMY);
    EXPECT_EQ(list[0].title, "Kill {0} Enemy");
    EXPECT_EQ(list[9].amount, 50000);
    EXPECT_EQ(list[9].reward, 500);
    // The rows sit on both sides of the reward steps: level 11 still pays 30 and 13 pays 45, level
    // 21 still pays 45 and 23 pays 60.
    struct Case {
        int level;
        int reward;
    } cases[] = {{1, 30}, {11, 30}, {13, 45}, {21, 45}, {23, 60}, {263, 420}, {265, 420}};
    for (const Case& c : cases) {
        // Level missions start at index 10 and cover odd levels, so level 13 is at 10 + 12 / 2 =
        // 16 and level 265 at 142, the last of the 143 entries.
        const Mission& m = list[10 + (c.level - 1) / 2];
        EXPECT_EQ(m.id, MISSION_TYPE::LEVEL_NORMAL_COMPLETE);
        EXPECT_EQ(m.amount, c.level);
        EXPECT_EQ(m.reward, c.reward) << c.level;
    }
}

// A bad entry costs only itself: an unknown id is skipped, an entry without a positive goal (it
// would be claimable at once and its bar would divide by zero) is dropped, each with a log line.
TEST_F(MissionsGMTest, AnUnknownIdOrAMissingAmountDropsOnlyThatEntry) {
    bool ok = false;
    auto list = Mission::ParseList(R"([{"id":"KILL_GIANT","amount":3},{"id":"KILL_DRAGON","amount":4},)"
                                   R"({"id":"KILL_ENEMY","reward":10},{"id":"KILL_MINER","amount":0},)"
                                   R"({"id":"KILL_ZOMBIE","amount":2,"reward":5}])",
                                   &ok);
    // Dropped entries leave ok true; it turns false below, where the text is not JSON.
    EXPECT_TRUE(ok);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, MISSION_TYPE::KILL_GIANT);
    // A missing title becomes an empty one and does not cost the entry its place.
    EXPECT_EQ(list[0].title, "");
    EXPECT_EQ(list[1].id, MISSION_TYPE::KILL_ZOMBIE);
    EXPECT_TRUE(log.Contains("KILL_DRAGON", platform::LogLevel::Error));
    // The number is the entry's place in the input, with the skipped KILL_DRAGON counted as 1, so
    // KILL_ENEMY is 2 and KILL_MINER is 3.
    EXPECT_TRUE(log.Contains("mission 2 (KILL_ENEMY) dropped", platform::LogLevel::Error));
    EXPECT_TRUE(log.Contains("mission 3 (KILL_MINER) dropped", platform::LogLevel::Error));
    EXPECT_TRUE(Mission::ParseList("not json", &ok).empty());
    EXPECT_FALSE(ok);
}

TEST_F(MissionsGMTest, ProgressClaimAndTheSharedFlag) {
    Mission m{MISSION_TYPE::KILL_ENEMY, "Kill {0} Enemy", 5, 2};
    EXPECT_EQ(m.GetId(), "mission_KILL_ENEMY_5");
    EXPECT_TRUE(m.IsZezo());
    Prefs::SetInt("KILL_ENEMY", 7);
    // Progress is capped at the goal: 7 kills against a goal of 5 read as 5.
    EXPECT_EQ(m.GetProcess(), 5);
    EXPECT_TRUE(m.IsCanReceive());
    m.Claim();
    EXPECT_EQ(Prefs::GetInt("mission_KILL_ENEMY_5"), 1);
    // The flag's name is built from the type and the amount, so a mission with another title and
    // reward but the same goal counts as received too.
    Mission twin{MISSION_TYPE::KILL_ENEMY, "other", 5, 9};
    EXPECT_TRUE(twin.IsReceived());
    EXPECT_FALSE(twin.IsCanReceive());
}

// A claimed mission whose counter no longer reaches its goal gives its gems back (never below 0)
// and can be claimed again once reached.
TEST_F(MissionsGMTest, TheClaimCheckTakesBackTheGemsOfAMissionBelowItsGoal) {
    ShopData::Load();
    ShopData::gems = 30;
    ShopData::Save();
    Mission m{MISSION_TYPE::KILL_ENEMY, "Kill {0} Enemy", 500, 50};
    Prefs::SetInt("KILL_ENEMY", 120);
    m.Claim();
    // The counter stands at 120 of 500, so the claim is undone and 30 gems less the reward of 50
    // stop at 0. Claim itself pays nothing: had it added the 50, 80 - 50 would leave 30 here.
    EXPECT_TRUE(MissionsGM::CheckHack(m));
    EXPECT_EQ(ShopData::gems, 0);
    EXPECT_EQ(Prefs::GetInt("mission_KILL_ENEMY_500"), 0);
    // The first check cleared the flag, so a second one finds no claim to undo and takes no more
    // gems.
    EXPECT_FALSE(MissionsGM::CheckHack(m));
    Prefs::SetInt("KILL_ENEMY", 500);
    EXPECT_TRUE(m.IsCanReceive());
}

TEST_F(MissionsGMTest, TheListSortsReachedFirstThenStartedThenUntouchedThenReceived) {
    auto* gm = platform::GameObject::Create("MissionsGM")->AddComponent<MissionsGM>();
    Prefs::SetInt("KILL_ENEMY", 7);
    Prefs::SetInt("mission_KILL_GIANT_1", 1);
    Prefs::SetInt("KILL_GIANT", 1);
    // One mission per state: KILL_GIANT is received, KILL_MINER untouched, KILL_ENEMY at 7 of 20
    // started, and KILL_ENEMY with a goal of 5 reached.
    gm->listMissions = {{MISSION_TYPE::KILL_GIANT, "", 1, 1}, {MISSION_TYPE::KILL_MINER, "", 3, 1},
                        {MISSION_TYPE::KILL_ENEMY, "", 20, 1}, {MISSION_TYPE::KILL_ENEMY, "", 5, 1}};
    int shown = 0;
    gm->onShowAll.Connect([&shown](bool) { ++shown; });
    // ShowAll sorts listMissions in place and then signals once, so the order is read from the
    // same vector afterwards.
    gm->ShowAll(false);
    std::vector<std::string> order;
    for (const Mission& m : gm->listMissions) order.push_back(m.GetId());
    EXPECT_EQ(order, (std::vector<std::string>{"mission_KILL_ENEMY_5", "mission_KILL_ENEMY_20", "mission_KILL_MINER_3",
                                               "mission_KILL_GIANT_1"}));
    EXPECT_EQ(shown, 1);
    // A claim sorts the list again, so index 0 names a different mission after this line.
    EXPECT_TRUE(gm->Claim(gm->listMissions[0]));
    EXPECT_FALSE(gm->Claim(gm->listMissions.back()));  // received: nothing
    // The claimed one joins the received ones at the end (their own order is not defined).
    EXPECT_EQ(gm->listMissions[2].GetId(), "mission_KILL_ENEMY_5");
    EXPECT_EQ(ReopenedStore()->GetInt("mission_KILL_ENEMY_5"), 1);
}

}  // namespace
