#pragma once
// The inventory items: the twelve battle items and the chest item, stored by member name. The
// store names the type ShopData::Item; the reward vocabulary mirrors it (Currency 4 .. 16).
#include <string_view>

enum class ShopItem {
    MINER_GOLD_RUSH = 0,
    ZEDUVUDURI_RAGE = 1,
    PELTHAR_RAIN = 2,
    VEZUZIDA_MADNESS = 3,
    SPAWN_OLMIRA = 4,
    STATUE_TURRET = 5,
    GOLDEN_VEZUZIDA = 6,
    THE_ELITE = 7,
    THE_ANCIENT_GIANT = 8,
    BASIC_LOOT_BOX = 9,  // the chest
    THANOS_GIANT = 10,
    ZOMBIE_TANK_SUMMON = 11,
    ZOMBIE_RIDER = 12,
};

struct ShopItemNames {
    static constexpr int Count = 13;
    // "MINER_GOLD_RUSH"; "" outside the enumeration.
    static const char* Name(ShopItem item);
    // Exact member names only.
    static bool Parse(std::string_view text, ShopItem& out);
};
