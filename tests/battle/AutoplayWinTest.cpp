// A campaign battle played to its end by the computer on the player's side: the win's gems are
// granted through the wallet and are still there when the game starts again.
#include <gtest/gtest.h>

#include <memory>

#include "battle/Game.h"
#include "economy/ShopData.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "tests/support/BattleFixture.h"

namespace {

class AutoplayWinTest : public testing_support::BattleTest {
protected:
    AutoplayWinTest() { Game::autoplay = true; }
    ~AutoplayWinTest() override { Game::autoplay = false; }
};

TEST_F(AutoplayWinTest, AWonAutoplayBattlesGemsAreThereAfterARestart) {
    const int gemsBefore = ShopData::gems;
    LoadBattle("Test/QuickWin");
    // Two minutes of frames at most; the result screen opens 3 s of real time after the win.
    for (int frame = 0; frame < 60 * 120 && !game().hasEnded; ++frame) Frames(1);
    ASSERT_TRUE(game().hasEnded);
    ASSERT_EQ(game().winningTeam, game().friendlyTeam.get());
    Frames(60 * 4);
    EXPECT_GT(game().gemReward, 0);
    const int gems = ShopData::gems;
    EXPECT_EQ(gems, gemsBefore + game().gemReward);

    ReopenPrefsAndWallet();
    EXPECT_EQ(ShopData::gems, gems);
}

}  // namespace
