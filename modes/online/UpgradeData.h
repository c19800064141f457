#pragma once
// UpgradeData: the growth of each unit kind (from the server's growth table) and the two level
// tables of the army battles: the player's levels and the loaded opponent's levels. A kind is
// known once a growth table named it; the three maps always hold the same kinds. Nothing is
// stored locally: the backend holds the levels.
#include <map>
#include <string_view>

#include "core/UnitType.h"
#include "platform/event/Event.h"

namespace platform {
class FieldVisitor;
}

struct UnitData;

// Growth of one kind per level, as fractions of the base values.
struct AttributePowerData {
    UnitTypes::Type type = UnitTypes::MINION;
    float healthUp = 0;
    float damageUp = 0;
    float rangeUp = 0;
    int goldUp = 0;          // base of the upgrade price
    float goldBonusUp = 0;   // price growth per level, as a fraction of goldUp
};

struct UpgradeData {
    static constexpr std::string_view cfUnitsData = "unitsData";
    // Growth fractions of a kind without growth data, and its price base and growth.
    static constexpr float kDefaultUp = 0.003f;
    static constexpr int kDefaultGoldUp = 10;
    static constexpr float kDefaultGoldBonusUp = 0.3f;

    static inline std::map<UnitTypes::Type, AttributePowerData> dicAttPowers;
    static inline std::map<UnitTypes::Type, int> dicLevelPlayers;
    static inline std::map<UnitTypes::Type, int> dicLevelEnemys;
    // Raised by every SetPlayerLevel, also for a kind not yet known.
    static inline platform::Event<UnitTypes::Type> OnLevelChanged;

    // Adds the kinds of a growth table {"Datas":[{"type","typeStr","healthUp",...}]}: a kind
    // already known keeps its growth and levels; a new one starts at level 1 on both sides.
    // Text that is not such a table is logged and adds nothing.
    static void ParseData(std::string_view text);

    // Levels below 1 are stored as 1; a kind not yet known stores nothing.
    static void SetPlayerLevel(UnitTypes::Type type, int level);
    static void SetEnemyLevel(UnitTypes::Type type, int level);
    static void SetLevelUnit(UnitTypes::Type type, int level, bool isFriend);
    // 1 for a kind not yet known.
    static int GetPlayerLevel(UnitTypes::Type type);
    static int GetEnemyLevel(UnitTypes::Type type);
    static void ResetDataEnemy();

    // base + up * (base * level), single precision.
    static float GetHealth(const UnitData& unitData, int level);
    static float GetDamage(const UnitData& unitData, int level);
    static float GetRange(const UnitData& unitData, int level);
    // The price of raising the kind from `level` to `level` + 1, rounded half to even.
    static int GetGoldUp(UnitTypes::Type type, int level);

    static void ResetForTests();
};
