// The endless modes played by the executable: a run started from the play menu with --input,
// nights that follow each other under --autoplay with the army carried over, a run that ends
// when the statue falls and shows its nights, a night saved and quit and resumed after a
// restart, the best and the kills kept over a restart, and the Spartas run under its own keys.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/json/Json.h"
#include "tests/support/GameDataDir.h"

namespace {

using platform::JsonValue;
using testing_support::GameRun;

class EndlessRunTest : public ::testing::Test {
protected:
    testing_support::GameDataDir data;

    // Writes the preference file the game reads at start: each member a stored value.
    void Prefs(const std::string& values) { data.Prefs(values); }
    GameRun Run(const std::string& scene, const std::string& script, const std::string& more) {
        return data.Run("--seed 3 --scene " + scene + " " + more, script, testing_support::kNoDisplay);
    }
    // A stored value of the preference file after the run; nothing when absent.
    std::optional<JsonValue> Stored(const std::string& key) {
        auto file = testing_support::ReadJsonFile(data.str() + "/prefs.json");
        if (!file) return std::nullopt;
        const JsonValue* v = file->Get("values").Find(key);
        if (!v) return std::nullopt;
        for (const char* kind : {"int", "float", "text"})
            if (const JsonValue* x = v->Find(kind)) return *x;
        return std::nullopt;
    }
    int StoredInt(const std::string& key) {
        auto v = Stored(key);
        return v ? v->AsInt(-1) : -1;
    }
    // The text of the Text component on the first dumped object of that name.
    static std::optional<std::string> TextOf(const JsonValue& objects, const std::string& name) {
        for (const JsonValue& o : objects.Elements()) {
            if (o.Get("name").AsString() == name)
                for (const JsonValue& c : o.Get("components").Elements())
                    if (c.Get("type").AsString() == "Text") return c.Get("fields").Get("text").AsString();
            if (const JsonValue* children = o.Find("children"))
                if (auto t = TextOf(*children, name)) return t;
        }
        return std::nullopt;
    }
    static std::optional<bool> ActiveOf(const JsonValue& objects, const std::string& name) {
        for (const JsonValue& o : objects.Elements()) {
            if (o.Get("name").AsString() == name) return o.Get("active").AsBool();
            if (const JsonValue* children = o.Find("children"))
                if (auto a = ActiveOf(*children, name)) return a;
        }
        return std::nullopt;
    }
    std::optional<JsonValue> DumpObjects(const std::string& file) {
        auto dump = testing_support::ReadJsonFile(file);
        if (!dump || !dump->Get("scenes").At(0)) return std::nullopt;
        return dump->Get("scenes").At(0)->Get("objects");
    }
};

TEST_F(EndlessRunTest, FromThePlayMenuANewRunStartsItsFirstNight) {
    GameRun run = Run("PlayMenu", "0.5 tap EndlessDeadsButton\n1.5 tap NewGameButton\n", "--seconds 4");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene: EndlessDeadsPlay"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scene: Game"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("EndlessDeads: night 1 begins"), std::string::npos) << run.output;
    EXPECT_EQ(StoredInt("endlessDeads_bestDaysSurvived"), 1);  // a new game closes the empty run before it
}

TEST_F(EndlessRunTest, UnderAutoplayTheNextNightFollowsWithTheArmyCarriedOver) {
    GameRun run = Run("EndlessDeadsPlay", "0.5 tap NewGameButton\n", "--autoplay --seconds 200");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto won = run.output.find("EndlessDeads: night 1 survived");
    ASSERT_NE(won, std::string::npos) << run.output;
    const auto next = run.output.find("EndlessDeads: night 2 begins", won);
    ASSERT_NE(next, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("night 2: ", next), std::string::npos) << run.output;  // "N survivors back"
    EXPECT_EQ(StoredInt("endlessDeads_currentDay"), 1);
    auto units = Stored("endlessDeads_units");
    ASSERT_TRUE(units);
    auto record = platform::Json::Parse(units->AsString());
    ASSERT_TRUE(record);
    EXPECT_GE(record->Get("units").Size(), 4u);  // the four soldiers of the first night and the statue
    EXPECT_EQ(record->Get("units").Size(), record->Get("healthLoss").Size());
}

// A run at its seventh night with one miner and a statue of 10 health: the statue falls, the run
// closes with its nights counted, and the end scene and, after a restart, the menu show them.
TEST_F(EndlessRunTest, TheRunEndsWhenTheStatueFallsAndItsBestAndKillsSurviveARestart) {
    Prefs(R"("endlessDeads_currentDay": {"int": 6}, "endlessDeads_units": {"text": "{\"units\":[7,6],\"healthLoss\":[0,0]}"},
             "endlessDeads_gold": {"int": 0}, "endlessDeads_statueHealthLost": {"float": 2990},
             "endlessDeads_zombiesKilled": {"int": 40}, "endlessDeads_totalZombiesKilled": {"int": 120})");
    const std::string end = data.str() + "/end.json";
    GameRun run = Run("EndlessDeadsPlay", "0.5 tap ContinueButton\n", "--autoplay --seconds 150 --dump " + end);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("night 7: 1 survivors back, 0 gold"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("battle over: lost"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scene: EndOfDeads"), std::string::npos) << run.output;
    auto objects = DumpObjects(end);
    ASSERT_TRUE(objects);
    EXPECT_EQ(TextOf(*objects, "EndOfDeadText").value_or(""), "You have survived for 7 nights!");
    EXPECT_EQ(StoredInt("endlessDeads_bestDaysSurvived"), 7);
    EXPECT_FALSE(Stored("endlessDeads_currentDay"));
    const int total = StoredInt("endlessDeads_totalZombiesKilled");
    EXPECT_GE(total, 120);

    const std::string menu = data.str() + "/menu.json";
    GameRun again = Run("EndlessDeadsPlay", "", "--seconds 1 --dump " + menu);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    objects = DumpObjects(menu);
    ASSERT_TRUE(objects);
    EXPECT_EQ(TextOf(*objects, "BestDaysSurvived").value_or(""), "7");
    EXPECT_EQ(TextOf(*objects, "TotalZombiesKilled").value_or(""), std::to_string(total));
    EXPECT_EQ(TextOf(*objects, "CurrentDay").value_or(""), "(Night 1)");
    EXPECT_EQ(ActiveOf(*objects, "ContinueButton").value_or(true), false);
}

TEST_F(EndlessRunTest, ANightSavedAndQuitIsResumedAfterARestartAtItsNight) {
    Prefs(R"("endlessDeads_currentDay": {"int": 2}, "endlessDeads_units": {"text": "{\"units\":[7,2,1],\"healthLoss\":[0,0,0]}"},
             "endlessDeads_gold": {"int": 300}, "endlessDeads_statueHealthLost": {"float": 100})");
    // A second into the night: well within its 30 s.
    GameRun run = Run("EndlessDeadsPlay",
                      "0.5 tap ContinueButton\n1.5 tap StartOfGameScroll\n2.5 tap PauseButton\n3 tap SaveAndQuitButton\n",
                      "--seconds 4");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto night = run.output.find("EndlessDeads: night 3 begins");
    ASSERT_NE(night, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scene: EndlessDeadsPlay", night), std::string::npos) << run.output;
    EXPECT_EQ(StoredInt("endlessDeads_currentDay"), 2);

    const std::string menu = data.str() + "/menu.json";
    GameRun again = Run("EndlessDeadsPlay", "0.5 tap ContinueButton\n", "--seconds 3 --dump " + menu);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("night 3: 2 survivors back, 300 gold"), std::string::npos) << again.output;
}

TEST_F(EndlessRunTest, LateInANightSaveAndQuitOnlyShowsTheNotice) {
    const std::string dump = data.str() + "/dump.json";
    GameRun run = Run("EndlessDeadsPlay", "0.5 tap NewGameButton\n2 tap StartOfGameScroll\n35 tap PauseButton\n35.5 tap SaveAndQuitButton\n",
                      "--seconds 36.5 --dump " + dump);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("scene: EndlessDeadsPlay", run.output.find("scene: Game")), std::string::npos) << run.output;
    auto objects = DumpObjects(dump);
    ASSERT_TRUE(objects);
    EXPECT_EQ(ActiveOf(*objects, "EndlessDeadsCanNotSaveAndQuit").value_or(false), true);
}

// The Spartas run on its own menu: it plays, ends under its own keys and leaves the endless
// nights' run as it was.
TEST_F(EndlessRunTest, SpartasRunsAndEndsUnderItsOwnKeysAndLeavesTheOtherRunAlone) {
    Prefs(R"("endlessDeads_currentDay": {"int": 3}, "endlessDeads_zombiesKilled": {"int": 20},
             "endlessDeads_totalZombiesKilled": {"int": 50},
             "endlessSpartas_currentDay": {"int": 4}, "endlessSpartas_units": {"text": "{\"units\":[6],\"healthLoss\":[0]}"},
             "endlessSpartas_gold": {"int": 0}, "endlessSpartas_statueHealthLost": {"float": 2990})");
    const std::string end = data.str() + "/end.json";
    GameRun run = Run("EndlessDeadsPlay", "0.5 tap EndlessSpartasButton\n1.5 tap ContinueButton\n",
                      "--autoplay --seconds 150 --dump " + end);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene: EndlessSpartasPlay"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("EndlessSpartas: night 5 begins"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("battle over: lost"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scene: EndOfDeads"), std::string::npos) << run.output;
    auto objects = DumpObjects(end);
    ASSERT_TRUE(objects);
    EXPECT_EQ(TextOf(*objects, "EndOfDeadText").value_or(""), "You have survived for 5 nights!");
    EXPECT_EQ(StoredInt("endlessSpartas_bestDaysSurvived"), 5);
    EXPECT_FALSE(Stored("endlessSpartas_currentDay"));
    EXPECT_TRUE(Stored("campaign15"));
    // The endless nights' run is untouched.
    EXPECT_EQ(StoredInt("endlessDeads_currentDay"), 3);
    EXPECT_EQ(StoredInt("endlessDeads_zombiesKilled"), 20);
    EXPECT_EQ(StoredInt("endlessDeads_totalZombiesKilled"), 50);
    EXPECT_FALSE(Stored("endlessDeads_bestDaysSurvived"));
    EXPECT_FALSE(Stored("campaign11"));
}

}  // namespace
