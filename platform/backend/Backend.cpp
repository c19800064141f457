#include "platform/backend/Backend.h"

#include <atomic>

#include "platform/dispatch/Dispatch.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
std::atomic<Backend*> g_backend{nullptr};
}

Backend& Backend::Current() {
    if (Backend* b = g_backend.load()) return *b;
    static EmbeddedBackend embedded;
    return embedded;
}

void Backend::Install(Backend* backend) { g_backend.store(backend); }

EmbeddedBackend::EmbeddedBackend()
    : loginError_{"ServiceUnavailable", "The game server cannot be reached.",
                  "ServiceUnavailable: no online game backend is configured for this build"} {}

void EmbeddedBackend::LoginWithCustomId(const BackendLoginRequest& request,
                                        std::function<void(const BackendLoginResult&)> onSuccess,
                                        ErrorCallback onError) {
    // The custom id is derived from the device id: it is recorded for tests, never logged.
    calls_.push_back({"Login", request.customId, ""});
    if (login_) {
        BackendLoginResult result = *login_;
        if (!request.wantProfile) result.profile.reset();
        if (!request.wantStatistics) result.statistics.clear();
        Deliver([this, result, onSuccess = std::move(onSuccess)] {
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
    calls_.push_back({"UpdateDisplayName", std::string(displayName), ""});
    if (displayNameError_) {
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
        answer = it->second(std::string(arguments));
    } else {
        answer.error = BackendError{"CloudScriptNotFound", "Function not found",
                                    "CloudScriptNotFound: no function named " + std::string(name)};
    }
    Deliver([answer = std::move(answer), onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        if (answer.error) {
            if (onError) onError(*answer.error);
        } else if (onSuccess) {
            onSuccess(answer.result);
        }
    });
}

void EmbeddedBackend::ScriptLogin(BackendLoginResult result) { login_ = std::move(result); }

void EmbeddedBackend::ScriptLoginError(BackendError error) {
    login_.reset();
    loginError_ = std::move(error);
}

void EmbeddedBackend::ScriptFunction(std::string name, FunctionHandler handler) {
    functions_[std::move(name)] = std::move(handler);
}

void EmbeddedBackend::ScriptFunctionResult(std::string name, std::string resultJson) {
    ScriptFunction(std::move(name), [resultJson](const std::string&) { return BackendFunctionAnswer{resultJson, {}}; });
}

void EmbeddedBackend::ScriptFunctionError(std::string name, BackendError error) {
    ScriptFunction(std::move(name), [error](const std::string&) { return BackendFunctionAnswer{{}, error}; });
}

void EmbeddedBackend::ReleaseAnswers() {
    std::vector<std::function<void()>> held;
    held.swap(held_);
    for (auto& answer : held) PostToMainThread(std::move(answer));
}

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
    PostToMainThread(std::move(answer));
}

}  // namespace platform
