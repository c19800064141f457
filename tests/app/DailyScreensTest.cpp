// The daily features walked the way a player does, in the executable: each screen opens from its
// button on the main menu with --input, its claims pay once, and what was claimed is still
// claimed in the next run on the same data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/json/Json.h"
#include "tests/support/GameDataDir.h"

namespace {

using testing_support::GameRun;

constexpr const char* kPopups = "UISupport (Clone)/PopupCanvas/Popups/";

class DailyScreensTest : public ::testing::Test {
protected:
    testing_support::GameDataDir data;

    // A preference file holding these integers (a player who has come that far).
    void Store(const std::map<std::string, int>& ints, const std::map<std::string, std::string>& texts = {}) {
        platform::JsonValue values = platform::JsonValue::MakeObject();
        for (const auto& [key, value] : ints) {
            platform::JsonValue v = platform::JsonValue::MakeObject();
            v.AddMember("int", value);
            values.AddMember(key, std::move(v));
        }
        for (const auto& [key, value] : texts) {
            platform::JsonValue v = platform::JsonValue::MakeObject();
            v.AddMember("text", value);
            values.AddMember(key, std::move(v));
        }
        platform::JsonValue doc = platform::JsonValue::MakeObject();
        doc.AddMember("version", 1);
        doc.AddMember("values", std::move(values));
        std::ofstream(data.path() / "prefs.json") << platform::Json::Dump(doc);
    }
    GameRun Run(const std::string& scene, const std::string& script, double seconds) {
        return data.Run("--seed 3 --scene " + scene + " --seconds " + std::to_string(seconds) + " --dump " + data.Dump(), script);
    }
    platform::JsonValue Prefs() {
        auto doc = testing_support::ReadJsonFile(data.str() + "/prefs.json");
        return doc ? doc->Get("values") : platform::JsonValue();
    }
    int Int(const std::string& key) { return Prefs().Get(key).Get("int").AsInt(-999); }
    int Gems() {
        auto items = platform::Json::Parse(Prefs().Get("items").Get("text").AsString(), "items");
        return items ? items->Get("gems").AsInt() : -1;
    }
    // The dumped object at that path (scene roots first), or null.
    const platform::JsonValue* Dumped(const std::string& path) {
        dump_ = testing_support::ReadJsonFile(data.Dump());
        if (!dump_) return nullptr;
        for (const platform::JsonValue& scene : dump_->Get("scenes").Elements())
            for (const platform::JsonValue& root : scene.Get("objects").Elements())
                if (const platform::JsonValue* found = Walk(root, path)) return found;
        return nullptr;
    }
    bool ActiveAt(const std::string& path) {
        const platform::JsonValue* o = Dumped(path);
        return o && o->Get("active").AsBool();
    }

private:
    static const platform::JsonValue* Walk(const platform::JsonValue& node, std::string_view path) {
        const std::size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        if (node.Get("name").AsString() != head) return nullptr;
        if (slash == std::string_view::npos) return &node;
        for (const platform::JsonValue& child : node.Get("children").Elements())
            if (const platform::JsonValue* found = Walk(child, path.substr(slash + 1))) return found;
        return nullptr;
    }
    std::optional<platform::JsonValue> dump_;
};

TEST_F(DailyScreensTest, AReachedMissionPaysItsGemsOnceFromTheMissionsButtonAndStaysClaimedAfterARestart) {
    Store({{"KILL_ENEMY", 7}});
    const std::string claim = "MissionsCanvas/List/Content/Item 0/BtnClaim";
    GameRun run = Run("MainMenu", "0.5 tap MissionsButton\n2 tap " + claim + "\n2.5 tap " + claim + "\n", 3);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene: Missions"), std::string::npos) << run.output;
    EXPECT_EQ(Int("mission_KILL_ENEMY_5"), 1);
    EXPECT_EQ(Gems(), 2);  // "Kill 5 Enemy" pays 2, once: the second tap found the next goal locked

    run = Run("Missions", "0.5 tap " + claim + "\n1 key Escape\n", 2.5);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Int("mission_KILL_ENEMY_5"), 1);
    EXPECT_EQ(Gems(), 2);
    EXPECT_NE(run.output.find("scene: MainMenu"), std::string::npos) << run.output;
}

TEST_F(DailyScreensTest, TheAchievementsScreenShowsTheStoredUnlocksAndGoesBack) {
    Store({}, {{"achievements", R"({"achievementsUnlocked":{"FINISH_NORMAL":true}})"}});
    GameRun run = Run("MainMenu", "0.5 tap AchievementsButton\n", 2);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene: Achievements"), std::string::npos) << run.output;
    const std::string list = "AchievementsCanvas/List/Content/";
    EXPECT_TRUE(ActiveAt(list + "FINISH_NORMAL/Check"));
    ASSERT_NE(Dumped(list + "FINISH_HARD/Check"), nullptr);
    EXPECT_FALSE(ActiveAt(list + "FINISH_HARD/Check"));
    EXPECT_TRUE(ActiveAt(list + "ENDLESS_DEAD_KELDRIN_LIVES"));
}

TEST_F(DailyScreensTest, TheDailyLoginMissionIsClaimedOnceFromItsButtonAndStaysClaimedTheSameDay) {
    const std::string claim = std::string(kPopups) + "DailyMissionV2 (Clone)/Window/Panel/List/Content/Item 0/BtnClaim";
    GameRun run = Run("MainMenu", "0.5 tap BtnShow_Click\n1.5 tap " + claim + "\n2 tap " + claim + "\n", 2.5);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Int("cfDailyMission_LOGIN_1"), -1);
    EXPECT_EQ(Int("cfDailyMission_COMPLETE"), 1);
    EXPECT_EQ(Gems(), 20);

    // Next run, same day: still claimed; "Go" of the campaign battle leads to the mode picker.
    const std::string go = std::string(kPopups) + "DailyMissionV2 (Clone)/Window/Panel/List/Content/Item 0/BtnGo";
    run = Run("MainMenu", "0.5 tap BtnShow_Click\n1.5 tap " + claim + "\n2 tap " + go + "\n", 3.5);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Int("cfDailyMission_LOGIN_1"), -1);
    EXPECT_EQ(Gems(), 20);
    EXPECT_NE(run.output.find("scene: PlayMenu"), std::string::npos) << run.output;
}

// The game's local backend logs the player in, so a gold box is credited too (after its answer:
// meanwhile the key is promised to it and the other taps find none).
TEST_F(DailyScreensTest, OneKeyOpensOneHiddenBoxFromItsButton) {
    Store({{"HIDDEN_BOX_KEY", 1}});
    std::string script = "0.5 tap BtnHiddenBox_Click\n";
    for (int i = 0; i < 12; ++i)
        script += std::to_string(1.5 + 0.1 * i) + " tap " + kPopups + "HiddenBoxV2 (Clone)/Window/Panel/Box" + std::to_string(i) + "\n";
    GameRun run = Run("MainMenu", script, 3.5);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Int("HIDDEN_BOX_KEY"), 0);
    auto board = platform::Json::Parse(Prefs().Get("HIDDEN_BOX_REWARD").Get("text").AsString(), "board");
    ASSERT_TRUE(board);
    int open = 0;
    for (const platform::JsonValue& slot : board->Get("Datas").Elements())
        open += Int("HIDDEN_BOX_" + std::to_string(slot.Get("ID").AsInt())) == 1;
    EXPECT_EQ(open, 1);
    EXPECT_EQ(board->Get("Datas").Elements().size(), 12u);
}

TEST_F(DailyScreensTest, AReachedAdsPassTierIsClaimedOnceFromItsButton) {
    Store({{"KEY_COUNT_SHOW_INTER_ADS", 1}});
    const std::string claim = std::string(kPopups) + "AdsPassV2 (Clone)/Window/Panel/List/Content/Item 0/BtnClaim";
    GameRun run = Run("MainMenu", "0.5 tap BtnFreeAdsPass_Click\n1.5 tap " + claim + "\n2 tap " + claim + "\n", 2.5);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Int("KEY_CLAIM_SHOW_INTER_ADS_1"), 1);
    EXPECT_EQ(Gems(), 200);
    EXPECT_EQ(Int("KEY_CLAIM_SHOW_INTER_ADS_2"), -999);  // not reached, not claimed
}

TEST_F(DailyScreensTest, TheWheelSpinsItsFreeSpinAndThenCountsDownTwelveHours) {
    GameRun run = Run("MainMenu", "0.5 tap BtnWheel_Click\n2 tap SpinButton\n2.5 tap SpinButton\n", 6);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene: PickerWheel"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("<b>Index:</b>"), std::string::npos) << run.output;  // one spin stopped
    EXPECT_EQ(run.output.find("<b>Index:</b>"), run.output.rfind("<b>Index:</b>")) << run.output;
    EXPECT_EQ(Int("cfEnergy"), 0);
    const double next = std::stod(Prefs().Get("cfTimeFreeWheel").Get("text").AsString("0"));
    EXPECT_GT(next, 0.0);
    EXPECT_TRUE(ActiveAt("PickerWheelCanvas/FreeSpinCountDown"));
    EXPECT_TRUE(ActiveAt("PickerWheelCanvas/SpinDisabled"));

    run = Run("PickerWheel", "0.5 tap SpinButton\n", 1.5);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("<b>Index:</b>"), std::string::npos) << "no energy, no spin";
    EXPECT_EQ(std::stod(Prefs().Get("cfTimeFreeWheel").Get("text").AsString("0")), next);  // the same 12 h wait
}

// With the simulated adverts (a video ready after 2 s, shown for 5 s): the home bar shows the free
// rewards once it redraws (here after a daily claim), and a watched advert pays the free gems once
// and starts their hour.
TEST_F(DailyScreensTest, AFreeRewardPaysForAWatchedAdvertFromItsButton) {
    const std::string popups = kPopups;
    const std::string script = "2.5 tap BtnShow_Click\n3.5 tap " + popups +
                               "DailyMissionV2 (Clone)/Window/Panel/List/Content/Item 0/BtnClaim\n6 tap " + popups +
                               "DailyMissionV2 (Clone)/Window/Panel/CloseButton\n7 tap BtnFreeReward_Click\n8 tap " + popups +
                               "FreeRewardV2 (Clone)/Window/Panel/Card1/BtnGet\n14.5 tap " + popups +
                               "FreeRewardV2 (Clone)/Window/Panel/Card1/BtnGet\n";
    GameRun run = data.Run("--simulated-ads --scene MainMenu --seconds 15 --dump " + data.Dump(), script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Gems(), 40);  // 20 for the login, 20 for the free gems, once
    EXPECT_TRUE(Prefs().Contains("cf_fr_Get_Free_Gem"));
    EXPECT_FALSE(Prefs().Contains("cf_fr_Get_Free_Spin"));
    const std::string card = popups + "FreeRewardV2 (Clone)/Window/Panel/Card1/";
    EXPECT_FALSE(ActiveAt(card + "BtnGet"));
    EXPECT_TRUE(ActiveAt(card + "Disable"));
}

}  // namespace
