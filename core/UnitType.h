#pragma once
// The 31 kinds of soldier and structure. `Unit` names this enumeration `Unit::Type`
// (`using Type = UnitTypes::Type;`), so `Unit::Type::GIANT` reads as the game writes it. It is
// the main key of the shop, upgrades, skins, levels and the AI; saved records hold a kind by
// member name or by number, and Parse reads both forms.
#include <string_view>

struct UnitTypes {
    enum Type : int {
        MINION = 0,
        ZEDUVUDURI = 1,
        ARCHER = 2,
        VEZUZIDA = 3,
        VORAKEL = 4,
        GIANT = 5,
        MINER = 6,
        STATUE = 7,
        ZEDUVUDURI_GENERAL = 8,
        GIANT_BOSS = 9,
        GIANT_LEADER = 10,
        VEZUZIDA_GOLD = 11,
        VEZUZIDA_ELITE = 12,
        ARCHER_ELITE = 13,
        BARRICADE = 14,
        ZOMBIE = 15,
        ZOMBIE_RISER = 16,
        ZOMBIE_TANK = 17,
        ZOMBIE_THROWER = 18,
        ZOMBIE_RUNNER = 19,
        ZOMBIE_RISER_CRAWLER = 20,
        ZOMBIE_KAI = 21,
        OLMIRA = 22,
        ZOMBIE_LEADER = 23,
        ZOMBIE_TANK_LEADER = 24,
        VEZUZIDA_KELDRIN = 25,
        ZEDUVUDURI_ENDLESS_DEADS = 26,
        THANOS_LEADER = 27,
        ZOMBIE_TANK_SUMMON = 28,
        ZOMBIE_RIDER = 29,
        ZEUS = 30,
    };
    // Members are numbered 0 .. Count - 1 without gaps.
    static constexpr int Count = 31;

    static constexpr bool IsDefined(int value) { return value >= 0 && value < Count; }
    // The member name ("GIANT"); the empty text for a number outside the enumeration.
    static const char* Name(Type type);
    // A member name exactly as written (letter case included) or a member number in decimal
    // ("5"). Anything else gives false and leaves `type` unchanged.
    static bool Parse(std::string_view text, Type& type);
};
