/*
 * Converts unit kinds to text and back through one name table whose positions are the
 * enumeration's numbers. Name indexes the table; Parse searches it unless the text starts with a
 * digit. A new kind therefore needs its number, Count and its name added together.
 */
#include "core/UnitType.h"

#include <charconv>

namespace {

// Indexed by member number.
constexpr const char* kNames[UnitTypes::Count] = {
    "MINION", "ZEDUVUDURI", "ARCHER", "VEZUZIDA", "VORAKEL", "GIANT", "MINER", "STATUE",
    "ZEDUVUDURI_GENERAL", "GIANT_BOSS", "GIANT_LEADER", "VEZUZIDA_GOLD", "VEZUZIDA_ELITE",
    "ARCHER_ELITE", "BARRICADE", "ZOMBIE", "ZOMBIE_RISER", "ZOMBIE_TANK", "ZOMBIE_THROWER",
    "ZOMBIE_RUNNER", "ZOMBIE_RISER_CRAWLER", "ZOMBIE_KAI", "OLMIRA", "ZOMBIE_LEADER",
    "ZOMBIE_TANK_LEADER", "VEZUZIDA_KELDRIN", "ZEDUVUDURI_ENDLESS_DEADS", "THANOS_LEADER",
    "ZOMBIE_TANK_SUMMON", "ZOMBIE_RIDER", "ZEUS",
};

}  // namespace

const char* UnitTypes::Name(Type type) {
    const int value = static_cast<int>(type);
    return IsDefined(value) ? kNames[value] : "";
}

bool UnitTypes::Parse(std::string_view text, Type& type) {
    if (text.empty()) return false;
    if (text.front() >= '0' && text.front() <= '9') {
        int value = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // The whole text must be consumed: "5x" stops before the end, "31" is outside the
        // enumeration, and an overflowing number sets ec.
        if (ec != std::errc() || ptr != end || !IsDefined(value)) return false;
        type = static_cast<Type>(value);
        return true;
    }
    for (int i = 0; i < Count; ++i) {
        if (text == kNames[i]) {
            type = static_cast<Type>(i);
            return true;
        }
    }
    return false;
}
