/*
 * Fills RemoteData from the local cache, then from the remote service, and derives the mission
 * list and level settings from it. Awake loads the cache; LoadRemoteConfig(true) then leads
 * through FetchDataAsync, FetchComplete and ActivateComplete, with each service callback posted to
 * the main thread before it touches the loader. Reading, writing and merging share one mechanism:
 * a visitor handed to RemoteData::VisitMembers, which receives member names with references to
 * their values. The static loaded flag marks a finished load, after which a fetch result is
 * ignored.
 */
#include "services/RemoteConfig.h"

#include <charconv>
#include <cstdint>

#include "ads/AnalyticHelper.h"
#include "core/StringExtensions.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/time/Time.h"
#include "services/RemoteData.h"
#include "services/RemoteTuningVariables.h"

using platform::Log;
using platform::Prefs;

namespace {

constexpr const char* kLog = "remote";

// Reader and writer both build their keys here, so they meet at the same entry: the member
// "missions" is stored under "rc_missions".
std::string CacheKey(const char* name) { return std::string(RemoteConfig::prefix) + name; }

// A remote int: blanks around it and a leading "+" allowed.
std::optional<int> ParseInt(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    // Removed after the blanks, so " +12 " reaches the parser as "12". Only one sign is taken off.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    return StringExtensions::ParseInt(t);
}

// Reads every member from the cache, the current value being the default.
class CacheReader final : public RemoteDataVisitor {
public:
    void Member(const char* name, int& value) override { value = Prefs::GetInt(CacheKey(name), value); }
    void Member(const char* name, float& value) override { value = Prefs::GetFloat(CacheKey(name), value); }
    // Bools are stored as the integers 0 and 1; any other nonzero entry also reads as true.
    void Member(const char* name, bool& value) override { value = Prefs::GetInt(CacheKey(name), value ? 1 : 0) != 0; }
    void Member(const char* name, std::string& value) override { value = Prefs::GetString(CacheKey(name), value); }
    void Member(const char* name, std::optional<std::string>& value) override {
        // Tests for the key first, so a text that was never stored stays without a value instead
        // of becoming an empty one.
        if (Prefs::HasKey(CacheKey(name))) value = Prefs::GetString(CacheKey(name));
    }
};

class CacheWriter final : public RemoteDataVisitor {
public:
    void Member(const char* name, int& value) override { Prefs::SetInt(CacheKey(name), value); }
    void Member(const char* name, float& value) override { Prefs::SetFloat(CacheKey(name), value); }
    void Member(const char* name, bool& value) override { Prefs::SetInt(CacheKey(name), value ? 1 : 0); }
    void Member(const char* name, std::string& value) override { Prefs::SetString(CacheKey(name), value); }
    // A text without a value writes no entry; the other members are written all the same.
    void Member(const char* name, std::optional<std::string>& value) override {
        // An entry already stored under the key is left in place, not removed.
        if (value) Prefs::SetString(CacheKey(name), *value);
    }
};

// Sets the member named `target` from one remote value, by the member's type.
class KeyMerger final : public RemoteDataVisitor {
public:
    // Keeps a view and a reference, not copies: the key and the value must outlive the merger, as
    // they do within one pass of the loop in MergeAllKeys.
    KeyMerger(std::string_view target, const platform::RemoteValue& value) : target_(target), value_(value) {}
    // 4294967301, which is 2^32 + 5, becomes 5. A value that gives no integer leaves the member as
    // it was.
    void Member(const char* name, int& v) override {
        if (target_ != name) return;
        // A value beyond 32 bits keeps its low 32 bits.
        if (auto n = value_.AsLong()) v = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*n)));
    }
    void Member(const char* name, float& v) override {
        if (target_ != name) return;
        if (auto d = value_.AsDouble()) v = static_cast<float>(*d);
    }
    void Member(const char* name, bool& v) override {
        if (target_ != name) return;
        // Unlike the numbers, a bool is assigned on every match: text that AsBool does not read as
        // true and that is neither "true" nor "1" sets it to false.
        v = value_.AsBool().value_or(false) || value_.text == RemoteConfig::strTrueValue ||
            value_.text == RemoteConfig::strTrueValueInt;
    }
    void Member(const char* name, std::string& v) override {
        if (target_ == name) v = value_.text;
    }
    void Member(const char* name, std::optional<std::string>& v) override {
        if (target_ == name) v = value_.text;
    }

private:
    std::string_view target_;
    const platform::RemoteValue& value_;
};

// Sets the member named `target` from one member of a "Settings" object.
class NestedMerger final : public RemoteDataVisitor {
public:
    // A JSON string is taken without its quotes, other values as their JSON text, so both 5 and
    // "5" set an int member to 5.
    NestedMerger(std::string_view target, const platform::JsonValue& value)
        : target_(target), value_(value), text_(value.IsString() ? value.StringRef() : platform::Json::Dump(value)) {}
    void Member(const char* name, int& v) override {
        if (target_ != name) return;
        if (auto n = ParseInt(text_)) v = *n;
    }
    void Member(const char* name, float& v) override {
        if (target_ != name) return;
        if (auto f = StringExtensions::TryToFloat(text_)) v = *f;
    }
    void Member(const char* name, bool& v) override {
        if (target_ != name) return;
        if (value_.IsBool()) {
            v = value_.AsBool();
        } else if (auto n = ParseInt(text_)) {
            // For a value that is not a JSON bool, only the integer 1 means true; other integers
            // mean false, and text that is no integer leaves the member unchanged.
            v = *n == 1;
        }
    }
    void Member(const char* name, std::string& v) override {
        // Any kind of value is accepted, so a nested object or array is kept as its JSON text.
        if (target_ == name) v = text_;
    }
    void Member(const char* name, std::optional<std::string>& v) override {
        if (target_ == name) v = text_;
    }

private:
    std::string_view target_;
    const platform::JsonValue& value_;
    std::string text_;
};

// Searches from the start again after each removal, which also catches a match formed by joining
// the two sides. `part` must not be empty, or the loop would never end.
std::string RemoveAll(std::string text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part)) text.erase(at, part.size());
    return text;
}

}  // namespace

void RemoteConfig::VisitFields(platform::FieldVisitor& v) {
    FastSingleton<RemoteConfig>::VisitFields(v);
    v.Visit("enableRemoteSync", enableRemoteSync);
    v.Visit("enableTest", enableTest);
}

void RemoteConfig::Awake() {
    FastSingleton<RemoteConfig>::Awake();
    // Without this return a duplicate would reset the static loaded flag and read the cache over
    // values already merged.
    if (instance.get() != this) return;  // a duplicate, removing itself
    if (!transform()->parent()) platform::Object::DontDestroyOnLoad(gameObject());
    loaded = false;
    // Must come before ParseLevelConfig, which reads the RemoteData::levelConfig filled here.
    LoadFromPrefs();
    ParseLevelConfig();
    // With syncing off no fetch is awaited, so the load finishes on cached values alone.
    if (!enableRemoteSync) EndLoad(false);
}

void RemoteConfig::LoadFromPrefs() {
    CacheReader reader;
    RemoteData::VisitMembers(reader);
    Log::Info(kLog, "LoadPrefs Done");
}

// Stores the visited members whether or not the remote service set them. On the next start these
// entries take precedence over the built-in defaults, even if a default has changed since.
void RemoteConfig::SaveToPrefs() {
    CacheWriter writer;
    RemoteData::VisitMembers(writer);
    if (!Prefs::Save()) Log::Error(kLog, "Error when save remote config: the preference store could not be written");
}

void RemoteConfig::LoadRemoteConfig(bool ready) {
    if (ready)
        FetchDataAsync();
    else
        EndLoad(false);
}

void RemoteConfig::FetchDataAsync() {
    // The callback may arrive after the loader is gone, so it carries a Ref and tests it on the
    // main thread instead of capturing `this`.
    platform::Ref<RemoteConfig> self(this);
    platform::RemoteConfigService::Current().Fetch([self](bool ok) {
        platform::PostToMainThread([self, ok] {
            if (RemoteConfig* loader = self.get()) loader->FetchComplete(ok);
        });
    });
}

void RemoteConfig::FetchComplete(bool ok) {
    AnalyticHelper::FireString("fetch_remote_complete", AnalyticParams{{"time", AnalyticValue(platform::Time::time())}});
    // The analytics event above is sent in either case, but once a load has finished the fetched
    // values are neither activated nor merged.
    if (loaded) return;
    Log::Debug(kLog, "%s", ok ? "Fetch completed successfully!" : "Fetch encountered an error.");
    platform::RemoteConfigService& service = platform::RemoteConfigService::Current();
    platform::RemoteFetchInfo info = service.LastFetchInfo();
    // The branch follows the status the service reports; `ok` only chooses the log text.
    switch (info.lastFetchStatus) {
        case platform::RemoteFetchStatus::Success: {
            platform::Ref<RemoteConfig> self(this);
            service.Activate([self](bool) {
                platform::PostToMainThread([self] {
                    if (RemoteConfig* loader = self.get()) loader->ActivateComplete();
                });
            });
            break;
        }
        // Neither this case nor Pending merges anything or calls EndLoad: the members keep their
        // cached values and loaded stays false.
        case platform::RemoteFetchStatus::Failure:
            if (info.failureReason == platform::RemoteFetchFailure::Throttled)
                Log::Debug(kLog, "Fetch throttled until %.0f", info.throttledEndTime);
            else if (info.failureReason == platform::RemoteFetchFailure::Error)
                Log::Debug(kLog, "Fetch failed for unknown reason");
            break;
        case platform::RemoteFetchStatus::Pending:
            Log::Debug(kLog, "Latest Fetch call still pending.");
            break;
    }
}

// The order matters: merging updates RemoteData, saving stores the merged values, and EndLoad then
// builds the missions and level settings from them.
void RemoteConfig::ActivateComplete() {
    MergeAllKeys();
    SaveToPrefs();
    EndLoad(false);
    Log::Info(kLog, "Remote data loaded and ready (last fetch time %.0f).",
              platform::RemoteConfigService::Current().LastFetchInfo().fetchTime);
    if (RemoteTuningVariables::instance) RemoteTuningVariables::instance->RemoteSettingsUpdated();
}

void RemoteConfig::MergeAllKeys() {
    platform::RemoteConfigService& service = platform::RemoteConfigService::Current();
    for (const std::string& key : service.Keys()) {
        std::optional<platform::RemoteValue> value = service.GetValue(key);
        if (!value) continue;
        if (key.find("Settings") != std::string::npos) {
            std::optional<platform::JsonValue> object = platform::Json::Parse(value->text, key);
            if (object && object->IsObject()) MergeNestedKeys(*object, RemoveAll(key, "Settings"));
            // A "Settings" key is never matched against a member itself, even when its text is not
            // a JSON object.
            continue;
        }
        // Visits every member for each key, and the merger acts only on the one with exactly this
        // name. A key that names no member changes nothing.
        KeyMerger merger(key, *value);
        RemoteData::VisitMembers(merger);
    }
}

void RemoteConfig::MergeNestedKeys(const platform::JsonValue& object, std::string_view prefixName) {
    for (const platform::JsonMember& member : object.Members()) {
        // For a key "abcSettings" holding {"Count": 3}, the prefix is "abc" and the member looked
        // for is "abcCount". Case counts.
        std::string target = std::string(prefixName) + member.name;
        NestedMerger merger(target, member.value);
        RemoteData::VisitMembers(merger);
    }
}

void RemoteConfig::ParseLevelConfig() {
    if (RemoteData::levelConfig.empty()) return;
    std::optional<platform::JsonValue> settings = platform::Json::Parse(RemoteData::levelConfig, "levelConfig");
    // Replaces the whole object, so a "targetLevel" written into it since the last parse is lost
    // when the settings are parsed again.
    if (settings && settings->IsObject()) genLevelConfig = std::move(*settings);
}

// Can run more than once, for example after LoadRemoteConfig(false) on a loader that has already
// finished. The derived objects are rebuilt each time.
void RemoteConfig::EndLoad(bool) {
    ParseLevelConfig();
    listMissions = Mission::ParseList(RemoteData::missions);
    // Raised after the missions and level settings are built, but before loaded and the advert
    // threshold are set.
    if (!loaded) onLoaded.Emit();
    loaded = true;
    Log::Info(kLog, "enableTest: %s", enableTest ? "True" : "False");
    cfPassLevelShowAdsInBattle = RemoteData::passLevelShowAdsInBattle;
}

// The counters and claimed flags are read from Prefs at each call, so the count follows claims
// without the list being rebuilt.
int RemoteConfig::GetMissionsComplete() const {
    if (!listMissions) return 0;
    int count = 0;
    for (const Mission& m : *listMissions)
        if (m.IsCanReceive()) ++count;
    return count;
}

std::vector<int> RemoteConfig::GetIntArray(std::string_view text, char separator,
                                           const std::optional<std::vector<int>>& def) {
    if (text.empty()) return def.value_or(std::vector<int>{});
    std::vector<int> values;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        // The last part has no separator after it and runs to the end of the text. "10, 20" split
        // at ',' gives 10 and 20, as ParseInt drops the blank.
        std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::optional<int> n = ParseInt(part);
        if (!n) {
            Log::Warning(kLog, "ex: %.*s--\"%.*s\" is not an integer", static_cast<int>(text.size()), text.data(),
                         static_cast<int>(part.size()), part.data());
            // One bad part discards the numbers already read; the result is never a partial list.
            return def.value_or(std::vector<int>{});
        }
        values.push_back(*n);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return values;
}

// Restores the static state only. The values in RemoteData have their own reset,
// RemoteData::ResetToDefaults.
void RemoteConfig::ResetForTests() {
    FastSingleton<RemoteConfig>::ResetForTests();
    loaded = false;
    cfPassLevelShowAdsInBattle = 2;
}

void RegisterRemoteConfigComponents(platform::ComponentRegistry& registry) {
    registry.Register<RemoteConfig>("RemoteConfig");
}
