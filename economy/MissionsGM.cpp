#include "economy/MissionsGM.h"

#include <algorithm>
#include <array>

#include "core/EnumText.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "services/UserData.h"

using platform::Prefs;

namespace {

constexpr std::array<const char*, 25> kMissionNames = {
    "KILL_ENEMY",           "KILL_MINER",           "KILL_MINION",          "KILL_ZEDUVUDURI",
    "KILL_ARCHER",          "KILL_VEZUZIDA",        "KILL_VORAKEL",         "KILL_GIANT",
    "KILL_ZOMBIE",          "LEVEL_HARD_COMPLETE",  "LEVEL_INSANE_COMPLETE", "SUMMON_THANOS_GIANT",
    "SUMMON_MINER_GOLD_RUSH", "SUMMON_ZEDUVUDURI_RAGE", "SUMMON_PELTHAR_RAIN", "SUMMON_VEZUZIDA_MADNESS",
    "SUMMON_SPAWN_OLMIRA",  "SUMMON_STATUE_TURRET", "SUMMON_GOLDEN_VEZUZIDA", "SUMMON_THE_ELITE",
    "SUMMON_THE_ANCIENT_GIANT", "SUMMON_BASIC_LOOT_BOX", "SUMMON_ZOMBIE_TANK_SUMMON", "SUMMON_ZOMBIE_RIDER",
    "LEVEL_NORMAL_COMPLETE",
};

int Counter(MISSION_TYPE type) { return Prefs::GetInt(MissionTypeNames::Name(type), 0); }

}  // namespace

const char* MissionTypeNames::Name(MISSION_TYPE type) { return enum_text::Name(kMissionNames, type); }

bool MissionTypeNames::Parse(std::string_view text, MISSION_TYPE& out) {
    return enum_text::Parse(kMissionNames, text, out);
}

// ---- Mission ----

std::string Mission::GetId() const {
    return std::string("mission_") + MissionTypeNames::Name(id) + "_" + std::to_string(amount);
}

int Mission::GetProcess() const { return std::min(amount, Counter(id)); }
bool Mission::IsReceived() const { return Prefs::GetInt(GetId(), 0) == 1; }
bool Mission::IsCanReceive() const { return GetProcess() >= amount && !IsReceived(); }
bool Mission::IsZezo() const { return Counter(id) == 0; }
bool Mission::IsHack() const { return GetProcess() < amount; }
void Mission::Claim() const { Prefs::SetInt(GetId(), 1); }
void Mission::DisClaim() const { Prefs::SetInt(GetId(), 0); }

std::vector<Mission> Mission::ParseList(std::string_view json, bool* ok) {
    std::vector<Mission> list;
    if (ok) *ok = false;
    std::optional<platform::JsonValue> doc = platform::Json::Parse(json, "missions");
    if (!doc || !doc->IsArray()) return list;
    for (const platform::JsonValue& element : doc->Elements()) {
        Mission m;
        if (const platform::JsonValue* id = element.Find("id")) {
            if (!MissionTypeNames::Parse(id->StringRef(), m.id)) {
                platform::Log::Error("missions", "mission id \"%s\" names no mission type", id->StringRef().c_str());
                return list;
            }
        }
        if (const platform::JsonValue* title = element.Find("title"); title && !title->StringRef().empty())
            m.title = title->StringRef();
        if (const platform::JsonValue* amount = element.Find("amount")) m.amount = amount->AsInt();
        if (const platform::JsonValue* reward = element.Find("reward")) m.reward = reward->AsInt();
        list.push_back(std::move(m));
    }
    if (ok) *ok = true;
    return list;
}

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
