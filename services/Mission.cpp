/*
 * Turns the remote mission text into Mission records and works out progress and claim state from
 * two device-local entries: a counter shared by all missions of a type, and a flag for type and
 * goal together. ParseList builds the records; the queries read Prefs anew at each call, so a
 * record holds no progress of its own. Claim and DisClaim write only the flag and leave the
 * counter as it is.
 */
#include "services/Mission.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/EnumText.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

using platform::Prefs;

namespace {

// Entries stand in the order of the MISSION_TYPE values, LEVEL_NORMAL_COMPLETE (24) last. The
// texts are also counter keys and part of the claim keys, so a changed spelling loses stored
// progress.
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
    // A goal of 20 enemies gives "mission_KILL_ENEMY_20". Changing the goal in the remote list
    // therefore starts a new, unclaimed flag.
    return std::string("mission_") + MissionTypeNames::Name(id) + "_" + std::to_string(amount);
}

// Capped at the goal: a counter of 37 with amount 20 gives 20, which is what IsCanReceive compares
// with amount.
int Mission::GetProcess() const { return std::min(amount, Counter(id)); }
bool Mission::IsReceived() const { return Prefs::GetInt(GetId(), 0) == 1; }
bool Mission::IsCanReceive() const { return GetProcess() >= amount && !IsReceived(); }
bool Mission::IsZezo() const { return Counter(id) == 0; }
// True while the goal is not reached, whatever the claimed flag says.
bool Mission::IsHack() const { return GetProcess() < amount; }
void Mission::Claim() const { Prefs::SetInt(GetId(), 1); }
void Mission::DisClaim() const { Prefs::SetInt(GetId(), 0); }

std::vector<Mission> Mission::ParseList(std::string_view json, bool* ok) {
    std::vector<Mission> list;
    if (ok) *ok = false;
    std::optional<platform::JsonValue> doc = platform::Json::Parse(json, "missions");
    if (!doc || !doc->IsArray()) return list;
    int index = -1;
    for (const platform::JsonValue& element : doc->Elements()) {
        // Counted before any skip, so the log lines give the position in the JSON array.
        ++index;
        Mission m;
        // An element without "id" keeps the default type, KILL_ENEMY.
        if (const platform::JsonValue* id = element.Find("id")) {
            if (!MissionTypeNames::Parse(id->StringRef(), m.id)) {
                // One bad entry costs only itself, not the whole list.
                platform::Log::Error("missions", "mission %d skipped: id \"%s\" names no mission type", index,
                                     id->StringRef().c_str());
                continue;
            }
        }
        if (const platform::JsonValue* title = element.Find("title"); title && !title->StringRef().empty())
            m.title = title->StringRef();
        const platform::JsonValue* amount = element.Find("amount");
        if (amount) m.amount = amount->AsInt();
        if (const platform::JsonValue* reward = element.Find("reward")) m.reward = reward->AsInt();
        if (!amount || m.amount <= 0) {
            // A goal of 0 would be claimable at once and its progress bar would divide by zero.
            platform::Log::Error("missions", "mission %d (%s) dropped: it has no positive \"amount\"", index,
                                 MissionTypeNames::Name(m.id));
            continue;
        }
        list.push_back(std::move(m));
    }
    // True for any JSON array, even when every element was skipped and the list is empty.
    if (ok) *ok = true;
    return list;
}
