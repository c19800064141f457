/*
 * Talks to the game backend for the PvP army screen: it saves the player's own army, lists
 * opponents near the player, reads an opponent's army with its unit levels, and starts the battle.
 * A fight runs from LoadEnemyTeamData through GetUserData and ApplyUserData to
 * LoadedEnemyTeamData, which hands over to the PvP scene through statics of CfBattleData and Game.
 * Answers arrive later in callbacks that hold a Ref and test it before using the manager or the
 * caller's callback. UpgradeConfig::Gold is read but not written here; the caller of SetUserData
 * stores the gold that comes back.
 */
#include "frontend/pvp/BattleBackendGM.h"

#include <charconv>

#include "battle/Game.h"
#include "battle/SceneNames.h"
#include "core/UnitType.h"
#include "frontend/LoadingScreen.h"
#include "modes/online/UpgradeData.h"
#include "platform/backend/Backend.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "services/BackendGM.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "services/UpgradeConfig.h"

using platform::JsonValue;
using platform::Log;

namespace {

constexpr const char* kLog = "pvp";
// The army editor's lines: the save is its operation.
constexpr const char* kSaveLog = "army";

// The unit kinds whose levels the per-player data holds, in the order they are read.
constexpr UnitTypes::Type kLevelKinds[] = {UnitTypes::MINION, UnitTypes::ZEDUVUDURI, UnitTypes::VEZUZIDA,
                                           UnitTypes::ARCHER, UnitTypes::ZEUS,       UnitTypes::VORAKEL,
                                           UnitTypes::GIANT};

// A level text as an integer; 0 when it is not a number.
int LevelOf(std::string_view text) {
    // from_chars stops at the first character it cannot use, so the end test is what rejects
    // trailing text: "12" gives 12, "12a" gives 0. Empty text, a leading plus sign and a number
    // too large for int give 0 as well, while "-3" is accepted as -3.
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string OwnId() {
    BackendGM* backend = BackendGM::instance();
    return backend ? backend->playerId : std::string();
}

bool LoggedIn() {
    BackendGM* backend = BackendGM::instance();
    return backend && backend->IsLogin();
}

}  // namespace

void BattleBackendGM::VisitState(platform::FieldVisitor& v) {
    v.Visit("_playerId", _playerId);
    int listed = static_cast<int>(globalList.size());
    v.Visit("globalList", listed);
}

void BattleBackendGM::ResetForTests() {
    Singleton<BattleBackendGM>::ResetForTests();
    OnGetUserData.Clear();
    OnHelp.Clear();
}

// ---- the player's own army ----

void BattleBackendGM::InitBattle() {
    // The hint flag has to be set before OnGetUserData is raised: the editor's buy buttons answer
    // that event by reading IsShowHelp to decide whether to show their hint marks.
    CfBattleData::SetIsShowHelp(true);
    platform::Prefs::Save();
    OnHelp.Emit(true);
    OnGetUserData.Emit();
}

void BattleBackendGM::SetUserData(const std::string& json, SaveCallback saveDone) {
    BackendGM* backend = BackendGM::instance();
    if (!backend || !backend->IsLogin()) {
        if (backend) backend->Login();
        // The save fails at once, inside this call, so a caller must have its waiting state set up
        // before it calls. The login started above does not repeat the save.
        if (saveDone) saveDone(false, UpgradeConfig::Gold);
        return;
    }
    // Marked unsaved before sending, so the flag stays cleared if the server refuses, the call
    // fails or the game closes while waiting.
    CfBattleData::SetIsSaveTeams(false);
    platform::Prefs::Save();
    const int remembered = UpgradeConfig::Gold;
    JsonValue args = JsonValue::MakeObject();
    args.AddMember(std::string(CfBattleData::Teams), json);
    platform::Ref<BattleBackendGM> self(this);
    backend->RunFunction(
        "SaveTeam", args,
        [self, saveDone, remembered](BackendGM&, const std::string& result) {
            // Text that does not parse, or is no object, leaves both members null and so counts as
            // a refused save with the remembered gold. Acceptance needs isUpgrade to read as 1.
            std::optional<JsonValue> answer = platform::Json::Parse(result, "SaveTeam");
            const bool isObject = answer && answer->IsObject();
            const JsonValue* flag = isObject ? answer->Find("isUpgrade") : nullptr;
            const bool saved = flag && flag->AsInt() == 1;
            const JsonValue* goldMember = isObject ? answer->Find(UpConfig::Gold) : nullptr;
            const int gold = goldMember ? goldMember->AsInt(remembered) : remembered;
            Log::Info(kSaveLog, "isUpgrade: %s", saved ? "True" : "False");
            // Only an accepted army counts as saved.
            if (saved) {
                CfBattleData::SetIsSaveTeams(true);
                platform::Prefs::Save();
                platform::Backend::Current().UpdatePlayerStatistics(
                    {{std::string(CfBattleData::Player_Gem), gold}}, [] {},
                    [](const platform::BackendError& error) { Log::Debug(kSaveLog, "%s", error.report.c_str()); });
            }
            // The flag and the statistic above are written even when the manager is gone, because
            // the server has accepted the army by then; the callback alone depends on the manager.
            if (self.get() && saveDone) saveDone(saved, gold);
        },
        [self, saveDone, remembered](BackendGM&, const platform::BackendError& error) {
            Log::Error(kSaveLog, "SaveTeam failed");
            Log::Info(kSaveLog, "%s", error.report.c_str());
            if (self.get() && saveDone) saveDone(false, remembered);
        });
}

// ---- other players' armies and the opponent list ----

std::vector<UserEntry> BattleBackendGM::ParseAroundPlayer(std::string_view result, std::string_view board,
                                                          std::string_view ownId) {
    std::vector<UserEntry> list;
    std::optional<JsonValue> doc = platform::Json::Parse(result, "GetAroundPlayer");
    const JsonValue* rows = doc && doc->IsObject() ? doc->Find("Leaderboard") : nullptr;
    if (!rows || !rows->IsArray()) {
        Log::Error(kLog, "the opponent list has no \"Leaderboard\" rows");
        return list;
    }
    for (const JsonValue& row : rows->Elements()) {
        const JsonValue* id = row.IsObject() ? row.Find("PlayFabId") : nullptr;
        const JsonValue* profile = row.IsObject() ? row.Find("Profile") : nullptr;
        // A row without a text id or a Profile object is skipped and the rest are kept. The name,
        // avatar and statistics are optional; when one is missing the entry keeps its default.
        if (!id || !id->IsString() || !profile || !profile->IsObject()) continue;
        if (board == CfBattleData::Elo && id->StringRef() == ownId) continue;
        UserEntry entry;
        entry.auId = id->StringRef();
        if (const JsonValue* name = row.Find("DisplayName"); name && name->IsString()) entry.name = name->StringRef();
        if (const JsonValue* avatar = row.Find("AvatarUrl"); avatar && avatar->IsString())
            entry.idIcon = CoreUser::AvatarIndex(avatar->StringRef());
        if (const JsonValue* stats = profile->Find("Statistics"); stats && stats->IsArray())
            for (const JsonValue& s : stats->Elements()) {
                if (!s.IsObject()) continue;
                // Statistics come as name and value pairs in no assumed order; names other than
                // the three below are ignored, and if a name appears twice the later value stands.
                const std::string name = s.Get("Name").AsString();
                const int value = s.Get("Value").AsInt();
                if (name == CfBattleData::Elo) entry.elo = value;
                else if (name == CfBattleData::Defeat) entry.defeat = value;
                else if (name == CfBattleData::Victory) entry.victory = value;
            }
        list.push_back(std::move(entry));
    }
    return list;
}

void BattleBackendGM::GetRankFromServer(std::string_view boardBattle, ListCallback onCompleted) {
    // Logged out the backend would refuse the call without an answer, and the board would wait
    // for ever: it gets the empty list at once.
    if (!LoggedIn()) {
        Log::Warning(kLog, "the opponent list needs a login");
        if (onCompleted) onCompleted({}, false);
        return;
    }
    JsonValue args = JsonValue::MakeObject();
    args.AddMember("Leaderboardname", boardBattle);
    platform::Ref<BattleBackendGM> self(this);
    const std::string board(boardBattle);
    platform::Backend::Current().ExecuteFunction(
        "GetAroundPlayer", platform::Json::Dump(args),
        [self, board, onCompleted](const std::optional<std::string>& result) {
            BattleBackendGM* gm = self.get();
            if (!gm) return;
            // The own id is refreshed before parsing because ParseAroundPlayer compares rows with
            // it to leave the player out. A missing result is parsed as empty text, which is
            // logged and gives an empty list.
            gm->_playerId = OwnId();
            gm->globalList = ParseAroundPlayer(result.value_or(std::string()), board, gm->_playerId);
            if (onCompleted) onCompleted(gm->globalList, false);
        },
        [self, onCompleted](const platform::BackendError& error) {
            if (!self) return;
            Log::Error(kLog, "the opponent list could not be read");
            Log::Debug(kLog, "%s", error.report.c_str());
            if (onCompleted) onCompleted({}, false);
        });
}

void BattleBackendGM::LoadEnemyTeamData(std::string_view otherID) {
    // GetUserData does not call back when logged out, so in that case no battle starts and enemyId
    // is all that changes.
    CfBattleData::enemyId = std::string(otherID);
    platform::Ref<BattleBackendGM> self(this);
    GetUserData(otherID, [self](const std::string& teams) {
        if (BattleBackendGM* gm = self.get()) gm->LoadedEnemyTeamData(teams);
    });
}

std::string BattleBackendGM::ApplyUserData(const std::map<std::string, std::string, std::less<>>& data, bool isFriend) {
    // The opponent's table is cleared first because the loop below writes just the kinds present
    // in the data; without it a missing kind would keep the level of the opponent read before. The
    // player's own table is not cleared, so there a missing kind keeps its level.
    if (!isFriend) UpgradeData::ResetDataEnemy();
    std::string teams;
    if (auto it = data.find(CfBattleData::Teams); it != data.end()) teams = it->second;
    for (UnitTypes::Type kind : kLevelKinds)
        if (auto it = data.find(UnitTypes::Name(kind)); it != data.end())
            UpgradeData::SetLevelUnit(kind, LevelOf(it->second), isFriend);
    return teams;
}

void BattleBackendGM::GetUserData(std::string_view playerId, TeamCallback onLoadedTeamData) {
    if (!LoggedIn()) return;
    const bool isFriend = playerId == OwnId();
    std::optional<std::string> id;
    // A request without an id reads the caller's own data (treated as another player's).
    if (!playerId.empty()) id = std::string(playerId);
    platform::Ref<BattleBackendGM> self(this);
    platform::Backend::Current().GetUserData(
        id,
        [self, isFriend, onLoadedTeamData](const platform::BackendData& data) {
            if (!self) return;
            const std::string teams = ApplyUserData(data, isFriend);
            if (onLoadedTeamData) onLoadedTeamData(teams);
        },
        [self, onLoadedTeamData](const platform::BackendError& error) {
            if (!self) return;
            Log::Error(kLog, "a player's army could not be read; the battle starts without it");
            Log::Debug(kLog, "%s", error.report.c_str());
            // An empty army still continues the chain, so a fight goes on to the PvP scene instead
            // of leaving the player on the board.
            if (onLoadedTeamData) onLoadedTeamData(std::string());
        });
}

void BattleBackendGM::LoadedEnemyTeamData(const std::string& teams) {
    // These statics are how the choice reaches the battle, so they are written before the load is
    // requested.
    CfBattleData::enemyTeams = teams;
    CfBattleData::battleWorldBoss = false;
    Game::levelToLoad = kPvPLevel;
    Log::Info(kLog, "fighting %s", CfBattleData::enemyId.c_str());
    FrontEnd::LoadLevel(SCENE_NAME::PvP, true, FrontEnd::kMinimumLoadingTime);
}

void BattleBackendGM::UpdateUserStatisticsData() {
    platform::Backend::Current().UpdatePlayerStatistics(
        {{std::string(CfBattleData::Player_Gem), UpgradeConfig::Gold}},
        [] { Log::Info(kLog, "Update Thanh Cong"); }, [](const platform::BackendError&) {});
}

void RegisterBattleBackendComponents(platform::ComponentRegistry& registry) {
    registry.Register<BattleBackendGM>("BattleBackendGM");
}
