#pragma once
// The remote-services SDK: its dependency check (the analytics and remote configuration of the
// game wait for it) and remote configuration: fetch, activate, then typed values by key.
//
// The embedded implementation (the game's default) answers the dependency check with
// "available" and fetches from a local JSON file, `remote_config.json` in the data folder
// ({"key": value, ...}); without that file a fetch fails. Answers run on the SDK's thread.
// Tests script values and outcomes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace detail {
class SdkThread;
}

enum class RemoteDependencyStatus { Available, UnavailableOther };

enum class RemoteFetchStatus { Success, Failure, Pending };
enum class RemoteFetchFailure { None, Throttled, Error };

struct RemoteFetchInfo {
    RemoteFetchStatus lastFetchStatus = RemoteFetchStatus::Pending;
    RemoteFetchFailure failureReason = RemoteFetchFailure::None;
    double throttledEndTime = 0;  // seconds since 1970 (UTC)
    double fetchTime = 0;         // seconds since 1970 (UTC) of the last successful fetch
};

// One configuration value as the service holds it: its text, read in the SDK's typed forms.
// Numbers are read culture-invariant; a text that is not of the form gives nullopt.
struct RemoteValue {
    std::string text;
    std::optional<double> AsDouble() const;
    std::optional<std::int64_t> AsLong() const;
    // "true"/"false" in any letter case, and "1"/"0".
    std::optional<bool> AsBool() const;
};

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;

    virtual void CheckDependencies(std::function<void(RemoteDependencyStatus)> done) = 0;
    // Asks the server for fresh values (cache age 0). `done(ok)` runs on the SDK thread; ok is
    // false when the task itself failed. The outcome is then in LastFetchInfo.
    virtual void Fetch(std::function<void(bool ok)> done) = 0;
    virtual RemoteFetchInfo LastFetchInfo() = 0;
    // Makes the fetched values the active ones.
    virtual void Activate(std::function<void(bool changed)> done) = 0;
    // Keys and values of the active configuration.
    virtual std::vector<std::string> Keys() = 0;
    virtual std::optional<RemoteValue> GetValue(std::string_view key) = 0;

    static RemoteConfigService& Current();
    // The caller keeps ownership; null restores the embedded one.
    static void Install(RemoteConfigService* service);
};

class EmbeddedRemoteConfig final : public RemoteConfigService {
public:
    EmbeddedRemoteConfig();
    ~EmbeddedRemoteConfig() override;

    void CheckDependencies(std::function<void(RemoteDependencyStatus)> done) override;
    void Fetch(std::function<void(bool ok)> done) override;
    RemoteFetchInfo LastFetchInfo() override;
    void Activate(std::function<void(bool changed)> done) override;
    std::vector<std::string> Keys() override;
    std::optional<RemoteValue> GetValue(std::string_view key) override;

    // ---- scripting (tests) ----
    // The server's values; once set, fetches answer from them instead of the file.
    void SetServerValues(std::map<std::string, std::string> values);
    void SetDependencyStatus(RemoteDependencyStatus status) { dependencyStatus_ = status; }
    // How the next fetches end (Success by default once values are scripted).
    void SetFetchOutcome(RemoteFetchStatus status, RemoteFetchFailure failure = RemoteFetchFailure::None);
    // While held, fetches wait until ReleaseFetch answers them.
    void HoldFetches(bool hold) { holdFetches_ = hold; }
    void ReleaseFetch();
    void WaitIdle();
    int fetchCount() const { return fetchCount_; }

private:
    void AnswerFetch(std::function<void(bool)> done);

    std::mutex mutex_;
    RemoteDependencyStatus dependencyStatus_ = RemoteDependencyStatus::Available;
    std::optional<std::map<std::string, std::string>> scripted_;
    std::optional<RemoteFetchStatus> outcome_;
    RemoteFetchFailure failure_ = RemoteFetchFailure::None;
    bool holdFetches_ = false;
    std::vector<std::function<void(bool)>> heldFetches_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    RemoteFetchInfo info_;
    int fetchCount_ = 0;
    std::unique_ptr<detail::SdkThread> thread_;
};

}  // namespace platform
