// The executable's first contact with the local backend: it logs in with the device's id, gets
// a generated name and checks in; a second start comes back to the same account; a damaged
// database is kept aside and the game goes on with a fresh one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/EngineFixture.h"
#include "tests/support/GameRun.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;

std::string NameIn(const std::string& output) {
    const std::string mark = "as \"";
    std::size_t at = output.find(mark);
    if (at == std::string::npos) return {};
    at += mark.size();
    return output.substr(at, output.find('"', at) - at);
}

TEST(OnlineStartTest, TheGameLogsInChecksInAndComesBackToTheSameAccount) {
    testing_support::TempDir data;
    const std::string args = "--headless --frames 10 --data-dir " + data.str();
    GameRun first = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("logged in to a new account as \"ID-"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("checked in"), std::string::npos) << first.output;
    EXPECT_TRUE(std::filesystem::exists(data.path() / "backend.db"));

    GameRun second = RunGame(args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("new account"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("logged in as"), std::string::npos) << second.output;
    EXPECT_EQ(NameIn(second.output), NameIn(first.output));
}

TEST(OnlineStartTest, ADamagedDatabaseIsKeptAsideAndAFreshOneUsed) {
    testing_support::TempDir data;
    {
        std::ofstream(data.path() / "backend.db", std::ios::binary) << std::string(5000, '\x7f');
    }
    GameRun run = RunGame("--headless --frames 10 --data-dir " + data.str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("is kept as"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("logged in to a new account"), std::string::npos) << run.output;
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        kept += entry.path().filename().string().rfind("backend.db.kept-", 0) == 0;
    EXPECT_EQ(kept, 1);
}

// The remote values: a start uses the cached ones at once; the fetched ones replace them and
// are cached for the next start (the update notice is decided at the start of the scene).
TEST(OnlineStartTest, TheCachedRemoteValuesServeTheNextStart) {
    testing_support::TempDir data;
    std::ofstream(data.path() / "remote_config.json")
        << R"({"mails": "{\"ID\":1,\"Version\":\"99.0\",\"Messages\":\"Faster boards\"}"})";
    // The answers come back on the services' own threads; a run of a few frames still gets
    // them, because the exit lets answers under way land.
    const std::string args = "--headless --frames 10 --data-dir " + data.str();
    GameRun first = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Remote data loaded and ready"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("a newer version"), std::string::npos) << first.output;
    GameRun second = RunGame(args);
    EXPECT_NE(second.output.find("a newer version 99.0 is available"), std::string::npos) << second.output;
}

}  // namespace
