#pragma once
// The online game backend: custom-id login, display name, and server functions that take one
// JSON argument object and answer with a JSON result. Answers arrive on the main thread (the
// client posts them to the main-thread queue; they run during a later frame).
//
// A call other than the login made while the client holds no successful login of this run is
// refused: nothing is sent, no callback runs, and "Must be logged in to call this method" is
// written to the error log; the caller simply goes on.
//
// The embedded backend (the game's default) is a backend that cannot be reached: every login
// fails with a logged reason, so the player stays logged out. Tests script logins and the
// answers of server functions on the same class and read back the calls made.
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

    static Backend& Current();
    // The caller keeps ownership; null restores the embedded one.
    static void Install(Backend* backend);

    static constexpr const char* kNotLoggedIn = "Must be logged in to call this method";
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
    // While held, answers wait in order until ReleaseAnswers posts them.
    void HoldAnswers(bool hold) { hold_ = hold; }
    void ReleaseAnswers();

    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call> CallsOf(std::string_view function) const;
    void ClearCalls() { calls_.clear(); }

private:
    void Deliver(std::function<void()> answer);

    std::optional<BackendLoginResult> login_;
    BackendError loginError_;
    std::map<std::string, FunctionHandler, std::less<>> functions_;
    std::optional<BackendError> displayNameError_;
    bool hasLogin_ = false;
    bool hold_ = false;
    std::vector<std::function<void()>> held_;
    std::vector<Call> calls_;
};

}  // namespace platform
