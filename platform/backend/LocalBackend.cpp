/*
 * Answers backend calls from an in-process server while keeping the manner of a remote one: the
 * caller gets its answer through a callback on the main-thread queue. The public calls encode
 * their arguments and go through Send, which looks for a scripted fault, asks the server unless
 * the fault fails the call, and then posts or holds the answer. The login's answer writes the
 * session string, so a call that needs a login is refused until that answer has been delivered,
 * not merely sent.
 */
#include "platform/backend/LocalBackend.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/App.h"
#include "platform/backend/detail/Wire.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/log/Log.h"
#include "platform/time/WallClock.h"

namespace platform {

namespace {

constexpr const char* kLog = "backend";

std::int64_t WallSeconds() { return static_cast<std::int64_t>(WallClock::Current().UtcSeconds()); }

// Runs `answer` after `frames` more frames: each pass through the main-thread queue is one frame.
void PostAfter(std::function<void()> answer, int frames) {
    // A count of zero still posts once. With frames = 2 the queue is passed three times: two
    // wrappers that count down, then the answer itself.
    if (frames <= 0) {
        PostToMainThread(std::move(answer));
        return;
    }
    // mutable lets the wrapper move the captured callback onward instead of copying it at each
    // pass.
    PostToMainThread([answer = std::move(answer), frames]() mutable { PostAfter(std::move(answer), frames - 1); });
}

}  // namespace

std::string LocalBackend::DefaultDatabasePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / "backend.db").string();
}

bool LocalBackend::SettingWantsUnreachable() {
    std::ifstream in(std::filesystem::path(Application::dataPath()) / "Config" / "backend.json");
    // A missing file simply means the local backend, so nothing is logged.
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    // Exceptions are off for this parse; malformed text comes back as a discarded value, which the
    // next test catches.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning(kLog, "Config/backend.json is not a JSON object; the local backend is used");
        return false;
    }
    auto it = doc.find("backend");
    return it != doc.end() && it->is_string() && *it == "unreachable";
}

LocalBackend::LocalBackend(const std::string& databasePath)
    : LocalBackend(LocalServer::ShippedConfig(databasePath, WallSeconds)) {}

LocalBackend::LocalBackend(LocalServer::Config config) : server_(std::make_unique<LocalServer>(std::move(config))) {}

void LocalBackend::LoginWithCustomId(const BackendLoginRequest& request,
                                     std::function<void(const BackendLoginResult&)> onSuccess, ErrorCallback onError) {
    // The callback captures the shared session and copies of the request's flags, not this or the
    // request, because either may be gone when the answer runs.
    Send({"Login", "", backend_detail::EncodeLogin(request)},
         [session = session_, wantProfile = request.wantProfile, wantStatistics = request.wantStatistics,
          onSuccess = std::move(onSuccess), onError = std::move(onError)](const ServerAnswer& answer) {
             BackendLoginResult result;
             // A server error is passed on as it is. An answer that does not decode has no error
             // of its own, so value_or supplies InvalidResponse. Either way the session keeps its
             // former value.
             if (answer.error || !backend_detail::DecodeLogin(answer.result, result)) {
                 BackendError error = answer.error.value_or(
                     BackendError{"InvalidResponse", "The server's answer could not be read.",
                                  "InvalidResponse: malformed login answer"});
                 if (onError) onError(error);
                 return;
             }
             if (!wantProfile) result.profile.reset();
             if (!wantStatistics) result.statistics.clear();
             *session = result.playerId;
             // The session is already set at this point, so onSuccess can start calls that need a
             // login.
             if (onSuccess) onSuccess(result);
         });
}

void LocalBackend::UpdateDisplayName(std::string_view displayName, std::function<void()> onSuccess,
                                     ErrorCallback onError) {
    // Without a login neither callback runs; the log line is the sole sign of the refusal.
    if (!HasLogin()) {
        Log::Error(kLog, "UpdateUserTitleDisplayName: %s", kNotLoggedIn);
        return;
    }
    Send({"UpdateDisplayName", "", backend_detail::EncodeText("DisplayName", displayName)},
         [onSuccess = std::move(onSuccess), onError = std::move(onError)](const ServerAnswer& answer) {
             if (answer.error) {
                 if (onError) onError(*answer.error);
             } else if (onSuccess) {
                 onSuccess();
             }
         });
}

void LocalBackend::ExecuteFunction(std::string_view name, std::string_view arguments,
                                   std::function<void(const std::optional<std::string>& result)> onSuccess,
                                   ErrorCallback onError) {
    if (!HasLogin()) {
        Log::Error(kLog, "ExecuteFunction %.*s: %s", static_cast<int>(name.size()), name.data(), kNotLoggedIn);
        return;
    }
    // Empty arguments are sent as an empty JSON object.
    Send({"ExecuteFunction", std::string(name), arguments.empty() ? std::string("{}") : std::string(arguments)},
         [onSuccess = std::move(onSuccess), onError = std::move(onError)](const ServerAnswer& answer) {
             if (answer.error) {
                 if (onError) onError(*answer.error);
             } else if (onSuccess) {
                 onSuccess(answer.result);
             }
         });
}

std::optional<LocalBackend::Fault> LocalBackend::TakeFault(const ServerCall& call) {
    // A server function is looked up by its own name, so its fault is scripted under that name and
    // not under "ExecuteFunction".
    auto it = faults_.find(call.operation == "ExecuteFunction" ? call.name : call.operation);
    if (it == faults_.end()) return std::nullopt;
    // Copied before the countdown, because the last use erases the entry. With times = 2 the first
    // call leaves 1 and the second removes it.
    Fault fault = it->second;
    if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
    return fault;
}

void LocalBackend::Send(const ServerCall& call, AnswerCallback onAnswer) {
    // Taken once per call, so a counted fault is used up even when the answer is then held.
    std::optional<Fault> fault = TakeFault(call);
    ServerAnswer answer;
    if (fault && fault->fail) {
        answer.error = fault->fail;
    } else {
        // The server runs now, inside the call; only the answer waits for a later frame.
        answer = server_->Handle(call.operation == "Login" ? std::string_view() : std::string_view(*session_), call);
    }
    auto deliver = [answer = std::move(answer), onAnswer = std::move(onAnswer)] {
        if (onAnswer) onAnswer(answer);
    };
    // Holding wins over delayFrames, which is then ignored.
    if (fault && fault->hold) {
        held_.push_back(std::move(deliver));
        return;
    }
    Deliver(std::move(deliver), fault ? fault->delayFrames : 0);
}

void LocalBackend::Deliver(std::function<void()> answer, int delayFrames) { PostAfter(std::move(answer), delayFrames); }

void LocalBackend::ScriptFault(std::string key, Fault fault) { faults_[std::move(key)] = std::move(fault); }

void LocalBackend::ReleaseHeld() {
    // The list is emptied before posting, so an answer held from now on joins a fresh list.
    std::vector<std::function<void()>> held;
    held.swap(held_);
    for (auto& answer : held) PostToMainThread(std::move(answer));
}

void LocalBackend::ReleaseHeld(const std::vector<std::size_t>& order) {
    std::vector<bool> released(held_.size(), false);
    for (std::size_t i : order) {
        // Indexes out of range and repeats are skipped: with three held answers, the order {2, 0,
        // 2} posts the third, then the first.
        if (i >= held_.size() || released[i]) continue;
        released[i] = true;
        PostToMainThread(std::move(held_[i]));
    }
    // The remaining answers close up in their old order, so indexes used in a later release count
    // from the shortened list.
    std::vector<std::function<void()>> rest;
    for (std::size_t i = 0; i < held_.size(); ++i)
        if (!released[i]) rest.push_back(std::move(held_[i]));
    held_.swap(rest);
}

}  // namespace platform
