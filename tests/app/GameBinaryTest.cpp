// Runs the built executable the way a person would and checks what it prints and returns.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/json/Json.h"
#include "tests/support/EngineFixture.h"

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

GameRun RunGame(const std::string& args) {
    GameRun run;
    std::string command = std::string(GAME_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class GameBinaryTest : public ::testing::Test {
protected:
    testing_support::TempDir data;
    std::string DataArg() { return "--data-dir " + data.str(); }
};

TEST_F(GameBinaryTest, HeadlessRunPrintsTheSceneChangeAndExitsCleanly) {
    GameRun run = RunGame("--headless --seconds 1 --seed 7 " + DataArg());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene: Loading"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("game time 1.00"), std::string::npos) << run.output;
}

TEST_F(GameBinaryTest, BadCommandLinesPrintUsageAndExitWithTwo) {
    for (const char* args : {"--bogus", "--seconds", "--seconds abc", "--frames -3", "--log-level loud",
                             "--scene NoSuchScene --headless --frames 1"}) {
        GameRun run = RunGame(std::string(args) + " " + DataArg());
        EXPECT_EQ(run.exitCode, 2) << args << "\n" << run.output;
        EXPECT_FALSE(run.output.empty()) << args;
    }
    GameRun help = RunGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: game"), std::string::npos);
}

TEST_F(GameBinaryTest, DumpDescribesTheLiveScenes) {
    std::string file = data.str() + "/dump.json";
    GameRun run = RunGame("--headless --frames 3 " + DataArg() + " --dump " + file);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto dump = platform::Json::Parse(text.str());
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

}  // namespace
