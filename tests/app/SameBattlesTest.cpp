// The same battles, run after run and build after build: autoplay battles of fixed seeds end
// with the recorded result and length, and one battle's soldiers stand where they stood, with the
// health they had, at a fixed frame. A change that moves any of these figures changes how battles
// play; find out why rather than record new figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "tests/support/CaseNames.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameRun.h"

namespace {

struct BattleCase {
    const char* level;
    int seed;
    const char* result;  // the line the run prints at its end
};

// Recorded at commit 0727176, and again when sounds' clips, effects' starting frames and
// particles moved to their own cosmetic random source (every sound the game asks for now has
// clips, and their draws no longer take the game's).
const BattleCase kBattles[] = {
    {"Level1", 1, "battle over: won after 182.7 s"},
    {"Level1", 2, "battle over: won after 182.1 s"},
    {"Level1", 3, "battle over: won after 134.6 s"},
    {"Level1", 4, "battle over: won after 164.4 s"},
    {"Level1", 5, "battle over: won after 215.4 s"},
    {"Level1", 6, "battle over: won after 223.5 s"},
    {"Level1", 7, "battle over: won after 176.9 s"},
    {"Level1", 8, "battle over: won after 230.1 s"},
    {"Level1", 9, "battle over: won after 167.8 s"},
    {"Level1", 10, "battle over: won after 194.4 s"},
    {"Test/EveryKind", 1, "battle over: lost after 355.1 s"},
    {"Test/EveryKind", 2, "battle over: lost after 140.6 s"},
    {"Test/EveryKind", 3, "battle over: lost after 154.4 s"},
    {"Test/EveryKind", 4, "battle over: lost after 311.4 s"},
    {"Test/EveryKind", 5, "battle over: lost after 171.9 s"},
    {"Test/EveryKind", 6, "battle over: lost after 212.6 s"},
    {"Test/EveryKind", 7, "battle over: lost after 284.0 s"},
    {"Test/EveryKind", 8, "battle over: lost after 216.8 s"},
    {"Test/EveryKind", 9, "battle over: lost after 219.2 s"},
    {"Test/EveryKind", 10, "battle over: lost after 226.2 s"},
};

class SameBattlesTest : public testing::TestWithParam<BattleCase> {};

TEST_P(SameBattlesTest, AnAutoplayBattleEndsAsRecorded) {
    const BattleCase& c = GetParam();
    testing_support::TempDir data;
    testing_support::GameRun run =
        testing_support::RunGame(std::string("--headless --scene Game --autoplay --level ") + c.level +
                                     " --seed " + std::to_string(c.seed) + " --data-dir " + data.str(),
                                 testing_support::kNoDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::size_t at = run.output.find("battle over:");
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(at, run.output.find('\n', at) - at), c.result);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SameBattlesTest, testing::ValuesIn(kBattles), testing_support::CaseIndexName());

// One line per live soldier or structure of the battle scene: name, component, army, world
// position and health; sorted, so the order objects were made in does not matter.
void CollectSoldiers(const platform::JsonValue& object, std::vector<std::string>& out) {
    if (!object.Get("active").AsBool()) return;
    for (const auto& component : object.Get("components").Elements()) {
        const platform::JsonValue& fields = component.Get("fields");
        if (!fields.IsObject() || !fields.Contains("health") || !fields.Contains("team")) continue;
        const platform::JsonValue& p = object.Get("position");
        char line[256];
        std::snprintf(line, sizeof line, "%s|%s|%s|%.9g|%.9g|%.9g|%.9g", object.Get("name").AsString().c_str(),
                      component.Get("type").AsString().c_str(), platform::Json::Dump(fields.Get("team")).c_str(),
                      static_cast<float>(p.At(0)->AsDouble()), static_cast<float>(p.At(1)->AsDouble()),
                      static_cast<float>(p.At(2)->AsDouble()), static_cast<float>(fields.Get("health").AsDouble()));
        out.emplace_back(line);
    }
    for (const auto& child : object.Get("children").Elements()) CollectSoldiers(child, out);
}

struct SnapshotCase {
    const char* level;
    int seed;
    int frame;
    const char* golden;  // under tests/app/golden/
};

const SnapshotCase kSnapshots[] = {
    {"Test/EveryKind", 3, 3000, "EveryKind-seed3-frame3000.txt"},
    {"Level1", 7, 4000, "Level1-seed7-frame4000.txt"},
};

class SameBattleSnapshotTest : public testing::TestWithParam<SnapshotCase> {};

TEST_P(SameBattleSnapshotTest, TheSoldiersStandWhereTheyStoodWithTheirHealth) {
    const SnapshotCase& c = GetParam();
    testing_support::TempDir data;
    const std::string dump = data.str() + "/dump.json";
    testing_support::GameRun run = testing_support::RunGame(
        std::string("--headless --scene Game --autoplay --level ") + c.level + " --seed " + std::to_string(c.seed) +
            " --frames " + std::to_string(c.frame) + " --data-dir " + data.str() + " --dump " + dump,
        testing_support::kNoDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto json = testing_support::ReadJsonFile(dump);
    ASSERT_TRUE(json.has_value());
    std::vector<std::string> soldiers;
    for (const auto& scene : json->Get("scenes").Elements())
        if (scene.Get("name").AsString() == "Game")
            for (const auto& object : scene.Get("objects").Elements()) CollectSoldiers(object, soldiers);
    std::sort(soldiers.begin(), soldiers.end());
    std::string actual;
    for (const std::string& s : soldiers) actual += s + "\n";

    const std::string golden = std::string(TESTS_DIR) + "/app/golden/" + c.golden;
    // Writes the figures of a first recording; never to be used to make a failing battle pass.
    if (std::getenv("SAME_BATTLES_RECORD")) {
        std::ofstream(golden) << actual;
        GTEST_SKIP() << "recorded " << golden;
    }
    std::ifstream in(golden);
    ASSERT_TRUE(in) << "missing " << golden;
    std::stringstream expected;
    expected << in.rdbuf();
    ASSERT_GT(soldiers.size(), 20u);
    EXPECT_EQ(actual, expected.str());
}

INSTANTIATE_TEST_SUITE_P(Frames, SameBattleSnapshotTest, testing::ValuesIn(kSnapshots),
                         testing_support::CaseIndexName());

}  // namespace
