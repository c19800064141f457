#include "platform/sdk/PhoneBridge.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {
std::atomic<PhoneBridge*> g_bridge{nullptr};
}

PhoneBridge& PhoneBridge::Current() {
    if (PhoneBridge* b = g_bridge.load()) return *b;
    static EmbeddedPhoneBridge embedded;
    return embedded;
}

void PhoneBridge::Install(PhoneBridge* bridge) { g_bridge.store(bridge); }

bool EmbeddedPhoneBridge::HasPermission(const std::string& permission) {
    return std::find(granted_.begin(), granted_.end(), permission) != granted_.end();
}

void EmbeddedPhoneBridge::RequestPermission(const std::string& permission) {
    // Each ask is recorded, even for a permission already held, while the check below keeps
    // `granted_` free of duplicates.
    requests_.push_back(permission);
    if (grantOnRequest_ && !HasPermission(permission)) granted_.push_back(permission);
}

void EmbeddedPhoneBridge::RequestAdvertisingIdentifier(std::function<void(const std::string& id)> done) {
    if (done) done(advertisingId_);
}

bool EmbeddedPhoneBridge::StartSettingsActivity(const std::string& action, std::string& error) {
    if (!settingsOpen_) {
        error = "no activity handles " + action + " on this device";
        return false;
    }
    settingsOpened_.push_back(action);
    return true;
}

}  // namespace platform
