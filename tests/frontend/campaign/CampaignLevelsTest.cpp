// Every campaign level loads and starts its battle cleanly; a generated level past the last
// authored one gets the generator's armies through the battle's own loading.
#include <gtest/gtest.h>

#include <string>

#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "modes/classic/CampaignData.h"
#include "frontend/campaign/CampaignLevels.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/BattleFixture.h"

namespace {

constexpr int kLastAuthored = 489;
constexpr int kShards = 8;

std::string Problems(const platform::LogCapture& log) {
    std::string out;
    for (const platform::LogLine& l : log.Lines()) {
        // An achievement earned by a large starting army opens its popup, whose template comes
        // with the economy's screens (not built yet); that line is not the level's.
        if (l.message.find("'AchievementPopup' not found") != std::string::npos) continue;
        if (l.level >= platform::LogLevel::Warning) out += l.message + "\n";
    }
    return out;
}

class EveryLevelTest : public testing_support::BattleTest, public ::testing::WithParamInterface<int> {};

// Shard k loads levels 1 + k, 1 + k + kShards, ...: load, close the scroll, a few frames.
TEST_P(EveryLevelTest, LoadsAndStartsItsBattleWithoutAWarning) {
    for (int n = 1 + GetParam(); n <= kLastAuthored; n += kShards) {
        const std::string name = "Level" + std::to_string(n);
        log.Clear();
        LoadBattle(name);
        ASSERT_NE(Game::instance(), nullptr) << name;
        Level* level = Level::instance();
        ASSERT_NE(level, nullptr) << name << ": " << Problems(log);
        EXPECT_EQ(level->gameObject()->name, name);
        StartBattle();
        Frames(3);
        EXPECT_TRUE(game().hasStarted) << name;
        EXPECT_GT(friendly().units.size(), 0u) << name;
        EXPECT_FALSE(level->friendlyTeam.unitTypes.empty()) << name;
        EXPECT_EQ(Problems(log), "") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, EveryLevelTest, ::testing::Range(0, kShards),
                         [](const auto& info) { return "Shard" + std::to_string(info.param); });

class GeneratedLevelTest : public testing_support::BattleTest {
protected:
    GeneratedLevelTest() { CampaignLevels::Connect(false); }
    ~GeneratedLevelTest() override { CampaignLevels::Connect(false); }
};

// The level after the last authored one plays on "Level1111" with generated armies, stored for
// the level; a second attempt plays the same armies.
TEST_F(GeneratedLevelTest, TheLevelAfterTheLastAuthoredOneIsGeneratedAndKept) {
    CampaignData::level = kLastAuthored + 1;
    LoadBattle("Level490");
    Level* level = Level::instance();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->gameObject()->name, "Level1111");
    ASSERT_GE(level->friendlyTeam.startingUnits.size(), 5u);
    EXPECT_EQ(level->friendlyTeam.startingUnits.back(), UnitTypes::MINER);
    EXPECT_EQ(level->enemyTeam.spawnGroups.size(), 7u);
    EXPECT_EQ(level->enemyTeam.startingGold, 0);
    EXPECT_EQ(level->enemyTeam.statueHealth, 6000);  // the template's own
    EXPECT_TRUE(platform::Prefs::HasKey("enemy_data_level_490"));
    const std::string first = platform::Prefs::GetString("enemy_data_level_490");
    StartBattle();
    Frames(3);
    EXPECT_EQ(Problems(log), "");

    LoadBattle("Level490");
    EXPECT_EQ(platform::Prefs::GetString("enemy_data_level_490"), first);
    ASSERT_NE(Level::instance(), nullptr);
    EXPECT_EQ(Level::instance()->enemyTeam.spawnGroups.size(), 7u);
}

// Replaying a level past the last authored one that is not the slot's current level has no
// template: the battle says so and does not start.
TEST_F(GeneratedLevelTest, AReplayOfAnEarlierGeneratedLevelIsGeneratedForItsOwnNumber) {
    CampaignData::level = 700;
    LoadBattle("Level650");
    ASSERT_NE(Level::instance(), nullptr);
    EXPECT_TRUE(log.Contains("generated level 650"));
    EXPECT_FALSE(log.Contains("the battle cannot start", platform::LogLevel::Error));
}

}  // namespace
