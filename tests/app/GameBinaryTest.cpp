// Runs the built executable the way a person would and checks what it prints and returns.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/json/Json.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameRun.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;

std::optional<platform::JsonValue> ReadJson(const std::string& file) { return testing_support::ReadJsonFile(file); }

// GoogleTest builds a fresh fixture object for each test, so every test gets its own data
// directory, while runs within one test that pass DataArg() share their saved state.
class GameBinaryTest : public ::testing::Test {
protected:
    testing_support::TempDir data;
    // Has no space at either end, so callers put one on each side they need when they join the
    // command line.
    std::string DataArg() { return "--data-dir " + data.str(); }
};

TEST_F(GameBinaryTest, HeadlessRunPrintsTheSceneChangeAndExitsCleanly) {
    // No --scene is passed, so the Loading line expected below comes from the scene the game
    // starts in by default.
    GameRun run = RunGame("--headless --seconds 1 --seed 7 " + DataArg());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene: Loading"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("game time 1.00"), std::string::npos) << run.output;
}

TEST_F(GameBinaryTest, BadCommandLinesPrintUsageAndExitWithTwo) {
    // The cases are an unknown option, a missing value, a non-number, a negative count, an unknown
    // level and an unknown scene. DataArg() is appended to each, so the word after the bare
    // --seconds is --data-dir, which is no number either. The scene case carries --frames 1 so
    // that the run would stay short if the name were accepted.
    for (const char* args : {"--bogus", "--seconds", "--seconds abc", "--frames -3", "--log-level loud",
                             "--scene NoSuchScene --headless --frames 1"}) {
        GameRun run = RunGame(std::string(args) + " " + DataArg());
        EXPECT_EQ(run.exitCode, 2) << args << "\n" << run.output;
        EXPECT_FALSE(run.output.empty()) << args;
    }
    // Asking for help is not an error: the usage text comes with exit code 0, where a bad command
    // line gives 2.
    GameRun help = RunGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: game"), std::string::npos);
}

TEST_F(GameBinaryTest, DumpDescribesTheLiveScenes) {
    std::string file = data.str() + "/dump.json";
    GameRun run = RunGame("--headless --frames 3 " + DataArg() + " --dump " + file);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto dump = ReadJson(file);
    // ASSERT leaves the test here, so the dereferences below never touch an empty optional.
    ASSERT_TRUE(dump.has_value());
    EXPECT_EQ(dump->Get("frame").AsInt(), 3);
    EXPECT_EQ(dump->Get("timeScale").AsDouble(), 1.0);
    const auto& scenes = dump->Get("scenes");
    ASSERT_TRUE(scenes.IsArray());
    ASSERT_GE(scenes.Size(), 1u);
    EXPECT_EQ(scenes.At(0)->Get("name").AsString(), "Loading");
    const auto& first = *scenes.At(0)->Get("objects").At(0);
    EXPECT_EQ(first.Get("name").AsString(), "LoadingScene");
    EXPECT_EQ(first.Get("position").Size(), 3u);
    EXPECT_EQ(first.Get("components").At(0)->Get("type").AsString(), "Transform");
}

// The battle waits at its intro scroll: game time stops but the run still ends after its
// seconds, and the dump shows the laid-out battlefield.
TEST_F(GameBinaryTest, BattleDumpShowsTheLaidOutBattlefield) {
    std::string file = data.str() + "/battle.json";
    GameRun run = RunGame("--headless --scene Game --level Level1 --seconds 0.1 " + DataArg() + " --dump " + file);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto dump = ReadJson(file);
    ASSERT_TRUE(dump.has_value());
    EXPECT_EQ(dump->Get("timeScale").AsDouble(), 0.0);
    // Points into dump, as do game and hud below, so dump must stay alive and unchanged while they
    // are used.
    const platform::JsonValue* scene = nullptr;
    for (const auto& s : dump->Get("scenes").Elements())
        if (s.Get("name").AsString() == "Game") scene = &s;
    ASSERT_NE(scene, nullptr);
    auto x = [](const platform::JsonValue& o) { return o.Get("position").At(0)->AsDouble(); };
    // Returns the fields of the first component of that type, or null when the object has none, so
    // it also serves as a test for having the component.
    auto fields = [](const platform::JsonValue& o, const std::string& type) -> const platform::JsonValue* {
        for (const auto& c : o.Get("components").Elements())
            if (c.Get("type").AsString() == type) return &c.Get("fields");
        return nullptr;
    };
    std::vector<double> statues, walls, mines;
    const platform::JsonValue* game = nullptr;
    const platform::JsonValue* hud = nullptr;
    // Only root objects are visited, not their children, and positions are collected in dump
    // order. The checks below therefore also expect the left statue and wall to come before the
    // right ones.
    for (const auto& o : scene->Get("objects").Elements()) {
        if (!o.Get("active").AsBool()) continue;
        if (fields(o, "Statue") || fields(o, "MainStatue")) statues.push_back(x(o));  // the player's is a MainStatue
        if (fields(o, "Mine")) mines.push_back(x(o));
        // rfind with position 0 can match only at the start, so this tests for a name prefix
        // without searching the rest of the string.
        if (o.Get("name").AsString().rfind("Wall", 0) == 0) walls.push_back(x(o));
        if (fields(o, "Game")) game = fields(o, "Game");
        if (fields(o, "Hud")) hud = fields(o, "Hud");
    }
    // Screen edges at -30 and 30 with boxes two wide: inner faces at -29 and 29.
    EXPECT_EQ(statues, (std::vector<double>{-22, 22}));
    // Must be an ASSERT, because walls[0] and walls[1] are read next. They get a tolerance since
    // 27.3 has no exact binary form, while the statues' whole numbers compare exactly.
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_NEAR(walls[0], -27.3, 1e-4);
    EXPECT_NEAR(walls[1], 27.3, 1e-4);
    EXPECT_EQ(mines.size(), 10u);
    ASSERT_TRUE(game && hud);
    EXPECT_EQ(game->Get("friendlyTeam").Get("gold").AsInt(), 500);
    EXPECT_EQ(game->Get("enemyTeam").Get("gold").AsInt(), 500);
    // The fallback is true so that a missing field fails this check instead of passing as false.
    EXPECT_FALSE(game->Get("hasStarted").AsBool(true));
    EXPECT_TRUE(hud->Get("startOfGameScrollOpen").AsBool());
}

// With --autoplay both armies are commanded by the computer and the battle starts by itself.
TEST_F(GameBinaryTest, AutoplayStartsTheBattleWithoutThePlayer) {
    std::string file = data.str() + "/auto.json";
    GameRun run = RunGame("--headless --scene Game --level Level1 --autoplay --seed 7 --seconds 3 " + DataArg() +
                          " --dump " + file);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("battle started"), std::string::npos) << run.output;
    auto dump = ReadJson(file);
    ASSERT_TRUE(dump.has_value());
    // Time runs at full scale again, where the battle waiting at its scroll dumps 0.
    EXPECT_EQ(dump->Get("timeScale").AsDouble(), 1.0);
}

// Without a limit an autoplay battle plays to its end: one statue falls, the result and the
// battle's length are printed, and the same seed plays the same battle again.
TEST_F(GameBinaryTest, AnAutoplayBattlePlaysToItsEndTheSameWayEveryRun) {
    std::string results[2];
    for (int i = 0; i < 2; ++i) {
        testing_support::TempDir own;  // a fresh save each time: the first result must not shape the second
        std::string file = own.str() + "/end.json";
        GameRun run = RunGame("--headless --scene Game --level Level1 --autoplay --seed 7 --data-dir " + own.str() +
                              " --dump " + file);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::size_t at = run.output.find("battle over: ");
        ASSERT_NE(at, std::string::npos) << run.output;
        // Keeps the text from "battle over: " up to the line break: with the match at 100 and the
        // break at 130, 30 characters. Other log lines stay out of the comparison between runs.
        results[i] = run.output.substr(at, run.output.find('\n', at) - at);
        EXPECT_NE(results[i].find(" after "), std::string::npos) << results[i];

        auto dump = ReadJson(file);
        ASSERT_TRUE(dump.has_value());
        int standing = 0, fallen = 0;
        bool ended = false;
        // Walks children too, so a statue is found at any depth. It is a std::function because a
        // lambda cannot call itself by name.
        std::function<void(const platform::JsonValue&)> visit = [&](const platform::JsonValue& o) {
            for (const auto& c : o.Get("components").Elements()) {
                const std::string type = c.Get("type").AsString();
                // Health of exactly 0 counts as fallen. The conditional picks which counter to
                // increment, and a fallen statue is counted only if its object is still in the
                // dump.
                if (type == "Statue" || type == "MainStatue")
                    (c.Get("fields").Get("health").AsDouble() > 0 ? standing : fallen)++;
                if (type == "Game") ended = c.Get("fields").Get("hasEnded").AsBool();
            }
            for (const auto& child : o.Get("children").Elements()) visit(child);
        };
        for (const auto& scene : dump->Get("scenes").Elements())
            for (const auto& o : scene.Get("objects").Elements()) visit(o);
        EXPECT_TRUE(ended);
        // One standing and one fallen together mean exactly two statues were found and the battle
        // had a single loser.
        EXPECT_EQ(standing, 1);
        EXPECT_EQ(fallen, 1);
    }
    EXPECT_EQ(results[0], results[1]);
}

}  // namespace
