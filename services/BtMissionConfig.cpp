/*
 * Keeps each mission's progress as an integer in the preferences, with no copy in memory, so a
 * read sees the last value written. Server answers go from ApplyServerAnswer through
 * ApplyServerMissions, which overwrites the stored counts, flushes them and then raises onChanged.
 * The local steps, such as SetProcess and ResetMission, neither flush nor raise the event.
 */
#include "services/BtMissionConfig.h"

#include <array>
#include <optional>

#include "core/EnumText.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"

using platform::Prefs;

namespace {
// Indexed by the enum's value, so the order must follow CfMissionType. Each text also ends a
// preference key and names a server member: after a rename the progress stored under the old key
// is no longer read.
constexpr std::array<const char*, 6> kNames = {"LOGIN", "KILL", "WIN_1ST", "WIN_2ST", "WIN_3ST", "WIN_4ST"};
constexpr CfMissionType kWins[] = {CfMissionType::WIN_1ST, CfMissionType::WIN_2ST, CfMissionType::WIN_3ST,
                                   CfMissionType::WIN_4ST};
}  // namespace

const char* CfMissionTypeNames::Name(CfMissionType type) { return enum_text::Name(kNames, type); }

std::string BtMissionConfig::GetCfMission(CfMissionType type) {
    return std::string(cfSysbol) + CfMissionTypeNames::Name(type);
}

int BtMissionConfig::GetProcess(CfMissionType type) { return Prefs::GetInt(GetCfMission(type), 0); }

void BtMissionConfig::SetProcess(CfMissionType type, bool isReset) {
    if (isReset) {
        Prefs::SetInt(GetCfMission(type), 0);
        return;
    }
    int process = GetProcess(type);
    // Without this test a claimed mission (-1) would step to 0 and start counting again.
    if (process != -1) Prefs::SetInt(GetCfMission(type), process + 1);
}

void BtMissionConfig::SetComplete(CfMissionType type) { Prefs::SetInt(GetCfMission(type), -1); }

void BtMissionConfig::CheckLogin() { SetProcess(CfMissionType::LOGIN, false); }

// The resets come first, so LOGIN ends on 1 even when it was claimed (-1 to 0, then 0 to 1).
void BtMissionConfig::ResetMission() {
    SetProcess(CfMissionType::LOGIN, true);
    for (CfMissionType t : kWins) SetProcess(t, true);
    CheckLogin();
}

bool BtMissionConfig::ApplyServerMissions(const platform::JsonValue& missions) {
    if (!missions.IsObject()) return false;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const platform::JsonValue* value = missions.Find(kNames[i]);
        if (!value || !value->IsInteger()) continue;
        Prefs::SetInt(GetCfMission(static_cast<CfMissionType>(i)), value->AsInt());
    }
    Prefs::Save();
    onChanged.Emit();
    return true;
}

bool BtMissionConfig::ApplyServerAnswer(std::string_view result) {
    std::optional<platform::JsonValue> answer = platform::Json::Parse(result, "server answer");
    if (!answer || !answer->IsObject()) return false;
    const platform::JsonValue* missions = answer->Find("missions");
    return missions && ApplyServerMissions(*missions);
}
