#pragma once
// The reward vocabulary: what a reward is (`Currency`), where a grant comes from (`LocalType`)
// and one reward record (`RewardData`).
#include <string_view>

#include "core/ShopItem.h"

namespace platform {
class FieldVisitor;
}

// Stored as numbers in engine JSON records and by member name in the daily-reward list.
enum class Currency {
    GEM = 0,
    GOLD = 1,  // server-held PvP gold
    SPIN = 2,  // wheel energy
    KEY = 3,   // hidden-box keys
    // 4 .. 16: one battle item each, the ShopData::Item of value (currency - 4).
    MINER_GOLD_RUSH = 4,
    ZEDUVUDURI_RAGE = 5,
    PELTHAR_RAIN = 6,
    VEZUZIDA_MADNESS = 7,
    SPAWN_OLMIRA = 8,
    STATUE_TURRET = 9,
    GOLDEN_VEZUZIDA = 10,
    THE_ELITE = 11,
    THE_ANCIENT_GIANT = 12,
    BASIC_LOOT_BOX = 13,
    THANOS_GIANT = 14,
    ZOMBIE_TANK_SUMMON = 15,
    ZOMBIE_RIDER = 16,
    CHEST = 17,  // a chest awarded with its popup
    MEAT = 18,
};

struct CurrencyNames {
    static constexpr int Count = 19;
    static const char* Name(Currency currency);
    static bool Parse(std::string_view text, Currency& out);
    // The battle item a currency stands for (values 4 .. 16); false for the others.
    static bool ToItem(Currency currency, ShopItem& item);
    static Currency FromItem(ShopItem item) { return static_cast<Currency>(static_cast<int>(item) + 4); }
};

// The source of a grant; sent by member name with gold grants.
enum class LocalType {
    DAILY_MISSION = 0,
    FREE_REWARD = 1,
    FORCE_REWARD = 2,
    ADS_PASS = 3,
    HIDDEN_BOX = 4,
    BUY_GEM = 5,
    DAILY_REWARD = 6,
};

struct LocalTypeNames {
    static const char* Name(LocalType local);
};

// One reward: {"currency":0,"reward":100} as engine JSON.
struct RewardData {
    Currency currency = Currency::GEM;
    int reward = 0;
    void VisitFields(platform::FieldVisitor& v);
};
