// The timed-wave batch of the title data: the parser, the entry a counter plays, and the stores'
// addressing of batches and entries.
#include "services/FloorBatch.h"

#include <gtest/gtest.h>

#include "services/ShadowTowerConfig.h"

namespace {

const char* kBatch = R"({"Datas": [
  {"gold": 600, "power": 100, "floorDatas": [
     {"power": 1, "time": 5, "unitDatas": [{"type": 2, "typeStr": "GIANT", "level": 3, "total": 4},
                                           {"type": 2, "typeStr": "NOBODY", "level": 1, "total": 0}]},
     {"power": 2, "time": 30, "unitDatas": []}],
   "startLevel": 4, "friendPercents": ["10,20,30,40"], "enemyPercents": ["1,2,3,94"]},
  {"gold": 700, "power": 1, "summon": 0, "floorDatas": []}
]})";

TEST(FloorBatchTest, EntriesWavesAndGroupsKeepTheirOrderAndDefaults) {
    std::vector<LevelDataST> batch = FloorBatch::Parse(kBatch, false);
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0].gold, 600);
    EXPECT_EQ(batch[0].summon, 5);  // absent: 5
    EXPECT_EQ(batch[1].summon, 0);  // present: as sent (the HUD falls back)
    ASSERT_EQ(batch[0].floorDatas.size(), 2u);
    EXPECT_FLOAT_EQ(batch[0].floorDatas[1].time, 30);
    const auto& groups = batch[0].floorDatas[0].unitDatas;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].type, UnitTypes::GIANT);   // the name replaces the number
    EXPECT_EQ(groups[1].type, UnitTypes::ARCHER);  // an unknown name leaves the number
    EXPECT_EQ(groups[0].level, 3);
    EXPECT_EQ(groups[0].total, 4);
    // The survival members belong to the survival copy only.
    EXPECT_EQ(batch[0].startLevel, 0);
    EXPECT_TRUE(batch[0].friendPercents.empty());
    std::vector<LevelDataST> survival = FloorBatch::Parse(kBatch, true);
    EXPECT_EQ(survival[0].startLevel, 4);
    EXPECT_EQ(survival[0].friendPercents, std::vector<std::string>{"10,20,30,40"});
    EXPECT_EQ(survival[0].enemyPercents, std::vector<std::string>{"1,2,3,94"});
}

TEST(FloorBatchTest, TextsThatAreNoBatchGiveNoEntries) {
    for (const char* text : {"", "not json", "[]", R"({"Datas": 3})", R"({"datas": []})"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(FloorBatch::Parse(text, true).empty());
    }
    // A wave list of the wrong type is an entry without waves.
    std::vector<LevelDataST> odd = FloorBatch::Parse(R"({"Datas": [{"gold": "x", "floorDatas": 1}]})", false);
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_TRUE(odd[0].floorDatas.empty());
}

TEST(FloorBatchTest, TheCounterPicksEntryModThirtyOrAFreshEntry) {
    std::vector<LevelDataST> batch = FloorBatch::Parse(kBatch, false);
    EXPECT_EQ(FloorBatch::Pick(batch, 31).gold, 700);
    LevelDataST none = FloorBatch::Pick(batch, 12);  // a batch of 2 entries: nothing at 12
    EXPECT_EQ(none.gold, 0);
    EXPECT_TRUE(none.floorDatas.empty());
    // Floor 29 is entry 29 of batch 0, floor 30 entry 0 of batch 1.
    EXPECT_EQ(ShadowTowerConfig::GetIndexFloor(29), 0);
    EXPECT_EQ(ShadowTowerConfig::GetCurFloor(29), 29);
    EXPECT_EQ(ShadowTowerConfig::GetIndexFloor(30), 1);
    EXPECT_EQ(ShadowTowerConfig::GetCurFloor(30), 0);
    EXPECT_EQ(SurvivalConFig::GetIndexSurvival(31), 1);
}

}  // namespace
