/*
 * Pins the numbering of the unit types and their conversion to and from text. The first test walks
 * a table of names in numeric order, so a row's position is the value that name must have; the
 * second gives the parser near misses and the name lookup numbers just outside the range.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/UnitType.h"

namespace {

TEST(UnitTypesTest, MembersInOrder) {
    const char* const names[] = {
        "MINION",           "ZEDUVUDURI",         "ARCHER",           "VEZUZIDA",
        "VORAKEL",          "GIANT",              "MINER",            "STATUE",
        "ZEDUVUDURI_GENERAL", "GIANT_BOSS",       "GIANT_LEADER",     "VEZUZIDA_GOLD",
        "VEZUZIDA_ELITE",   "ARCHER_ELITE",       "BARRICADE",        "ZOMBIE",
        "ZOMBIE_RISER",     "ZOMBIE_TANK",        "ZOMBIE_THROWER",   "ZOMBIE_RUNNER",
        "ZOMBIE_RISER_CRAWLER", "ZOMBIE_KAI",     "OLMIRA",           "ZOMBIE_LEADER",
        "ZOMBIE_TANK_LEADER", "VEZUZIDA_KELDRIN", "ZEDUVUDURI_ENDLESS_DEADS", "THANOS_LEADER",
        "ZOMBIE_TANK_SUMMON", "ZOMBIE_RIDER",     "ZEUS",
    };
    // Fatal on purpose: the loop below indexes names up to Count and would read past the table if
    // Count were larger.
    ASSERT_EQ(std::size(names), static_cast<std::size_t>(UnitTypes::Count));
    for (int i = 0; i < UnitTypes::Count; ++i) {
        const auto type = static_cast<UnitTypes::Type>(i);
        EXPECT_STREQ(UnitTypes::Name(type), names[i]);
        UnitTypes::Type parsed = UnitTypes::MINION;
        EXPECT_TRUE(UnitTypes::Parse(names[i], parsed)) << names[i];
        EXPECT_EQ(parsed, type);
        // Reset so that a numeric parse which reports success without writing cannot pass on the
        // value left by the name parse.
        parsed = UnitTypes::MINION;
        EXPECT_TRUE(UnitTypes::Parse(std::to_string(i), parsed)) << i;
        EXPECT_EQ(parsed, type);
    }
    EXPECT_EQ(UnitTypes::GIANT, 5);
    EXPECT_EQ(UnitTypes::Type::ZEUS, 30);
}

TEST(UnitTypesTest, ParseRefusesAnythingElse) {
    // "31" is the first number past ZEUS (30).
    for (const char* text : {"", "giant", "Giant", " GIANT", "GIANT ", "31", "-1", "+5", "5x", "05a", "1e1"}) {
        UnitTypes::Type type = UnitTypes::ARCHER;
        EXPECT_FALSE(UnitTypes::Parse(text, type)) << text;
        EXPECT_EQ(type, UnitTypes::ARCHER) << text;
    }
    EXPECT_STREQ(UnitTypes::Name(static_cast<UnitTypes::Type>(31)), "");
    EXPECT_STREQ(UnitTypes::Name(static_cast<UnitTypes::Type>(-1)), "");
}

}  // namespace
