#include "platform/sdk/Ads.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/detail/SdkThread.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace platform {

namespace {
// Null means that the embedded service is used. The pointers do not own their services; they are
// atomic so that Install and Current may be called from different threads.
std::atomic<AdMediationService*> g_mediation{nullptr};
std::atomic<AppOpenAdService*> g_appOpen{nullptr};
std::atomic<AdQualityService*> g_quality{nullptr};
std::atomic<AttributionService*> g_attribution{nullptr};
}  // namespace

// ---- mediation ----

AdMediationService& AdMediationService::Current() {
    // The embedded service is built on the first call that finds nothing installed. A reference
    // obtained earlier keeps pointing to the old service after an Install, so ask again rather
    // than store it.
    if (AdMediationService* s = g_mediation.load()) return *s;
    static EmbeddedAdMediation embedded;
    return embedded;
}

// The caller keeps ownership and must keep the service alive while it is installed or in use.
// Passing null brings back the embedded one.
void AdMediationService::Install(AdMediationService* service) { g_mediation.store(service); }

// Starts with an empty listener rather than a null pointer, because Send dereferences it
// unchecked; each event then tests its own callback before calling it.
EmbeddedAdMediation::EmbeddedAdMediation()
    : listener_(std::make_shared<AdMediationListener>()), thread_(std::make_unique<detail::SdkThread>("mediation")) {}

// Defined here because destroying the unique_ptr needs the complete SdkThread type.
EmbeddedAdMediation::~EmbeddedAdMediation() = default;

void EmbeddedAdMediation::Initialize(std::string_view) {
    initialized_ = true;
    Log::Debug("ads", "embedded mediation initialised (no advert network)");
}

void EmbeddedAdMediation::SetListener(AdMediationListener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A new listener object replaces the old one instead of changing it, so events already posted
    // still reach the listener they were sent for.
    listener_ = std::make_shared<AdMediationListener>(std::move(listener));
}

void EmbeddedAdMediation::SetConsent(bool consent) { consent_ = consent; }

bool EmbeddedAdMediation::IsRewardedVideoAvailable() { return rewardedAvailable_.load(); }

void EmbeddedAdMediation::ShowRewardedVideo(std::string_view) {
    // The exchange tests and uses up the video in one step, so two calls cannot both show the same
    // one. The loser gets rewardedShowFailed.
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
    // Without the simulation the advert stays open as far as the listener knows, until EarnReward,
    // CloseRewarded or a similar call reports what happened.
    if (simulation_) StartPlaceholder(Shown::Rewarded);
}

bool EmbeddedAdMediation::IsInterstitialReady() { return interstitialReady_.load(); }

void EmbeddedAdMediation::LoadInterstitial() {
    ++interstitialLoads_;
    // A negative countdown means idle. Asking again while one is running, or while an interstitial
    // is ready, changes nothing but the counter, so repeated calls do not push the ready time
    // back.
    if (simulation_ && !interstitialReady_ && interstitialReadyIn_ < 0) interstitialReadyIn_ = simulation_->readySeconds;
}

void EmbeddedAdMediation::ShowInterstitial() {
    // Uses up the ready interstitial in the same way as a rewarded video. The next one needs a new
    // LoadInterstitial, whereas the simulation reloads rewarded videos by itself.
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
    if (simulation_) StartPlaceholder(Shown::Interstitial);
}

void EmbeddedAdMediation::HideBanner() { ++bannerHides_; }

void EmbeddedAdMediation::OnApplicationPause(bool) {}

void EmbeddedAdMediation::SetUserId(const std::string& userId) {
    std::lock_guard<std::mutex> lock(mutex_);
    userId_ = userId;
}

void EmbeddedAdMediation::SetMetaData(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    metaData_[key] = value;
}

std::string EmbeddedAdMediation::metaData(const std::string& key) const {
    auto it = metaData_.find(key);
    return it == metaData_.end() ? std::string() : it->second;
}

void EmbeddedAdMediation::ReportImpression(const ImpressionData& impression) {
    // Captures a copy, since the event may run after the caller's data is gone.
    Send([impression](const AdMediationListener& l) {
        if (l.impressionDataReady) l.impressionDataReady(impression);
    });
}

void EmbeddedAdMediation::AnswerBannerLoad(bool ok) {
    Send([ok](const AdMediationListener& l) {
        if (ok && l.bannerLoaded) l.bannerLoaded();
        if (!ok && l.bannerLoadFailed) l.bannerLoadFailed();
    });
}

// ---- the simulated network ----

void EmbeddedAdMediation::EnableSimulation(const SimulatedAdSettings& settings) {
    simulation_ = settings;
    // Rewarded videos load unasked, so their countdown starts here unless one is already
    // available. Interstitials wait for LoadInterstitial.
    rewardedReadyIn_ = rewardedAvailable_ ? -1 : settings.readySeconds;
    interstitialReadyIn_ = -1;
    Log::Info("ads", "simulated adverts: ready after %.1f s, shown for %.1f s", settings.readySeconds, settings.showSeconds);
}

void EmbeddedAdMediation::DisableSimulation() {
    // Must come before the countdowns are cleared: ending a rewarded placeholder while simulation_
    // is set starts a new countdown, which the last line then cancels. Passing false means no
    // reward and no impression.
    EndPlaceholder(false);
    simulation_.reset();
    rewardedReadyIn_ = interstitialReadyIn_ = -1;
}

// Advances the simulation by `dt` seconds: first the two ready countdowns, then the advert on
// screen. Without a simulation it does nothing.
void EmbeddedAdMediation::Update(float dt) {
    if (!simulation_) return;
    // Fires once when the time runs out. From 1.0 with steps of 0.4 the rest is 0.6, then 0.2,
    // then below zero, so the third call sets the idle value -1 and reports ready. A countdown of
    // 0 is not idle and fires on the next update.
    auto countDown = [dt](float& left, auto ready) {
        if (left < 0) return;
        left -= dt;
        if (left <= 0) {
            left = -1;
            ready();
        }
    };
    countDown(rewardedReadyIn_, [this] { MakeRewardedReady(); });
    countDown(interstitialReadyIn_, [this] { MakeInterstitialReady(); });
    if (shown_ == Shown::None) return;
    shownFor_ += dt;
    if (Text* text = placeholderText_.get()) {
        // Rounds up, so the label does not show 0 while a noticeable part of a second remains: 5 s
        // shown for 1.2 s leaves 3.8, and 4.799 is cut to 4.
        const int left = static_cast<int>(simulation_->showSeconds - shownFor_ + 0.999f);
        text->text = "Advert (simulated)\n" + std::to_string(left > 0 ? left : 0) + " s - Escape closes it";
    }
    // Escape is tested first, so pressing it in the very frame the time runs out still counts as
    // closing early, without a reward.
    if (Input::GetKeyDown(KeyCode::Escape))
        EndPlaceholder(false);
    else if (shownFor_ >= simulation_->showSeconds)
        EndPlaceholder(true);
}

void EmbeddedAdMediation::StartPlaceholder(Shown kind) {
    // Set before the engine check, so the advert counts as shown, and can be ended, even when
    // there is no engine to draw it.
    shown_ = kind;
    shownFor_ = 0;
    Engine* engine = Engine::Current();
    if (!engine) return;
    // Over everything, on the scene kept across loads, as a network's own full-screen view is.
    GameObject* go = GameObject::Create("SimulatedAdvert", engine->scenes().persistentScene());
    if (!go) return;
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = 32000;
    auto* back = GameObject::Create("Backdrop");
    back->transform()->SetParent(go->transform(), false);
    auto* rect = back->AddComponent<RectTransform>();
    // Anchors on opposite corners of the parent with no extra size make the backdrop fill the
    // canvas.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    back->AddComponent<Image>()->color = Color(0.05f, 0.05f, 0.08f, 1);
    auto* label = GameObject::Create("Label");
    label->transform()->SetParent(go->transform(), false);
    auto* labelRect = label->AddComponent<RectTransform>();
    labelRect->sizeDelta = {900, 200};
    auto* text = label->AddComponent<Text>();
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white;
    // Kept as Refs and checked through get() before use, because the objects may be destroyed by
    // others while the advert is showing.
    placeholder_ = Ref<GameObject>(go);
    placeholderText_ = Ref<Text>(text);
}

// Closes the current advert and sends the events that a network would. `completed` decides whether
// the reward and the impression are reported; the closed event is sent either way.
void EmbeddedAdMediation::EndPlaceholder(bool completed) {
    if (shown_ == Shown::None) return;
    // The kind is saved because shown_ is cleared at once; from then on a second call returns at
    // the guard, and the closing events are not sent twice.
    const Shown kind = shown_;
    shown_ = Shown::None;
    if (GameObject* go = placeholder_.get()) Object::Destroy(go);
    placeholder_ = nullptr;
    placeholderText_ = nullptr;
    if (kind == Shown::Rewarded) {
        // The reward is posted before the close, so a listener that settles the result on closing
        // already knows of it.
        if (completed) EarnReward();
        CloseRewarded();
        // Starts the wait for the next video. After DisableSimulation there are no settings to
        // take the time from, hence the check.
        if (simulation_) rewardedReadyIn_ = simulation_->readySeconds;
    } else {
        CloseInterstitial();
    }
    if (completed && simulation_)
        ReportImpression({"simulated", kind == Shown::Rewarded ? "simulated-rewarded" : "simulated-interstitial",
                          kind == Shown::Rewarded ? "rewarded_video" : "interstitial",
                          kind == Shown::Rewarded ? "rewarded" : "interstitial", simulation_->revenue});
}

void EmbeddedAdMediation::MakeRewardedReady() {
    // Set before the event is posted, so a listener that asks for availability on hearing it gets
    // true, unless the video has been used meanwhile.
    rewardedAvailable_ = true;
    Send([](const AdMediationListener& l) {
        if (l.rewardedReady) l.rewardedReady();
    });
}

void EmbeddedAdMediation::FailRewardedLoad(const std::string& error) {
    // Withdraws a video that was available, so a later ShowRewardedVideo fails until
    // MakeRewardedReady is called again.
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
    // Clears readiness before the event goes out, as for rewarded videos. A simulated countdown
    // that is already running is left alone and can still make an interstitial ready.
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

// Copies the shared pointer under the lock and posts after releasing it. The callback therefore
// runs without mutex_ held and may itself call SetListener, and the captured pointer keeps the
// listener alive until the event has run.
void EmbeddedAdMediation::Send(std::function<void(const AdMediationListener&)> event) {
    std::shared_ptr<const AdMediationListener> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listener = listener_;
    }
    thread_->Post([listener, event = std::move(event)] { event(*listener); });
}

// ---- ad quality ----

AdQualityService& AdQualityService::Current() {
    if (AdQualityService* s = g_quality.load()) return *s;
    static EmbeddedAdQuality embedded;
    return embedded;
}

void AdQualityService::Install(AdQualityService* service) { g_quality.store(service); }

void EmbeddedAdQuality::Initialize(const std::string&) { initialized_ = true; }

// ---- attribution ----

AttributionService& AttributionService::Current() {
    if (AttributionService* s = g_attribution.load()) return *s;
    static EmbeddedAttribution embedded;
    return embedded;
}

void AttributionService::Install(AttributionService* service) { g_attribution.store(service); }

EmbeddedAttribution::EmbeddedAttribution() : thread_(std::make_unique<detail::SdkThread>("attribution")) {}
EmbeddedAttribution::~EmbeddedAttribution() = default;

// Reports success with code 0 through the posted callback. The last parameter, which would receive
// attribution data, is unnamed and not called.
void EmbeddedAttribution::Initialize(const std::string&, std::function<void(int)> initDone,
                                     std::function<void(int, const std::map<std::string, std::string>&)>) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        initialized_ = true;
    }
    if (initDone) thread_->Post([initDone] { initDone(0); });
}

void EmbeddedAttribution::TrackAdImpression(const AttributionAdImpression& impression) {
    std::lock_guard<std::mutex> lock(mutex_);
    impressions_.push_back(impression);
}

std::vector<AttributionAdImpression> EmbeddedAttribution::impressions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy made under the lock, so the caller can read it while further impressions are
    // being added.
    return impressions_;
}

void EmbeddedAttribution::WaitIdle() { thread_->WaitIdle(); }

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

// Answers at once if completion has been allowed; otherwise the callback is parked until
// CompleteInitialization. Only one is parked: a second call before that replaces the first.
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
    // The exchange empties the slot, so calling this twice does not answer the same request twice.
    if (pendingInit_) thread_->Post(std::exchange(pendingInit_, nullptr));
}

void EmbeddedAppOpenAds::SetListener(AppOpenAdListener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::make_shared<AppOpenAdListener>(std::move(listener));
}

// Only records the request; AnswerLoad supplies the result. Any advert loaded before is given up
// at once, and a second Load before the answer replaces the first callback, which is then not
// called.
void EmbeddedAppOpenAds::Load(std::string_view adUnitId, std::function<void(const AppOpenAdLoadResult&)> done) {
    ++loadRequests_;
    lastAdUnitId_ = std::string(adUnitId);
    loaded_ = false;
    pendingLoad_ = std::move(done);
}

void EmbeddedAppOpenAds::AnswerLoad(bool ok, int errorCode) {
    // Without an outstanding load there is nobody to answer, and the loaded state stays as it is.
    if (!pendingLoad_) return;
    AppOpenAdLoadResult result;
    result.ok = ok;
    result.errorCode = ok ? 0 : errorCode;
    result.errorMessage = ok ? "" : "no fill";
    // Numbered by the count of Load calls, so an answer after the third one carries "embedded-3".
    result.responseId = ok ? "embedded-" + std::to_string(loadRequests_) : "";
    // Set before the callback is posted, so the callback can go straight on to show the advert.
    loaded_ = ok;
    thread_->Post([done = std::exchange(pendingLoad_, nullptr), result] { done(result); });
}

bool EmbeddedAppOpenAds::HasLoadedAd() { return loaded_; }
bool EmbeddedAppOpenAds::CanShowAd() { return loaded_; }

void EmbeddedAppOpenAds::Show() {
    // Showing without a loaded advert is silently ignored: no event and no count. A failure is
    // reported through FailShow instead.
    if (!loaded_) return;
    // One load serves one show; the next needs another Load and a successful answer.
    loaded_ = false;
    ++shows_;
    Send([](const AppOpenAdListener& l) {
        if (l.opened) l.opened();
    });
}

void EmbeddedAppOpenAds::DestroyAd() { loaded_ = false; }

// Show does not end by itself here, so the closed event comes from this call. It neither checks
// nor changes the loaded state.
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

// Works like the mediation service's Send: the listener current at the time of the call gets the
// event, even if SetListener replaces it before the event runs.
void EmbeddedAppOpenAds::Send(std::function<void(const AppOpenAdListener&)> event) {
    std::shared_ptr<const AppOpenAdListener> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listener = listener_;
    }
    thread_->Post([listener, event = std::move(event)] { event(*listener); });
}

}  // namespace platform
