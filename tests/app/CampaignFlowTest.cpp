// The campaign walked through the executable's screens with --input, as a player does: from the
// main menu to a new campaign and its map, a battle won under --autoplay, the result and its
// reward, the map at the next level, and after restarts of the game the saved slot, its level
// select, the armory and the deletion of a slot.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/GameDataDir.h"

namespace {

using testing_support::GameRun;

class CampaignFlowTest : public ::testing::Test {
protected:
    testing_support::GameDataDir data;
    GameRun Run(const std::string& script, const std::string& args) { return data.Run(args, script); }
    std::string Stored(const std::string& key) {
        platform::PreferenceStore stored(data.path());
        stored.Open();
        return stored.GetString(key);
    }
    int StoredInt(const std::string& key) {
        platform::PreferenceStore stored(data.path());
        stored.Open();
        return stored.GetInt(key, -1);
    }
    static bool Has(const GameRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }
    // A player who already has a campaign in the first slot (so the menu shows the slots).
    void FirstSlotInUse() { data.CampaignAt(4); }
};

// A new player: no slot holds a campaign, so the campaign menu opens on the difficulty choice
// and the first campaign goes into the first slot; the start-up wrote no record before it.
TEST_F(CampaignFlowTest, ANewPlayersFirstCampaignStartsOnTheDifficultyChoiceInTheFirstSlot) {
    GameRun run = Run("9.5 tap PlayButton\n10.5 tap StartNewCampaignNormalButton\n11.5 tap PlayButton\n", "--seconds 13");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("no active UI object"), std::string::npos) << run.output;
    EXPECT_TRUE(Has(run, "new campaign in slot 0 on difficulty 0")) << run.output;
    EXPECT_NE(run.output.find("scene: Game", run.output.find("scene: Map")), std::string::npos) << run.output;
    EXPECT_NE(Stored("campaign0").find("\"level\":1,\"difficulty\":0,"), std::string::npos);
}

TEST_F(CampaignFlowTest, ANewHardCampaignInSlotOneGoesFromTheMainMenuOverTheMapToItsFirstBattle) {
    FirstSlotInUse();
    GameRun run = Run("0.3 tap PlayButton\n1.0 tap SaveSlot1/SaveSlotButton\n1.5 tap StartNewCampaignHardButton\n"
                      "3.0 tap PlayButton\n",
                      "--scene MainMenu --seconds 4");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto menu = run.output.find("scene: CampaignMenu");
    const auto map = run.output.find("scene: Map", menu);
    const auto battle = run.output.find("scene: Game", map);
    EXPECT_NE(battle, std::string::npos) << run.output;
    EXPECT_TRUE(Has(run, "new campaign in slot 1 on difficulty 1")) << run.output;
    EXPECT_TRUE(Has(run, "the map plays Level1")) << run.output;
    const std::string record = Stored("campaign1");
    EXPECT_NE(record.find("\"level\":1,\"difficulty\":1,"), std::string::npos) << record;
}

TEST_F(CampaignFlowTest, AWonBattleLeadsThroughItsRewardToTheMapAndTheSlotLivesOnAfterRestarts) {
    // Normal: the first level is one the computer commander wins for the player.
    FirstSlotInUse();
    GameRun win = Run("0.3 tap PlayButton\n1.0 tap SaveSlot1/SaveSlotButton\n1.5 tap StartNewCampaignNormalButton\n"
                      "3.0 tap PlayButton\n207 tap WinScreen/Panel/ContinueButton\n"
                      "208 tap UnitUnlockedMenu/Panel/ContinueButton\n209 tap UnitUnlockedMenu/Panel/ContinueButton\n",
                      "--scene MainMenu --autoplay --seed 3 --seconds 216");
    ASSERT_EQ(win.exitCode, 0) << win.output;
    ASSERT_TRUE(Has(win, "battle over: won")) << win.output;
    // The reward flies in, and the map shows the march to level 2 with the flag on its point.
    EXPECT_TRUE(Has(win, "Create ")) << win.output;
    const auto won = win.output.find("battle over: won");
    EXPECT_NE(win.output.find("scene: Map", won), std::string::npos) << win.output;
    EXPECT_NE(win.output.find("the flag arrived at level point 2", won), std::string::npos) << win.output;
    std::string record = Stored("campaign1");
    EXPECT_NE(record.find("\"level\":2,\"difficulty\":0,\"upgradePoints\":2,"), std::string::npos) << record;
    EXPECT_GT(StoredInt("cf_save_level_1_0_1"), 0);  // the best time of level 1

    // A restart: the slot continues on the map at level 2, and its level select replays level 1.
    GameRun resume = Run("0.3 tap SaveSlot1/SaveSlotButton\n1.5 tap PlayButton\n", "--scene CampaignMenu --seconds 2.5");
    ASSERT_EQ(resume.exitCode, 0) << resume.output;
    EXPECT_TRUE(Has(resume, "the map plays Level2")) << resume.output;
    GameRun replay = Run("0.3 tap SaveSlot1/LevelButton\n1.0 tap BtnLevel3\n1.2 tap BtnLevel1\n",
                         "--scene CampaignMenu --seconds 2");
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_FALSE(Has(replay, "replay of level 3")) << "level 3 is locked";
    EXPECT_TRUE(Has(replay, "replay of level 1 in slot 1")) << replay.output;
    EXPECT_TRUE(Has(replay, "scene: Game")) << replay.output;

    // The armory from the map: a point spent on a level that survives the next start.
    GameRun armory = Run("0.3 tap SaveSlot1/SaveSlotButton\n1.5 tap LoadArmoryButton\n2.5 tap SelectUpgrade_miner_bag\n"
                         "2.7 tap UpgradeButton\n",
                         "--scene CampaignMenu --seconds 3");
    ASSERT_EQ(armory.exitCode, 0) << armory.output;
    EXPECT_TRUE(Has(armory, "scene: Armory")) << armory.output;
    record = Stored("campaign1");
    EXPECT_NE(record.find("\"upgradePoints\":1,"), std::string::npos) << record;
    EXPECT_NE(record.find("\"miner_bag\":1"), std::string::npos) << record;

    // The slot is deleted after its confirmation; its best times stay.
    GameRun remove = Run("0.3 tap SaveSlot1/DeleteButton\n0.6 tap SaveSlot1/ConfirmDeletion/ConfirmDeletionButton\n",
                         "--scene CampaignMenu --seconds 1");
    ASSERT_EQ(remove.exitCode, 0) << remove.output;
    EXPECT_TRUE(Has(remove, "slot 1 deleted")) << remove.output;
    EXPECT_EQ(Stored("campaign1"), "");
    EXPECT_GT(StoredInt("cf_save_level_1_0_1"), 0);
}

TEST_F(CampaignFlowTest, ALostCampaignBattleStaysPausedBehindItsDefeatScreen) {
    // Hard: the first level is one the computer commander loses for the player.
    data.CampaignAt(1, 0, 1);
    const std::string dump = data.Dump();
    GameRun run = Run("", "--scene Game --level Level1 --autoplay --seed 3 --seconds 150 --dump " + dump);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(Has(run, "battle over: lost")) << run.output;
    auto state = testing_support::ReadJsonFile(dump);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Get("timeScale").AsDouble(), 0.0);
    EXPECT_NE(platform::Json::Dump(*state).find("\"DefeatMenu\""), std::string::npos);
}

}  // namespace
