/*
 * Connects the ad-mediation SDK to the AdNetwork interface and gives the SDK a user id built from
 * the analytics id. Awake must run before Init: it reads the application key, starts the
 * ad-quality SDK and begins fetching the analytics id, and Init then uses the key and the mapping.
 * Init starts the SDK and installs one listener whose events are posted to the main thread, where
 * most go to the AdsManager that exists at that moment. The id passes between the two mapping
 * routines through the preferences, not through a direct call.
 */
#include "ads/AdNetwork.h"

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/AnalyticHelper.h"
#include "ads/AttributionGM.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Analytics.h"
#include "platform/time/Time.h"
#include "services/ServicesBootstrap.h"

namespace {

// Runs `call` on the main thread with the advert manager, when one exists by then.
void OnManager(std::function<void(AdsManager&)> call) {
    // The manager is looked up inside the posted task, not when the SDK calls, so one destroyed in
    // between is not touched and the event is dropped.
    platform::PostToMainThread([call = std::move(call)] {
        if (AdsManager* manager = AdsManager::instance()) call(*manager);
    });
}

constexpr const char* kLog = "ads";
// The mediation SDK's name in the impression reports.
constexpr const char* kMediationName = "mediation";

}  // namespace

// ---- the mediation user ----

std::unique_ptr<MediationUserMapping> MediationUserMapping::Init(platform::Component* host) {
    auto mapping = std::make_unique<MediationUserMapping>();
    mapping->host_ = platform::Ref<platform::Component>(host);
    // The fetch starts at once on the host. With a null host neither this routine nor the mapping
    // routine ever runs, and no user id is set. Both routines use only static members of the
    // mapping, so they do not need the object itself once they are running.
    if (host) host->StartCoroutine(mapping->FetchPseudoId());
    return mapping;
}

std::string MediationUserMapping::GetPseudoIDFromLocal() { return platform::Prefs::GetString(kPseudoIdKey); }

void MediationUserMapping::SetPseudoIDToLocal(const std::string& id) {
    platform::Prefs::SetString(kPseudoIdKey, id);
    platform::Prefs::Save();
}

// Waits one frame at a time while the services are starting. It gives up if they end in a state
// other than READY, and does not ask again when an id is already stored.
platform::Routine MediationUserMapping::FetchPseudoId() {
    while (ServicesBootstrap::servicesStatus == ServicesStatus::INIT) co_await platform::NextFrame();
    if (ServicesBootstrap::servicesStatus != ServicesStatus::READY || !GetPseudoIDFromLocal().empty()) co_return;
    // The answer arrives through a callback, so the write is posted to the main thread. A missing
    // or empty id stores nothing, which leaves the next Init of a mapping free to ask again.
    platform::AnalyticsService::Current().GetAppInstanceId([](std::optional<std::string> id) {
        platform::PostToMainThread([id] {
            if (id && !id->empty())
                SetPseudoIDToLocal(*id);
            else
                platform::Log::Error(kLog, "the analytics app-instance id is unavailable");
        });
    });
}

void MediationUserMapping::MapWithPseudoID() {
    if (platform::Component* host = host_.get()) host->StartCoroutine(MapRoutine());
}

// Polls the preferences until FetchPseudoId has stored an id. A stored id skips the loop and is
// set without waiting: "abc" becomes the user id "ANL-abc".
platform::Routine MediationUserMapping::MapRoutine() {
    const float start = platform::Time::realtimeSinceStartup();
    std::string id = GetPseudoIDFromLocal();
    // The limit is checked before each wait, so a pass entered at 29.5 s still waits, reads once
    // more and uses an id that has turned up by then.
    while (id.empty() && platform::Time::realtimeSinceStartup() - start < 30.0f) {
        co_await platform::WaitForSeconds(1.0f);
        id = GetPseudoIDFromLocal();
    }
    if (id.empty()) {
        platform::Log::Error(kLog, "the mediation user was not mapped: no analytics id within 30 s");
        co_return;
    }
    // The id identifies the player to the advert network: set, never logged.
    platform::AdMediationService::Current().SetUserId(std::string(kUserIdPrefix) + id);
    platform::Log::Info(kLog, "the mediation user is mapped to the analytics id");
}

// ---- the adapter ----

void AdMediation::Awake() {
    // The key is copied once. Init uses this copy, so settings reloaded later do not change it.
    appKey = AdsSettings::Get().mediationAppKey;
    platform::AdMediationService& sdk = platform::AdMediationService::Current();
    // Simulation applies only when the current service is the embedded one; for another
    // implementation the cast gives null and the setting has no effect. A service that is already
    // simulating is not set up a second time.
    if (AdsSettings::Get().simulated)
        if (auto* embedded = dynamic_cast<platform::EmbeddedAdMediation*>(&sdk); embedded && !embedded->simulated())
            embedded->EnableSimulation(AdsSettings::Get().simulation);
    // The ad-quality SDK starts with the key; its user consent comes from the consent flow
    // (AdsManager::PrepareAds), never assumed before it.
    if (appKey.empty())
        platform::Log::Error(kLog, "the mediation application key is invalid: the ad-quality SDK is not started");
    else
        platform::AdQualityService::Current().Initialize(appKey);
    // The fetch begins here, ahead of the mapping that Init starts, so the id may already be
    // stored when it is first read.
    userMapping_ = MediationUserMapping::Init(this);
}

// Unscaled time keeps the SDK's clock moving while the game's time scale is 0, for example during
// a pause.
void AdMediation::Update() { platform::AdMediationService::Current().Update(platform::Time::unscaledDeltaTime()); }

void AdMediation::ReportImpression(const platform::ImpressionData& d) {
    AnalyticParams params{{"ad_platform", AnalyticValue(kMediationName)},
                          {"ad_source", AnalyticValue(d.adNetwork)},
                          {"ad_unit_name", AnalyticValue(d.instanceName)},
                          {"ad_format", AnalyticValue(d.adUnit)}};
    // Revenue is optional. When the SDK gives none, "value" is left out instead of being sent as
    // 0, so an unknown amount is not reported as a free impression.
    if (d.revenue) params.emplace_back("value", AnalyticValue(*d.revenue));
    params.emplace_back("currency", AnalyticValue("USD"));
    AnalyticHelper::FireEvent(FIRE_EVENT::ad_impression, params);
    if (AttributionGM* attribution = AttributionGM::instance()) attribution->trackAdImpression(d);
    if (!d.adUnit.empty()) platform::Log::Info(kLog, "[OnImpressionSuccessEvent] %s", d.adUnit.c_str());
}

void AdMediation::Init() {
    // A repeated Init returns here, so the SDK start, the listener, the user mapping and the first
    // load requests happen once per adapter.
    if (_listenerAttached) return;
    _listenerAttached = true;
    if (userMapping_) userMapping_->MapWithPseudoID();
    platform::AdMediationService& sdk = platform::AdMediationService::Current();
    sdk.Initialize(appKey);

    platform::AdMediationListener l;
    l.interstitialReady = [] { OnManager([](AdsManager& m) { m.InterstitialAdReadyEvent(); }); };
    // The error text is captured by value because the task runs after this callback has returned,
    // when the SDK's reference may no longer be valid. The segment and impression handlers copy
    // for the same reason.
    l.interstitialLoadFailed = [](const std::string& e) {
        OnManager([e](AdsManager& m) { m.InterstitialAdLoadFailedEvent(e); });
    };
    l.interstitialClosed = [] { OnManager([](AdsManager& m) { m.InterstitialAdClosedEvent(); }); };
    l.interstitialClicked = [] { OnManager([](AdsManager& m) { m.InterstitialAdClickedEvent(); }); };
    l.interstitialShowFailed = [](const std::string& e) {
        OnManager([e](AdsManager& m) { m.InterstitialAdShowFailedEvent(e); });
    };
    l.rewardedClosed = [] { OnManager([](AdsManager& m) { m.RewardedVideoAdClosedEvent(); }); };
    // Both this event and rewardedClosed end in CompleteAdRewarded. The first to arrive uses up
    // the reward callback and the second finds none, so the order in which the SDK sends them does
    // not matter to the player's reward.
    l.rewardEarned = [] { OnManager([](AdsManager& m) { m.CompleteAdRewarded(false); }); };
    l.rewardedShowFailed = [](const std::string& e) {
        OnManager([e](AdsManager& m) { m.RewardedVideoAdShowFailedEvent(e); });
    };
    l.rewardedClicked = [] { OnManager([](AdsManager& m) { m.RewardedVideoClickedEvent(); }); };
    l.rewardedReady = [] { OnManager([](AdsManager& m) { m.RewardedVideoAdReadyEvent(); }); };
    l.rewardedLoadFailed = [](const std::string& e) {
        OnManager([e](AdsManager& m) { m.RewardedVideoNotReadyCallback(e); });
    };
    // The banner flag is the adapter's: written on the main thread like everything else.
    platform::Ref<AdMediation> self(this);
    // The listener may outlive this component, so it holds a Ref and checks it on the main thread
    // instead of capturing `this`. The manager is told even when the adapter is gone.
    l.bannerLoaded = [self] {
        platform::PostToMainThread([self] {
            if (AdMediation* m = self.get()) m->bannerLoaded = true;
            if (AdsManager* manager = AdsManager::instance()) manager->BannerRequestSucceededCallback();
        });
    };
    l.bannerLoadFailed = [self] {
        platform::PostToMainThread([self] {
            if (AdMediation* m = self.get()) m->bannerLoaded = false;
            if (AdsManager* manager = AdsManager::instance()) manager->BannerAdLoadFailedEvent();
        });
    };
    l.bannerClicked = [] { OnManager([](AdsManager& m) { m.BannerAdClickedEvent(); }); };
    l.segmentReceived = [](const std::string& segment) {
        platform::PostToMainThread([segment] { platform::Log::Info(kLog, "Received segment: %s", segment.c_str()); });
    };
    // Impressions bypass AdsManager and go straight to the static report, so they are still
    // recorded when no manager exists.
    l.impressionDataReady = [](const platform::ImpressionData& impression) {
        platform::PostToMainThread([impression] { ReportImpression(impression); });
    };
    sdk.SetListener(std::move(l));

    // The routine runs on the manager and requests the first interstitial and rewarded video after
    // 0.5 s. Without a manager nothing is preloaded here.
    if (AdsManager* manager = AdsManager::instance()) manager->StartCoroutine(manager->PrepareVideo(0.5f));
}

bool AdMediation::isAdVideoAvailable() { return platform::AdMediationService::Current().IsRewardedVideoAvailable(); }

void AdMediation::showAdVideo(std::string_view placement) {
    platform::AdMediationService::Current().ShowRewardedVideo(placement);
}

bool AdMediation::isInterstitialVideoAvailable() { return platform::AdMediationService::Current().IsInterstitialReady(); }

// Interstitials load only on request, unlike rewarded videos. The result comes back later as
// interstitialReady or interstitialLoadFailed.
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

// Changes only the adapter's own state; no SDK call is made.
void AdMediation::destroyBanner() {
    bannerStatus = BANNER_STATUS::DESTROYED;
    bannerLoaded = false;
}

void AdMediation::appPause(bool pauseStatus) { platform::AdMediationService::Current().OnApplicationPause(pauseStatus); }

void RegisterAdNetworkComponents(platform::ComponentRegistry& registry) {
    registry.Register<AdMediation>("AdMediation");
}
