/*
 * Hands out the process-wide device: the installed one while the atomic pointer is set, otherwise
 * an embedded one built on first use, which takes its identifier from the machine.
 */
#include "platform/sdk/Device.h"

#include <atomic>
#include <cctype>
#include <fstream>

namespace platform {

namespace {
std::atomic<const Device*> g_device{nullptr};

std::string MachineId() {
    std::ifstream in("/etc/machine-id");
    std::string id;
    if (in) std::getline(in, id);
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    // A missing file or a blank first line arrives here as an empty id.
    return id.empty() ? std::string("desktop-device") : id;
}
}  // namespace

const Device& Device::Current() {
    if (const Device* d = g_device.load()) return *d;
    static const EmbeddedDevice embedded;
    return embedded;
}

void Device::Install(const Device* device) { g_device.store(device); }

EmbeddedDevice::EmbeddedDevice() : id_(MachineId()) {}

}  // namespace platform
