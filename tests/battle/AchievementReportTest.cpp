// Holding the action key F with a controlled swordsman runs his jump on every physics step; the
// achievement it unlocks is stored, toasted and reported to the games service once.
#include <gtest/gtest.h>

#include "battle/Controls.h"
#include "battle/Unit.h"
#include "battle/UserInterface.h"
#include "economy/AchievementsData.h"
#include "platform/input/Input.h"
#include "platform/sdk/GamesService.h"
#include "tests/support/BattleFixture.h"

namespace {

class AchievementReportTest : public testing_support::BattleTest {
protected:
    AchievementReportTest() { platform::GamesService::Install(&games); }
    ~AchievementReportTest() override {
        platform::GamesService::Install(nullptr);
        Controls::isMobileBuild = true;
    }
    platform::EmbeddedGamesService games;
};

TEST_F(AchievementReportTest, HoldingFWithAControlledSwordsmanReportsSwordJumpOnce) {
    games.SignIn(true);
    Controls::isMobileBuild = false;
    LoadBattle("Level1");
    Tap(ScreenOf("Hud/StartOfGameScroll"));
    Unit* sword = friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    sword->transform()->SetPosition({-15.0f, -3.5f, 0});
    Frames(2);
    Tap(ScreenOfWorld(sword->transform()->position()));
    ASSERT_EQ(UserInterface::SteeredUnit(), sword);
    platform::Input::InjectKeyDown(platform::KeyCode::F);
    Frames(60);  // a second of physics steps with F held
    platform::Input::InjectKeyUp(platform::KeyCode::F);
    Frames(1);
    EXPECT_TRUE(AchievementsData::IsUnlocked("SWORD_JUMP"));
    int reports = 0;
    for (const auto& r : games.Reports()) reports += r.id == "SWORD_JUMP";
    EXPECT_EQ(reports, 1);
}

}  // namespace
