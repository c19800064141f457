#pragma once
// What the game asks of the device itself: whether a network is reachable and the device's
// unique identifier (which names the player's backend account, so it is never logged).
//
// The embedded device (the default) reports the network as reachable (the local backend is
// always there), and as identifier the machine's own id (/etc/machine-id) or, without one, a
// fixed desktop id. Tests set both.
#include <string>

namespace platform {

class Device {
public:
    virtual ~Device() = default;
    virtual bool IsNetworkReachable() const = 0;
    virtual std::string UniqueIdentifier() const = 0;

    static const Device& Current();
    // The caller keeps ownership; null restores the embedded one.
    static void Install(const Device* device);
};

class EmbeddedDevice final : public Device {
public:
    EmbeddedDevice();
    bool IsNetworkReachable() const override { return reachable_; }
    std::string UniqueIdentifier() const override { return id_; }

    void SetNetworkReachable(bool reachable) { reachable_ = reachable; }
    void SetUniqueIdentifier(std::string id) { id_ = std::move(id); }

private:
    bool reachable_ = true;
    std::string id_;
};

}  // namespace platform
