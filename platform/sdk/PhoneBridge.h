#pragma once
// The phone's own bridge: runtime permissions, the advertising identifier, the system's
// settings screens and the clipboard.
//
// The embedded bridge (the default) is a desktop: no permission is granted until asked and the
// ask grants it; the advertising identifier is a fixed text; a settings screen cannot be
// opened (it reports why). Tests script each of them.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class PhoneBridge {
public:
    virtual ~PhoneBridge() = default;

    virtual bool HasPermission(const std::string& permission) = 0;
    virtual void RequestPermission(const std::string& permission) = 0;
    // The device's advertising identifier, handed to `done` (empty when the device has none).
    virtual void RequestAdvertisingIdentifier(std::function<void(const std::string& id)> done) = 0;
    // Starts the system activity of an intent action; false with `error` set when it cannot.
    virtual bool StartSettingsActivity(const std::string& action, std::string& error) = 0;
    virtual void SetClipboard(const std::string& text) = 0;

    static PhoneBridge& Current();
    // The caller keeps ownership; null restores the embedded one.
    static void Install(PhoneBridge* bridge);
};

class EmbeddedPhoneBridge final : public PhoneBridge {
public:
    bool HasPermission(const std::string& permission) override;
    void RequestPermission(const std::string& permission) override;
    void RequestAdvertisingIdentifier(std::function<void(const std::string& id)> done) override;
    bool StartSettingsActivity(const std::string& action, std::string& error) override;
    void SetClipboard(const std::string& text) override { clipboard_ = text; }

    // ---- scripting (tests) ----
    void SetGrantOnRequest(bool grant) { grantOnRequest_ = grant; }
    void SetAdvertisingIdentifier(std::string id) { advertisingId_ = std::move(id); }
    void SetSettingsOpen(bool opens) { settingsOpen_ = opens; }
    const std::vector<std::string>& requests() const { return requests_; }
    const std::vector<std::string>& settingsOpened() const { return settingsOpened_; }
    const std::string& clipboard() const { return clipboard_; }

private:
    std::vector<std::string> granted_;
    std::vector<std::string> requests_;
    std::vector<std::string> settingsOpened_;
    std::string advertisingId_ = "00000000-0000-0000-0000-desktop00000";
    std::string clipboard_;
    bool grantOnRequest_ = true;
    bool settingsOpen_ = false;
};

}  // namespace platform
