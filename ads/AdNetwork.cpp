#include "ads/AdNetwork.h"

#include "ads/AdsManager.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/Ads.h"

namespace {

// Runs `call` on the main thread with the advert manager, when one exists by then.
void OnManager(std::function<void(AdsManager&)> call) {
    platform::PostToMainThread([call = std::move(call)] {
        if (AdsManager* manager = AdsManager::instance()) call(*manager);
    });
}

}  // namespace

void AdMediation::Init() {
    if (_listenerAttached) return;
    _listenerAttached = true;
    platform::AdMediationService& sdk = platform::AdMediationService::Current();
    sdk.Initialize({});

    platform::AdMediationListener l;
    l.interstitialReady = [] { OnManager([](AdsManager& m) { m.InterstitialAdReadyEvent(); }); };
    l.interstitialLoadFailed = [](const std::string& e) {
        OnManager([e](AdsManager& m) { m.InterstitialAdLoadFailedEvent(e); });
    };
    l.interstitialClosed = [] { OnManager([](AdsManager& m) { m.InterstitialAdClosedEvent(); }); };
    l.interstitialClicked = [] { OnManager([](AdsManager& m) { m.InterstitialAdClickedEvent(); }); };
    l.interstitialShowFailed = [](const std::string& e) {
        OnManager([e](AdsManager& m) { m.InterstitialAdShowFailedEvent(e); });
    };
    l.rewardedClosed = [] { OnManager([](AdsManager& m) { m.RewardedVideoAdClosedEvent(); }); };
    l.rewardEarned = [] { OnManager([](AdsManager& m) { m.CompleteAdRewarded(false); }); };
    l.rewardedShowFailed = [](const std::string& e) {
        OnManager([e](AdsManager& m) { m.RewardedVideoAdShowFailedEvent(e); });
    };
    l.rewardedClicked = [] { OnManager([](AdsManager& m) { m.RewardedVideoClickedEvent(); }); };
    l.rewardedReady = [] { OnManager([](AdsManager& m) { m.RewardedVideoAdReadyEvent(); }); };
    l.rewardedLoadFailed = [](const std::string& e) {
        OnManager([e](AdsManager& m) { m.RewardedVideoNotReadyCallback(e); });
    };
    sdk.SetListener(std::move(l));

    if (AdsManager* manager = AdsManager::instance()) manager->StartCoroutine(manager->PrepareVideo(0.5f));
}

bool AdMediation::isAdVideoAvailable() { return platform::AdMediationService::Current().IsRewardedVideoAvailable(); }

void AdMediation::showAdVideo(std::string_view placement) {
    platform::AdMediationService::Current().ShowRewardedVideo(placement);
}

bool AdMediation::isInterstitialVideoAvailable() { return platform::AdMediationService::Current().IsInterstitialReady(); }

void AdMediation::cacheInterstitialVideo() { platform::AdMediationService::Current().LoadInterstitial(); }

void AdMediation::showInterstitialVideo() { platform::AdMediationService::Current().ShowInterstitial(); }

void AdMediation::showBanner() {
    // The game never displays a banner; the state follows the request all the same.
    if (bannerStatus != BANNER_STATUS::SHOWED) bannerStatus = BANNER_STATUS::SHOWED;
}

void AdMediation::hideBanner() {
    bannerStatus = BANNER_STATUS::HIDE;
    platform::AdMediationService::Current().HideBanner();
}

void AdMediation::destroyBanner() {
    bannerStatus = BANNER_STATUS::DESTROYED;
    bannerLoaded = false;
}

void AdMediation::appPause(bool pauseStatus) { platform::AdMediationService::Current().OnApplicationPause(pauseStatus); }

void RegisterAdNetworkComponents(platform::ComponentRegistry& registry) {
    registry.Register<AdMediation>("AdMediation");
}
