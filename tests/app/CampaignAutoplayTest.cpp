// Campaign levels played by the executable under --autoplay play to their end: the guided first
// battle, every scripted level (the ambush at 3, the counters at 8 and 140, the last ambushes at
// 15 and 240), every boss level (20, 250, 489) and the first generated level. (A larger sample
// is a by-hand check, see assets/Resources/Levels/README.md.) The arena has no end of its own;
// it still runs cleanly.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/EngineFixture.h"
#include "tests/support/GameRun.h"

namespace {

struct AutoplayCase {
    const char* level;
    int campaignLevel;  // the save's current level (a generated level is played as the current one)
};

const AutoplayCase kLevels[] = {
    {"Tutorial", 1},     {"Level3", 3},     {"Level8", 8},     {"Level140", 140},
    {"Level15", 15},     {"Level240", 240}, {"Level20", 20},   {"Level250", 250},
    {"Level489", 489},   {"Level490", 490},
};

class CampaignAutoplayTest : public testing::TestWithParam<AutoplayCase> {};

TEST_P(CampaignAutoplayTest, PlaysToItsEnd) {
    const AutoplayCase& c = GetParam();
    testing_support::TempDir data;
    {
        std::ofstream prefs(data.str() + "/prefs.json");
        prefs << R"({"version": 1, "values": {"campaign0": {"text": "{\"level\":)" << c.campaignLevel << R"(}"}}})";
    }
    // The bound only guards the run: the longest of these battles ends after about 280 s. A
    // bounded run goes on to its bound after the battle, so it is kept near.
    testing_support::GameRun run = testing_support::RunGame(
        std::string("--headless --scene Game --autoplay --seconds 600 --seed 3 --level ") + c.level + " --data-dir " +
            data.str(),
        testing_support::kNoDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("battle over: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("cannot start"), std::string::npos) << run.output;
    if (c.campaignLevel > 489) {
        EXPECT_NE(run.output.find("generated level 490"), std::string::npos) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignAutoplayTest, testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.level); });

TEST(CampaignArenaTest, RunsWithoutAnEnd) {
    testing_support::TempDir data;
    testing_support::GameRun run = testing_support::RunGame(
        "--headless --scene Game --autoplay --frames 1200 --seed 3 --level Arena --data-dir " + data.str(),
        testing_support::kNoDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("battle over: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("battle started"), std::string::npos) << run.output;
}

}  // namespace
