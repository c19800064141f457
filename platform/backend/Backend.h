#pragma once
// The online game backend: custom-id login, display name, and server functions that take one
// JSON argument object and answer with a JSON result. Answers arrive on the main thread (the
// client posts them to the main-thread queue; they run during a later frame).
//
// A call other than the login made while the client holds no successful login of this run is
// refused: nothing is sent, no callback runs, and "Must be logged in to call this method" is
// written to the error log; the caller simply goes on.
//
// Two implementations: `LocalBackend` (LocalBackend.h), the game's default, a real backend in
// a SQLite database in the data folder; and `EmbeddedBackend` below, a backend that cannot
// be reached (every login fails with a logged reason), kept behind a setting and scripted by
// tests, which read back the calls made.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct BackendError {
    std::string code;     // the service's error code name ("ServiceUnavailable")
    std::string message;  // text for the player
    std::string report;   // the full report, for the debug log
};

struct BackendStatistic {
    std::string name;
    int value = 0;
};

struct BackendProfile {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
};

struct BackendLoginRequest {
    std::string customId;
    bool createAccount = true;
    // Ask in the same request for the profile (display name, avatar) and every statistic.
    bool wantProfile = true;
    bool wantStatistics = true;
};

struct BackendLoginResult {
    std::string playerId;
    bool newlyCreated = false;
    std::optional<BackendProfile> profile;
    std::vector<BackendStatistic> statistics;
};

// One row of a leaderboard read: the entry's player, its place (from 0 at the top), its value of
// the statistic read, and that player's statistics.
struct BackendLeaderboardEntry {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
    int position = 0;
    int statValue = 0;
    std::vector<BackendStatistic> statistics;
};

using BackendData = std::map<std::string, std::string, std::less<>>;

// The wire between a client and the server layer: an operation name ("Login",
// "ExecuteFunction", ...), the server function's name for "ExecuteFunction", and one JSON
// argument object as text. The answer is a JSON result as text, or an error.
struct ServerCall {
    std::string operation;
    std::string name;
    std::string arguments = "{}";
};

struct ServerAnswer {
    std::string result;
    std::optional<BackendError> error;
    bool ok() const { return !error; }
};

// A server function's answer: its JSON result as text (none when the function returned
// nothing), or an error.
struct BackendFunctionAnswer {
    std::optional<std::string> result;
    std::optional<BackendError> error;
};

class Backend {
public:
    using ErrorCallback = std::function<void(const BackendError&)>;

    virtual ~Backend() = default;

    virtual void LoginWithCustomId(const BackendLoginRequest& request,
                                   std::function<void(const BackendLoginResult&)> onSuccess,
                                   ErrorCallback onError) = 0;
    // A successful login happened in this run (the client holds a session).
    virtual bool HasLogin() const = 0;
    virtual void UpdateDisplayName(std::string_view displayName, std::function<void()> onSuccess,
                                   ErrorCallback onError) = 0;
    // `arguments` is the JSON text of the argument object.
    virtual void ExecuteFunction(std::string_view name, std::string_view arguments,
                                 std::function<void(const std::optional<std::string>& result)> onSuccess,
                                 ErrorCallback onError) = 0;

    // ---- typed operations (refused while logged out, like every call but the login) ----
    using DoneCallback = std::function<void()>;
    using BoardCallback = std::function<void(const std::vector<BackendLeaderboardEntry>&)>;
    using DataCallback = std::function<void(const BackendData&)>;

    // Writes the caller's own statistics (only those the server lets a client write).
    void UpdatePlayerStatistics(const std::vector<BackendStatistic>& statistics, DoneCallback onSuccess,
                                ErrorCallback onError);
    // Rows from `startPosition` (counted from 0), at most `maxCount`, highest value first.
    void GetLeaderboard(std::string_view statistic, int startPosition, int maxCount, BoardCallback onSuccess,
                        ErrorCallback onError);
    // At most `maxCount` rows around the caller (the caller's own row when maxCount is 1); no
    // rows when the caller has no value of the statistic.
    void GetLeaderboardAroundPlayer(std::string_view statistic, int maxCount, BoardCallback onSuccess,
                                    ErrorCallback onError);
    void UpdateAvatarUrl(std::string_view url, DoneCallback onSuccess, ErrorCallback onError);
    // A player's per-player data; the caller's own when no id is given.
    void GetUserData(std::optional<std::string> playerId, DataCallback onSuccess, ErrorCallback onError);
    void UpdateUserData(const BackendData& data, DoneCallback onSuccess, ErrorCallback onError);
    // The title data of the keys named (every key when none is named).
    void GetTitleData(const std::vector<std::string>& keys, DataCallback onSuccess, ErrorCallback onError);

    static Backend& Current();
    // The caller keeps ownership; null restores the embedded one.
    static void Install(Backend* backend);

    static constexpr const char* kNotLoggedIn = "Must be logged in to call this method";

protected:
    using AnswerCallback = std::function<void(const ServerAnswer&)>;
    // Sends one call of the typed operations; the answer arrives on the main thread during a
    // later frame (never inside this call).
    virtual void Send(const ServerCall& call, AnswerCallback onAnswer) = 0;

private:
    // The refusal of a call made while logged out (logged); true when the call may go on.
    bool MayCall(std::string_view operation) const;
};

class EmbeddedBackend final : public Backend {
public:
    struct Call {
        std::string operation;  // "Login", "UpdateDisplayName", "ExecuteFunction"
        std::string name;       // custom id, display name or function name
        std::string arguments;  // the function's argument text
    };
    using FunctionHandler = std::function<BackendFunctionAnswer(const std::string& arguments)>;

    EmbeddedBackend();

    void LoginWithCustomId(const BackendLoginRequest& request, std::function<void(const BackendLoginResult&)> onSuccess,
                           ErrorCallback onError) override;
    bool HasLogin() const override { return hasLogin_; }
    void UpdateDisplayName(std::string_view displayName, std::function<void()> onSuccess,
                           ErrorCallback onError) override;
    void ExecuteFunction(std::string_view name, std::string_view arguments,
                         std::function<void(const std::optional<std::string>& result)> onSuccess,
                         ErrorCallback onError) override;

    // ---- scripting (tests) ----
    // How the next logins answer (until scripted again).
    void ScriptLogin(BackendLoginResult result);
    void ScriptLoginError(BackendError error);
    // The answer of a server function; unscripted functions answer with an error.
    void ScriptFunction(std::string name, FunctionHandler handler);
    void ScriptFunctionResult(std::string name, std::string resultJson);
    void ScriptFunctionError(std::string name, BackendError error);
    void ScriptDisplayNameError(std::optional<BackendError> error) { displayNameError_ = std::move(error); }
    // The answer of a typed operation ("GetLeaderboard", "GetUserData", ...) as the server
    // layer writes it (docs/backend.md); unscripted operations answer with an error.
    void ScriptOperation(std::string operation, FunctionHandler handler);
    // While held, answers wait in order until ReleaseAnswers posts them.
    void HoldAnswers(bool hold) { hold_ = hold; }
    void ReleaseAnswers();

    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call> CallsOf(std::string_view function) const;
    void ClearCalls() { calls_.clear(); }

protected:
    void Send(const ServerCall& call, AnswerCallback onAnswer) override;

private:
    void Deliver(std::function<void()> answer);

    std::optional<BackendLoginResult> login_;
    std::map<std::string, FunctionHandler, std::less<>> operations_;
    BackendError loginError_;
    std::map<std::string, FunctionHandler, std::less<>> functions_;
    std::optional<BackendError> displayNameError_;
    bool hasLogin_ = false;
    bool hold_ = false;
    std::vector<std::function<void()>> held_;
    std::vector<Call> calls_;
};

}  // namespace platform
