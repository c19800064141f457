#pragma once
// BackendGM: the game's one client of the online game backend. It logs the player in with a
// custom id made from the device id, keeps the logged-in flag that features test before they
// touch the backend, the player's backend id and display name, gives a nameless account a
// generated name, and reports the results of the online battles through server functions.
//
// Every operation returns at once; answers arrive on the main thread during a later frame.
// Operations that make no login test of their own are refused by the service client while it
// holds no login of this run (nothing sent, no callback, the refusal logged).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DelegateExtensions.h"
#include "core/Singleton.h"
#include "platform/event/Event.h"
#include "services/UserEntry.h"

namespace platform {
class ComponentRegistry;
struct BackendError;
struct BackendLeaderboardEntry;
struct BackendLoginResult;
class JsonValue;
}  // namespace platform

class BackendGM : public Singleton<BackendGM> {
public:
    using TextCallback = std::function<void(const std::string& result)>;
    using BoardCallback = Callback<const std::vector<UserEntry>&, bool>;

    static constexpr std::string_view cfFakeName = "cfFakeName";
    static constexpr std::string_view kCustomIdSuffix = "_cf_user";

    // Suffix of the custom id used only inside the editor.
    std::string fakeID;
    std::string playerId;
    std::string displayName;
    // Called with true after every successful login.
    Callback<bool> onLoggedIn;
    // Raised when a login fails, so a screen waiting for it can offer the retry again.
    static inline platform::Event<> loginFailed;
    // The login popup's answer: (true, display name) once after a success; (false, the
    // service's message) after each failure, kept for the next try. Bound for the popup, so it
    // is dropped once the popup is gone.
    Callback<bool, const std::string&> _callBackLogin;
    // The one pending leaderboard-list callback.
    BoardCallback _onCompleted;
    // Counts the classic board reads: an answer is delivered only to the read it belongs to, so
    // a late answer of an earlier read never lands in a later caller's callback.
    int _boardRequest = 0;
    bool _isLogin = false;

    void VisitFields(platform::FieldVisitor& v) override;

    // Starts a login: clears the flag and the PvP-mission check, then asks the backend with the
    // custom id for the player profile and statistics.
    void Login();
    bool IsLogin() const { return _isLogin; }
    // The generated display name, made on first need.
    static std::string GetFakeName();
    static std::string FakeName();
    static void SetFakeName(std::string_view value);
    // Uploads a display name; only while logged in, and only a name the entry rule accepts
    // (ProfileName); another is refused with a log line.
    void SubmitName(std::string_view name);
    // Uploads the avatar choice as the avatar URL text (no login test: refused while logged out).
    void SubmitAvatar(std::string_view avatarID);
    // The server check-in after each login ("CheckIn"); its answer may restart the PvP missions.
    void CheckIn();

    // PvP result: both players' states through "UpdatePlayerStatistics"; only the player's own
    // answer is applied (CoreUser::ReLoadInfo), with the server's count of the PvP missions.
    void Win();
    void Lose();
    // An empty player id is refused here (logged, nothing sent): a backend that read "no id" as
    // the caller would credit the wrong player.
    void UpdatePlayerStatistics(std::string_view player, std::string_view state, TextCallback onCompleted);
    // A won world-boss fight: "SetBossData" (logged out: a login instead).
    void WinWorldBoss();
    // Shadow-tower floor and survival level passed: "CompleteFloor" / "CompleteSurvival".
    void PassFloor();
    void PassSurvival();
    void PassFloorStatistics(TextCallback onCompleted);
    void PassSurvivalStatistics(TextCallback onCompleted);

    // Runs a server function with a JSON argument object (calling convention of every server
    // function); the answer's result text (empty when it has none) goes to `onSuccess`, an
    // error to `onError`. Answers for a destroyed client are dropped.
    void RunFunction(std::string_view name, const platform::JsonValue& arguments,
                     std::function<void(BackendGM&, const std::string&)> onSuccess,
                     std::function<void(BackendGM&, const platform::BackendError&)> onError);

    // ---- statistics and boards ----
    // The classic statistics and the three advert counters (logged out: a login instead).
    void SendLeaderboard(int enemyDead, int gem, int dayEndless, int campNormal, int campHard, int campInsane);
    // The top of a classic board (CfData::maxRank rows) to the one pending board callback.
    void GetLeaderboard(std::string_view board, BoardCallback onCompleted);
    void RemoveActionGetLeaderboard() {
        _onCompleted.Reset();
        ++_boardRequest;
    }
    // The top of a league board: rows with a value above 0, numbered from 1, to this call's own
    // callback.
    void GetBattleLeaderboard(std::string_view battleBoard, BoardCallback onCompleted);
    // The player's place on a league board (from 0), only when ranked.
    void GetMyRankBattle(std::string_view battleBoard, Callback<int> loadMineRank);
    // The player's place on a classic board (from 0), or -1.
    void GetRankAroundPlayer(std::string_view board, Callback<int> loadMineRank);

    // The classic board's answer: one row per entry, every score field the entry's value.
    void OnLeaderBoardGet(const std::vector<platform::BackendLeaderboardEntry>& entries);
    // The board read's error answer: the pending board read receives an empty list.
    void OnErrorLeaderBoardGet(const platform::BackendError& error);
    // The error answer of an upload (name, avatar, statistics): logged; a board read pending
    // meanwhile keeps waiting for its own answer.
    void OnErrorUpload(const platform::BackendError& error);

    static void ResetForTests();

protected:
    void Start() override;

private:
    void OnLoginSuccess(const platform::BackendLoginResult& result);
    void OnLoginError(const platform::BackendError& error);
    // The fixed error line, then the service's report at debug level.
    static void LogFunctionError(std::string_view function, const platform::BackendError& error);
    static TextCallback ReloadProfile();
};

void RegisterBackendComponents(platform::ComponentRegistry& registry);
