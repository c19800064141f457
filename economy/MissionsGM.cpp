#include "economy/MissionsGM.h"

#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "services/UserData.h"

using platform::Prefs;

namespace {

int Counter(MISSION_TYPE type) { return Prefs::GetInt(MissionTypeNames::Name(type), 0); }

}  // namespace

// ---- counters ----

void MissionsGM::SetEnemyDead(UnitTypes::Type unitType) {
    std::string key = std::string("KILL_") + UnitTypes::Name(unitType);
    Prefs::SetInt(key, Prefs::GetInt(key, 0) + 1);
    Prefs::SetInt("KILL_ENEMY", EnemyDead() + 1);
    UserData::SetTotalEnemyKill(UserData::TotalEnemyKill() + 1);
}

int MissionsGM::EnemyDead() { return Prefs::GetInt("KILL_ENEMY", 0); }

void MissionsGM::SetSummonItem(ShopItem item) {
    std::string key = std::string("SUMMON_") + ShopItemNames::Name(item);
    Prefs::SetInt(key, Prefs::GetInt(key, 0) + 1);
}

void MissionsGM::SetLevelByMode(MISSION_TYPE missionType, int level) {
    if (GetLevelByMode(missionType) < level) Prefs::SetInt(MissionTypeNames::Name(missionType), level);
}

int MissionsGM::GetLevelByMode(MISSION_TYPE missionType) { return Counter(missionType); }

void RegisterMissionsComponents(platform::ComponentRegistry& registry) { registry.Register<MissionsGM>("MissionsGM"); }
