/*
 * Checks the growth table and the levels kept beside it, and the values and prices computed from
 * both. ParseData has to come first: it makes a kind known, and until then a level that is set is
 * not stored. Player and enemy levels are separate, and neither falls below 1. The tables are
 * static, so what one call stores is what the later getters read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modes/online/UnitDataCache.h"
#include "services/UpgradeConfig.h"
#include "modes/online/UpgradeData.h"
#include "tests/services/ServicesFixture.h"

namespace {

class UpgradeDataTest : public services_test::ServicesTest {
protected:
    // The second row's typeStr names no kind, so its number 3 has to identify it.
    static constexpr const char* kTable =
        R"({"Datas":[{"type":2,"typeStr":"ARCHER","healthUp":0.01,"damageUp":0.02,"rangeUp":0,"goldUp":20,"goldBonusUp":0.5},)"
        R"({"type":3,"typeStr":"not a kind","healthUp":0.1,"damageUp":0,"rangeUp":0,"goldUp":5,"goldBonusUp":0}]})";
};

class UpgradeConfigTest : public services_test::ServicesTest {};

TEST_F(UpgradeDataTest, BeforeAnyRecordEveryLevelIsOneAndNothingIsStored) {
    std::vector<UnitTypes::Type> changed;
    UpgradeData::OnLevelChanged.Connect([&](UnitTypes::Type t) { changed.push_back(t); });
    // No table has been parsed, so GIANT is unknown and the 6 is lost; reading an unknown kind
    // gives 1. Listeners are told nevertheless, so they should read the level back and not assume
    // it changed.
    UpgradeData::SetPlayerLevel(UnitTypes::GIANT, 6);
    EXPECT_EQ(UpgradeData::GetPlayerLevel(UnitTypes::GIANT), 1);
    EXPECT_EQ(UpgradeData::GetEnemyLevel(UnitTypes::GIANT), 1);
    EXPECT_EQ(changed, std::vector<UnitTypes::Type>{UnitTypes::GIANT});  // raised all the same
}

TEST_F(UpgradeDataTest, AGrowthTableNamesKindsOnceAndLevelsStayAtLeastOne) {
    UpgradeData::ParseData(kTable);
    ASSERT_TRUE(UpgradeData::dicAttPowers.contains(UnitTypes::ARCHER));
    ASSERT_TRUE(UpgradeData::dicAttPowers.contains(UnitTypes::VEZUZIDA));  // by number when the name fails
    UpgradeData::SetPlayerLevel(UnitTypes::ARCHER, 8);
    // The last argument picks the side, false being the enemy. The 0 is raised to 1, and the
    // player's 8 is untouched.
    UpgradeData::SetLevelUnit(UnitTypes::ARCHER, 0, false);
    EXPECT_EQ(UpgradeData::GetPlayerLevel(UnitTypes::ARCHER), 8);
    EXPECT_EQ(UpgradeData::GetEnemyLevel(UnitTypes::ARCHER), 1);
    // A second table changes no known kind's growth and resets no level.
    UpgradeData::ParseData(R"({"Datas":[{"type":2,"typeStr":"ARCHER","healthUp":9,"damageUp":9,"rangeUp":9,"goldUp":1,"goldBonusUp":1}]})");
    // The first growth data for a kind wins: 0.01 stays although the second table says 9.
    EXPECT_FLOAT_EQ(UpgradeData::dicAttPowers[UnitTypes::ARCHER].healthUp, 0.01f);
    EXPECT_EQ(UpgradeData::GetPlayerLevel(UnitTypes::ARCHER), 8);
    UpgradeData::SetEnemyLevel(UnitTypes::ARCHER, 4);
    // Takes the enemy's level from 4 back to 1.
    UpgradeData::ResetDataEnemy();
    EXPECT_EQ(UpgradeData::GetEnemyLevel(UnitTypes::ARCHER), 1);
}

TEST_F(UpgradeDataTest, GrowthAndPricesPerLevel) {
    UpgradeData::ParseData(kTable);
    UnitData archer;
    archer.unitType = UnitTypes::ARCHER;
    archer.health = 200;
    archer.damage = 10;
    archer.range = 5;
    UnitData giant;  // no growth data: 0.003 for all three
    giant.unitType = UnitTypes::GIANT;
    giant.health = 100;
    struct Case {
        const UnitData* unit;
        int level;
        float health;
    } cases[] = {{&archer, 1, 202}, {&archer, 10, 220}, {&giant, 10, 103}, {&giant, 0, 100}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(UpgradeData::GetHealth(*c.unit, c.level), c.health) << c.level;
    // 10 * (1 + 0.02 * 5) = 11; range has a growth of 0 and stays at its base.
    EXPECT_FLOAT_EQ(UpgradeData::GetDamage(archer, 5), 11.0f);
    EXPECT_FLOAT_EQ(UpgradeData::GetRange(archer, 5), 5.0f);
    EXPECT_EQ(UpgradeData::GetGoldUp(UnitTypes::ARCHER, 3), 50);  // 0.5 * 60 + 20
    // The price is the base plus base times level times bonus, here 10 + 10 * 1 * 0.3 = 13, since
    // MINION is not in the table.
    EXPECT_EQ(UpgradeData::GetGoldUp(UnitTypes::MINION, 1), 13);  // defaults 10 and 0.3
}

TEST_F(UpgradeConfigTest, PowerOfAnArmy) {
    EXPECT_FLOAT_EQ(UpgradeConfig::GetTotalPower(UnitTypes::GIANT, 10, 3), 660.0f);
    // The same two figures that give 660 for GIANT give 0 for ZEUS, so a kind can add nothing to
    // an army's power.
    EXPECT_FLOAT_EQ(UpgradeConfig::GetTotalPower(UnitTypes::ZEUS, 10, 3), 0.0f);
    EXPECT_EQ(UpgradeConfig::Gold, -1);
    // Gold stays at -1 until a record is applied, so even a price of 0 cannot be paid before then.
    EXPECT_FALSE(UpgradeConfig::IsEnoughtGold(0));
}

}  // namespace
