// The figures the README quotes come from a run of the game: the example result line of an
// autoplay battle is what the executable prints for the options quoted with it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/EngineFixture.h"
#include "tests/support/GameRun.h"

namespace {

TEST(ReadmeTest, TheExampleBattleResultIsWhatTheGamePrints) {
    std::ifstream in(std::string(TESTS_DIR) + "/../README.md");
    ASSERT_TRUE(in) << "README.md";
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    for (char& c : readme)
        if (c == '\n') c = ' ';
    std::smatch m;
    ASSERT_TRUE(std::regex_search(readme, m, std::regex("`(battle over: [^`]+)` for `([^`]+)`")))
        << "the README quotes no example result";
    const std::string line = m[1];
    const std::string options = m[2];
    testing_support::TempDir data;
    testing_support::GameRun run = testing_support::RunGame("--headless " + options + " --data-dir " + data.str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(line), std::string::npos) << "README quotes '" << line << "' for '" << options
                                                         << "'; the game printed:\n"
                                                         << run.output;
}

}  // namespace
