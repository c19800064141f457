// The guided first battle, driven by the player's taps on the HUD and the battlefield.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Mine.h"
#include "platform/ui/UI.h"
#include "battle/Team.h"
#include "battle/UserInterface.h"
#include "modes/classic/CampaignData.h"
#include "frontend/campaign/CampaignLevels.h"
#include "frontend/campaign/Tutorial.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/BattleFixture.h"
#include "units/Miner.h"

namespace {

using T = UnitTypes::Type;

class TutorialTest : public testing_support::BattleTest {
protected:
    // Connected for the length of one test and disconnected in the destructor, so the campaign's
    // level hookup does not reach into other tests.
    TutorialTest() { CampaignLevels::Connect(true); }
    ~TutorialTest() override { CampaignLevels::Connect(false); }

    Tutorial* tutorial() { return dynamic_cast<Tutorial*>(Level::instance()); }
    // A missing tutorial gives a text that matches no step, so waiting for a step then fails at
    // its limit without following a null pointer.
    std::string Step() { return tutorial() ? tutorial()->StateName() : "(no tutorial)"; }
    // Runs frames until `done` holds, at most `limit` frames; false when it never did.
    bool RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    bool RunUntilStep(const std::string& step, int limit) {
        return RunUntil([&] { return Step() == step; }, limit);
    }
    void TapWidget(const std::string& path) { Tap(ScreenOf(path)); }
    // The position is looked up once, before the press, so the release lands on the same spot even
    // if the widget moves or hides meanwhile. The extra frame lets the game see the release.
    void HoldWidget(const std::string& path, int frames) {
        const platform::Vector2 at = ScreenOf(path);
        platform::Input::InjectTouchBegan(at, 1);
        Frames(frames);
        platform::Input::InjectTouchEnded(at, 1);
        Frames(1);
    }
    // Takes the first miner in list order, or null if there is none yet.
    Miner* FirstMiner() {
        for (const auto& ref : friendly().units)
            if (auto* m = dynamic_cast<Miner*>(ref.get())) return m;
        return nullptr;
    }
};

TEST_F(TutorialTest, ANewPlayersFirstBattleRunsTheStepsAndThenNeverAgain) {
    LoadBattle("Level1");
    ASSERT_NE(tutorial(), nullptr) << "the first battle is not the tutorial";
    EXPECT_EQ(tutorial()->gameObject()->name, "Tutorial");
    TapWidget("Hud/StartOfGameScroll");
    ASSERT_TRUE(game().hasStarted);
    ASSERT_TRUE(RunUntilStep("BuildMiner", 10));
    EXPECT_TRUE(game().hud->skipTutorialButton->activeSelf());
    EXPECT_FALSE(game().hud->attackButton->interactable);

    TapWidget("Hud/BuildButtons/Miner");
    // The miner takes time to build, hence a limit of 1200 frames, where steps that follow
    // directly on a tap get 30.
    ASSERT_TRUE(RunUntilStep("SelectMiner", 60 * 20)) << Step();
    EXPECT_FALSE(game().hud->skipTutorialButton->activeSelf());
    Miner* miner = FirstMiner();
    ASSERT_NE(miner, nullptr);
    Frames(30);  // the miner has walked out of the castle

    Tap(ScreenOfWorld(miner->transform()->position()));
    ASSERT_TRUE(RunUntilStep("MineGold", 30)) << Step();
    // A third of the bag plus one means three hits always fill it: a bag of 100 gives at least 34
    // a hit, so at least 102 in three.
    EXPECT_EQ(miner->amountMinedPerHit, miner->bagSize / 3 + 1);

    // Walk the miner to the mine with the joystick's way (put beside it) and hold the mine button.
    ::Mine* mine = game().mines.front().get();
    ASSERT_NE(mine, nullptr);
    platform::Vector3 p = mine->transform()->position();
    p.x -= 0.8f;
    miner->SetPosition(p);
    ASSERT_TRUE(RunUntil(
        [&] {
            // The step is tested before each press, so the button is left alone once the mining
            // step is over. Each call holds it for 20 frames and adds one for the release, so the
            // limit of 1800 counts presses here and not frames.
            if (Step() != "MineGold") return true;
            HoldWidget("Hud/MinerControls/AttackButton", 20);
            return false;
        },
        60 * 30))
        << Step();
    // The loop above stops on any change of step, so the step reached has to be checked by itself.
    EXPECT_EQ(Step(), "DeselectMiner");

    TapWidget("Hud/SelectedUnit/DeselectButton");
    ASSERT_TRUE(RunUntilStep("BuildTwoZeduvuduri", 30)) << Step();
    // Checked before the two build taps below can spend any of it.
    EXPECT_EQ(friendly().gold, 350);
    TapWidget("Hud/BuildButtons/Zeduvuduri");
    TapWidget("Hud/BuildButtons/Zeduvuduri");
    ASSERT_TRUE(RunUntilStep("Attack", 60 * 30)) << Step();

    Frames(60 * 7);
    EXPECT_TRUE(game().hud->attackButton->interactable);
    TapWidget("Hud/Stances/AttackToggle");
    ASSERT_TRUE(RunUntilStep("SwipeToMoveScreenAndLookAtEnemyCastle", 30)) << Step();
    ASSERT_TRUE(RunUntilStep("KillTheStatue", 60 * 10)) << Step();
    // The flag is still unset while the statue step runs and set by the step after it, so reaching
    // the enemy castle alone does not mark the tutorial as seen.
    EXPECT_EQ(platform::Prefs::GetInt("hasSeenTheTutorial", 0), 0);
    ASSERT_TRUE(RunUntilStep("WaitToShowTipForBuildingUnits", 60 * 7)) << Step();
    EXPECT_EQ(platform::Prefs::GetInt("hasSeenTheTutorial", 0), 1);

    // The next first battle is the plain level.
    LoadBattle("Level1");
    ASSERT_NE(Level::instance(), nullptr);
    EXPECT_EQ(tutorial(), nullptr);
    EXPECT_EQ(Level::instance()->gameObject()->name, "Level1");
}

// "Two or more": a third swordsman built before the check no longer holds the player on the
// step for good.
TEST_F(TutorialTest, ThreeBuiltSwordsmenEndTheSwordsmanStep) {
    LoadBattle("Tutorial");
    StartBattle();
    Frames(2);
    ASSERT_NE(tutorial(), nullptr);
    // Jumps straight to the step under test, without playing the miner steps before it.
    tutorial()->state = &Tutorial::BuildTwoZeduvuduri;
    // All three are ordered between two frames, so a check for exactly two would have no frame in
    // which to succeed.
    for (int i = 0; i < 3; ++i) friendly().BuildUnit(T::ZEDUVUDURI, true, false, -1);
    Frames(3);
    EXPECT_EQ(Step(), "Attack");
}

TEST_F(TutorialTest, SkippingGivesTheArmiesAndStoresNothing) {
    LoadBattle("Tutorial");
    TapWidget("Hud/StartOfGameScroll");
    ASSERT_TRUE(RunUntilStep("BuildMiner", 10));
    TapWidget("Hud/SkipTutorial/SkipTutorialButton");
    EXPECT_EQ(Step(), "Finish");
    Frames(2);
    // Skipping has to leave the player able to fight on, so both sides get units and the attack
    // button, locked during the first steps, is opened.
    EXPECT_EQ(friendly().NumberOfUnitsOfType(T::MINER), 2);
    EXPECT_EQ(friendly().NumberOfUnitsOfType(T::ZEDUVUDURI), 2);
    EXPECT_EQ(enemy().NumberOfUnitsOfType(T::ARCHER), 1);
    EXPECT_TRUE(game().hud->attackButton->interactable);
    // Asks for the key itself, since reading the value could not tell a stored 0 from nothing
    // stored.
    EXPECT_FALSE(platform::Prefs::HasKey("hasSeenTheTutorial"));
}

}  // namespace
