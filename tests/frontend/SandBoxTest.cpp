// The sandbox: its level, the panel that buys soldiers for both armies with meat, the one-time
// tutorial, the meat's flush points, and the game as a player drives it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "battle/BattleMenus.h"
#include "battle/Statue.h"
#include "economy/MeatUtils.h"
#include "economy/ShopData.h"
#include "frontend/SharedPopups.h"
#include "frontend/sandbox/SandBox.h"
#include "platform/animator/Animator.h"
#include "platform/app/App.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/GameRun.h"

namespace {

using platform::GameObject;

// Frames and game are made public for the flush-point lambdas, which reach them through a
// SandBoxTest&. A TEST_F body is a class derived from this one, and C++ does not let it use
// protected members through a reference to the base.
class SandBoxTest : public testing_support::BattleTest {
public:
    using BattleTest::Frames;
    using BattleTest::game;

protected:
    // The scene as the home bar opens it, up to its intro scroll.
    void LoadSandBox() {
        // Loaded before the scene, so that the wallet is in place when the panel is built.
        ShopData::Load();
        engine().scenes().LoadScene("SandBox");
        Frames(2);
        ASSERT_NE(SandBoxV2::instance(), nullptr);
        ASSERT_NE(Level::instance(), nullptr);
    }
    // The player closes the intro scroll.
    void CloseScroll() {
        // The scroll may be absent, and then only the frame runs.
        if (auto* scroll = GameObject::Find("StartOfGameScroll")) scroll->GetComponent<StartOfGameScroll>()->Close();
        Frames(1);
    }
    SandBoxV2& panel() { return *SandBoxV2::instance(); }
    std::string MeatLabel() { return panel()._lbMeats->text; }
    // The meat the stored wallet holds, as the next start of the game reads it.
    int StoredMeat() {
        // Reopening the wallet replaces the live meat with the stored amount, so the live amount
        // and the pending count are kept here and put back below. A test can then look at the
        // store halfway through without losing meat that is spent but not yet written.
        const int live = ShopData::meats;
        const int pending = MeatUtils::_countSpendMeats;
        ReopenPrefsAndWallet();
        const int stored = ShopData::meats;
        ShopData::meats = live;
        MeatUtils::_countSpendMeats = pending;
        return stored;
    }
    std::vector<bool> HintsShown() {
        std::vector<bool> shown;
        // A hint that no longer exists counts as not shown, so the result keeps one entry per
        // hint, in their order.
        for (const auto& hint : panel()._tutorials) shown.push_back(hint && hint->activeSelf());
        return shown;
    }
};

TEST_F(SandBoxTest, TheLevelStartsBothArmiesDefendingWithoutGoldAndOnlyAStatueEndsIt) {
    LoadSandBox();
    EXPECT_EQ(Level::instance()->GetGameType(), GAME_TYPE::SAND_BOX);
    CloseScroll();
    EXPECT_EQ(friendly().gold, 0);
    EXPECT_EQ(friendly().stance, Team::Stance::DEFEND);
    EXPECT_EQ(enemy().stance, Team::Stance::DEFEND);
    // With no gold and no passive income the field stays empty until the player buys, so an empty
    // field must not count as a defeat.
    EXPECT_FALSE(game().friendlyStatue->isPassiveIncomeEnabled);
    // Two minutes with nobody on the field: still running.
    Frames(120 * 60);
    EXPECT_FALSE(game().hasEnded);
    // The statue is brought down directly, without a fight, and the frames after it let the game
    // notice.
    game().enemyStatue->health = 0;
    Frames(2);
    EXPECT_TRUE(game().hasEnded);
    EXPECT_EQ(game().winningTeam, game().friendlyTeam.get());
}

TEST_F(SandBoxTest, ABuyWithJustEnoughMeatBuildsAndTheNextOpensTheShopAndWritesTheMeat) {
    LoadSandBox();
    CloseScroll();
    // The price equals the wallet, which puts the first purchase on the boundary: 100 - 100 leaves
    // 0 and still builds. The second finds 0 against a price of 100 and builds nothing.
    panel()._units[UnitTypes::ZEDUVUDURI].price = 100;
    ShopData::meats = 100;
    // Stores the 100, so that reading 100 back after the purchase means the spending is still
    // unwritten.
    ShopData::Save();
    const std::size_t before = friendly().units.size();

    panel().Spawn(UnitTypes::ZEDUVUDURI, true);
    EXPECT_EQ(friendly().units.size(), before + 1);
    EXPECT_EQ(ShopData::meats, 0);
    EXPECT_EQ(MeatLabel(), "0");
    // A purchase changes the live amount at once, but the write waits for a flush point: here the
    // opening of the shop, in a later test the end of the battle or the move to the background.
    EXPECT_EQ(StoredMeat(), 100) << "a purchase is not written at once";

    panel().Spawn(UnitTypes::ZEDUVUDURI, true);
    EXPECT_EQ(friendly().units.size(), before + 1);
    EXPECT_EQ(StoredMeat(), 0) << "opening the shop writes the meat spent";
}

TEST_F(SandBoxTest, AKindWithoutAnEntryHasNoButtonAndBuysNothing) {
    LoadSandBox();
    CloseScroll();
    EXPECT_NE(GameObject::Find("SpawnFriendARCHER"), nullptr);
    EXPECT_EQ(GameObject::Find("SpawnFriendZOMBIE"), nullptr);
    const int meats = ShopData::meats;
    const std::size_t units = enemy().units.size();
    // Called directly because there is no button to press: Spawn itself has to turn away a kind
    // that has no entry.
    panel().Spawn(UnitTypes::ZOMBIE, false);
    EXPECT_EQ(ShopData::meats, meats);
    EXPECT_EQ(enemy().units.size(), units);
}

TEST_F(SandBoxTest, TheMeatIsWrittenWhenTheBattleEndsAndWhenTheGameGoesToTheBackground) {
    struct Case {
        const char* name;
        std::function<void(SandBoxTest&)> flushPoint;
    };
    const Case cases[] = {
        {"background", [](SandBoxTest&) { platform::Application::SetApplicationPaused(true); }},
        {"battle end",
         [](SandBoxTest& t) {
             t.game().enemyStatue->health = 0;
             t.Frames(3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The background case leaves the application paused, and without this line the battle-end
        // case would start in that state.
        platform::Application::SetApplicationPaused(false);
        LoadSandBox();
        CloseScroll();
        ShopData::meats = 300;
        ShopData::Save();
        panel().Spawn(UnitTypes::ARCHER, true);
        panel().Spawn(UnitTypes::ARCHER, false);
        // An archer costs 25 for either side, so 300 - 25 - 25 = 250. The store still holds 300 on
        // the next line, which ties the later 250 to the flush point and not to the purchases.
        ASSERT_EQ(ShopData::meats, 250);
        EXPECT_EQ(StoredMeat(), 300);
        c.flushPoint(*this);
        EXPECT_EQ(StoredMeat(), 250);
    }
}

TEST_F(SandBoxTest, TheTutorialPointsAtEachStepOnceAndIsNotShownAgain) {
    LoadSandBox();
    ASSERT_EQ(panel()._tutorials.size(), 3u);
    CloseScroll();
    EXPECT_EQ(HintsShown(), (std::vector<bool>{false, false, false})) << "the first hint waits 1 s";
    // The delay of 1 s is 60 frames, and one more lets the hint appear.
    Frames(61);
    EXPECT_EQ(HintsShown(), (std::vector<bool>{true, false, false}));
    const platform::Vector3 hint = panel()._tutorials[0]->transform()->position();
    const platform::Vector3 button = GameObject::Find("SpawnFriendMINER")->transform()->position();
    EXPECT_EQ(hint, button) << "hint 0 points at the first player-side button";

    panel().Spawn(UnitTypes::MINER, false);  // an enemy buy at step 1 moves nothing
    EXPECT_EQ(HintsShown(), (std::vector<bool>{true, false, false}));
    // Each step waits for its own action: a purchase for the player's side moves from hint 0 to
    // hint 1, one for the enemy's side from hint 1 to hint 2, and Attack then ends the tutorial.
    panel().Spawn(UnitTypes::MINER, true);
    EXPECT_EQ(HintsShown(), (std::vector<bool>{false, true, false}));
    panel().Spawn(UnitTypes::MINER, false);
    EXPECT_EQ(HintsShown(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(SandBoxUtils::OnTutorial());
    panel().Attack();
    EXPECT_EQ(HintsShown(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(SandBoxUtils::OnTutorial());
    EXPECT_EQ(friendly().stance, Team::Stance::ATTACK);
    EXPECT_EQ(enemy().stance, Team::Stance::ATTACK);

    // The scene is loaded afresh, so the finished tutorial must be remembered outside the old
    // panel. The 61 frames outlast the delay, so a hint that was merely late would be seen.
    LoadSandBox();
    CloseScroll();
    Frames(61);
    EXPECT_EQ(HintsShown(), (std::vector<bool>{false, false, false}));
}

TEST_F(SandBoxTest, AttackBeforeAnyPurchaseMovesTheTutorialOnByOneStep) {
    LoadSandBox();
    CloseScroll();
    Frames(61);
    // An enemy purchase at this step moves nothing, but Attack does, though nothing was bought. It
    // advances by one step and does not finish the tutorial.
    panel().Attack();
    EXPECT_EQ(HintsShown(), (std::vector<bool>{false, true, false}));
}

TEST_F(SandBoxTest, APurchasePansTheCameraToTheBuyersStatueUnlessTheArmyAttacks) {
    LoadSandBox();
    CloseScroll();
    auto cameraX = [] { return platform::Camera::main()->transform()->position().x; };
    const float start = cameraX();
    panel().Spawn(UnitTypes::MINER, false);
    // 90 frames are 1.5 s, time for the pan to carry the camera well away from its start.
    Frames(90);
    const float atEnemy = cameraX();
    EXPECT_GT(atEnemy, start + 1.0f) << "towards the enemy statue on the right";
    // The pan may stop short of the statue but not go past it; the 1e-3 allows for float rounding.
    EXPECT_LE(atEnemy, game().enemyStatue->transform()->position().x + 1e-3f);
    panel().Spawn(UnitTypes::MINER, true);
    Frames(90);
    EXPECT_LT(cameraX(), atEnemy - 1.0f);

    // Attack puts both armies in the attack stance, so the enemy purchase that moved the camera
    // earlier must now leave it exactly where it is for the same 90 frames.
    panel().Attack();
    const float before = cameraX();
    panel().Spawn(UnitTypes::MINER, false);
    Frames(90);
    EXPECT_FLOAT_EQ(cameraX(), before);
}

// The game as a player runs it: buy soldiers for both sides from the panel, leave, start again:
// the meat left is what the panel shows the second time.
TEST(SandBoxGameTest, MeatSpentInTheSandboxIsWhatIsLeftAfterARestart) {
    testing_support::TempDir data;
    const std::string script = (data.path() / "buy.txt").string();
    // A script line holds a time in seconds, the action and the name of the object to tap. The
    // scroll goes first, then the three purchases and Attack, and the last tap at 3.1 s leaves
    // time before the run ends at 4 s.
    std::ofstream(script) << "1.0 tap StartOfGameScroll\n"
                             "2.5 tap SpawnFriendZEDUVUDURI\n"
                             "2.7 tap SpawnFriendARCHER\n"
                             "2.9 tap SpawnEnemyVEZUZIDA\n"
                             "3.1 tap Attack\n";
    const std::string dump = (data.path() / "dump.json").string();
    // Both runs share this data directory, which carries the wallet from one to the other. The
    // second run gets no input, so the meat it dumps is what the first one left.
    const std::string args = "--headless --scene SandBox --seconds 4 --data-dir " + data.str();
    testing_support::GameRun first = testing_support::RunGame(args + " --input " + script);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.output.find("no active"), std::string::npos) << first.output;

    testing_support::GameRun second = testing_support::RunGame(args + " --dump " + dump);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    std::stringstream scene;
    scene << std::ifstream(dump).rdbuf();
    // 500 to start, less 20 + 25 + 35.
    EXPECT_NE(scene.str().find("\"meats\": 420"), std::string::npos);
}

// From the start of the game: the home bar's sandbox entry opens the sandbox once the PvP modes
// are unlocked (a save slot at level 6), and is only a notice before.
TEST(SandBoxGameTest, TheHomeBarOpensTheSandboxOnceThePvpModesAreOpen) {
    for (bool unlocked : {false, true}) {
        SCOPED_TRACE(unlocked);
        // Each pass gets its own directory, so the locked one starts without a save and the
        // unlocked one with just the slot written below.
        testing_support::TempDir data;
        if (unlocked)
            std::ofstream(data.path() / "prefs.json")
                << R"({"version": 1, "values": {"campaign1": {"text": "{\"level\":6,\"difficulty\":0}"}}})";
        const std::string script = (data.path() / "walk.txt").string();
        // The tap waits until 10 s, when the home bar has to be up, and the run's 12 s leave two
        // more for the scene to change.
        std::ofstream(script) << "10.0 tap BtnSandBox_Click\n";
        testing_support::GameRun run =
            testing_support::RunGame("--headless --seconds 12 --input " + script + " --data-dir " + data.str());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Checked in both passes: a locked run that never got to the menu would otherwise pass
        // merely because no sandbox appeared.
        EXPECT_NE(run.output.find("scene: MainMenu"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("scene: SandBox") != std::string::npos, unlocked) << run.output;
    }
}

}  // namespace
