#pragma once
// The consent-management SDK: the consent information update, the consent status and the
// consent form. Results run on the SDK's own thread.
//
// The embedded implementation (the game's default) is a user outside the consent region:
// status "not required", no form available, every request answered without error; a loaded
// form dismisses itself at once. Tests script the status, the form and errors.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

namespace detail {
class SdkThread;
}

// Values as the SDK numbers them.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ConsentStatusName(ConsentStatus status);

struct ConsentError {
    std::string message;
    int code = 0;
};

struct ConsentRequest {
    bool debugGeographyEea = false;
    std::vector<std::string> testDeviceIds;
    bool tagForUnderAgeOfConsent = false;
};

using ConsentCallback = std::function<void(const std::optional<ConsentError>& error)>;

class ConsentService {
public:
    virtual ~ConsentService() = default;

    virtual void RequestConsentInfoUpdate(const ConsentRequest& request, ConsentCallback done) = 0;
    virtual ConsentStatus Status() = 0;
    virtual bool IsConsentFormAvailable() = 0;
    // Loads the form; on success the service holds it for ShowConsentForm.
    virtual void LoadConsentForm(ConsentCallback done) = 0;
    // Shows the held form; `dismissed` runs when the user closes it.
    virtual void ShowConsentForm(ConsentCallback dismissed) = 0;
    // The IAB TCF values the SDK writes to the platform's default preferences ("IABTCF_..."),
    // each with the default a typed getter gives when the key is absent or of another type.
    virtual std::string TcfString(std::string_view key, const std::string& fallback) = 0;
    virtual int TcfInt(std::string_view key, int fallback) = 0;
    virtual float TcfFloat(std::string_view key, float fallback) = 0;

    static ConsentService& Current();
    // The caller keeps ownership; null restores the embedded one.
    static void Install(ConsentService* service);
};

class EmbeddedConsent final : public ConsentService {
public:
    EmbeddedConsent();
    ~EmbeddedConsent() override;

    void RequestConsentInfoUpdate(const ConsentRequest& request, ConsentCallback done) override;
    ConsentStatus Status() override { return status_; }
    bool IsConsentFormAvailable() override { return formAvailable_; }
    void LoadConsentForm(ConsentCallback done) override;
    void ShowConsentForm(ConsentCallback dismissed) override;
    std::string TcfString(std::string_view key, const std::string& fallback) override;
    int TcfInt(std::string_view key, int fallback) override;
    float TcfFloat(std::string_view key, float fallback) override;

    // ---- scripting (tests) ----
    void SetStatus(ConsentStatus status) { status_ = status; }
    // A TCF value as the SDK would write it (text or number).
    void SetTcfValue(const std::string& key, std::variant<std::string, int, float> value);
    void SetFormAvailable(bool available) { formAvailable_ = available; }
    void SetUpdateError(std::optional<ConsentError> error) { updateError_ = std::move(error); }
    void SetLoadError(std::optional<ConsentError> error) { loadError_ = std::move(error); }
    // While held, a shown form stays open until DismissForm.
    void HoldForm(bool hold) { holdForm_ = hold; }
    // Closes the shown form; the status becomes `status` first (Obtained by default).
    void DismissForm(std::optional<ConsentError> error = std::nullopt, ConsentStatus status = ConsentStatus::Obtained);
    void WaitIdle();

    int formLoads() const { return formLoads_; }
    int formShows() const { return formShows_; }

private:
    std::mutex tcfMutex_;
    std::map<std::string, std::variant<std::string, int, float>, std::less<>> tcf_;
    ConsentStatus status_ = ConsentStatus::NotRequired;
    bool formAvailable_ = false;
    std::optional<ConsentError> updateError_;
    std::optional<ConsentError> loadError_;
    bool holdForm_ = false;
    ConsentCallback shown_;
    int formLoads_ = 0;
    int formShows_ = 0;
    std::unique_ptr<detail::SdkThread> thread_;
};

}  // namespace platform
