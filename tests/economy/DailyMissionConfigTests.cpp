/*
 * Checks the bookkeeping of daily missions. Progress is stored in Prefs per mission type, while a
 * claimed mark is stored per type and goal. DailyMissionGM copies these numbers into its mission
 * list when it wakes and on CheckData, so the tests change the stored values first and read the
 * list afterwards. The same check clears the progress once the stored reset time has passed.
 */
#include <gtest/gtest.h>

#include "core/TimeData.h"
#include "economy/DailyMissionConfig.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;
using T = DailyMissionType;

namespace {

class DailyMissionConfigTest : public services_test::ServicesTest {
protected:
    // A manager with the given missions, built inactive so its list is in place before it wakes.
    DailyMissionGM* Manager(std::vector<DailyMissionData> datas) {
        platform::GameObject* go = platform::GameObject::Create("DailyMission");
        go->SetActive(false);
        auto* gm = go->AddComponent<DailyMissionGM>();
        gm->missionDatas.datas = std::move(datas);
        go->SetActive(true);
        return gm;
    }
    static DailyMissionData Mission(T type, int total) {
        DailyMissionData d;
        d.type = type;
        d.total = total;
        return d;
    }
};

TEST_F(DailyMissionConfigTest, ProgressAndClaimedMarksUseTheirKeys) {
    // With false the call adds one to the counter. The 3 is the mission's goal and not an amount,
    // so two calls give 2.
    DailyMissionConfig::SetProcess(T::PLAY_PVP, 3, false);
    DailyMissionConfig::SetProcess(T::PLAY_PVP, 3, false);
    EXPECT_EQ(Prefs::GetInt("cfDailyMission_PLAY_PVP"), 2);
    EXPECT_EQ(DailyMissionConfig::GetProcess(T::PLAY_PVP, 3), 2);
    DailyMissionConfig::SetComplete(T::PLAY_PVP, 3);
    EXPECT_EQ(Prefs::GetInt("cfDailyMission_PLAY_PVP_3"), -1);
    // The claimed mark hides the count for goal 3 only; goal 5 has no mark and still reads the
    // shared 2.
    EXPECT_EQ(DailyMissionConfig::GetProcess(T::PLAY_PVP, 3), -1);
    EXPECT_EQ(DailyMissionConfig::GetProcess(T::PLAY_PVP, 5), 2);  // another goal of the same type
    DailyMissionConfig::SetProcess(T::PLAY_PVP, 3, true);
    // The reset clears the claimed mark as well as the counter, otherwise this would still be -1.
    EXPECT_EQ(DailyMissionConfig::GetProcess(T::PLAY_PVP, 3), 0);
}

TEST_F(DailyMissionConfigTest, TheFirstDayCheckResetsAndCountsTheLoginTwice) {
    DailyMissionGM* gm = Manager({Mission(T::LOGIN, 1), Mission(T::PLAY_CAMPAIGN, 1), Mission(T::PLAY_CAMPAIGN, 3),
                                  Mission(T::WIN_TOURNAMENT, 1), Mission(T::COMPLETE, 99)});
    const auto& m = gm->missionDatas.datas;
    // Progress may pass its goal: 2 against a total of 1 is still claimable.
    EXPECT_EQ(m[0].process, 2);
    EXPECT_TRUE(m[0].IsCanReceive());
    // Five missions less the COMPLETE one itself give 4, which replaces the authored 99.
    EXPECT_EQ(m[4].total, 4);  // the COMPLETE goal is the number of other missions
    EXPECT_TRUE(gm->IsHasClaimMission());
    // Next reset: tomorrow's local midnight (the clock is at 2026-01-01 01:00 local).
    EXPECT_EQ(TimeData::TimeFreeDailyMission(), 1767225600.0 + 86400);
}

TEST_F(DailyMissionConfigTest, ADayEndsWhenTheStoredResetTimeHasPassed) {
    double now = TimeData::Now();
    // Stored before the manager is built, because waking it already runs the day check.
    TimeData::SetTimeFreeDailyMission(now);
    Prefs::SetInt("cfDailyMission_PLAY_CAMPAIGN", 3);
    DailyMissionGM* gm = Manager({Mission(T::PLAY_CAMPAIGN, 3)});
    EXPECT_EQ(gm->missionDatas.datas[0].process, 3);  // equal to now: same day
    clock.Advance(1);
    gm->CheckData();
    EXPECT_EQ(gm->missionDatas.datas[0].process, 0);
}

TEST_F(DailyMissionConfigTest, TwoGoalsOfOneTypeShareTheCounter) {
    DailyMissionGM* gm = Manager({Mission(T::PLAY_CAMPAIGN, 1), Mission(T::PLAY_CAMPAIGN, 3)});
    // The goal passed here matches neither mission, yet both advance, as the counter belongs to
    // the type alone.
    DailyMissionConfig::SetProcess(T::PLAY_CAMPAIGN, 0, false);
    gm->CheckData();
    EXPECT_TRUE(gm->missionDatas.datas[0].IsCanReceive());
    EXPECT_EQ(gm->missionDatas.datas[1].process, 1);
    // Claims goal 1 only. The next play still raises the shared counter from 1 to 2 for goal 3.
    DailyMissionConfig::SetComplete(T::PLAY_CAMPAIGN, 1);
    DailyMissionConfig::SetProcess(T::PLAY_CAMPAIGN, 0, false);
    gm->CheckData();
    EXPECT_TRUE(gm->missionDatas.datas[0].IsReceived());
    EXPECT_EQ(gm->missionDatas.datas[1].process, 2);
}

TEST_F(DailyMissionConfigTest, ABattleResultWithoutALevelCountsNothing) {
    DailyMissionConfig::CheckPlayMode(true);
    // Looks for the keys and not their values, so even a stored 0 would fail.
    for (int t = 0; t < 16; ++t)
        EXPECT_FALSE(Prefs::HasKey(DailyMissionConfig::ProcessKey(static_cast<T>(t))));
}

TEST_F(DailyMissionConfigTest, RewardIconsByCurrency) {
    DailyMissionGM* gm = Manager({});
    gm->missionDatas.spGem = "gem";
    gm->missionDatas.spGold = "gold";
    gm->missionDatas.spBlindBox = "box";
    EXPECT_EQ(gm->GetSpReward({Currency::GEM, 1}), "gem");
    EXPECT_EQ(gm->GetSpReward({Currency::KEY, 1}), "box");
    // MEAT has no icon of its own here and gets the gold one.
    EXPECT_EQ(gm->GetSpReward({Currency::MEAT, 1}), "gold");
}

}  // namespace
