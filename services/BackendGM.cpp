/*
 * Logs the player in and carries what passes between the game and the backend afterwards: name,
 * avatar, statistics, boards, the check-in and battle results. Start begins the login; its success
 * handler fills in the id, name and profile, starts the check-in and then tells the listeners.
 * Several calls need _isLogin and, without it, start a new login instead of queueing their
 * request. Server functions go through RunFunction, which packs the arguments as JSON and hands
 * the answer to a handler only while this object still exists.
 */
#include "services/BackendGM.h"

#include <optional>

#include "services/AdsCounters.h"
#include "services/AnalyticsQueue.h"
#include "core/CfData.h"
#include "services/BtMissionConfig.h"
#include "services/CfBattleData.h"
#include "services/UpgradeConfig.h"
#include "platform/app/App.h"
#include "platform/backend/Backend.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/Device.h"
#include "platform/time/DateTime.h"
#include "services/CoreUser.h"
#include "services/ProfileName.h"

using platform::JsonValue;
using platform::Log;

namespace {

constexpr const char* kLog = "backend";

// Empty until Rand is first called; ResetForTests empties it again so that the next call seeds
// anew.
std::optional<platform::RandomSource> g_rand;

platform::RandomSource& Rand() {
    // Seeded once with the seconds field of the local clock.
    if (!g_rand) g_rand.emplace(platform::DateTime::Now().Second());
    return *g_rand;
}

JsonValue EmptyArguments() { return JsonValue::MakeObject(); }

}  // namespace

void BackendGM::VisitFields(platform::FieldVisitor& v) {
    Singleton<BackendGM>::VisitFields(v);
    v.Visit("fakeID", fakeID);
}

void BackendGM::Start() { Login(); }

// ---- login ----

void BackendGM::Login() {
    // Both flags fall before the request goes out, so until the answer arrives the missions count
    // as unchecked and the calls guarded by _isLogin are turned away.
    BtMissionConfig::IsCheckDone = false;
    _isLogin = false;
    platform::BackendLoginRequest request;
    // The account hangs on this id: the device's identifier plus a fixed suffix brings the same
    // device back to the same account. In the editor fakeID is the suffix, so changing it logs in
    // as another player on the same machine.
    request.customId = platform::Device::Current().UniqueIdentifier() +
                       (platform::Application::isEditor() ? fakeID : std::string(kCustomIdSuffix));
    request.createAccount = true;
    request.wantProfile = true;
    request.wantStatistics = true;
    // The answer may arrive after this object is gone; the Ref then yields null and the answer is
    // dropped.
    platform::Ref<BackendGM> self(this);
    platform::Backend::Current().LoginWithCustomId(
        request,
        [self](const platform::BackendLoginResult& result) {
            if (BackendGM* gm = self.get()) gm->OnLoginSuccess(result);
        },
        [self](const platform::BackendError& error) {
            if (BackendGM* gm = self.get()) gm->OnLoginError(error);
        });
}

// The order matters: _isLogin is set first because SubmitName below refuses to work without it,
// and the listeners come last so that they find the id, name and statistics in place.
void BackendGM::OnLoginSuccess(const platform::BackendLoginResult& result) {
    _isLogin = true;
    playerId = result.playerId;
    // A provisional name, the local one or else the id; a name from the server profile replaces it
    // below.
    displayName = CoreUser::Name();
    if (displayName.empty()) displayName = playerId;
    CoreUser* user = CoreUser::ins.get();
    if (user) {
        user->SaveData(playerId);
    } else {
        // No profile component in this scene: the id is still kept for the next one.
        platform::Prefs::SetString(FB_DB_KEY::auId, playerId);
        platform::Prefs::Save();
    }
    if (result.profile) {
        playerId = result.profile->playerId;
        // Statistics are applied only when a profile came along. "Elo" also needs the profile
        // component, while "Gold" is stored without it.
        for (const platform::BackendStatistic& s : result.statistics) {
            if (s.name == "Elo") {
                if (user) user->mineUser.elo = s.value;
            } else if (s.name == "Gold") {
                UpgradeConfig::Gold = s.value;
            }
        }
        // The server's name overrides the local one, even when it is empty. In that case the
        // stored fake name is cleared too, so GetFakeName makes a fresh one for the upload further
        // down.
        CoreUser::SetName(result.profile->displayName);
        if (CoreUser::Name().empty())
            SetFakeName("");
        else
            displayName = CoreUser::Name();
        // An empty avatar leaves the present icon as it is.
        if (!result.profile->avatarUrl.empty()) {
            if (user)
                user->SetIcon(result.profile->avatarUrl);
            else
                CoreUser::SetIdIcon(CoreUser::AvatarIndex(result.profile->avatarUrl));
        }
        CheckIn();
    }
    // An account still without a name is given the generated one, which is uploaded so that the
    // server has it as well.
    if (CoreUser::Name().empty()) SubmitName(GetFakeName());
    Log::Info(kLog, "logged in%s as \"%s\"", result.newlyCreated ? " to a new account" : "",
              CoreUser::Name().empty() ? GetFakeName().c_str() : displayName.c_str());
    onLoggedIn.Invoke(true);
    if (_callBackLogin) {
        // Moved out and reset before the call, so it fires for one successful login only, and a
        // callback set from inside it is not wiped afterwards.
        Callback<bool, const std::string&> popup = std::move(_callBackLogin);
        _callBackLogin.Reset();
        popup.Invoke(true, displayName);
    }
}

void BackendGM::OnLoginError(const platform::BackendError& error) {
    Log::Error(kLog, "error: %s", error.code.c_str());
    AnalyticsQueue::LoginError(error.code);
    loginFailed.Emit();
    // Unlike on success, the callback stays set, so a later login can still answer it.
    if (_callBackLogin) _callBackLogin.Invoke(false, error.message);
}

std::string BackendGM::FakeName() { return platform::Prefs::GetString(cfFakeName); }
void BackendGM::SetFakeName(std::string_view value) { platform::Prefs::SetString(cfFakeName, value); }

std::string BackendGM::GetFakeName() {
    // Made once and kept in the preferences, so later calls return the same name until SetFakeName
    // clears it. The shift halves the number: 4000000001 becomes "ID-2000000000".
    if (FakeName().empty()) SetFakeName("ID-" + std::to_string(Rand().NextUInt() >> 1));
    return FakeName();
}

void BackendGM::SubmitName(std::string_view name) {
    // A name given before the login has succeeded is dropped, not kept for later.
    if (instance() == nullptr || !_isLogin) return;
    // A name that breaks the rule is neither shortened nor corrected; the server keeps the one it
    // has.
    if (!ProfileName::IsValid(name)) {
        Log::Warning(kLog, "a display name outside the name rule is not uploaded");
        return;
    }
    platform::Ref<BackendGM> self(this);
    platform::Backend::Current().UpdateDisplayName(name, [] {},
                                                   [self](const platform::BackendError& error) {
                                                       if (BackendGM* gm = self.get()) gm->OnErrorUpload(error);
                                                   });
}

void BackendGM::SubmitAvatar(std::string_view avatarID) {
    platform::Ref<BackendGM> self(this);
    // The avatar id travels in the profile's avatar URL field; on the way back
    // CoreUser::AvatarIndex turns that field into an icon index.
    platform::Backend::Current().UpdateAvatarUrl(avatarID, [] {}, [self](const platform::BackendError& error) {
        if (BackendGM* gm = self.get()) gm->OnErrorUpload(error);
    });
}

// ---- statistics and boards ----

void BackendGM::SendLeaderboard(int enemyDead, int gem, int dayEndless, int campNormal, int campHard, int campInsane) {
    // The values of this call are not kept for after the login; the caller has to send them again.
    if (!_isLogin) {
        Login();
        return;
    }
    // The caller supplies the game figures, while the advert counts are read from the preferences
    // here. The count of failed adverts is not sent.
    std::vector<platform::BackendStatistic> stats = {
        {"kill", enemyDead},
        {"gem", gem},
        {"endless", dayEndless},
        {"camp_normal", campNormal},
        {"camp_hard", campHard},
        {"camp_insane", campInsane},
        {"SHOW_INTER_ADS", AdsCounters::CountShowInterAds()},
        {"SHOW_REWARD_ADS", AdsCounters::CountShowRewardAds()},
        {"FORCE_SHOW_REWARD", AdsCounters::CountForceShowRewardAds()},
    };
    platform::Ref<BackendGM> self(this);
    platform::Backend::Current().UpdatePlayerStatistics(
        stats, [] { Log::Error(kLog, "OnLeaderBoardUpdate"); },
        [self](const platform::BackendError& error) {
            if (BackendGM* gm = self.get()) gm->OnErrorUpload(error);
        });
}

namespace {

int AvatarOf(const std::string& url) { return CoreUser::AvatarIndex(url); }

}  // namespace

void BackendGM::GetLeaderboard(std::string_view board, BoardCallback onCompleted) {
    _onCompleted = std::move(onCompleted);
    // Both answer handlers compare their number with the newest one, so a late reply can't fill
    // the wrong board: if request 2 starts while 1 is under way, the reply to 1 finds 2 here and
    // is ignored.
    const int request = ++_boardRequest;
    if (!_isLogin) {
        Login();
        // The caller gets an empty list at once instead of waiting for the login. The member is
        // emptied before the call because the callback may ask for a board again and store a new
        // one.
        BoardCallback pending = std::move(_onCompleted);
        _onCompleted.Reset();
        pending.Invoke(std::vector<UserEntry>{}, false);
        return;
    }
    platform::Ref<BackendGM> self(this);
    platform::Backend::Current().GetLeaderboard(
        board, 0, CfData::maxRank,
        [self, request](const std::vector<platform::BackendLeaderboardEntry>& entries) {
            BackendGM* gm = self.get();
            if (gm && gm->_boardRequest == request) gm->OnLeaderBoardGet(entries);
        },
        [self, request](const platform::BackendError& error) {
            BackendGM* gm = self.get();
            if (gm && gm->_boardRequest == request) gm->OnErrorLeaderBoardGet(error);
        });
}

void BackendGM::OnLeaderBoardGet(const std::vector<platform::BackendLeaderboardEntry>& entries) {
    std::vector<UserEntry> list;
    for (const platform::BackendLeaderboardEntry& e : entries) {
        UserEntry u;
        u.auId = e.playerId;
        u.name = e.displayName;
        // An entry carries a single board value and doesn't say which board it is from, so each of
        // these fields gets it: with a value of 40, both gem and floor read 40.
        u.gem = u.killEnemy = u.dayEndless = u.campNormal = u.campHard = u.campInsane = u.floor = u.survival = e.statValue;
        // The rating comes from the statistics attached to the entry, not from the board value;
        // without an "Elo" entry the field keeps its default.
        for (const platform::BackendStatistic& s : e.statistics)
            if (s.name == "Elo") {
                u.elo = s.value;
                break;
            }
        u.idIcon = AvatarOf(e.avatarUrl);
        list.push_back(std::move(u));
    }
    BoardCallback pending = std::move(_onCompleted);
    _onCompleted.Reset();
    pending.Invoke(list, false);
}

void BackendGM::GetBattleLeaderboard(std::string_view battleBoard, BoardCallback onCompleted) {
    _onCompleted = onCompleted;
    if (!_isLogin) {
        Login();
        onCompleted.Invoke(std::vector<UserEntry>{}, false);
        return;
    }
    // The handler holds its own copy of onCompleted and no reference to this object, so the list
    // is delivered even if the object has gone meanwhile. A failed request is only logged, without
    // calling onCompleted.
    platform::Backend::Current().GetLeaderboard(
        battleBoard, 0, CfData::maxRank,
        [onCompleted](const std::vector<platform::BackendLeaderboardEntry>& entries) {
            std::vector<UserEntry> list;
            int count = 0;
            for (const platform::BackendLeaderboardEntry& e : entries) {
                // Players without a positive score are skipped before the count goes up, so the
                // ranks have no gaps: scores 30, 0, 20 give ranks 1 and 2.
                if (e.statValue <= 0) continue;
                UserEntry u;
                u.auId = e.playerId;
                u.name = e.displayName;
                u.idIcon = AvatarOf(e.avatarUrl);
                u.gem = u.killEnemy = u.dayEndless = u.campNormal = u.campHard = u.campInsane = e.statValue;
                u.isMine = false;
                for (const platform::BackendStatistic& s : e.statistics) {
                    if (s.name == "Defeat") u.defeat = s.value;
                    else if (s.name == "Victory") u.victory = s.value;
                    else if (s.name == "Elo") u.elo = s.value;
                }
                u.rank = ++count;
                list.push_back(std::move(u));
            }
            onCompleted.Invoke(list, false);
        },
        [](const platform::BackendError& error) { LogFunctionError("GetLeaderboard", error); });
}

void BackendGM::GetMyRankBattle(std::string_view battleBoard, Callback<int> loadMineRank) {
    if (!_isLogin) {
        Login();
        // Before the login the caller is told -1, meaning no rank.
        loadMineRank.Invoke(-1);
        return;
    }
    platform::Backend::Current().GetLeaderboardAroundPlayer(
        battleBoard, 1,
        [loadMineRank](const std::vector<platform::BackendLeaderboardEntry>& entries) {
            int myRank = -1;
            // Only an entry with a positive score gives a rank; if several do, the last one wins.
            for (const platform::BackendLeaderboardEntry& e : entries)
                if (e.statValue > 0) myRank = e.position;
            // Without such an entry the callback isn't called at all: a score of 0 at position 7
            // leaves myRank at -1. Position 0 is a valid rank and passes.
            if (myRank >= 0) loadMineRank.Invoke(myRank);
        },
        [](const platform::BackendError&) {});
}

void BackendGM::GetRankAroundPlayer(std::string_view board, Callback<int> loadMineRank) {
    // Unlike GetMyRankBattle, this ignores the score and passes on -1 when the answer is empty. If
    // the request fails, the callback is not called.
    platform::Backend::Current().GetLeaderboardAroundPlayer(
        board, 1,
        [loadMineRank](const std::vector<platform::BackendLeaderboardEntry>& entries) {
            int myRank = -1;
            for (const platform::BackendLeaderboardEntry& e : entries) myRank = e.position;
            loadMineRank.Invoke(myRank);
        },
        [](const platform::BackendError&) {});
}

void BackendGM::OnErrorLeaderBoardGet(const platform::BackendError&) {
    // A failure answers the waiting caller with an empty list, just as a missing login does, so it
    // isn't left without a reply.
    BoardCallback pending = std::move(_onCompleted);
    _onCompleted.Reset();
    pending.Invoke(std::vector<UserEntry>{}, false);
}

void BackendGM::OnErrorUpload(const platform::BackendError& error) {
    // The short code goes to the error log, the full report only to the debug log.
    Log::Error(kLog, "an upload failed: %s", error.code.c_str());
    Log::Debug(kLog, "%s", error.report.c_str());
}

void BackendGM::CheckIn() {
    Log::Debug(kLog, "Checking-in with Server...");
    JsonValue args = EmptyArguments();
    args.AddMember("forceGet", "ONE");
    RunFunction(
        "CheckIn", args,
        [](BackendGM&, const std::string& result) {
            std::optional<JsonValue> answer = platform::Json::Parse(result, "CheckIn");
            if (answer && answer->IsObject()) {
                const JsonValue* reset = answer->Find("isReset");
                // The reset has to come before the server's missions are applied; the other way
                // round it could undo the counts just received.
                if (reset && reset->AsInt() == 1) BtMissionConfig::ResetMission();
                Log::Info(kLog, "checked in%s", reset && reset->AsInt() == 1 ? "; the PvP missions restart" : "");
                // The server's own count of the missions replaces what the device holds.
                if (const JsonValue* missions = answer->Find("missions"))
                    BtMissionConfig::ApplyServerMissions(*missions);
            }
            // Set even when the reply can't be read as an object, but not when the call itself
            // fails: then it stays false, as Login left it. The signal comes after the flag so
            // that listeners see the finished state.
            BtMissionConfig::IsCheckDone = true;
            BtMissionConfig::onChanged.Emit();
        },
        [](BackendGM&, const platform::BackendError&) {});
}

// ---- results ----

BackendGM::TextCallback BackendGM::ReloadProfile() {
    // The component is looked up when the answer arrives, not when the result is reported, so a
    // scene change in between is allowed for.
    return [](const std::string& result) {
        if (CoreUser* user = CoreUser::ins.get())
            user->ReLoadInfo(result);
        else
            Log::Warning(kLog, "a battle profile arrived without a profile component; it is not applied");
    };
}

void BackendGM::Win() {
    // One battle makes two reports: the opponent's defeat, whose answer nobody needs, and the
    // player's own victory, whose answer refreshes the profile. Without an enemy id only the
    // second is sent.
    if (!CfBattleData::enemyId.empty()) UpdatePlayerStatistics(CfBattleData::enemyId, CfBattleData::Defeat, nullptr);
    // The win missions are counted by the server; its answer carries the count ("missions").
    UpdatePlayerStatistics(playerId, CfBattleData::Victory, ReloadProfile());
}

void BackendGM::Lose() {
    // The mirror of Win: the opponent is credited with the victory.
    if (!CfBattleData::enemyId.empty()) UpdatePlayerStatistics(CfBattleData::enemyId, CfBattleData::Victory, nullptr);
    UpdatePlayerStatistics(playerId, CfBattleData::Defeat, ReloadProfile());
}

void BackendGM::UpdatePlayerStatistics(std::string_view player, std::string_view state, TextCallback onCompleted) {
    // The player's own id is empty until a login has filled it in, so such a result ends here.
    if (player.empty()) {
        Log::Warning(kLog, "a result without a player id is not reported");
        return;
    }
    JsonValue args = EmptyArguments();
    args.AddMember("PlayFabId", player);
    args.AddMember("State", state);
    RunFunction(
        "UpdatePlayerStatistics", args,
        [onCompleted = std::move(onCompleted)](BackendGM&, const std::string& result) {
            // Win and Lose pass nullptr for the opponent's report, so the callback is tested
            // before it is called.
            if (onCompleted) onCompleted(result);
        },
        [](BackendGM&, const platform::BackendError& error) { LogFunctionError("UpdatePlayerStatistics", error); });
}

void BackendGM::WinWorldBoss() {
    Log::Info(kLog, "indexBoss - %d, _indexRank - %d", CfBattleData::indexBattleBoss, CfBattleData::indexMineRank);
    // A boss win without a login is not kept for later; only its log line above remains.
    if (!_isLogin) {
        Login();
        return;
    }
    JsonValue args = EmptyArguments();
    args.AddMember("playerID", playerId);
    args.AddMember("displayName", displayName);
    args.AddMember("indexBoss", CfBattleData::indexBattleBoss);
    args.AddMember("indexRank", CfBattleData::indexMineRank);
    RunFunction(
        "SetBossData", args, [](BackendGM&, const std::string& result) { Log::Info(kLog, "Done: %s", result.c_str()); },
        [](BackendGM&, const platform::BackendError& error) { LogFunctionError("SetBossData", error); });
}

void BackendGM::PassFloor() { PassFloorStatistics(ReloadProfile()); }
void BackendGM::PassSurvival() { PassSurvivalStatistics(ReloadProfile()); }

void BackendGM::PassFloorStatistics(TextCallback onCompleted) {
    // The arguments are an empty object, so the call doesn't state which floor was passed.
    RunFunction(
        "CompleteFloor", EmptyArguments(),
        [onCompleted = std::move(onCompleted)](BackendGM&, const std::string& result) {
            Log::Info(kLog, "Passs Floor: %s", result.c_str());
            if (onCompleted) onCompleted(result);
        },
        [](BackendGM&, const platform::BackendError& error) { LogFunctionError("CompleteFloor", error); });
}

void BackendGM::PassSurvivalStatistics(TextCallback onCompleted) {
    RunFunction(
        "CompleteSurvival", EmptyArguments(),
        [onCompleted = std::move(onCompleted)](BackendGM&, const std::string& result) {
            Log::Info(kLog, "%s", result.c_str());
            // The callback gets the raw text of the answer; PassSurvival uses it to refresh the
            // profile.
            if (onCompleted) onCompleted(result);
        },
        [](BackendGM&, const platform::BackendError& error) { LogFunctionError("CompleteSurvival", error); });
}

// ---- plumbing ----

void BackendGM::RunFunction(std::string_view name, const JsonValue& arguments,
                            std::function<void(BackendGM&, const std::string&)> onSuccess,
                            std::function<void(BackendGM&, const platform::BackendError&)> onError) {
    // The handlers receive the live object as a parameter, so callers needn't capture `this`,
    // which could dangle by the time the answer comes. Once the object is gone, neither handler
    // runs.
    platform::Ref<BackendGM> self(this);
    platform::Backend::Current().ExecuteFunction(
        name, platform::Json::Dump(arguments),
        [self, onSuccess = std::move(onSuccess)](const std::optional<std::string>& result) {
            // A missing result becomes an empty string, so handlers don't have to deal with the
            // optional.
            if (BackendGM* gm = self.get()) onSuccess(*gm, result.value_or(std::string()));
        },
        [self, onError = std::move(onError)](const platform::BackendError& error) {
            if (BackendGM* gm = self.get()) onError(*gm, error);
        });
}

void BackendGM::LogFunctionError(std::string_view function, const platform::BackendError& error) {
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    Log::Error(kLog, "server function %.*s failed", static_cast<int>(function.size()), function.data());
    Log::Debug(kLog, "%s", error.report.c_str());
}

void BackendGM::ResetForTests() {
    // The base's reset is followed by this class's own leftovers, so that listeners and the random
    // sequence of one test don't carry over into the next.
    Singleton<BackendGM>::ResetForTests();
    loginFailed.Clear();
    g_rand.reset();
}

void RegisterBackendComponents(platform::ComponentRegistry& registry) { registry.Register<BackendGM>("BackendGM"); }
