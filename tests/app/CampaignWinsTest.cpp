// The executable itself carries a campaign forward: each won classic battle advances the stored
// campaign level and raises the local total of the difficulty played.
#include <gtest/gtest.h>

#include <string>

#include "platform/prefs/Prefs.h"
#include "services/UserData.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameRun.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;

// Each run plays the same quick-win level, so the test holds whichever campaign levels exist.
TEST(CampaignWinsTest, ThreeWinsOnNormalRaiseTheNormalTotalToTheLevelReached) {
    testing_support::TempDir data;
    for (int win = 1; win <= 3; ++win) {
        GameRun run = RunGame("--headless --scene Game --level Test/QuickWin --autoplay --seed 1 --data-dir " +
                              data.str());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_NE(run.output.find("battle over: won"), std::string::npos) << run.output;

        platform::PreferenceStore stored(data.path());
        stored.Open();
        EXPECT_EQ(stored.GetInt(UserData::kCampLevelNormal, 1), 1 + win) << "after win " << win;
        EXPECT_EQ(stored.GetInt(UserData::kCampLevelHard, 1), 1);
        EXPECT_EQ(stored.GetInt(UserData::kCampLevelInsane, 1), 1);
        const std::string campaign = stored.GetString("campaign0");
        EXPECT_NE(campaign.find("\"level\":" + std::to_string(1 + win) + ","), std::string::npos) << campaign;
        EXPECT_NE(campaign.find("\"difficulty\":0"), std::string::npos) << campaign;
    }
}

}  // namespace
