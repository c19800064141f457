#pragma once
// Missions: permanent goals that pay gems once each. The counters are device-local integers
// that battle code raises; the mission list comes from the remote key "missions"; the claimed
// state of a mission is the integer 1 under "mission_{type}_{amount}".
//
// Counters: "KILL_" + the killed kind's member name (only kinds that form a MISSION_TYPE name
// can be goals), "KILL_ENEMY" for every kill, "SUMMON_" + item member name, and the highest
// campaign level finished per difficulty under "LEVEL_NORMAL_COMPLETE" and its two twins. The
// counter operations do not flush: the values go out with the store's next flush.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/UnitType.h"
#include "core/Singleton.h"
#include "core/ShopItem.h"
#include "services/Mission.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
class JsonValue;
}  // namespace platform

// The missions screen's manager (scene "Missions"); the counter operations are static and
// used from the battle.
class MissionsGM : public Singleton<MissionsGM> {
public:
    // A unit killed by the player's army.
    static void SetEnemyDead(UnitTypes::Type unitType);
    static int EnemyDead();
    // An owned item was consumed and cast in battle.
    static void SetSummonItem(ShopItem item);
    // Raises the counter to `level` when it is lower; never lowers it.
    static void SetLevelByMode(MISSION_TYPE missionType, int level);
    static int GetLevelByMode(MISSION_TYPE missionType);
};

void RegisterMissionsComponents(platform::ComponentRegistry& registry);
