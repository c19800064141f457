// The timed-wave modes as a player runs the game: the shadow tower's tile shows the floor, plays
// its waves and, once the computer has won the floor under --autoplay, the backend holds the next
// one, which the tile shows after a restart. Survival likewise from the play menu, with the
// offers between the countdowns pausing the battle until a card is chosen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/GameDataDir.h"

namespace {

std::string Read(const std::string& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST(WavesWalkTest, AWonFloorIsTheNextFloorOfTheTileAfterARestart) {
    testing_support::GameDataDir data;
    data.CampaignAt(6, 1);
    const std::string base = "--seed 1";
    testing_support::GameRun first = data.Run(base + " --scene PlayMenu --autoplay --seconds 112",
                                              "2.0 tap ShadowButton\n5.0 tap BtnShadowTower_Click\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    for (const char* step : {"scene: Battle (", "scene: ShadowTower (", "wave 1 of 3 arrived",
                             "wave 3 of 3 arrived", "battle over: won", "\"floor\":1"}) {
        EXPECT_NE(first.output.find(step), std::string::npos) << step << "\n" << first.output;
    }

    const std::string dump = (data.path() / "tile.json").string();
    testing_support::GameRun second = data.Run(base + " --scene ShadowTowerTile --seconds 4 --dump " + dump);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(Read(dump).find("\"text\": \"Floor 2\""), std::string::npos);
}

TEST(WavesWalkTest, SurvivalFromThePlayMenuPausesForItsOffersAndAdvancesOnAWin) {
    testing_support::GameDataDir data;
    // A player past the survival unlock level (campaign level 6).
    data.CampaignAt(6, 1);
    const std::string base = "--seed 1 --scene PlayMenu";

    // Nobody chooses: the first offer holds the battle still.
    const std::string paused = (data.path() / "paused.json").string();
    testing_support::GameRun held = data.Run(base + " --autoplay --seconds 40 --dump " + paused, "3.0 tap SurvivalButton\n");
    ASSERT_EQ(held.exitCode, 0) << held.output;
    std::optional<platform::JsonValue> doc = testing_support::ReadJsonFile(paused);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->Get("timeScale").AsDouble(), 0.0);
    EXPECT_LT(doc->Get("time").AsDouble(), 25.0);  // 40 s of running, the battle stopped at the offer
    EXPECT_NE(Read(paused).find("\"type\": \"SurvivalV2\""), std::string::npos);

    // A player who always takes the first card wins level 1; the menu then offers level 2.
    std::ostringstream choose;
    choose << "3.0 tap SurvivalButton\n";
    for (int t = 8; t <= 140; t += 2) choose << t << ".0 tap ChooseItem0\n";
    testing_support::GameRun won = data.Run(base + " --autoplay --seconds 140", choose.str());
    ASSERT_EQ(won.exitCode, 0) << won.output;
    for (const char* step : {"scene: Survival (", "the player's army got", "the enemy's army got",
                             "battle over: won", "\"survival\":1"}) {
        EXPECT_NE(won.output.find(step), std::string::npos) << step << "\n" << won.output;
    }
    const std::string menu = (data.path() / "menu.json").string();
    testing_support::GameRun after = data.Run(base + " --seconds 4 --dump " + menu);
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_NE(Read(menu).find("\"text\": \"Level 2\""), std::string::npos);
}

}  // namespace
