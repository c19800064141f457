#pragma once
// AdsManager: the one facade through which the game shows adverts. Features ask whether a
// rewarded video is ready and play one with a callback that grants their reward; the battle
// asks for interstitials after a battle. It talks to the network only through its AdNetwork
// adapter, reports every advert step to analytics and counts shown adverts (AdsConfig).
//
// Rewarded flow: ShowRewardedAd stores the callback and the tag; with a video ready it shows
// it, and the first of the reward and close events calls the callback once with true (a show
// failure that comes first calls it with false); with none ready it requests a load and the
// callback is not called. A callback bound to an object that has been destroyed is dropped.
//
// Scene singleton (the first instance wins); may be absent.
#include <string>
#include <string_view>

#include <functional>

#include "ads/AdNetwork.h"
#include "ads/LogRewarded.h"
#include "core/DelegateExtensions.h"
#include "core/Singleton.h"
#include "platform/resources/ObjectLink.h"

namespace platform {
class ComponentRegistry;
}

class AdsManager : public Singleton<AdsManager> {
public:
    static constexpr int ID_REQUEST_ADS_INTER = 999;
    static constexpr std::string_view cfSaveTimeShowAds = "cfSaveTimeShowAds";
    static constexpr std::string_view cfLoseShowAds = "cf_lose_show_ads";
    // Seconds the in-battle item card waits between adverts.
    static constexpr double kItemCardWait = 180;

    // What the manager asks of the screens around it.
    struct Links {
        // The no-connection check of the front end (opens its popup when due).
        std::function<void()> checkConnection;
    };
    static inline Links links;

    // The adapter; when unset, the first AdNetwork on the manager's own object.
    platform::ObjectLink<AdNetwork> adn;
    // The mediation SDK's name in lower case (analytics parameter "mediation").
    std::string mediation;

    AdsManager();
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // ---- features ----
    bool IsLoadedVideo();
    void ShowRewardedAd(Callback<bool> onRewardCompleted, LogRewarded rewardType);
    void ShowInterstitial();
    // Counts a lost battle; at the configured count, and with an interstitial ready, shows it.
    void ShowInterstitialLose();
    // True when one was shown.
    bool ShowInterstitialVideo(bool isShowNow, Callback<> onLoadFailed = {}, Callback<> onClosed = {},
                               Callback<bool> onCheckAchievement = {});
    // Requests an interstitial load unless adverts are off in this army battle.
    void CheckAdsInter();
    bool IsNotShowAdsInBattle();
    // The in-battle item card: more than 180 s since its last advert, and a video ready.
    bool IsCheckShowTimeAds();
    static void SaveTimeGetItem();
    void HideBanner();
    void ShowBanner() {}
    void ResumeGame();

    // ---- adapter events (main thread) ----
    void CompleteAdRewarded(bool isSpecial);
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdShowFailedEvent(const std::string& error);
    void RewardedVideoNotReadyCallback(const std::string& error);
    void RewardedVideoAdReadyEvent();
    void RewardedVideoClickedEvent();
    void InterstitialAdReadyEvent();
    void InterstitialAdClickedEvent();
    void InterstitialAdClosedEvent();
    void InterstitialAdLoadFailedEvent(const std::string& error);
    void InterstitialAdShowFailedEvent(const std::string& error);
    void BannerRequestSucceededCallback();
    void BannerAdLoadFailedEvent();
    void BannerAdClickedEvent();

    // Waits `delay` s of game time, then requests both kinds of advert (started by the adapter).
    platform::Routine PrepareVideo(float delay);

    void CacheVideoAds();
    void CacheFullAds();
    // 0: first interstitial delay, 1: after an interstitial, other: after a rewarded video.
    void SetNextAdsTime(int opt);

    static int CountCheckShowLoseAds();
    static void SetCountCheckShowLoseAds(int value);

    // Privacy settings handed to the networks before the adapter initialises.
    void SetPrivacyMetaData();
    // Passes the advert consent to the mediation and ad-quality SDKs; run at the start and again
    // whenever the consent flow learns more.
    void PrepareAds();
    // Whether adverts may be personalised, from the consent status and the additional-consent text.
    static bool AdvertConsent();

    bool isShowingAds() const { return _isShowAds; }
    int interRetryAttemptCount() const { return interRetryAttempt; }

    static void ResetForTests();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    AdNetwork* Network();
    void _ShowInterstitialVideo();
    platform::Routine _LoadFullAds();
    void CancelReload();
    float SecondsSinceShow() const;

    float _nextAdsTime = 0;
    int _nextGameCount = 0;
    bool isFirst = true;
    Callback<bool> _onRewardCompleted;
    double _startShowAds = 0;
    Callback<> _onInterAdsLoadFailed;
    Callback<> _onInterAdsClosed;
    Callback<bool> _onCheckAchievement;
    bool _isShowAds = false;
    LogRewarded _rewardType = LogRewarded::NONE;
    int interRetryAttempt = 0;
    int reloadTimer_ = 0;  // the delayed interstitial reload (ID_REQUEST_ADS_INTER)
};

void RegisterAdsManagerComponents(platform::ComponentRegistry& registry);
