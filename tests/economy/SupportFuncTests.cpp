/*
 * Checks the small static helpers of SupportFunc: text for ranks and prices, leader tests by unit
 * type, the gates that show game modes, and epoch conversions. The mode gates draw on the campaign
 * records in the preferences and on RemoteData settings, so that test changes both between calls.
 */
#include <gtest/gtest.h>

#include "economy/SupportFunc.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteData.h"
#include "tests/services/ServicesFixture.h"

namespace {

class SupportFuncTest : public services_test::ServicesTest {};

// 9998 is the last rank written in full. Larger ones are cut, not rounded: 999999 gives "999K" and
// 2500000000 gives "2B". That last rank does not fit in 32 bits, hence the 64-bit field.
TEST_F(SupportFuncTest, RankTextShortensLargeRanks) {
    struct Case {
        std::int64_t rank;
        const char* text;
    } cases[] = {{0, "--"},         {-3, "--"},       {1, "1"},          {9998, "9998"},
                 {9999, "9K"},      {999999, "999K"}, {1000000, "1M"},   {999999999, "999M"},
                 {2500000000, "2B"}};
    for (const Case& c : cases) EXPECT_EQ(SupportFunc::GetRankText(c.rank), c.text) << c.rank;
}

TEST_F(SupportFuncTest, FormatMoneyGroupsThousandsWithAFullStop) {
    struct Case {
        double price;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {12.4, "12"}};
    for (const Case& c : cases) EXPECT_EQ(SupportFunc::FormatMoney(c.price), c.text) << c.price;
}

TEST_F(SupportFuncTest, LeaderTests) {
    // Walks the whole enumeration, so a type wrongly counted as a leader is caught as well as one
    // left out.
    for (int t = 0; t < UnitTypes::Count; ++t) {
        auto type = static_cast<UnitTypes::Type>(t);
        bool leader = type == UnitTypes::GIANT_LEADER || type == UnitTypes::THANOS_LEADER;
        bool zombieLeader = type == UnitTypes::ZOMBIE_LEADER || type == UnitTypes::ZOMBIE_TANK_LEADER ||
                            type == UnitTypes::ZOMBIE_TANK_SUMMON || type == UnitTypes::ZOMBIE_RIDER;
        EXPECT_EQ(SupportFunc::IsLeader(type), leader) << UnitTypes::Name(type);
        EXPECT_EQ(SupportFunc::IsNotLeader(type), !leader);
        EXPECT_EQ(SupportFunc::IsZombieLeader(type), zombieLeader) << UnitTypes::Name(type);
    }
}

TEST_F(SupportFuncTest, ModeGatesUseTheHighestCampaignLevelOfTheSlots) {
    EXPECT_EQ(SupportFunc::GetMaxLevelCampain(), 0);
    EXPECT_FALSE(SupportFunc::IsShowPvpMode());
    // Written after the first query returned 0, so the later calls must read the records again.
    // The highest of 4 and 7 counts.
    platform::Prefs::SetString("campaign1", R"({"level":4})");
    platform::Prefs::SetString("campaign3", R"({"level":7})");
    platform::Prefs::SetString("campaign10", R"({"level":50})");  // the tournament slot does not count
    EXPECT_EQ(SupportFunc::GetMaxLevelCampain(), 7);
    EXPECT_TRUE(SupportFunc::IsShowPvpMode());
    EXPECT_TRUE(SupportFunc::IsShowShadowTowerMode());
    RemoteData::enableShadowTower = false;
    EXPECT_FALSE(SupportFunc::IsShowShadowTowerMode());
    // One above the level reached keeps the mode hidden; the equal value 7 below shows it, so the
    // limit is inclusive.
    RemoteData::passLevelUnlockSurvival = 8;
    EXPECT_FALSE(SupportFunc::IsShowSurvivalMode());
    RemoteData::passLevelUnlockSurvival = 7;
    EXPECT_TRUE(SupportFunc::IsShowSurvivalMode());
}

TEST_F(SupportFuncTest, EpochConversionsAreUtcAndPlain) {
    platform::DateTime epoch = SupportFunc::UTimeToDTime(0);
    EXPECT_EQ(epoch.Year(), 1970);
    EXPECT_EQ(epoch.Kind(), platform::DateTimeKind::Utc);
    EXPECT_EQ(SupportFunc::DTimeToUTime(epoch), 0.0);
    // The Local kind is ignored and no offset is applied: 20454 days from 1970 to 2026, times
    // 86400 seconds, give this number in any time zone.
    EXPECT_EQ(SupportFunc::DTimeToUTime(platform::DateTime(2026, 1, 1, 0, 0, 0, platform::DateTimeKind::Local)),
              1767225600.0);
}

}  // namespace
