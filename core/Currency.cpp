/*
 * Maps currencies, grant sources and shop items to their text names and converts item currencies
 * to shop items. The name tables are indexed by enum value, so their order must follow the enums.
 */
#include "core/Currency.h"

#include <array>

#include "core/EnumText.h"
#include "platform/json/Fields.h"

namespace {

// A new member needs both its name and a larger size; a size raised alone leaves a null entry that
// Parse would compare with.
constexpr std::array<const char*, 19> kCurrencyNames = {
    "GEM",          "GOLD",         "SPIN",           "KEY",
    "MINER_GOLD_RUSH", "ZEDUVUDURI_RAGE", "PELTHAR_RAIN", "VEZUZIDA_MADNESS",
    "SPAWN_OLMIRA", "STATUE_TURRET", "GOLDEN_VEZUZIDA", "THE_ELITE",
    "THE_ANCIENT_GIANT", "BASIC_LOOT_BOX", "THANOS_GIANT", "ZOMBIE_TANK_SUMMON",
    "ZOMBIE_RIDER", "CHEST",        "MEAT",
};

constexpr std::array<const char*, 7> kLocalTypeNames = {
    "DAILY_MISSION", "FREE_REWARD", "FORCE_REWARD", "ADS_PASS", "HIDDEN_BOX", "BUY_GEM", "DAILY_REWARD",
};

// Same names and order as entries 4 to 16 of kCurrencyNames, which the offset in ToItem relies on.
constexpr std::array<const char*, 13> kItemNames = {
    "MINER_GOLD_RUSH", "ZEDUVUDURI_RAGE",   "PELTHAR_RAIN",   "VEZUZIDA_MADNESS", "SPAWN_OLMIRA",
    "STATUE_TURRET",   "GOLDEN_VEZUZIDA",   "THE_ELITE",      "THE_ANCIENT_GIANT", "BASIC_LOOT_BOX",
    "THANOS_GIANT",    "ZOMBIE_TANK_SUMMON", "ZOMBIE_RIDER",
};

}  // namespace

const char* CurrencyNames::Name(Currency currency) { return enum_text::Name(kCurrencyNames, currency); }

bool CurrencyNames::Parse(std::string_view text, Currency& out) { return enum_text::Parse(kCurrencyNames, text, out); }

bool CurrencyNames::ToItem(Currency currency, ShopItem& item) {
    int value = static_cast<int>(currency);
    // STATUE_TURRET is 9 and becomes item 5; CHEST (17) is refused and `item` stays unchanged.
    if (value < 4 || value > 16) return false;
    item = static_cast<ShopItem>(value - 4);
    return true;
}

const char* LocalTypeNames::Name(LocalType local) { return enum_text::Name(kLocalTypeNames, local); }

void RewardData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("currency", currency);
    v.Visit("reward", reward);
}

const char* ShopItemNames::Name(ShopItem item) { return enum_text::Name(kItemNames, item); }

bool ShopItemNames::Parse(std::string_view text, ShopItem& out) { return enum_text::Parse(kItemNames, text, out); }
