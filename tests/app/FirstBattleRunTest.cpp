// A new player's first battle in the executable: the committed input file (docs/first-battle.txt)
// plays the guided tutorial step by step with taps and holds on the HUD's named objects and the
// player's miner, and the next first battle on the same saved data is the plain Level1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameRun.h"

namespace {

// The level object of the battle scene's dump: its name and its components' types.
struct DumpedLevel {
    std::string name;
    std::vector<std::string> components;
    std::string state;  // the tutorial's step, when it is one
};

std::optional<DumpedLevel> LevelOf(const platform::JsonValue& dump) {
    for (const auto& scene : dump.Get("scenes").Elements())
        for (const auto& object : scene.Get("objects").Elements()) {
            if (object.Get("tag").AsString() != "Level") continue;
            DumpedLevel level{object.Get("name").AsString(), {}, {}};
            for (const auto& c : object.Get("components").Elements()) {
                level.components.push_back(c.Get("type").AsString());
                if (c.Get("type").AsString() == "Tutorial") level.state = c.Get("fields").Get("state").AsString();
            }
            return level;
        }
    return std::nullopt;
}

TEST(FirstBattleRunTest, TheTutorialRunsStepByStepFromTheInputFileAndThenNeverAgain) {
    testing_support::TempDir data;
    const std::string input = std::string(TESTS_DIR) + "/../docs/first-battle.txt";
    testing_support::GameRun first = testing_support::RunGame(
        "--headless --scene Game --seed 1 --seconds 60 --input " + input + " --data-dir " + data.str() +
            " --dump " + data.str() + "/first.json",
        testing_support::kNoDisplay);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.output.find("[warning] input:"), std::string::npos) << "a tap found nothing:\n" << first.output;

    // Each step in order, each reached once.
    const char* steps[] = {"Begin",        "BuildMiner",         "SelectMiner",
                           "MineGold",     "DeselectMiner",      "BuildTwoZeduvuduri",
                           "Attack",       "SwipeToMoveScreenAndLookAtEnemyCastle",
                           "KillTheStatue", "WaitToShowTipForBuildingUnits"};
    std::size_t at = 0;
    for (const char* step : steps) {
        const std::string line = std::string("tutorial step: ") + step + "\n";
        const std::size_t found = first.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "no step " << step << " after the one before:\n" << first.output;
        at = found + line.size();
    }
    EXPECT_EQ(first.output.find("tutorial step: Finish"), std::string::npos) << "the tutorial was skipped";
    // The bag was filled by the player's own mining, not skipped past.
    EXPECT_NE(first.output.find("Deselect because:True"), std::string::npos) << first.output;

    std::optional<platform::JsonValue> dump = testing_support::ReadJsonFile(data.str() + "/first.json");
    ASSERT_TRUE(dump);
    std::optional<DumpedLevel> level = LevelOf(*dump);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->name, "Tutorial");
    EXPECT_EQ(level->state, "WaitToShowTipForBuildingUnits");

    // The same player's next first battle.
    testing_support::GameRun second = testing_support::RunGame(
        "--headless --scene Game --seed 1 --seconds 3 --data-dir " + data.str() + " --dump " + data.str() +
            "/second.json",
        testing_support::kNoDisplay);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("tutorial"), std::string::npos) << second.output;
    dump = testing_support::ReadJsonFile(data.str() + "/second.json");
    ASSERT_TRUE(dump);
    level = LevelOf(*dump);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->name, "Level1");
    EXPECT_EQ(level->components, (std::vector<std::string>{"Transform", "Level"}));
}

}  // namespace
