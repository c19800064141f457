// --input drives the screens of the executable headless: taps on named buttons, on labels, at
// points, and keys; the dump shows where they led.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/GameDataDir.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;

// Starts the game as a child process for each test, feeds it a short input script and judges the
// run by its exit code, its printed lines and, in two tests, the scene named in its JSON dump. The
// fixture's data folder holds the script and the dump, and DumpedScene reads the dump once the
// process has ended. Each script line is a time in seconds followed by an action, so --seconds
// must leave room after the last action for the screen change it starts.
class ScriptedInputTest : public ::testing::Test {
protected:
    testing_support::GameDataDir data;
    // The name of the first scene in a dump.
    std::string DumpedScene(const std::string& file) {
        auto dump = testing_support::ReadJsonFile(file);
        if (!dump) return {};
        return dump->Get("scenes").At(0) ? dump->Get("scenes").At(0)->Get("name").AsString() : std::string();
    }
};

TEST_F(ScriptedInputTest, ATapOnANamedButtonLoadsTheNextScreenBehindTheOverlay) {
    const std::string dump = data.Dump();
    GameRun run = data.Run("--scene MainMenu --seconds 2.5 --dump " + dump,
                           "# walk to the mode picker\n0.5 tap PlayMenuButton\n2 tap Nowhere\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene: PlayMenu"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("line 3: no active UI object named 'Nowhere'"), std::string::npos) << run.output;
    EXPECT_EQ(DumpedScene(dump), "PlayMenu");
}

TEST_F(ScriptedInputTest, LabelsPointsAndKeysWalkTwoScreensAndBack) {
    const std::string dump = data.Dump();
    // "Play" by its label; back by a tap at the back button's place; again by Escape.
    GameRun run = data.Run("--scene MainMenu --seconds 4 --dump " + dump,
                           "0.2 tap-text Play\n1.2 tap-at 200 100\n2.2 tap Canvas/PlayMenuButton\n3.2 key Escape\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto first = run.output.find("scene: PlayMenu");
    // Each search starts at the previous hit, which enforces the order. A miss gives npos, and
    // searching from npos misses too, so checking the last one covers all four.
    const auto back = run.output.find("scene: MainMenu", first);
    const auto again = run.output.find("scene: PlayMenu", back);
    const auto last = run.output.find("scene: MainMenu", again);
    EXPECT_NE(last, std::string::npos) << run.output;
    EXPECT_EQ(DumpedScene(dump), "MainMenu");
}

TEST_F(ScriptedInputTest, QuittingABattleFromItsPauseMenuGoesToTheMainMenuBehindTheOverlay) {
    GameRun run = data.Run("--scene Game --level Level1 --seconds 3 --seed 3",
                           "0.5 tap StartOfGameScroll\n1 key Escape\n1.5 tap QuitButton\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene: MainMenu"), std::string::npos) << run.output;
}

TEST_F(ScriptedInputTest, AMalformedLinePrintsTheUsageWithItsNumberAndExitsWithTwo) {
    // A comment and a blank line precede each text, so the reported number must be 3 and proves
    // that skipped lines are counted.
    for (const char* text : {"0.5 tap\n", "x tap A\n", "1 wave A\n", "1 tap-at 3\n", "1 key NoSuchKey\n", "-1 tap A\n",
                             "1 hold A\n", "1 hold A x\n", "1 hold-at 3 4\n"}) {
        GameRun run = data.Run("--frames 1", std::string("# a comment\n\n") + text);
        EXPECT_EQ(run.exitCode, 2) << text << run.output;
        EXPECT_NE(run.output.find("input.txt:3: malformed input line"), std::string::npos) << text << run.output;
        EXPECT_NE(run.output.find("tap-text TEXT"), std::string::npos) << run.output;
    }
    // An input file that does not exist ends with the same code as a malformed one.
    GameRun missing = RunGame("--headless --frames 1 --input " + data.str() + "/none.txt");
    EXPECT_EQ(missing.exitCode, 2);
}

}  // namespace
