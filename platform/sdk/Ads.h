#pragma once
// The two advert SDKs the game uses, behind small interfaces:
//   AdMediationService  the ad-mediation SDK: rewarded videos and interstitials (banners are
//                       only ever hidden);
//   AppOpenAdService    the separate mobile-ads SDK of the full-screen app-open advert.
// Both call back on their own thread, as the phone SDKs do; the receiver hands every callback
// to the main thread (PostToMainThread) before it touches game state.
//
// The embedded implementations are the game's default: nothing is ever ready and loads never
// complete, so the game runs without adverts. Tests script the same classes (make a video
// ready, finish, close or fail a show) and wait for the SDK thread with WaitIdle.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handles/Ref.h"

namespace platform {

class GameObject;
class Text;

namespace detail {
class SdkThread;
}

// One impression as the mediation SDK reports it.
struct ImpressionData {
    std::string adNetwork;
    std::string instanceName;
    std::string adUnit;
    std::string adFormat;
    std::optional<double> revenue;  // USD; absent when the network does not say
};

// Mediation callbacks. Any may be empty. They run on the SDK thread.
struct AdMediationListener {
    std::function<void()> rewardedReady;
    std::function<void(const std::string& error)> rewardedLoadFailed;
    std::function<void()> rewardedOpened;
    std::function<void()> rewardEarned;
    std::function<void()> rewardedClosed;
    std::function<void(const std::string& error)> rewardedShowFailed;
    std::function<void()> rewardedClicked;
    std::function<void()> interstitialReady;
    std::function<void(const std::string& error)> interstitialLoadFailed;
    std::function<void()> interstitialOpened;
    std::function<void()> interstitialClosed;
    std::function<void(const std::string& error)> interstitialShowFailed;
    std::function<void()> interstitialClicked;
    std::function<void()> bannerLoaded;
    std::function<void()> bannerLoadFailed;
    std::function<void()> bannerClicked;
    std::function<void(const std::string& segment)> segmentReceived;
    std::function<void(const ImpressionData& impression)> impressionDataReady;
};

// The simulated network: a video is ready `readySeconds` after it is asked for (and again after
// each show), a show covers the screen with a placeholder for `showSeconds` and then completes
// (a rewarded one earns its reward), unless the player closes it early with Escape; every
// completed show reports one impression of `revenue` USD. Time is the game's real time, stepped
// by Update.
struct SimulatedAdSettings {
    float readySeconds = 2.0f;
    float showSeconds = 5.0f;
    double revenue = 0.012;
};

class AdMediationService {
public:
    virtual ~AdMediationService() = default;

    // The SDK's name in lower case (the "mediation" parameter of advert analytics).
    virtual std::string NetworkName() const = 0;
    virtual void Initialize(std::string_view appKey) = 0;
    // Replaces the listener; callbacks already on their way use the one they were sent with.
    virtual void SetListener(AdMediationListener listener) = 0;
    virtual void SetConsent(bool consent) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    // Placement may be empty (the game passes none).
    virtual void ShowRewardedVideo(std::string_view placement) = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void HideBanner() = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    // The mediation user id (set once the analytics id is known).
    virtual void SetUserId(const std::string& userId) = 0;
    // A privacy setting of a mediated network ("privacy.mode", "user.nonbehavioral").
    virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
    // Main thread, every frame, with the frame's real seconds: services that keep time on the
    // game's clock (the simulated network) step here.
    virtual void Update(float /*unscaledDeltaTime*/) {}

    // The installed service, or the process's embedded one.
    static AdMediationService& Current();
    // The caller keeps ownership; null restores the embedded one.
    static void Install(AdMediationService* service);
};

class EmbeddedAdMediation final : public AdMediationService {
public:
    EmbeddedAdMediation();
    ~EmbeddedAdMediation() override;

    std::string NetworkName() const override { return "embedded"; }
    void Initialize(std::string_view appKey) override;
    void SetListener(AdMediationListener listener) override;
    void SetConsent(bool consent) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(std::string_view placement) override;
    bool IsInterstitialReady() override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void HideBanner() override;
    void OnApplicationPause(bool paused) override;
    void SetUserId(const std::string& userId) override;
    void SetMetaData(const std::string& key, const std::string& value) override;
    void Update(float unscaledDeltaTime) override;

    // ---- the simulated network (a setting; off, nothing is ever ready) ----
    void EnableSimulation(const SimulatedAdSettings& settings);
    void DisableSimulation();
    bool simulated() const { return simulation_.has_value(); }
    // A simulated show is on screen.
    bool showing() const { return shown_ != Shown::None; }

    // ---- scripting (tests) ----
    // An impression report, as the network sends one after a show.
    void ReportImpression(const ImpressionData& impression);
    // A banner's load answer.
    void AnswerBannerLoad(bool ok);
    // A rewarded video becomes available (and the ready callback is raised).
    void MakeRewardedReady();
    void FailRewardedLoad(const std::string& error);
    // Outcomes of the video on screen: the reward event, the close event, a failed show.
    void EarnReward();
    void CloseRewarded();
    void FailRewardedShow(const std::string& error);
    void ClickRewarded();
    // An interstitial becomes ready (the ready callback is raised).
    void MakeInterstitialReady();
    void FailInterstitialLoad(const std::string& error);
    void CloseInterstitial();
    void FailInterstitialShow(const std::string& error);
    void ClickInterstitial();
    // Blocks until every callback sent so far has run on the SDK thread.
    void WaitIdle();

    // What the game asked for.
    bool initialized() const { return initialized_; }
    bool consent() const { return consent_; }
    int rewardedShows() const { return rewardedShows_; }
    int interstitialShows() const { return interstitialShows_; }
    int interstitialLoads() const { return interstitialLoads_; }
    int bannerHides() const { return bannerHides_; }
    const std::string& userId() const { return userId_; }
    std::string metaData(const std::string& key) const;

private:
    enum class Shown { None, Rewarded, Interstitial };
    void StartPlaceholder(Shown kind);
    void EndPlaceholder(bool completed);

    // Runs `pick(listener)` on the SDK thread with the listener current at the time of the call.
    void Send(std::function<void(const AdMediationListener&)> event);

    std::mutex mutex_;
    std::shared_ptr<const AdMediationListener> listener_;
    std::atomic<bool> rewardedAvailable_{false};
    std::atomic<bool> interstitialReady_{false};
    bool initialized_ = false;
    bool consent_ = false;
    int rewardedShows_ = 0;
    int interstitialShows_ = 0;
    int interstitialLoads_ = 0;
    int bannerHides_ = 0;
    std::string userId_;
    std::map<std::string, std::string> metaData_;
    // Simulation, on the main thread.
    std::optional<SimulatedAdSettings> simulation_;
    float rewardedReadyIn_ = -1;      // seconds until a video is ready; below 0: not loading
    float interstitialReadyIn_ = -1;
    Shown shown_ = Shown::None;
    float shownFor_ = 0;
    Ref<GameObject> placeholder_;
    Ref<Text> placeholderText_;
    std::unique_ptr<detail::SdkThread> thread_;
};

// ---- the ad-quality companion SDK ----

class AdQualityService {
public:
    virtual ~AdQualityService() = default;
    virtual void Initialize(const std::string& appKey) = 0;
    virtual void SetUserConsent(bool consent) = 0;

    static AdQualityService& Current();
    static void Install(AdQualityService* service);
};

class EmbeddedAdQuality final : public AdQualityService {
public:
    void Initialize(const std::string& appKey) override;
    void SetUserConsent(bool consent) override { consent_ = consent; }
    bool initialized() const { return initialized_; }
    std::optional<bool> consent() const { return consent_; }

private:
    bool initialized_ = false;
    std::optional<bool> consent_;
};

// ---- the attribution-analytics SDK ----

struct AttributionAdImpression {
    std::string adPlatform;
    std::string mediationPlatform;
    std::string adId;
    int adType = 0;
    double ecpm = 0;
    std::string currency;
    bool rendered = false;
    std::string customProperties;  // a JSON object
};

class AttributionService {
public:
    virtual ~AttributionService() = default;
    // `initDone` and `attribution` run on the SDK thread.
    virtual void Initialize(const std::string& appKey, std::function<void(int code)> initDone,
                            std::function<void(int code, const std::map<std::string, std::string>&)> attribution) = 0;
    virtual void TrackAdImpression(const AttributionAdImpression& impression) = 0;

    static AttributionService& Current();
    static void Install(AttributionService* service);
};

class EmbeddedAttribution final : public AttributionService {
public:
    EmbeddedAttribution();
    ~EmbeddedAttribution() override;
    void Initialize(const std::string& appKey, std::function<void(int code)> initDone,
                    std::function<void(int code, const std::map<std::string, std::string>&)> attribution) override;
    void TrackAdImpression(const AttributionAdImpression& impression) override;

    std::vector<AttributionAdImpression> impressions() const;
    bool initialized() const { return initialized_; }
    void WaitIdle();

private:
    mutable std::mutex mutex_;
    std::vector<AttributionAdImpression> impressions_;
    bool initialized_ = false;
    std::unique_ptr<detail::SdkThread> thread_;
};

// ---- app-open adverts ----

struct AppOpenAdLoadResult {
    bool ok = false;
    int errorCode = 0;
    std::string errorMessage;
    std::string responseId;
};

// Events of the loaded advert and of the app's foreground state; they run on the SDK thread.
struct AppOpenAdListener {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(int errorCode)> failedToShow;
    std::function<void()> clicked;
    // Impression revenue: value in micros of `currency`.
    std::function<void(long long valueMicros, const std::string& currency)> paid;
    // The app went to the foreground (true) or to the background (false).
    std::function<void(bool foreground)> appStateChanged;
};

class AppOpenAdService {
public:
    virtual ~AppOpenAdService() = default;

    // The SDK's name in lower case (the "ad_platform" of impression reports).
    virtual std::string NetworkName() const = 0;
    // `done` runs on the SDK thread once the SDK is ready.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual void SetListener(AppOpenAdListener listener) = 0;
    // Requests one advert; a new request replaces the loaded one. `done` runs on the SDK thread.
    virtual void Load(std::string_view adUnitId, std::function<void(const AppOpenAdLoadResult&)> done) = 0;
    virtual bool HasLoadedAd() = 0;
    virtual bool CanShowAd() = 0;
    virtual void Show() = 0;
    virtual void DestroyAd() = 0;

    static AppOpenAdService& Current();
    static void Install(AppOpenAdService* service);
};

class EmbeddedAppOpenAds final : public AppOpenAdService {
public:
    EmbeddedAppOpenAds();
    ~EmbeddedAppOpenAds() override;

    std::string NetworkName() const override { return "embedded"; }
    void Initialize(std::function<void()> done) override;
    void SetListener(AppOpenAdListener listener) override;
    void Load(std::string_view adUnitId, std::function<void(const AppOpenAdLoadResult&)> done) override;
    bool HasLoadedAd() override;
    bool CanShowAd() override;
    void Show() override;
    void DestroyAd() override;

    // ---- scripting (tests) ----
    // Initialisation completes only when the test says so: this completes a pending one and
    // makes later ones complete at once.
    void CompleteInitialization();
    // Answers the pending load request: success, or an error with the given code.
    void AnswerLoad(bool ok, int errorCode = 0);
    void CloseAd();
    void FailShow(int errorCode);
    void SetForeground(bool foreground);
    void WaitIdle();

    int initializeCalls() const { return initializeCalls_; }
    int loadRequests() const { return loadRequests_; }
    int shows() const { return shows_; }
    const std::string& lastAdUnitId() const { return lastAdUnitId_; }

private:
    void Send(std::function<void(const AppOpenAdListener&)> event);

    std::mutex mutex_;
    std::shared_ptr<const AppOpenAdListener> listener_;
    std::function<void(const AppOpenAdLoadResult&)> pendingLoad_;
    std::function<void()> pendingInit_;
    bool completeInit_ = false;
    bool loaded_ = false;
    int initializeCalls_ = 0;
    int loadRequests_ = 0;
    int shows_ = 0;
    std::string lastAdUnitId_;
    std::unique_ptr<detail::SdkThread> thread_;
};

}  // namespace platform
