/*
 * Raises mission counters in the preferences and runs the mission list that pays gems against
 * them. Battle code calls the static counter methods; LoadMissions parses the list and ShowAll
 * sorts it and tells the view through onShowAll. Claim pays and marks a mission, and CheckHack
 * undoes a claim that its counter no longer supports.
 */
#include "economy/MissionsGM.h"

#include <algorithm>

#include "economy/ShopData.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"
#include "services/UserData.h"

using platform::Prefs;

namespace {

// The key is the type's own name, so a counter written under a built key such as "KILL_" plus a
// unit name is read here only if the two spell the same.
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
    // Keeps the highest level: with 7 stored, finishing level 5 writes nothing.
    if (GetLevelByMode(missionType) < level) Prefs::SetInt(MissionTypeNames::Name(missionType), level);
}

int MissionsGM::GetLevelByMode(MISSION_TYPE missionType) { return Counter(missionType); }

// ---- the screen ----

void MissionsGM::VisitFields(platform::FieldVisitor& v) {
    Singleton<MissionsGM>::VisitFields(v);
    v.Visit("missions", missions);
}

void MissionsGM::LoadMissions() {
    if (RemoteConfig::instance) missions = RemoteData::missions;
    listMissions = Mission::ParseList(missions);
    ShowAll(false);
}

void MissionsGM::ShowAll(bool isKeepPosition) {
    // A strict weak order of the three groups; inside a group claimable rows come first.
    auto rank = [](const Mission& m) {
        if (m.IsReceived()) return 3;
        if (m.IsZezo()) return 2;
        return m.IsCanReceive() ? 0 : 1;
    };
    // A stable sort keeps rows of equal rank in their list order, so they do not jump about at
    // each refresh.
    std::stable_sort(listMissions.begin(), listMissions.end(),
                     [&](const Mission& a, const Mission& b) { return rank(a) < rank(b); });
    onShowAll.Emit(isKeepPosition);
}

bool MissionsGM::Claim(const Mission& mission, platform::GameObject* origin) {
    if (!mission.IsCanReceive()) return false;
    ShopData::GiveGems(mission.reward, {}, true, {}, origin);
    mission.Claim();
    Prefs::Save();
    // The mission may be a reference into listMissions, whose rows this call reorders, so it must
    // not be read afterwards.
    ShowAll(true);
    return true;
}

bool MissionsGM::CheckHack(const Mission& mission) {
    if (!mission.IsReceived() || !mission.IsHack()) return false;
    ShopData::SubGems(mission.reward);
    // Clearing the flag also stops the next check from taking the same gems again.
    mission.DisClaim();
    Prefs::Save();
    return true;
}

void MissionsGM::CheckHack() {
    if (!RemoteConfig::instance) return;
    // Parses the remote text afresh, so the check works without the missions screen and its
    // listMissions.
    for (const Mission& m : Mission::ParseList(RemoteData::missions))
        if (CheckHack(m)) platform::Log::Error("missions", "ISHACK");
}

void RegisterMissionsComponents(platform::ComponentRegistry& registry) { registry.Register<MissionsGM>("MissionsGM"); }
