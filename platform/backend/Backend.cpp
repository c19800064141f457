/*
 * Chooses the backend that callers talk to, turns typed calls into wire calls, and implements a
 * backend in memory whose answers are scripted. A typed call first checks for a login, then
 * encodes its arguments and hands them to the virtual Send; the answer comes back through a
 * wrapper that decodes it and picks the success or the error callback. The embedded backend
 * records each call it accepts, works out the answer at once from its scripts, and passes it to
 * Deliver, which posts it to the main thread or holds it back. Its login state changes only when a
 * successful login answer runs, so other calls must wait for that answer.
 */
#include "platform/backend/Backend.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/app/App.h"
#include "platform/backend/LocalBackend.h"
#include "platform/backend/detail/Wire.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

// Not owned: whoever installs a backend must keep it alive while it is in use and install another,
// or null, before destroying it.
std::atomic<Backend*> g_backend{nullptr};

// The game's own backend: the local one in the data folder, or the unreachable embedded one
// when the setting asks for it. Made at first use, and made again when the data folder changed.
Backend& DefaultBackend() {
    static std::mutex mutex;
    static std::unique_ptr<Backend> backend;
    static std::string madeFor;
    std::lock_guard lock(mutex);
    const std::string& folder = Application::persistentDataPath();
    // Making a new backend destroys the one before it, so a reference from Current must not be
    // kept across a change of the data folder.
    if (!backend || madeFor != folder) {
        madeFor = folder;
        // Read only while a backend is being made; changing the setting later has no effect until
        // the data folder changes too.
        if (LocalBackend::SettingWantsUnreachable()) {
            Log::Info("backend", "the online backend is switched off by the setting; logins will fail");
            backend = std::make_unique<EmbeddedBackend>();
        } else {
            backend = std::make_unique<LocalBackend>(LocalBackend::DefaultDatabasePath());
        }
    }
    return *backend;
}

}  // namespace

Backend& Backend::Current() {
    // Loaded once, so the pointer tested is the one returned even when Install runs in between.
    if (Backend* b = g_backend.load()) return *b;
    return DefaultBackend();
}

// The typed operations call this before they encode anything. On false they simply return, so a
// caller that waits for one of its callbacks would wait for ever.
bool Backend::MayCall(std::string_view operation) const {
    if (HasLogin()) return true;
    Log::Error("backend", "%.*s: %s", static_cast<int>(operation.size()), operation.data(), kNotLoggedIn);
    return false;
}

namespace {

// Turns a done-answer into the two callbacks.
template <typename OnOk>
std::function<void(const ServerAnswer&)> Answer(OnOk onOk, Backend::ErrorCallback onError) {
    // The lambda owns both callbacks, since the answer arrives after the calling method has
    // returned. An error wins over any result text. onOk is called without a test because the
    // callers here pass a lambda, which does its own test of the user's callback.
    return [onOk = std::move(onOk), onError = std::move(onError)](const ServerAnswer& answer) {
        if (answer.error) {
            if (onError) onError(*answer.error);
            return;
        }
        onOk(answer.result);
    };
}

// Used when the server reported success but its result does not decode. The caller gets it through
// onError like a server error, and the report names the operation.
BackendError Malformed(std::string_view operation) {
    return BackendError{"InvalidResponse", "The server's answer could not be read.",
                        "InvalidResponse: malformed answer of " + std::string(operation)};
}

}  // namespace

// The result text is ignored: an answer without an error counts as done. onError has a single user
// here and can be moved; the reading calls below copy it, because a failed decode needs it as
// well.
void Backend::UpdatePlayerStatistics(const std::vector<BackendStatistic>& statistics, DoneCallback onSuccess,
                                     ErrorCallback onError) {
    if (!MayCall("UpdatePlayerStatistics")) return;
    Send({"UpdatePlayerStatistics", "", backend_detail::EncodeStatistics(statistics)},
         Answer([onSuccess](const std::string&) { if (onSuccess) onSuccess(); }, std::move(onError)));
}

void Backend::GetLeaderboard(std::string_view statistic, int startPosition, int maxCount, BoardCallback onSuccess,
                             ErrorCallback onError) {
    if (!MayCall("GetLeaderboard")) return;
    Send({"GetLeaderboard", "", backend_detail::EncodeBoardRequest(statistic, startPosition, maxCount)},
         Answer(
             [onSuccess, onError](const std::string& result) {
                 // Decoded even when there is no success callback, so that a malformed answer
                 // still reaches onError.
                 std::vector<BackendLeaderboardEntry> rows;
                 if (!backend_detail::DecodeBoard(result, rows)) {
                     if (onError) onError(Malformed("GetLeaderboard"));
                 } else if (onSuccess) {
                     onSuccess(rows);
                 }
             },
             onError));
}

void Backend::GetLeaderboardAroundPlayer(std::string_view statistic, int maxCount, BoardCallback onSuccess,
                                         ErrorCallback onError) {
    if (!MayCall("GetLeaderboardAroundPlayer")) return;
    Send({"GetLeaderboardAroundPlayer", "", backend_detail::EncodeAroundRequest(statistic, maxCount)},
         Answer(
             [onSuccess, onError](const std::string& result) {
                 std::vector<BackendLeaderboardEntry> rows;
                 // The same decoder as for GetLeaderboard, so both operations must answer with
                 // rows of the same form.
                 if (!backend_detail::DecodeBoard(result, rows)) {
                     if (onError) onError(Malformed("GetLeaderboardAroundPlayer"));
                 } else if (onSuccess) {
                     onSuccess(rows);
                 }
             },
             onError));
}

void Backend::UpdateAvatarUrl(std::string_view url, DoneCallback onSuccess, ErrorCallback onError) {
    if (!MayCall("UpdateAvatarUrl")) return;
    Send({"UpdateAvatarUrl", "", backend_detail::EncodeText("ImageUrl", url)},
         Answer([onSuccess](const std::string&) { if (onSuccess) onSuccess(); }, std::move(onError)));
}

void Backend::GetUserData(std::optional<std::string> playerId, DataCallback onSuccess, ErrorCallback onError) {
    if (!MayCall("GetUserData")) return;
    // An absent player id is passed on as absent, leaving the encoder to express "the caller's own
    // data".
    Send({"GetUserData", "", backend_detail::EncodeUserDataRequest(playerId)},
         Answer(
             [onSuccess, onError](const std::string& result) {
                 BackendData data;
                 if (!backend_detail::DecodeData(result, data)) {
                     if (onError) onError(Malformed("GetUserData"));
                 } else if (onSuccess) {
                     onSuccess(data);
                 }
             },
             onError));
}

void Backend::UpdateUserData(const BackendData& data, DoneCallback onSuccess, ErrorCallback onError) {
    if (!MayCall("UpdateUserData")) return;
    Send({"UpdateUserData", "", backend_detail::EncodeData(data)},
         Answer([onSuccess](const std::string&) { if (onSuccess) onSuccess(); }, std::move(onError)));
}

void Backend::GetTitleData(const std::vector<std::string>& keys, DataCallback onSuccess, ErrorCallback onError) {
    if (!MayCall("GetTitleData")) return;
    Send({"GetTitleData", "", backend_detail::EncodeKeys(keys)},
         Answer(
             [onSuccess, onError](const std::string& result) {
                 BackendData data;
                 if (!backend_detail::DecodeData(result, data)) {
                     if (onError) onError(Malformed("GetTitleData"));
                 } else if (onSuccess) {
                     onSuccess(data);
                 }
             },
             onError));
}

// With null, Current goes back to DefaultBackend, which gives the local backend unless the setting
// asks for the embedded one.
void Backend::Install(Backend* backend) { g_backend.store(backend); }

// This error answers every login until one is scripted, and also every typed operation that has no
// script.
EmbeddedBackend::EmbeddedBackend()
    : loginError_{"ServiceUnavailable", "The game server cannot be reached.",
                  "ServiceUnavailable: no online game backend is configured for this build"} {}

void EmbeddedBackend::LoginWithCustomId(const BackendLoginRequest& request,
                                        std::function<void(const BackendLoginResult&)> onSuccess,
                                        ErrorCallback onError) {
    // The custom id is derived from the device id: it is recorded for tests, never logged.
    calls_.push_back({"Login", request.customId, ""});
    if (login_) {
        // A copy, so that parts the request did not ask for can be removed while the scripted
        // result stays whole for the next login.
        BackendLoginResult result = *login_;
        if (!request.wantProfile) result.profile.reset();
        if (!request.wantStatistics) result.statistics.clear();
        Deliver([this, result, onSuccess = std::move(onSuccess)] {
            // Set before the callback so that onSuccess can make further calls at once. A call
            // made after the login request but before this runs is still refused. Nothing sets the
            // flag back, so a later failed login leaves the session in place.
            hasLogin_ = true;
            if (onSuccess) onSuccess(result);
        });
        return;
    }
    Log::Debug("backend", "login refused: %s", loginError_.report.c_str());
    Deliver([error = loginError_, onError = std::move(onError)] {
        if (onError) onError(error);
    });
}

void EmbeddedBackend::UpdateDisplayName(std::string_view displayName, std::function<void()> onSuccess,
                                        ErrorCallback onError) {
    if (!hasLogin_) {
        Log::Error("backend", "UpdateUserTitleDisplayName: %s", kNotLoggedIn);
        return;
    }
    // Recorded only after the login check, so refused calls do not show up in Calls().
    calls_.push_back({"UpdateDisplayName", std::string(displayName), ""});
    if (displayNameError_) {
        // Copies the error, which therefore answers later name changes too until it is scripted
        // again.
        Deliver([error = *displayNameError_, onError = std::move(onError)] {
            if (onError) onError(error);
        });
    } else {
        Deliver([onSuccess = std::move(onSuccess)] {
            if (onSuccess) onSuccess();
        });
    }
}

void EmbeddedBackend::ExecuteFunction(std::string_view name, std::string_view arguments,
                                      std::function<void(const std::optional<std::string>& result)> onSuccess,
                                      ErrorCallback onError) {
    if (!hasLogin_) {
        Log::Error("backend", "ExecuteFunction %.*s: %s", static_cast<int>(name.size()), name.data(), kNotLoggedIn);
        return;
    }
    calls_.push_back({"ExecuteFunction", std::string(name), std::string(arguments)});
    auto it = functions_.find(name);
    BackendFunctionAnswer answer;
    if (it != functions_.end()) {
        // The handler runs inside this call; only its answer waits for the main thread.
        answer = it->second(std::string(arguments));
    } else {
        answer.error = BackendError{"CloudScriptNotFound", "Function not found",
                                    "CloudScriptNotFound: no function named " + std::string(name)};
    }
    Deliver([answer = std::move(answer), onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        // A handler that fills in both error and result is treated as failed. A result of nullopt
        // is a success whose function returned nothing.
        if (answer.error) {
            if (onError) onError(*answer.error);
        } else if (onSuccess) {
            onSuccess(answer.result);
        }
    });
}

// Does not check the login itself; the typed operations have done so through MayCall before they
// get here.
void EmbeddedBackend::Send(const ServerCall& call, AnswerCallback onAnswer) {
    calls_.push_back({call.operation, call.name, call.arguments});
    ServerAnswer answer;
    auto it = operations_.find(call.operation);
    if (it != operations_.end()) {
        BackendFunctionAnswer scripted = it->second(call.arguments);
        // A script without a result answers with an empty JSON object, so the decoders have JSON
        // text to read.
        answer.result = scripted.result.value_or("{}");
        answer.error = scripted.error;
    } else {
        // Shares the login's error, so ScriptLoginError also changes how unscripted operations
        // fail.
        answer.error = loginError_;
    }
    Deliver([answer = std::move(answer), onAnswer = std::move(onAnswer)] {
        if (onAnswer) onAnswer(answer);
    });
}

void EmbeddedBackend::ScriptOperation(std::string operation, FunctionHandler handler) {
    operations_[std::move(operation)] = std::move(handler);
}

// Takes precedence over loginError_, which is kept for unscripted operations.
void EmbeddedBackend::ScriptLogin(BackendLoginResult result) { login_ = std::move(result); }

void EmbeddedBackend::ScriptLoginError(BackendError error) {
    // Without this reset an earlier scripted login would still be found first and logins would go
    // on succeeding.
    login_.reset();
    loginError_ = std::move(error);
}

void EmbeddedBackend::ScriptFunction(std::string name, FunctionHandler handler) {
    functions_[std::move(name)] = std::move(handler);
}

void EmbeddedBackend::ScriptFunctionResult(std::string name, std::string resultJson) {
    // The text is captured by value and returned for every call, whatever the arguments.
    ScriptFunction(std::move(name), [resultJson](const std::string&) { return BackendFunctionAnswer{resultJson, {}}; });
}

void EmbeddedBackend::ScriptFunctionError(std::string name, BackendError error) {
    ScriptFunction(std::move(name), [error](const std::string&) { return BackendFunctionAnswer{{}, error}; });
}

// Leaves hold_ as it is: answers that come later are held again until HoldAnswers(false).
// Switching the hold off does not post the waiting ones by itself, and newer answers would then
// overtake them until this is called.
void EmbeddedBackend::ReleaseAnswers() {
    std::vector<std::function<void()>> held;
    // Empties the member first, so the loop walks a list that nothing else can add to.
    held.swap(held_);
    for (auto& answer : held) PostToMainThread(std::move(answer));
}

// Finds server functions only; logins, name changes and typed operations have to be looked up in
// Calls(). The result is a copy and survives ClearCalls.
std::vector<EmbeddedBackend::Call> EmbeddedBackend::CallsOf(std::string_view function) const {
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.operation == "ExecuteFunction" && c.name == function) out.push_back(c);
    return out;
}

void EmbeddedBackend::Deliver(std::function<void()> answer) {
    if (hold_) {
        held_.push_back(std::move(answer));
        return;
    }
    // Posted even when the answer is already known, so callbacks do not run inside the call that
    // asked for them.
    PostToMainThread(std::move(answer));
}

}  // namespace platform
