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
#include "platform/event/Event.h"
#include "services/Mission.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
class GameObject;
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

    // ---- the screen ----
    // The list text used when no remote-configuration loader exists.
    std::string missions;
    std::vector<Mission> listMissions;
    // Raised by ShowAll with its keep-position flag; the list view redraws.
    platform::Event<bool> onShowAll;

    void VisitFields(platform::FieldVisitor& v) override;
    // The remote list (or `missions` without a loader) parsed into listMissions, then ShowAll.
    void LoadMissions();
    // Sorts: unreceived with progress (claimable first), then unreceived at 0, then received.
    void ShowAll(bool isKeepPosition);
    // Pays a claimable mission's gems once (with the flying gems from `origin`), sets its flag,
    // flushes the store and re-sorts keeping the position; false when it is not claimable.
    bool Claim(const Mission& mission, platform::GameObject* origin = nullptr);
    // A claimed mission whose counter no longer reaches its goal: its gems are taken back and
    // its flag cleared; true when it did.
    static bool CheckHack(const Mission& mission);
    // Every mission of the remote list through that check, with the log line "ISHACK"; only
    // while the remote-configuration loader exists.
    static void CheckHack();
};

void RegisterMissionsComponents(platform::ComponentRegistry& registry);
