/*
 * Copies tuning values from the active remote configuration into a component and tells registered
 * listeners that they changed. The first component to start becomes the shared instance;
 * RemoteSettingsUpdated overwrites the fields, logs them and runs the callbacks. The listener list
 * is static, so an object can register before an instance exists. RemotelyTuned wraps this for
 * components, holding the id it got at start until it is destroyed.
 */
#include "services/RemoteTuningVariables.h"

#include <algorithm>

#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/RemoteConfig.h"

using platform::Log;

namespace {

constexpr const char* kLog = "remote";

// Falls back to def in two cases: the key has no value, or its value does not read as a number.
int RemoteInt(std::string_view key, int def) {
    auto value = platform::RemoteConfigService::Current().GetValue(key);
    if (!value) return def;
    auto n = value->AsLong();
    return n ? static_cast<int>(*n) : def;
}

bool RemoteBool(std::string_view key, bool def) {
    auto value = platform::RemoteConfigService::Current().GetValue(key);
    if (!value) return def;
    return value->AsBool().value_or(def);
}

}  // namespace

void RemoteTuningVariables::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("endessDeadsAdFrequency", endessDeadsAdFrequency);
    v.Visit("isChristmas", isChristmas);
    v.Visit("deadsThemeOnMainMenu", deadsThemeOnMainMenu);
    v.Visit("isShowingQuillhavenFullScreenAd", isShowingQuillhavenFullScreenAd);
    v.Visit("isShowingQuillhavenPopupAd", isShowingQuillhavenPopupAd);
    v.Visit("isForcingsUsersThroughShopInCampaign", isForcingsUsersThroughShopInCampaign);
    // Visited like the others, but RemoteSettingsUpdated does not fetch it, so an update leaves
    // its value as it was.
    v.Visit("amazonLink", amazonLink);
}

void RemoteTuningVariables::Start() {
    if (instance) return;
    instance = platform::Ref<RemoteTuningVariables>(this);
    // Only an object without a parent is marked to outlive its scene; under a parent this call is
    // skipped.
    if (!transform()->parent()) platform::Object::DontDestroyOnLoad(gameObject());
    Log::Debug(kLog, "Setup remote tuning variables");
}

int RemoteTuningVariables::AddListener(Listener listener) {
    // Ids start at 1, which leaves 0 free to mean "not registered" in RemotelyTuned.
    int id = nextId++;
    listeners.push_back({id, std::move(listener)});
    Log::Debug(kLog, "ADDED remote variable listener now we have %zu listeners", listeners.size());
    return id;
}

void RemoteTuningVariables::RemoveListener(int id) {
    // Keeps the order of the remaining listeners; an unknown id removes nothing.
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(), [id](const Entry& e) { return e.id == id; }),
                    listeners.end());
    Log::Debug(kLog, "REMOVED remote variable listener now we have %zu listeners", listeners.size());
}

void RemoteTuningVariables::RemoteSettingsUpdated() {
    Log::Debug(kLog, "Tuning variables update");
    // The defaults here repeat the member initialisers in the header and must stay equal to them.
    // A key without a value puts its field back to the default instead of keeping the last one.
    endessDeadsAdFrequency = RemoteInt("endessDeadsAdFrequency", 2);
    isChristmas = RemoteBool("isChristmas", false);
    deadsThemeOnMainMenu = RemoteBool("deadsThemeOnMainMenu", false);
    isShowingQuillhavenFullScreenAd = RemoteBool("isShowingQuillhavenFullScreenAd", false);
    isShowingQuillhavenPopupAd = RemoteBool("isShowingQuillhavenPopupAd", false);
    isForcingsUsersThroughShopInCampaign = RemoteBool("isForcingsUsersThroughShopInCampaign", true);
    auto flag = [](bool b) { return b ? "True" : "False"; };
    Log::Debug(kLog, "endessDeadsAdFrequency: %d", endessDeadsAdFrequency);
    Log::Debug(kLog, "isChristmas: %s", flag(isChristmas));
    Log::Debug(kLog, "deadsThemeOnMainMenu: %s", flag(deadsThemeOnMainMenu));
    Log::Debug(kLog, "isShowingQuillhavenFullScreenAd: %s", flag(isShowingQuillhavenFullScreenAd));
    Log::Debug(kLog, "isShowingQuillhavenPopupAd: %s", flag(isShowingQuillhavenPopupAd));
    Log::Debug(kLog, "isForcingsUsersThroughShopInCampaign: %s", flag(isForcingsUsersThroughShopInCampaign));
    Log::Debug(kLog, "amazonLink: %s", amazonLink.c_str());
    // A listener may add or remove listeners: call over a snapshot.
    std::vector<Entry> snapshot = listeners;
    // A listener removed by an earlier callback in this pass is still called, and one added waits
    // for the next update. Empty functions are skipped because calling one would throw.
    for (const Entry& e : snapshot)
        if (e.listener) e.listener();
}

void RemoteTuningVariables::ResetForTests() {
    instance.Reset();
    listeners.clear();
    nextId = 1;
}

// A subclass that overrides Start must call this one, or it is not registered.
void RemotelyTuned::Start() {
    platform::Ref<RemotelyTuned> self(this);
    listenerId_ = RemoteTuningVariables::AddListener([self] {
        // Resolved at call time, since a snapshot can still hold this callback after OnDestroy has
        // removed it.
        if (RemotelyTuned* tuned = self.get()) tuned->RemoteVariablesUpdated();
    });
}

void RemotelyTuned::OnDestroy() {
    // The id is still 0 when Start never ran, so there is nothing to remove.
    if (listenerId_ != 0) RemoteTuningVariables::RemoveListener(listenerId_);
    listenerId_ = 0;
}

void RegisterRemoteTuningComponents(platform::ComponentRegistry& registry) {
    registry.Register<RemoteTuningVariables>("RemoteTuningVariables");
}
