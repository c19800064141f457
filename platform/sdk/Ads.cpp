#include "platform/sdk/Ads.h"

#include <utility>

#include "platform/log/Log.h"
#include "platform/sdk/detail/SdkThread.h"

namespace platform {

namespace {
std::atomic<AdMediationService*> g_mediation{nullptr};
std::atomic<AppOpenAdService*> g_appOpen{nullptr};
}  // namespace

// ---- mediation ----

AdMediationService& AdMediationService::Current() {
    if (AdMediationService* s = g_mediation.load()) return *s;
    static EmbeddedAdMediation embedded;
    return embedded;
}

void AdMediationService::Install(AdMediationService* service) { g_mediation.store(service); }

EmbeddedAdMediation::EmbeddedAdMediation()
    : listener_(std::make_shared<AdMediationListener>()), thread_(std::make_unique<detail::SdkThread>("mediation")) {}

EmbeddedAdMediation::~EmbeddedAdMediation() = default;

void EmbeddedAdMediation::Initialize(std::string_view) {
    initialized_ = true;
    Log::Debug("ads", "embedded mediation initialised (no advert network)");
}

void EmbeddedAdMediation::SetListener(AdMediationListener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::make_shared<AdMediationListener>(std::move(listener));
}

void EmbeddedAdMediation::SetConsent(bool consent) { consent_ = consent; }

bool EmbeddedAdMediation::IsRewardedVideoAvailable() { return rewardedAvailable_.load(); }

void EmbeddedAdMediation::ShowRewardedVideo(std::string_view) {
    if (!rewardedAvailable_.exchange(false)) {
        Send([](const AdMediationListener& l) {
            if (l.rewardedShowFailed) l.rewardedShowFailed("no video available");
        });
        return;
    }
    ++rewardedShows_;
    Send([](const AdMediationListener& l) {
        if (l.rewardedOpened) l.rewardedOpened();
    });
}

bool EmbeddedAdMediation::IsInterstitialReady() { return interstitialReady_.load(); }

void EmbeddedAdMediation::LoadInterstitial() { ++interstitialLoads_; }

void EmbeddedAdMediation::ShowInterstitial() {
    if (!interstitialReady_.exchange(false)) {
        Send([](const AdMediationListener& l) {
            if (l.interstitialShowFailed) l.interstitialShowFailed("no interstitial ready");
        });
        return;
    }
    ++interstitialShows_;
    Send([](const AdMediationListener& l) {
        if (l.interstitialOpened) l.interstitialOpened();
    });
}

void EmbeddedAdMediation::HideBanner() { ++bannerHides_; }

void EmbeddedAdMediation::OnApplicationPause(bool) {}

void EmbeddedAdMediation::MakeRewardedReady() {
    rewardedAvailable_ = true;
    Send([](const AdMediationListener& l) {
        if (l.rewardedReady) l.rewardedReady();
    });
}

void EmbeddedAdMediation::FailRewardedLoad(const std::string& error) {
    rewardedAvailable_ = false;
    Send([error](const AdMediationListener& l) {
        if (l.rewardedLoadFailed) l.rewardedLoadFailed(error);
    });
}

void EmbeddedAdMediation::EarnReward() {
    Send([](const AdMediationListener& l) {
        if (l.rewardEarned) l.rewardEarned();
    });
}

void EmbeddedAdMediation::CloseRewarded() {
    Send([](const AdMediationListener& l) {
        if (l.rewardedClosed) l.rewardedClosed();
    });
}

void EmbeddedAdMediation::FailRewardedShow(const std::string& error) {
    Send([error](const AdMediationListener& l) {
        if (l.rewardedShowFailed) l.rewardedShowFailed(error);
    });
}

void EmbeddedAdMediation::ClickRewarded() {
    Send([](const AdMediationListener& l) {
        if (l.rewardedClicked) l.rewardedClicked();
    });
}

void EmbeddedAdMediation::MakeInterstitialReady() {
    interstitialReady_ = true;
    Send([](const AdMediationListener& l) {
        if (l.interstitialReady) l.interstitialReady();
    });
}

void EmbeddedAdMediation::FailInterstitialLoad(const std::string& error) {
    interstitialReady_ = false;
    Send([error](const AdMediationListener& l) {
        if (l.interstitialLoadFailed) l.interstitialLoadFailed(error);
    });
}

void EmbeddedAdMediation::CloseInterstitial() {
    Send([](const AdMediationListener& l) {
        if (l.interstitialClosed) l.interstitialClosed();
    });
}

void EmbeddedAdMediation::FailInterstitialShow(const std::string& error) {
    Send([error](const AdMediationListener& l) {
        if (l.interstitialShowFailed) l.interstitialShowFailed(error);
    });
}

void EmbeddedAdMediation::ClickInterstitial() {
    Send([](const AdMediationListener& l) {
        if (l.interstitialClicked) l.interstitialClicked();
    });
}

void EmbeddedAdMediation::WaitIdle() { thread_->WaitIdle(); }

void EmbeddedAdMediation::Send(std::function<void(const AdMediationListener&)> event) {
    std::shared_ptr<const AdMediationListener> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listener = listener_;
    }
    thread_->Post([listener, event = std::move(event)] { event(*listener); });
}

// ---- app-open adverts ----

AppOpenAdService& AppOpenAdService::Current() {
    if (AppOpenAdService* s = g_appOpen.load()) return *s;
    static EmbeddedAppOpenAds embedded;
    return embedded;
}

void AppOpenAdService::Install(AppOpenAdService* service) { g_appOpen.store(service); }

EmbeddedAppOpenAds::EmbeddedAppOpenAds()
    : listener_(std::make_shared<AppOpenAdListener>()), thread_(std::make_unique<detail::SdkThread>("app-open ads")) {}

EmbeddedAppOpenAds::~EmbeddedAppOpenAds() = default;

void EmbeddedAppOpenAds::Initialize(std::function<void()> done) {
    ++initializeCalls_;
    if (completeInit_) {
        thread_->Post(std::move(done));
    } else {
        pendingInit_ = std::move(done);
    }
}

void EmbeddedAppOpenAds::CompleteInitialization() {
    completeInit_ = true;
    if (pendingInit_) thread_->Post(std::exchange(pendingInit_, nullptr));
}

void EmbeddedAppOpenAds::SetListener(AppOpenAdListener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::make_shared<AppOpenAdListener>(std::move(listener));
}

void EmbeddedAppOpenAds::Load(std::string_view adUnitId, std::function<void(const AppOpenAdLoadResult&)> done) {
    ++loadRequests_;
    lastAdUnitId_ = std::string(adUnitId);
    loaded_ = false;
    pendingLoad_ = std::move(done);
}

void EmbeddedAppOpenAds::AnswerLoad(bool ok, int errorCode) {
    if (!pendingLoad_) return;
    AppOpenAdLoadResult result;
    result.ok = ok;
    result.errorCode = ok ? 0 : errorCode;
    result.errorMessage = ok ? "" : "no fill";
    result.responseId = ok ? "embedded-" + std::to_string(loadRequests_) : "";
    loaded_ = ok;
    thread_->Post([done = std::exchange(pendingLoad_, nullptr), result] { done(result); });
}

bool EmbeddedAppOpenAds::HasLoadedAd() { return loaded_; }
bool EmbeddedAppOpenAds::CanShowAd() { return loaded_; }

void EmbeddedAppOpenAds::Show() {
    if (!loaded_) return;
    loaded_ = false;
    ++shows_;
    Send([](const AppOpenAdListener& l) {
        if (l.opened) l.opened();
    });
}

void EmbeddedAppOpenAds::DestroyAd() { loaded_ = false; }

void EmbeddedAppOpenAds::CloseAd() {
    Send([](const AppOpenAdListener& l) {
        if (l.closed) l.closed();
    });
}

void EmbeddedAppOpenAds::FailShow(int errorCode) {
    Send([errorCode](const AppOpenAdListener& l) {
        if (l.failedToShow) l.failedToShow(errorCode);
    });
}

void EmbeddedAppOpenAds::SetForeground(bool foreground) {
    Send([foreground](const AppOpenAdListener& l) {
        if (l.appStateChanged) l.appStateChanged(foreground);
    });
}

void EmbeddedAppOpenAds::WaitIdle() { thread_->WaitIdle(); }

void EmbeddedAppOpenAds::Send(std::function<void(const AppOpenAdListener&)> event) {
    std::shared_ptr<const AppOpenAdListener> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listener = listener_;
    }
    thread_->Post([listener, event = std::move(event)] { event(*listener); });
}

}  // namespace platform
