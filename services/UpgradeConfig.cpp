/*
 * Turns the unit power constants into the power of a group of equal units, and restores the
 * mutable PvP state for tests.
 */
#include "services/UpgradeConfig.h"

#include <cmath>

float UpgradeConfig::GetPower(UnitTypes::Type type) {
    switch (type) {
        case UnitTypes::MINION: return POWER_MINION;
        case UnitTypes::ZEDUVUDURI: return POWER_ZEDUVUDURI;
        case UnitTypes::ARCHER: return POWER_ARCHER;
        case UnitTypes::VEZUZIDA: return POWER_VEZUZIDA;
        case UnitTypes::VORAKEL: return POWER_VORAKEL;
        case UnitTypes::GIANT: return POWER_GIANT;
        default: return 0;
    }
}

float UpgradeConfig::GetTotalPower(UnitTypes::Type type, int level, int count) {
    float p = GetPower(type);
    float total = (p + p * static_cast<float>(level) * POWER_BONUS) * static_cast<float>(count);
    // In the default rounding mode a tie goes to the even number: one ARCHER at level 7 is 150 +
    // 10.5 = 160.5, which gives 160.
    return std::nearbyint(total);
}

void UpgradeConfig::ResetForTests() {
    IsPvPMode = false;
    Gold = -1;
    GoldStart = 8000;
    GoldCheck = 7000;
    _onCompleted = nullptr;
}
