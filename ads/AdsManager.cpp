/*
 * Runs the game's adverts: it decides when one may be shown, asks the AdNetwork adapter to load or
 * show it, and turns the adapter's events into analytics, callbacks and new load requests. Start
 * sets privacy and consent before it initialises the adapter. A show call stores its callbacks,
 * and the later close or failure event takes them out and runs them. Rewarded videos and
 * interstitials share the showing flag and the start time, so both describe the latest advert.
 * Interstitials are paced by a time and a game count, and failed loads are retried with growing
 * delays.
 */
#include "ads/AdsManager.h"

#include "ads/IabTcfStringHelper.h"

#include <algorithm>
#include <cmath>

#include "ads/AdNetwork.h"
#include "ads/AdsConfig.h"
#include "ads/AnalyticHelper.h"
#include "ads/IabTcfStringHelper.h"
#include "ads/InitController.h"
#include "core/TimeData.h"
#include "economy/AdsPassUltils.h"
#include "modes/online/BattleConfig.h"
#include "services/CfBattleData.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Consent.h"
#include "platform/time/Time.h"
#include "services/RemoteData.h"

using platform::Log;

AdsManager::AdsManager() : mediation(platform::AdMediationService::Current().NetworkName()) {}

void AdsManager::VisitFields(platform::FieldVisitor& v) {
    Singleton<AdsManager>::VisitFields(v);
    v.Visit("adn", adn);
}

void AdsManager::VisitState(platform::FieldVisitor& v) {
    v.Visit("_isShowAds", _isShowAds);
    v.Visit("_nextGameCount", _nextGameCount);
    v.Visit("interRetryAttempt", interRetryAttempt);
}

// The explicit link wins over the component on the same object. The search is repeated on each
// call and can give null, so callers test the result.
AdNetwork* AdsManager::Network() {
    if (AdNetwork* linked = adn.get()) return linked;
    return gameObject() ? gameObject()->GetComponent<AdNetwork>() : nullptr;
}

void AdsManager::Start() {
    // Privacy data and consent must be set before Init, because Init starts the SDK and should
    // find them in place.
    SetPrivacyMetaData();
    PrepareAds();
    if (AdNetwork* network = Network()) network->Init();
}

void AdsManager::OnDestroy() {
    // A pending reload is cancelled so that its timer does not outlast the manager.
    CancelReload();
    Singleton<AdsManager>::OnDestroy();
}

void AdsManager::SetPrivacyMetaData() {
    // The mediated network's privacy object: mixed audience, behavioural adverts allowed.
    platform::AdMediationService& sdk = platform::AdMediationService::Current();
    sdk.SetMetaData("privacy.mode", "mixed");
    sdk.SetMetaData("user.nonbehavioral", "false");
}

bool AdsManager::AdvertConsent() {
    platform::ConsentStatus status = platform::ConsentService::Current().Status();
    // Until the consent SDK knows where the user is (the very first start), adverts are not
    // personalised: a user who must consent has not yet.
    if (status == platform::ConsentStatus::Unknown) return false;
    // Outside the consent region the answer is true whatever the text says. Inside it, a non-empty
    // text must contain "2878", and an empty text does not refuse.
    const bool inRegion = status == platform::ConsentStatus::Required || status == platform::ConsentStatus::Obtained;
    const std::string additionalConsent = IabTcfStringHelper::GetAdditionalConsent();
    return !inRegion || additionalConsent.empty() || additionalConsent.find("2878") != std::string::npos;
}

void AdsManager::PrepareAds() {
    const bool consent = AdvertConsent();
    platform::AdMediationService::Current().SetConsent(consent);
    platform::AdQualityService::Current().SetUserConsent(consent);
}

// ---- rewarded videos ----

bool AdsManager::IsLoadedVideo() {
    AdNetwork* network = Network();
    return network && network->isAdVideoAvailable();
}

void AdsManager::ShowRewardedAd(Callback<bool> onRewardCompleted, LogRewarded rewardType) {
    _onRewardCompleted = std::move(onRewardCompleted);
    // Kept because the adapter's later events carry no tag; their analytics reports read it from
    // here.
    _rewardType = rewardType;
    AdNetwork* network = Network();
    if (network && network->isAdVideoAvailable()) {
        AnalyticHelper::VideoAds(AD_STATE::show, _rewardType);
        _startShowAds = platform::Time::timeAsDouble();
        _isShowAds = true;
        AdsConfig::SetShowRewardAds();
        network->showAdVideo({});
        return;
    }
    CacheVideoAds();
    AnalyticHelper::VideoAds(AD_STATE::show_notready, _rewardType);
}

void AdsManager::CompleteAdRewarded(bool isSpecial) {
    // The callback is moved out and the member cleared before it runs. A callback that starts
    // another video can then store a new one without having it wiped, and a second reward or close
    // event finds nothing to call. The showing flag is also down by the time the callback runs.
    Callback<bool> callback = std::move(_onRewardCompleted);
    _onRewardCompleted.Reset();
    _isShowAds = false;
    // Dropped when the object it was bound for is gone.
    callback.Invoke(true);
    AnalyticHelper::VideoAds(isSpecial ? AD_STATE::special : AD_STATE::finish, _rewardType);
}

float AdsManager::SecondsSinceShow() const {
    // Subtracts in double and narrows only the result, so short durations stay exact even late in
    // a long session.
    return static_cast<float>(platform::Time::timeAsDouble() - _startShowAds);
}

void AdsManager::RewardedVideoAdClosedEvent() {
    AnalyticHelper::AdsTime("reward_video", SecondsSinceShow());
    CacheVideoAds();
    // A finished rewarded video also pushes back the next paced interstitial, so the two do not
    // follow each other closely.
    SetNextAdsTime(2);
    CompleteAdRewarded(false);
}

void AdsManager::RewardedVideoAdShowFailedEvent(const std::string&) {
    AnalyticHelper::AdsTime("reward_video", SecondsSinceShow());
    AnalyticHelper::VideoAds(AD_STATE::show_failed, _rewardType);
    CacheVideoAds();
    _isShowAds = false;
    Callback<bool> callback = std::move(_onRewardCompleted);
    _onRewardCompleted.Reset();
    callback.Invoke(false);
}

// A failed load is not a failed show: the stored callback and the showing flag are left alone.
void AdsManager::RewardedVideoNotReadyCallback(const std::string&) {
    AnalyticHelper::VideoAds(AD_STATE::request_failed, _rewardType);
    CacheVideoAds();
}

void AdsManager::RewardedVideoAdReadyEvent() {
    AnalyticHelper::FireString(std::string("videoads_") + AdNames::Name(AD_STATE::request_success));
}

void AdsManager::RewardedVideoClickedEvent() { AnalyticHelper::VideoAds(AD_STATE::click, _rewardType); }

// ---- interstitials ----

void AdsManager::ShowInterstitial() { ShowInterstitialVideo(true); }

bool AdsManager::ShowInterstitialVideo(bool isShowNow, Callback<> onLoadFailed, Callback<> onClosed,
                                       Callback<bool> onCheckAchievement) {
    _nextGameCount += 1;
    // A call is held back only while all three conditions hold. With the next time at 100 and a
    // maximum of 3 games, calls at 90 return false for the first and second game, and the third
    // goes on; at 101 even the first goes on. A forced call skips the test but is still counted.
    // Held-back calls return before the analytics and the failure counter.
    if (!isShowNow && platform::Time::time() <= _nextAdsTime && _nextGameCount < RemoteData::Ad_MaxGamesBetweenFS)
        return false;
    AnalyticHelper::FullAds(AD_STATE::show_ready);
    AdNetwork* network = Network();
    if (network && network->isInterstitialVideoAvailable()) {
        _ShowInterstitialVideo();
        _onInterAdsLoadFailed = std::move(onLoadFailed);
        _onInterAdsClosed = std::move(onClosed);
        _onCheckAchievement = std::move(onCheckAchievement);
        return true;
    }
    // An interstitial was due and none was ready: the forced-advert offer counts these
    // (AdsConfig::IsForceShowAds).
    AdsConfig::SetAdsInterFail();
    // The hook is optional, and calling an empty std::function would throw.
    if (links.checkConnection) links.checkConnection();
    CacheFullAds();
    return false;
}

void AdsManager::_ShowInterstitialVideo() {
    isFirst = false;
    AdNetwork* network = Network();
    if (!network || !network->isInterstitialVideoAvailable()) {
        AnalyticHelper::FullAds(AD_STATE::show_notready);
        CacheFullAds();
        return;
    }
    // An advert is ready, so a waiting retry is pointless, and the next failure starts again from
    // the shortest delay.
    CancelReload();
    interRetryAttempt = 0;
    _isShowAds = true;
    AdsConfig::SetShowInterAds();
    AnalyticHelper::FullAds(AD_STATE::show);
    _startShowAds = platform::Time::timeAsDouble();
    network->showInterstitialVideo();
    // Asks for the next interstitial 3 s into this one. CacheFullAds does nothing if one is ready
    // by then, so the request on closing does not clash with it.
    StartCoroutine(_LoadFullAds());
}

platform::Routine AdsManager::_LoadFullAds() {
    co_await platform::WaitForSeconds(3.0f);
    CacheFullAds();
}

void AdsManager::ShowInterstitialLose() {
    int count = CountCheckShowLoseAds() + 1;
    SetCountCheckShowLoseAds(count);
    AdNetwork* network = Network();
    // The stored count is reset only after a show. With a limit of 3 and nothing ready at the
    // third loss, the count stays at 3 and the fourth loss shows an advert as soon as one is
    // available.
    if (count >= InitController::GetShowAdsLoseGame() && network && network->isInterstitialVideoAvailable()) {
        ShowInterstitialVideo(true);
        SetCountCheckShowLoseAds(0);
    }
}

void AdsManager::CheckAdsInter() {
    if (!IsNotShowAdsInBattle()) CacheFullAds();
}

bool AdsManager::IsNotShowAdsInBattle() { return BattleConfig::IsBattleGameType() && !CfBattleData::IsShowAds(); }

void AdsManager::InterstitialAdReadyEvent() {
    AnalyticHelper::FullAds(AD_STATE::request_success);
    interRetryAttempt = 0;
    CancelReload();
}

void AdsManager::InterstitialAdLoadFailedEvent(const std::string&) {
    Callback<> failed = std::move(_onInterAdsLoadFailed);
    _onInterAdsLoadFailed.Reset();
    _onInterAdsClosed.Reset();
    failed.Invoke();
    interRetryAttempt += 1;
    // The attempt is counted first, so the waits are 2, 4, 8, 16, 32 and 64 s; the cap of 6 keeps
    // every later wait at 64 s.
    double delay = std::pow(2.0, std::min(6, interRetryAttempt));
    // Drops an earlier timer so that at most one reload is pending.
    CancelReload();
    // The reload waits in real time, so a paused game still retries.
    if (platform::Engine* engine = platform::Engine::Current()) {
        platform::Ref<AdsManager> self(this);
        reloadTimer_ = engine->timers().After(this, delay, platform::Clock::Real, [self] {
            if (AdsManager* manager = self.get()) {
                // The timer has fired, so its id is forgotten before the request; otherwise a
                // later CancelReload would act on a stale id.
                manager->reloadTimer_ = 0;
                manager->CacheFullAds();
            }
        });
    }
}

void AdsManager::InterstitialAdClosedEvent() {
    interRetryAttempt = 0;
    AdsPassUltils::SetCountAdsInter(AdsPassUltils::CountAdsInter() + 1);
    AnalyticHelper::AdsTime("instertitial", SecondsSinceShow());
    SetNextAdsTime(1);
    // The next load is requested before the callback runs, so it is under way while the game
    // continues.
    CacheFullAds();
    Callback<> closed = std::move(_onInterAdsClosed);
    _onInterAdsClosed.Reset();
    _onInterAdsLoadFailed.Reset();
    closed.Invoke();
    // Lowered after the callback, unlike in the rewarded flow: isShowingAds() is still true while
    // the close callback runs.
    _isShowAds = false;
}

void AdsManager::InterstitialAdShowFailedEvent(const std::string&) {
    AnalyticHelper::AdsTime("instertitial", SecondsSinceShow());
    AnalyticHelper::FullAds(AD_STATE::show_failed);
    CacheFullAds();
    _isShowAds = false;
}

void AdsManager::InterstitialAdClickedEvent() { AnalyticHelper::FullAds(AD_STATE::click); }

void AdsManager::CancelReload() {
    // An id of 0 means that no timer is pending, which makes repeated calls harmless.
    if (reloadTimer_ == 0) return;
    if (platform::Engine* engine = platform::Engine::Current()) engine->timers().Cancel(reloadTimer_);
    reloadTimer_ = 0;
}

// ---- loading and pacing ----

platform::Routine AdsManager::PrepareVideo(float delay) {
    if (delay > 0) co_await platform::WaitForSeconds(delay);
    CacheFullAds();
    CacheVideoAds();
}

void AdsManager::CacheVideoAds() {
    AdNetwork* network = Network();
    // Asks only when nothing is ready, so callers may repeat it freely. With AdMediation the
    // request itself is empty, since that SDK loads rewarded videos on its own.
    if (network && !network->isAdVideoAvailable()) network->cacheAdVideo();
}

void AdsManager::CacheFullAds() {
    AdNetwork* network = Network();
    if (network && !network->isInterstitialVideoAvailable()) network->cacheInterstitialVideo();
}

// Restarts both pacing limits together: at time 100 with a delay of 30, the next unforced
// interstitial waits until after 130 or until enough games have been counted from 0.
void AdsManager::SetNextAdsTime(int opt) {
    _nextGameCount = 0;
    int delay = opt == 0 ? RemoteData::Ad_DelayBeforeFirstFS
                         : opt == 1 ? RemoteData::Ad_DelayBetweenFS : RemoteData::Ad_DelayBetweenRVAndFS;
    _nextAdsTime = platform::Time::time() + static_cast<float>(delay);
}

int AdsManager::CountCheckShowLoseAds() { return platform::Prefs::GetInt(cfLoseShowAds, 0); }
void AdsManager::SetCountCheckShowLoseAds(int value) { platform::Prefs::SetInt(cfLoseShowAds, value); }

// ---- item card gate ----

bool AdsManager::IsCheckShowTimeAds() {
    double last = TimeData::ReadTime(cfSaveTimeShowAds, 0);
    // The limit is exclusive and counted in whole seconds: 180 is still refused and 181 passes.
    if (TimeData::WholeSeconds(TimeData::Now() - last) <= static_cast<std::int64_t>(kItemCardWait))
        return false;
    return IsLoadedVideo();
}

void AdsManager::SaveTimeGetItem() { TimeData::WriteTime(cfSaveTimeShowAds, TimeData::Now()); }

// ---- banners and time ----

void AdsManager::HideBanner() {
    if (AdNetwork* network = Network()) network->hideBanner();
}

void AdsManager::BannerRequestSucceededCallback() { AnalyticHelper::BannerAds(AD_STATE::request_success); }
void AdsManager::BannerAdLoadFailedEvent() { AnalyticHelper::BannerAds(AD_STATE::request_failed); }
void AdsManager::BannerAdClickedEvent() { AnalyticHelper::BannerAds(AD_STATE::click); }

void AdsManager::ResumeGame() { platform::Time::SetTimeScale(1.0f); }

void AdsManager::ResetForTests() {
    Singleton<AdsManager>::ResetForTests();
    // The links are static and outlive the manager, so they are cleared to keep one test's hooks
    // out of the next.
    links = {};
}

void RegisterAdsManagerComponents(platform::ComponentRegistry& registry) {
    registry.Register<AdsManager>("AdsManager");
}
