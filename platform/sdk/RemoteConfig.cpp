/*
 * Serves configuration values in two stages: a fetch fills `fetched_` from scripted values or the
 * local JSON file, and Activate copies that into `active_`, which Keys and GetValue read. A
 * fetched value is therefore invisible until it is activated. Callbacks are posted to the SDK
 * thread after the mutex is released, so they can call back into the service. RemoteValue turns
 * the stored text into numbers and flags on demand.
 */
#include "platform/sdk/RemoteConfig.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app/App.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/sdk/detail/SdkThread.h"
#include "platform/time/WallClock.h"

namespace platform {

namespace {

std::atomic<RemoteConfigService*> g_remote{nullptr};

// Returns a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The server's values from <data folder>/remote_config.json; nullopt when there is no file or
// it is not a JSON object. Strings keep their text; other values become their JSON text.
std::optional<std::map<std::string, std::string>> ReadServerFile() {
    std::filesystem::path path = std::filesystem::path(Application::persistentDataPath()) / "remote_config.json";
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    std::optional<JsonValue> doc = Json::Parse(text.str(), path.string());
    if (!doc || !doc->IsObject()) return std::nullopt;
    // Keeping one text form lets the typed getters treat both spellings alike: a JSON true and the
    // string "true" both read as true through AsBool.
    std::map<std::string, std::string> values;
    for (const JsonMember& m : doc->Members())
        values[m.name] = m.value.IsString() ? m.value.StringRef() : Json::Dump(m.value);
    return values;
}

}  // namespace

std::optional<double> RemoteValue::AsDouble() const {
    std::string_view t = Trim(text);
    if (t.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "12px"; a number out of range is reported through `ec`.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> RemoteValue::AsLong() const {
    std::string_view t = Trim(text);
    // from_chars accepts a leading minus but no plus, so "+7" needs this step to give 7. A lone
    // "+" becomes empty and gives nullopt.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

std::optional<bool> RemoteValue::AsBool() const {
    std::string t(Trim(text));
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    return std::nullopt;
}

RemoteConfigService& RemoteConfigService::Current() {
    if (RemoteConfigService* s = g_remote.load()) return *s;
    static EmbeddedRemoteConfig embedded;
    return embedded;
}

void RemoteConfigService::Install(RemoteConfigService* service) { g_remote.store(service); }

EmbeddedRemoteConfig::EmbeddedRemoteConfig() : thread_(std::make_unique<detail::SdkThread>("remote config")) {}
// Defined here because deleting `thread_` needs the complete SdkThread, which the header only
// forward-declares.
EmbeddedRemoteConfig::~EmbeddedRemoteConfig() = default;

void EmbeddedRemoteConfig::CheckDependencies(std::function<void(RemoteDependencyStatus)> done) {
    if (!done) return;
    // The status is copied now, so changing it later does not alter an answer already queued.
    RemoteDependencyStatus status = dependencyStatus_;
    thread_->Post([done = std::move(done), status] { done(status); });
}

void EmbeddedRemoteConfig::Fetch(std::function<void(bool ok)> done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++fetchCount_;
        if (holdFetches_) {
            info_.lastFetchStatus = RemoteFetchStatus::Pending;
            // A held fetch is counted and shown as Pending, but its values and outcome are decided
            // only at release.
            heldFetches_.push_back(std::move(done));
            return;
        }
    }
    AnswerFetch(std::move(done));
}

void EmbeddedRemoteConfig::ReleaseFetch() {
    std::vector<std::function<void(bool)>> held;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The list is taken out under the lock and answered without it, because AnswerFetch locks
        // the same mutex. Releasing leaves the hold itself switched on.
        held.swap(heldFetches_);
    }
    for (auto& done : held) AnswerFetch(std::move(done));
}

void EmbeddedRemoteConfig::AnswerFetch(std::function<void(bool)> done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::optional<std::map<std::string, std::string>> server = scripted_ ? scripted_ : ReadServerFile();
        // A scripted outcome wins over what the source gave. Without one, having values means
        // Success and having none means Failure.
        RemoteFetchStatus status = outcome_.value_or(server ? RemoteFetchStatus::Success : RemoteFetchStatus::Failure);
        info_.lastFetchStatus = status;
        info_.failureReason = RemoteFetchFailure::None;
        // Both conditions matter: a scripted Success with no values keeps the earlier `fetched_`
        // and fetch time.
        if (status == RemoteFetchStatus::Success && server) {
            fetched_ = *server;
            info_.fetchTime = WallClock::Current().UtcSeconds();
        } else if (status == RemoteFetchStatus::Failure) {
            info_.failureReason = outcome_ ? failure_ : RemoteFetchFailure::Error;
            // Throttling ends 3600 seconds, one hour, from now; other results leave the earlier
            // end time in place.
            if (info_.failureReason == RemoteFetchFailure::Throttled)
                info_.throttledEndTime = WallClock::Current().UtcSeconds() + 3600;
        }
    }
    // A failed fetch also answers true, so callers must read LastFetchInfo for the outcome. It is
    // already stored when the callback is posted.
    if (done) thread_->Post([done = std::move(done)] { done(true); });
}

RemoteFetchInfo EmbeddedRemoteConfig::LastFetchInfo() {
    std::lock_guard<std::mutex> lock(mutex_);
    return info_;
}

void EmbeddedRemoteConfig::Activate(std::function<void(bool changed)> done) {
    bool changed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Compared before the copy, which leaves `fetched_` intact: activating the same new values
        // twice reports true, then false.
        changed = active_ != fetched_;
        active_ = fetched_;
    }
    if (done) thread_->Post([done = std::move(done), changed] { done(changed); });
}

std::vector<std::string> EmbeddedRemoteConfig::Keys() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> keys;
    for (const auto& [key, value] : active_) keys.push_back(key);
    return keys;
}

std::optional<RemoteValue> EmbeddedRemoteConfig::GetValue(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // This map's comparator takes only std::string, so the view must be copied for the lookup.
    auto it = active_.find(std::string(key));
    if (it == active_.end()) return std::nullopt;
    return RemoteValue{it->second};
}

void EmbeddedRemoteConfig::SetServerValues(std::map<std::string, std::string> values) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripted_ = std::move(values);
}

void EmbeddedRemoteConfig::SetFetchOutcome(RemoteFetchStatus status, RemoteFetchFailure failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stays in force for later fetches, including held ones released afterwards, until it is set
    // again.
    outcome_ = status;
    failure_ = failure;
}

void EmbeddedRemoteConfig::WaitIdle() { thread_->WaitIdle(); }

}  // namespace platform
