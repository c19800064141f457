/*
 * Turns the growth table text into three maps keyed by unit kind and answers levels, stats and
 * upgrade prices from them. ParseData is the one function here that adds a kind, and it adds it to
 * all three maps at once; the level setters only overwrite entries that exist. The stat and price
 * methods work from the level the caller passes, not from the stored levels.
 */
#include "modes/online/UpgradeData.h"

#include <cmath>

#include "modes/online/UnitDataCache.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace {

// Uses find rather than operator[], which would insert an empty growth entry and leave the three
// maps with different kinds. Null sends the caller to the kDefault constants.
const AttributePowerData* Growth(UnitTypes::Type type) {
    auto it = UpgradeData::dicAttPowers.find(type);
    return it == UpgradeData::dicAttPowers.end() ? nullptr : &it->second;
}

// Growth is linear and does not compound: base 100 with up 0.003 gives 100.3 at level 1 and 103 at
// level 10.
float Grow(float base, float up, int level) { return base + up * (base * static_cast<float>(level)); }

}  // namespace

void UpgradeData::ParseData(std::string_view text) {
    std::optional<platform::JsonValue> doc = platform::Json::Parse(text, "unitsData");
    const platform::JsonValue* datas = doc ? doc->Find("Datas") : nullptr;
    if (!datas || !datas->IsArray()) {
        platform::Log::Error("upgrade", "the unit growth table has no \"Datas\" list");
        return;
    }
    for (const platform::JsonValue& entry : datas->Elements()) {
        AttributePowerData data;
        UnitTypes::Type type;
        // A typeStr that parses wins over the number; type is read only after Parse has succeeded,
        // because it has no initial value.
        if (UnitTypes::Parse(entry.Get("typeStr").StringRef(), type)) {
            data.type = type;
        } else {
            int number = entry.Get("type").AsInt(-1);
            if (!UnitTypes::IsDefined(number)) continue;  // names no kind at all
            data.type = static_cast<UnitTypes::Type>(number);
        }
        data.healthUp = entry.Get("healthUp").AsFloat();
        data.damageUp = entry.Get("damageUp").AsFloat();
        data.rangeUp = entry.Get("rangeUp").AsFloat();
        data.goldUp = entry.Get("goldUp").AsInt();
        data.goldBonusUp = entry.Get("goldBonusUp").AsFloat();
        // The first entry of a kind wins, within one table and across calls, so parsing the table
        // again does not throw levels back to 1.
        if (dicAttPowers.contains(data.type)) continue;
        dicAttPowers[data.type] = data;
        dicLevelPlayers[data.type] = 1;
        dicLevelEnemys[data.type] = 1;
    }
}

void UpgradeData::SetPlayerLevel(UnitTypes::Type type, int level) {
    if (auto it = dicLevelPlayers.find(type); it != dicLevelPlayers.end()) it->second = level < 1 ? 1 : level;
    // Raised after the store, so a listener that calls GetPlayerLevel already sees the clamped
    // level, for example 1 after a call with 0. The enemy setter raises no event.
    OnLevelChanged.Emit(type);
}

void UpgradeData::SetEnemyLevel(UnitTypes::Type type, int level) {
    if (auto it = dicLevelEnemys.find(type); it != dicLevelEnemys.end()) it->second = level < 1 ? 1 : level;
}

void UpgradeData::SetLevelUnit(UnitTypes::Type type, int level, bool isFriend) {
    if (isFriend)
        SetPlayerLevel(type, level);
    else
        SetEnemyLevel(type, level);
}

int UpgradeData::GetPlayerLevel(UnitTypes::Type type) {
    auto it = dicLevelPlayers.find(type);
    return it == dicLevelPlayers.end() ? 1 : it->second;
}

int UpgradeData::GetEnemyLevel(UnitTypes::Type type) {
    auto it = dicLevelEnemys.find(type);
    return it == dicLevelEnemys.end() ? 1 : it->second;
}

void UpgradeData::ResetDataEnemy() {
    // Keeps the keys and resets only the values; with the entries erased, SetEnemyLevel would drop
    // the next opponent's levels.
    for (auto& [type, level] : dicLevelEnemys) level = 1;
}

float UpgradeData::GetHealth(const UnitData& unitData, int level) {
    const AttributePowerData* g = Growth(unitData.unitType);
    return Grow(unitData.health, g ? g->healthUp : kDefaultUp, level);
}

float UpgradeData::GetDamage(const UnitData& unitData, int level) {
    const AttributePowerData* g = Growth(unitData.unitType);
    return Grow(unitData.damage, g ? g->damageUp : kDefaultUp, level);
}

float UpgradeData::GetRange(const UnitData& unitData, int level) {
    const AttributePowerData* g = Growth(unitData.unitType);
    return Grow(unitData.range, g ? g->rangeUp : kDefaultUp, level);
}

int UpgradeData::GetGoldUp(UnitTypes::Type type, int level) {
    const AttributePowerData* g = Growth(type);
    int goldUp = g ? g->goldUp : kDefaultGoldUp;
    float bonus = g ? g->goldBonusUp : kDefaultGoldBonusUp;
    // With the defaults, level 2 costs 0.3 * 20 + 10 = 16. A tie goes to the even number: goldUp
    // 10 with bonus 0.25 at level 1 gives 12.5, which becomes 12.
    float price = bonus * static_cast<float>(goldUp * level) + static_cast<float>(goldUp);
    return static_cast<int>(std::nearbyint(price));
}

void UpgradeData::ResetForTests() {
    dicAttPowers.clear();
    dicLevelPlayers.clear();
    dicLevelEnemys.clear();
    OnLevelChanged.Clear();
}
