#pragma once
// AppOpenAds: the full-screen app-open advert of the second advert SDK, shown once while the
// start-up scene loads and whenever the app returns to the foreground, under remote rules
// (switch, user day, the gap since the last app-open advert). It keeps one loaded advert,
// reloads it with exponential back-off and expires it after four hours.
//
// Stored value "CF_OPEN_ADS_OPENTIME": when an app-open advert last opened, closed or failed
// to show (decimal text of local-clock seconds since 1970).
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "platform/time/DateTime.h"

namespace platform {
class ComponentRegistry;
struct AppOpenAdLoadResult;
}  // namespace platform

class AppOpenAds : public Singleton<AppOpenAds> {
public:
    static constexpr int ID_REQUEST_OPEN_ADS = 3333;
    static constexpr std::string_view CF_OPEN_ADS_OPENTIME = "CF_OPEN_ADS_OPENTIME";
    static constexpr double kExpireHours = 4;

    // The mobile-ads SDK finished initialising.
    static inline bool IsInitialized = false;

    // The advert unit of the SDK (set on the component).
    std::string _adUnitId;
    bool IsOpenAdsShowing = false;
    bool isLoadingAds = false;
    float loadAdsResponeTime = 0;  // game seconds counted while a load is pending
    float waitingStep = 0.1f;      // poll step of the first-open wait
    float counter = 0;             // seconds waited by the first-open wait

    AppOpenAds();
    void VisitFields(platform::FieldVisitor& v) override;

    // Start-up: with a network, the remote switch on and the SDK not yet initialised,
    // initialises it (then loads an advert); otherwise nothing.
    static void CheckAndInitAOA();
    // Start-up at 35 %: when the first-open rule allows it, a short wait for an advert to show.
    static void FirstOpenShowAds();
    static bool CheckTypeShowAOA(bool isFirstOpen);
    // More than AOA_TimeDelayShow seconds since the last app-open advert.
    static bool CheckSessionShowAOA();
    static double OpenAdsOpenTime();
    static void SetOpenAdsOpenTime(double value);

    bool IsAdAvailable();
    bool IsAdsShowing() const { return IsOpenAdsShowing; }
    void LoadAOA();
    int retryAttempts() const { return _interRetryAttempt; }

    static void ResetForTests();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnLoaded(const platform::AppOpenAdLoadResult& result);
    void OnAppStateChanged(bool foreground);
    void OnOpened();
    void OnClosed();
    void OnFailedToShow(int errorCode);
    void OnPaid(long long valueMicros, const std::string& currency);
    void CheckCacheAndShowAOA();
    void ShowAOA();
    void CacheTime();
    void CancelReload();
    platform::Routine FirstOpenWait();
    // Funnel steps, with "reason" for show failures.
    void ReportStep(std::string_view name, std::string_view reason = {});
    // Load results.
    void ReportLoad(std::string_view name);

    platform::DateTime expireTime;
    bool preState = true;  // foreground
    bool currentState = true;
    std::string adsInfo;  // response of the loaded advert; cleared after its first paid report
    int _interRetryAttempt = 0;
    int reloadTimer_ = 0;
    static inline bool initializing_ = false;
};

void RegisterAppOpenAdsComponents(platform::ComponentRegistry& registry);
