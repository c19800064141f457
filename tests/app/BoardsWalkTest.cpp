// The boards as a player reaches them from the main menu: every tab of the classic
// leaderboard lists the seeded players; the own row shows "50+" until the player's statistic
// beats the 49th row and then the real place; a name and an avatar chosen in one run show on
// the boards in the next run on the same data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "tests/support/GameDataDir.h"

namespace {

using testing_support::GameRun;

class BoardsWalkTest : public ::testing::Test {
protected:
    testing_support::GameDataDir data;
    std::string Dump() const { return data.Dump(); }
    GameRun Walk(const std::string& args, const std::string& script) { return data.Run("--scene MainMenu " + args, script); }
    // The first object of that name anywhere in the dump, depth first.
    static const platform::JsonValue* Find(const platform::JsonValue& objects, const std::string& name) {
        for (const auto& o : objects.Elements()) {
            if (o.Get("name").AsString() == name) return &o;
            if (const platform::JsonValue* inner = Find(o.Get("children"), name)) return inner;
        }
        return nullptr;
    }
    const platform::JsonValue* Object(const std::string& name) {
        dump = testing_support::ReadJsonFile(Dump());
        if (!dump) return nullptr;
        for (const auto& s : dump->Get("scenes").Elements())
            if (const platform::JsonValue* o = Find(s.Get("objects"), name)) return o;
        return nullptr;
    }
    static const platform::JsonValue* Fields(const platform::JsonValue* object, const std::string& type) {
        if (!object) return nullptr;
        for (const auto& c : object->Get("components").Elements())
            if (c.Get("type").AsString() == type) return &c.Get("fields");
        return nullptr;
    }
    static std::string Child(const platform::JsonValue* object, const std::string& name, const std::string& type,
                             const std::string& field) {
        const platform::JsonValue* child = object ? Find(object->Get("children"), name) : nullptr;
        const platform::JsonValue* fields = Fields(child, type);
        return fields ? fields->Get(field).AsString() : std::string();
    }
    // Writes an integer into the preference file, as the game would have counted it.
    void SetPreference(const std::string& key, int value) {
        const std::string file = data.str() + "/prefs.json";
        std::optional<platform::JsonValue> prefs = testing_support::ReadJsonFile(file);
        ASSERT_TRUE(prefs.has_value());
        platform::JsonValue entry = platform::JsonValue::MakeObject();
        entry.Set("int", platform::JsonValue(value));
        (*prefs)["values"].Set(key, std::move(entry));
        std::ofstream(file, std::ios::trunc) << platform::Json::Dump(*prefs);
    }
    std::optional<platform::JsonValue> dump;
};

const char* const kTabs[] = {"KILL_ENEMY", "GEM", "CAMP_NORMAL", "CAMP_HARD", "CAMP_INSANE",
                             "ENDLESS",    "BATTLE", "SHADOW_TOWER", "SURVIVAL"};

TEST_F(BoardsWalkTest, EveryTabListsTheSeededPlayersAndTheOwnRowFindsItsPlaceOnceItBeatsThe49th) {
    // A first run: the nameless player is asked for a name, then the board opens on kills.
    std::ostringstream script;
    script << "1 tap LeaderBoardUI.BtnShow_Click\n1.3 tap inputName\n1.4 type Boardy\n1.6 tap EnterNameUI.BtnSubmit_Click\n";
    double t = 2.5;
    for (const char* tab : kTabs) {
        script << t << " tap SelectBoard_" << tab << "\n";
        t += 0.4;
    }
    GameRun first = Walk("--seconds " + std::to_string(t + 0.5), script.str());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("the player's name was changed"), std::string::npos) << first.output;
    for (const char* tab : kTabs) {
        SCOPED_TRACE(tab);
        EXPECT_NE(first.output.find(std::string("board ") + tab + ": 49 rows, own place 50+"), std::string::npos)
            << first.output;
    }

    // The player's kills beat the 49th row; the missions screen's start uploads the totals.
    SetPreference("Total_Kill_Enemy", 30000);
    GameRun second = Walk("--seconds 4 --dump " + Dump(),
                          "0.5 tap MissionsButton\n1.5 tap MainMenuButton\n2.8 tap LeaderBoardUI.BtnShow_Click\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("board KILL_ENEMY: 49 rows, own place 1\n"), std::string::npos) << second.output;
    // The own row of the list is the player's, under the name chosen in the first run.
    const platform::JsonValue* row = Object("item-0");
    ASSERT_NE(Fields(row, "LeaderBoardItem"), nullptr) << second.output;
    EXPECT_TRUE(Fields(row, "LeaderBoardItem")->Get("isMine").AsBool());
    EXPECT_EQ(Child(row, "txtName", "Text", "text"), "Boardy");
}

TEST_F(BoardsWalkTest, ANameAndAvatarChangeShowOnTheBoardsAfterARestart) {
    GameRun first = Walk("--seconds 4",
                         "1 tap EnterNameUI.BtnEditName_Click\n1.2 tap inputName\n1.3 type Ada Lovelace\n"
                         "1.5 tap EnterNameUI.BtnSubmit_Click\n2.2 tap AvatarUI.BtnEditIcon_Click\n2.5 tap AvatarItem_5\n"
                         "2.8 tap AvatarUI.BtnSubmit_Click\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_NE(first.output.find("the player's name was changed"), std::string::npos) << first.output;

    SetPreference("Total_Kill_Enemy", 30000);
    GameRun second = Walk("--seconds 4 --dump " + Dump(),
                          "0.5 tap MissionsButton\n1.5 tap MainMenuButton\n2.8 tap LeaderBoardUI.BtnShow_Click\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // The profile strip, the own row and the server's row all carry the new name and avatar.
    const platform::JsonValue* strip = Object("UserUI");
    EXPECT_EQ(Child(strip, "txtUsername", "Text", "text"), "Ada Lovelace");
    EXPECT_EQ(Child(strip, "icon", "Image", "sprite"), "Avatar_5");
    const platform::JsonValue* mine = Object("myItem");
    EXPECT_EQ(Child(mine, "txtName", "Text", "text"), "Ada Lovelace");
    const platform::JsonValue* row = Object("item-0");
    ASSERT_NE(Fields(row, "LeaderBoardItem"), nullptr) << second.output;
    EXPECT_TRUE(Fields(row, "LeaderBoardItem")->Get("isMine").AsBool());
    EXPECT_EQ(Child(row, "txtName", "Text", "text"), "Ada Lovelace");
    EXPECT_EQ(Child(row, "icon", "Image", "sprite"), "Avatar_5");
}

TEST_F(BoardsWalkTest, AWorldBossPlaceOpensItsRankingBoard) {
    GameRun run = Walk("--seconds 3 --dump " + Dump(),
                       "1 tap LeaderBoardUI.BtnShow_Click\n1.3 tap inputName\n1.4 type Bossy\n1.6 tap EnterNameUI.BtnSubmit_Click\n"
                       "2.3 tap ShowWorldBossPlaces\n2.6 tap OpenWorldBossBoard_3\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const platform::JsonValue* popup = Object("LeaderBoardV2 (Clone)");
    ASSERT_NE(popup, nullptr) << run.output;
    EXPECT_EQ(Child(popup, "title", "Text", "text"), "Top: 4TH");
    EXPECT_EQ(Fields(popup, "LeaderBoardV2")->Get("curBoard").AsString(), "Rank_Boss_Boss_3");
}

// The league boards from the army screen in the shadow tower's mode: the shadow-tower set serves
// outside PvP, opens on the player's league and switches by its tabs. The boards' button is
// tapped where it is drawn (1160, 340 from the lower left), which the tower's tile once covered.
TEST_F(BoardsWalkTest, TheLeagueBoardsListEachLeaguesPlayers) {
    data.CampaignAt(6, 1);
    GameRun run = data.Run("--scene PlayMenu --seconds 5 --dump " + Dump(),
                           "0.5 tap ShadowButton\n3 tap-at 1160 340\n4 tap ST_SelectBoard_LEGEND\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const platform::JsonValue* gm = Fields(Object("ST_LeaderDoardGM"), "ST_LeaderDoardGM");
    ASSERT_NE(gm, nullptr) << run.output;
    EXPECT_EQ(gm->Get("_rankType").AsString(), "LEGEND");
    EXPECT_EQ(gm->Get("rows").AsInt(), 12);  // the seeded LEGEND players
    EXPECT_EQ(Child(Object("item-0"), "txtRankName", "Text", "text"), "LEGEND");
}

}  // namespace
