/*
 * Loads, shows and reports one app-open advert at a time. CheckAndInitAOA starts the SDK, whose
 * completion calls LoadAOA; OnLoaded records the expiry or plans a retry. Showing begins in
 * FirstOpenWait or OnAppStateChanged and goes through CheckCacheAndShowAOA, and the SDK's opened,
 * closed and failed events then update the state and fetch the next advert. SDK callbacks are
 * posted to the main thread before they touch the component, so its fields need no lock. The
 * stored time of the last advert limits both ways of showing.
 */
#include "ads/AppOpenAds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ads/AnalyticHelper.h"
#include "ads/PlayerData.h"
#include "core/StringExtensions.h"
#include "core/TimeData.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Device.h"
#include "platform/time/Time.h"
#include "services/RemoteData.h"

using platform::Log;

namespace {

constexpr const char* kLog = "app-open";

std::string ActiveSceneName() {
    platform::Engine* engine = platform::Engine::Current();
    platform::Scene* scene = engine ? engine->scenes().GetActiveScene() : nullptr;
    return scene ? scene->name() : std::string();
}

std::string Connection() { return platform::Device::Current().IsNetworkReachable() ? "online" : "offline"; }

// Runs `call` on the main thread with the app-open advert component, when it still exists.
void OnMain(std::function<void(AppOpenAds&)> call) {
    // The instance is looked up when the task runs, not when it is posted, so a callback that
    // arrives after the component is destroyed does nothing.
    platform::PostToMainThread([call = std::move(call)] {
        if (AppOpenAds* ads = AppOpenAds::instance()) call(*ads);
    });
}

}  // namespace

AppOpenAds::AppOpenAds() { UseSteps(platform::kStepUpdate); }

void AppOpenAds::VisitFields(platform::FieldVisitor& v) {
    Singleton<AppOpenAds>::VisitFields(v);
    v.Visit("_adUnitId", _adUnitId);
}

void AppOpenAds::Awake() {
    Singleton<AppOpenAds>::Awake();
    if (instance() != this) return;  // a duplicate, removing itself
    platform::AppOpenAdListener l;
    l.opened = [] { OnMain([](AppOpenAds& a) { a.OnOpened(); }); };
    l.closed = [] { OnMain([](AppOpenAds& a) { a.OnClosed(); }); };
    l.failedToShow = [](int code) { OnMain([code](AppOpenAds& a) { a.OnFailedToShow(code); }); };
    l.clicked = [] { OnMain([](AppOpenAds& a) { a.ReportStep("openads_click"); }); };
    // The currency is captured by value: the reference belongs to the SDK's call and may be gone
    // when the posted task runs.
    l.paid = [](long long micros, const std::string& currency) {
        OnMain([micros, currency](AppOpenAds& a) { a.OnPaid(micros, currency); });
    };
    l.appStateChanged = [](bool foreground) { OnMain([foreground](AppOpenAds& a) { a.OnAppStateChanged(foreground); }); };
    platform::AppOpenAdService::Current().SetListener(std::move(l));
}

void AppOpenAds::OnDestroy() {
    // Only the live instance unhooks the listener and its timer. A duplicate being destroyed must
    // not cut off the component that stays.
    if (instance() == this) {
        platform::AppOpenAdService::Current().SetListener({});
        CancelReload();
    }
    Singleton<AppOpenAds>::OnDestroy();
}

void AppOpenAds::Update() {
    if (isLoadingAds) loadAdsResponeTime += platform::Time::deltaTime();
}

// ---- set-up and loading ----

void AppOpenAds::CheckAndInitAOA() {
    // initializing_ covers the time between the request and its completion, when IsInitialized is
    // still false; without it a second call would start the SDK twice.
    if (!platform::Device::Current().IsNetworkReachable() || !RemoteData::AOA_Enable || IsInitialized || initializing_)
        return;
    initializing_ = true;
    platform::AppOpenAdService::Current().Initialize([] {
        platform::PostToMainThread([] {
            initializing_ = false;
            IsInitialized = true;
            Log::Info(kLog, "[AOA] mobile ads initialized");
            if (AppOpenAds* ads = instance()) ads->LoadAOA();
        });
    });
}

// Offline it returns before touching the advert it holds. Otherwise the old advert and its
// response id go first, so adsInfo cannot describe an advert that has been destroyed. Setting
// isLoadingAds makes Update count the response time.
void AppOpenAds::LoadAOA() {
    if (!platform::Device::Current().IsNetworkReachable()) return;
    platform::AppOpenAdService& sdk = platform::AppOpenAdService::Current();
    sdk.DestroyAd();
    adsInfo.clear();
    isLoadingAds = true;
    IsOpenAdsShowing = false;
    sdk.Load(_adUnitId, [](const platform::AppOpenAdLoadResult& result) {
        OnMain([result](AppOpenAds& a) { a.OnLoaded(result); });
    });
}

// The request event is reported here, together with the outcome, not when the load starts. It must
// come first: the outcome report reads the response time and then resets it.
void AppOpenAds::OnLoaded(const platform::AppOpenAdLoadResult& result) {
    ReportLoad("openads_request");
    if (result.ok) {
        Log::Info(kLog, "[AOA] Loaded successful with response id: %s", result.responseId.c_str());
        ReportLoad("openads_request_success");
        // Four hours are 14400 seconds, counted from the load: an advert loaded at 10:00 can be
        // shown until just before 14:00.
        expireTime = platform::DateTime::Now().AddSeconds(kExpireHours * 3600);
        adsInfo = result.responseId;
        return;
    }
    Log::Error(kLog, "[AOA] Failed to load ad with error: %d - %s", result.errorCode, result.errorMessage.c_str());
    ReportLoad(result.errorCode == 3 ? "openads_show_notready" : "openads_request_failed");
    // Raised after the report, so the first failure is sent with Retry_Count 0.
    _interRetryAttempt += 1;
    CancelReload();
    // Gives 2, 4, 8, 16, 32 and then 64 seconds for the sixth and each later failure. The attempt
    // count returns to 0 when an advert opens or closes.
    double delay = std::pow(2.0, std::min(6, _interRetryAttempt));
    if (platform::Engine* engine = platform::Engine::Current()) {
        platform::Ref<AppOpenAds> self(this);
        reloadTimer_ = engine->timers().After(this, delay, platform::Clock::Real, [self] {
            if (AppOpenAds* ads = self.get()) {
                // The timer has fired, so its id is forgotten before loading; CancelReload would
                // otherwise try to cancel a finished timer.
                ads->reloadTimer_ = 0;
                ads->LoadAOA();
            }
        });
    }
}

// An id of 0 means that no reload is pending, which makes repeated calls harmless.
void AppOpenAds::CancelReload() {
    if (reloadTimer_ == 0) return;
    if (platform::Engine* engine = platform::Engine::Current()) engine->timers().Cancel(reloadTimer_);
    reloadTimer_ = 0;
}

// ---- rules ----

double AppOpenAds::OpenAdsOpenTime() { return TimeData::ReadTime(CF_OPEN_ADS_OPENTIME, 0); }
void AppOpenAds::SetOpenAdsOpenTime(double value) { TimeData::WriteTime(CF_OPEN_ADS_OPENTIME, value); }

// The gap must exceed the delay: with a delay of 30, a gap of 30 is refused and 31 passes. If the
// clock is set back, the gap turns negative and adverts wait until it has caught up.
bool AppOpenAds::CheckSessionShowAOA() {
    double gap = TimeData::Now() - OpenAdsOpenTime();
    Log::Debug(kLog, "[AOA] targetTime: %.0f", gap);
    return gap > RemoteData::AOA_TimeDelayShow;
}

// A first open needs the user day to have reached AOA_ShowUserDay: with 2, day 1 is refused and
// day 2 goes on. A resume depends on its own switch instead. Both must then pass the time gap.
bool AppOpenAds::CheckTypeShowAOA(bool isFirstOpen) {
    if (!RemoteData::AOA_Enable) return false;
    if (isFirstOpen ? PlayerData::UserDay() < RemoteData::AOA_ShowUserDay : !RemoteData::AOA_IsResumeShow) return false;
    return CheckSessionShowAOA();
}

bool AppOpenAds::IsAdAvailable() {
    std::string scene = ActiveSceneName();
    // Lower-cased so that the shop scene is recognised in whatever case its name is written.
    std::transform(scene.begin(), scene.end(), scene.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scene == "shop") return false;
    platform::AppOpenAdService& sdk = platform::AppOpenAdService::Current();
    if (!sdk.HasLoadedAd()) return false;
    return sdk.CanShowAd() && platform::DateTime::Now() < expireTime;
}

// ---- showing ----

void AppOpenAds::CheckCacheAndShowAOA() {
    // Reported for each attempt, before it is known whether an advert can be shown. If none can, a
    // not-ready step follows and a new load begins.
    ReportStep("openads_show_ready");
    if (IsAdAvailable()) {
        ShowAOA();
        return;
    }
    ReportStep("openads_show_notready", "ad_not_ready");
    LoadAOA();
}

// Asks the SDK again just before showing, but tests neither expiry nor scene; IsAdAvailable has to
// be called first for those. IsOpenAdsShowing is set later, by OnOpened.
void AppOpenAds::ShowAOA() {
    platform::AppOpenAdService& sdk = platform::AppOpenAdService::Current();
    if (!sdk.HasLoadedAd() || !sdk.CanShowAd()) {
        Log::Info(kLog, "[AOA] Ad is not ready yet.");
        return;
    }
    Log::Info(kLog, "[AOA] Showing app open ad.");
    sdk.Show();
}

// The rule is tested once, before the wait; the loop itself checks only that an advert is
// available.
void AppOpenAds::FirstOpenShowAds() {
    if (!CheckTypeShowAOA(true)) return;
    if (AppOpenAds* ads = instance()) ads->StartCoroutine(ads->FirstOpenWait());
}

// Looks before it first waits, so an advert that is already loaded shows without delay. With a
// time-out of 5 and steps of 0.1 it waits about 50 times, reports the time-out and makes one last
// attempt, which shows the advert or starts a new load.
platform::Routine AppOpenAds::FirstOpenWait() {
    for (;;) {
        if (IsInitialized && IsAdAvailable()) {
            CheckCacheAndShowAOA();
            co_return;
        }
        co_await platform::WaitForSeconds(waitingStep);
        counter += waitingStep;
        if (counter >= RemoteData::AOA_FirstOpenTimeOut) {
            ReportStep("openads_show_failed", "timeout");
            counter = 0;
            CheckCacheAndShowAOA();
            co_return;
        }
    }
}

void AppOpenAds::OnAppStateChanged(bool foreground) {
    Log::Info(kLog, "[AOA] OnAppStateChanged: %s", foreground ? "Foreground" : "Background");
    preState = currentState;
    currentState = foreground;
    // An advert that is already on screen blocks a second one when the app returns to the
    // foreground.
    if (foreground && IsInitialized && CheckTypeShowAOA(false) && !IsOpenAdsShowing) CheckCacheAndShowAOA();
}

// ---- advert events ----

void AppOpenAds::OnOpened() {
    _interRetryAttempt = 0;
    // A pending reload must not fire now: LoadAOA would destroy the advert that is on screen.
    CancelReload();
    IsOpenAdsShowing = true;
    CacheTime();
    Log::Info(kLog, "[AOA] Full screen content opened.");
    ReportStep("openads_show");
}

void AppOpenAds::OnClosed() {
    _interRetryAttempt = 0;
    CancelReload();
    IsOpenAdsShowing = false;
    // Stamped again on closing, so the gap runs from the end of the advert and the time spent
    // watching it does not count.
    CacheTime();
    platform::Time::SetTimeScale(1.0f);
    Log::Info(kLog, "[AOA] Full screen content closed.");
    ReportStep("openads_finish");
    LoadAOA();
}

void AppOpenAds::OnFailedToShow(int errorCode) {
    IsOpenAdsShowing = false;
    // A failed show restarts the gap too, so the next attempt has to wait as if an advert had been
    // seen.
    CacheTime();
    platform::Time::SetTimeScale(1.0f);
    ReportStep("openads_show_failed", std::to_string(errorCode));
    LoadAOA();
}

// Revenue arrives in millionths of a currency unit: 2500 is sent as 0.0025. The event goes
// straight to the service and not through AnalyticHelper's queue.
void AppOpenAds::OnPaid(long long valueMicros, const std::string& currency) {
    Log::Info(kLog, "[AOA] Ads Impression Recorded; Ad Paid");
    std::string sdkName = platform::AppOpenAdService::Current().NetworkName();
    std::vector<platform::AnalyticsParameter> p = {
        platform::AnalyticsParameter::Text("ad_platform", sdkName),
        platform::AnalyticsParameter::Text("ad_source", sdkName),
        platform::AnalyticsParameter::Text("ad_unit_name", "open_app"),
        platform::AnalyticsParameter::Text("ad_format", "open_app"),
        platform::AnalyticsParameter::Text("ad_placement", ActiveSceneName()),
        platform::AnalyticsParameter::Text("currency", currency),
        platform::AnalyticsParameter::Double("value", static_cast<double>(valueMicros) / 1000000.0),
        platform::AnalyticsParameter::Text("instanceId", adsInfo.empty() ? std::string("none") : adsInfo),
    };
    platform::AnalyticsService::Current().LogEvent("ad_impression", p);
    adsInfo.clear();
}

void AppOpenAds::CacheTime() {
    double now = TimeData::Now();
    SetOpenAdsOpenTime(now);
    // Saved at once, so that the gap still holds after the app is restarted.
    platform::Prefs::Save();
    Log::Info(kLog, "AOE: CacheTime - %s", TimeData::UTimeToDTime(OpenAdsOpenTime()).ToString().c_str());
    Log::Info(kLog, "AOE: Check - %.0f", TimeData::Now() - OpenAdsOpenTime());
}

// ---- reports ----

void AppOpenAds::ReportStep(std::string_view name, std::string_view reason) {
    AnalyticParams p = {{"connection", Connection()}, {"location", ActiveSceneName()}};
    if (!reason.empty()) p.emplace_back("reason", reason);
    AnalyticHelper::LogEvent(name, p);
}

void AppOpenAds::ReportLoad(std::string_view name) {
    AnalyticParams p = {{"Retry_Count", _interRetryAttempt}, {"connection", Connection()}, {"location", ActiveSceneName()}};
    // Any name but the request ends the load: the report carries the seconds counted so far, then
    // counting stops and the total returns to 0 for the next load.
    if (name != "openads_request") {
        p.emplace_back("Response_Time", loadAdsResponeTime);
        isLoadingAds = false;
        loadAdsResponeTime = 0;
    }
    AnalyticHelper::LogEvent(name, p);
}

void AppOpenAds::ResetForTests() {
    Singleton<AppOpenAds>::ResetForTests();
    IsInitialized = false;
    // Left true, this flag would make CheckAndInitAOA return early in the next test.
    initializing_ = false;
}

void RegisterAppOpenAdsComponents(platform::ComponentRegistry& registry) {
    registry.Register<AppOpenAds>("AppOpenAds");
}
