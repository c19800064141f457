#include "ads/CMPWrapper.h"

#include "ads/AdsManager.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Consent.h"
#include "platform/time/Time.h"

using platform::Log;

namespace {

constexpr const char* kLog = "consent";

void LogError(const platform::ConsentError& error) {
    Log::Warning(kLog, "[CMP] %s. Code: %d", error.message.c_str(), error.code);
}

// SDK results arrive on the SDK's thread; each runs on the main thread for a still-living wrapper.
template <typename Handler>
platform::ConsentCallback OnMain(CMPWrapper* wrapper, Handler handler) {
    platform::Ref<CMPWrapper> self(wrapper);
    return [self, handler](const std::optional<platform::ConsentError>& error) {
        platform::PostToMainThread([self, handler, error] {
            if (CMPWrapper* w = self.get()) handler(*w, error);
        });
    };
}

}  // namespace

void CMPWrapper::Awake() { Instance = platform::Ref<CMPWrapper>(this); }

void CMPWrapper::OnDestroy() {
    if (Instance.get() == this) Instance.Reset();
}

void CMPWrapper::Start() {
    platform::ConsentRequest request;
    request.debugGeographyEea = true;
    request.tagForUnderAgeOfConsent = false;
    platform::ConsentService::Current().RequestConsentInfoUpdate(
        request, OnMain(this, [](CMPWrapper& w, const auto& error) { w.InfoUpdated(error); }));
    Log::Info(kLog, "[CMP] Updating consent info...");
}

void CMPWrapper::InfoUpdated(const std::optional<platform::ConsentError>& error) {
    platform::ConsentService& sdk = platform::ConsentService::Current();
    // What the SDK now knows of the user reaches the adverts at once.
    if (AdsManager* manager = AdsManager::instance()) manager->PrepareAds();
    if (error) {
        LogError(*error);
        if (error->code == 2 || error->code == 3) PassConsentCheck();
        return;
    }
    if (sdk.IsConsentFormAvailable()) {
        if (sdk.Status() == platform::ConsentStatus::Obtained) PassConsentCheck();
        Log::Info(kLog, "[CMP] Consent form available, consent %sobtained", _consentCheckPassed ? "" : "not ");
    } else if (sdk.Status() == platform::ConsentStatus::NotRequired) {
        PassConsentCheck();
        Log::Info(kLog, "[CMP] Consent form not required");
    }
}

void CMPWrapper::TryLoadConsentForm() {
    int idfa = platform::Prefs::GetInt(IDFA_STATUS, 1);
    Log::Info(kLog, "IDFA: %d", idfa);
    if (idfa == 0) {
        // Tracking was denied: nothing to ask, now or later.
        PassConsentCheck(true);
        Log::Info(kLog, "[CMP] Consent check shouldn't show due to IDFA denied");
        return;
    }
    if (_consentCheckPassed) {
        PassConsentCheck();
        Log::Info(kLog, "[CMP] Consent check either completed or not required");
        return;
    }
    platform::Time::SetTimeScale(0.0f);
    Log::Info(kLog, "[CMP] Setting time scale to 0 to wait for form completion.");
    _waitingForForm = true;
    StartCoroutine(FormTimeout());
    platform::ConsentService::Current().LoadConsentForm(
        OnMain(this, [](CMPWrapper& w, const auto& error) { w.FormLoaded(error); }));
    Log::Info(kLog, "[CMP] Loading consent form...");
}

void CMPWrapper::FormLoaded(const std::optional<platform::ConsentError>& error) {
    if (error) {
        LogError(*error);
        TrySkipConsentCheck();
        return;
    }
    Log::Info(kLog, "[CMP] Consent form loaded");
    _formHeld = true;
    platform::ConsentService& sdk = platform::ConsentService::Current();
    if (sdk.Status() == platform::ConsentStatus::Required) {
        sdk.ShowConsentForm(OnMain(this, [](CMPWrapper& w, const auto& e) { w.FormDismissed(e); }));
        OnConsentFormLoaded.Invoke();
        Log::Info(kLog, "[CMP] Consent form required, showing form");
        return;
    }
    // Not required, obtained, or still undetermined: the game never stays paused.
    PassConsentCheck();
    Log::Info(kLog, "[CMP] Consent form either completed or not required");
}

void CMPWrapper::FormDismissed(const std::optional<platform::ConsentError>& error) {
    if (AdsManager* manager = AdsManager::instance()) manager->PrepareAds();
    if (error) {
        LogError(*error);
        TrySkipConsentCheck();
        return;
    }
    PassConsentCheck();
    Log::Info(kLog, "[CMP] Consent check passed. Status: %s",
              platform::ConsentStatusName(platform::ConsentService::Current().Status()));
}

platform::Routine CMPWrapper::FormTimeout() {
    co_await platform::WaitForSecondsRealtime{kFormTimeout};
    if (_waitingForForm) FormTimedOut();
}

void CMPWrapper::FormTimedOut() {
    if (!_waitingForForm) return;
    _waitingForForm = false;
    _timedOut = true;
    Log::Warning(kLog, "[CMP] The consent form did not answer in %.0f s; going on without consent.", kFormTimeout);
    platform::AdMediationService::Current().SetConsent(false);
    platform::AdQualityService::Current().SetUserConsent(false);
    platform::Time::SetTimeScale(1.0f);
}

void CMPWrapper::PassConsentCheck(bool record) {
    _waitingForForm = false;
    // A form answering after its timeout records the answer but leaves the time scale alone:
    // the game went on without it and may be paused for another reason by now.
    if (!_timedOut) platform::Time::SetTimeScale(1.0f);
    // The pass is kept for later starts only when the answer is known to hold: consent
    // obtained or not needed. A load error or an undetermined status passes for this run
    // alone, so a user who must consent is asked on the next start.
    const platform::ConsentStatus status = platform::ConsentService::Current().Status();
    if (record || status == platform::ConsentStatus::Obtained || status == platform::ConsentStatus::NotRequired)
        platform::Prefs::SetInt(kPolicyKey, 1);
    _consentCheckPassed = true;
    Log::Info(kLog, "[CMP] Setting time scale to 1 as consent check has been passed.");
    OnConsentCheckPassed.Invoke();
}

void CMPWrapper::TrySkipConsentCheck() {
    Log::Info(kLog, "[CMP] Trying to skip consent check...");
    _waitingForForm = false;
    if (_timedOut) return;  // the game already went on without the form
    // The game resumes whether or not an advert manager is there to do it.
    platform::PostToMainThread([] {
        if (AdsManager* manager = AdsManager::instance())
            manager->ResumeGame();
        else
            platform::Time::SetTimeScale(1.0f);
    });
    if (!_consentCheckPassed && !_formHeld) {
        PassConsentCheck();
        Log::Info(kLog, "[CMP] Consent check skipped");
    }
}

bool CMPWrapper::IsInEeaOrUk() {
    platform::ConsentStatus s = platform::ConsentService::Current().Status();
    return s == platform::ConsentStatus::Required || s == platform::ConsentStatus::Obtained;
}

void RegisterCMPWrapperComponents(platform::ComponentRegistry& registry) {
    registry.Register<CMPWrapper>("CMPWrapper");
}
