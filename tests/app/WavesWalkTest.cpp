// The timed-wave modes as a player runs the game: the shadow tower's tile shows the floor, plays
// its waves and, once the computer has won the floor under --autoplay, the backend holds the next
// one, which the tile shows after a restart. Survival likewise from the play menu, with the
// offers between the countdowns pausing the battle until a card is chosen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/EngineFixture.h"
#include "tests/support/GameRun.h"

namespace {

std::string Read(const std::string& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST(WavesWalkTest, AWonFloorIsTheNextFloorOfTheTileAfterARestart) {
    testing_support::TempDir data;
    std::ofstream(data.path() / "prefs.json")
        << R"({"version": 1, "values": {"campaign1": {"text": "{\"level\":6,\"difficulty\":0}"}}})";
    const std::string script = (data.path() / "tower.txt").string();
    std::ofstream(script) << "2.0 tap ShadowButton\n5.0 tap BtnShadowTower_Click\n";
    const std::string base = "--headless --seed 1 --data-dir " + data.str();
    testing_support::GameRun first =
        testing_support::RunGame(base + " --scene PlayMenu --autoplay --seconds 112 --input " + script);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    for (const char* step : {"scene: Battle (", "scene: ShadowTower (", "wave 1 of 3 arrived",
                             "wave 3 of 3 arrived", "battle over: won", "\"floor\":1"}) {
        EXPECT_NE(first.output.find(step), std::string::npos) << step << "\n" << first.output;
    }

    const std::string dump = (data.path() / "tile.json").string();
    testing_support::GameRun second =
        testing_support::RunGame(base + " --scene ShadowTowerTile --seconds 4 --dump " + dump);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(Read(dump).find("\"text\": \"Floor 2\""), std::string::npos);
}

TEST(WavesWalkTest, SurvivalFromThePlayMenuPausesForItsOffersAndAdvancesOnAWin) {
    testing_support::TempDir data;
    // A player past the survival unlock level (campaign level 6).
    std::ofstream(data.path() / "prefs.json")
        << R"({"version": 1, "values": {"campaign1": {"text": "{\"level\":6,\"difficulty\":0}"}}})";
    const std::string base = "--headless --seed 1 --scene PlayMenu --data-dir " + data.str();

    // Nobody chooses: the first offer holds the battle still.
    const std::string wait = (data.path() / "wait.txt").string();
    std::ofstream(wait) << "3.0 tap SurvivalButton\n";
    const std::string paused = (data.path() / "paused.json").string();
    testing_support::GameRun held = testing_support::RunGame(base + " --autoplay --seconds 40 --input " + wait +
                                                             " --dump " + paused);
    ASSERT_EQ(held.exitCode, 0) << held.output;
    std::optional<platform::JsonValue> doc = testing_support::ReadJsonFile(paused);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->Get("timeScale").AsDouble(), 0.0);
    EXPECT_LT(doc->Get("time").AsDouble(), 25.0);  // 40 s of running, the battle stopped at the offer
    EXPECT_NE(Read(paused).find("\"type\": \"SurvivalV2\""), std::string::npos);

    // A player who always takes the first card wins level 1; the menu then offers level 2.
    const std::string choose = (data.path() / "choose.txt").string();
    {
        std::ofstream out(choose);
        out << "3.0 tap SurvivalButton\n";
        for (int t = 8; t <= 140; t += 2) out << t << ".0 tap ChooseItem0\n";
    }
    testing_support::GameRun won = testing_support::RunGame(base + " --autoplay --seconds 140 --input " + choose);
    ASSERT_EQ(won.exitCode, 0) << won.output;
    for (const char* step : {"scene: Survival (", "the player's army got", "the enemy's army got",
                             "battle over: won", "\"survival\":1"}) {
        EXPECT_NE(won.output.find(step), std::string::npos) << step << "\n" << won.output;
    }
    const std::string menu = (data.path() / "menu.json").string();
    testing_support::GameRun after = testing_support::RunGame(base + " --seconds 4 --dump " + menu);
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_NE(Read(menu).find("\"text\": \"Level 2\""), std::string::npos);
}

}  // namespace
