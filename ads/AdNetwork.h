#pragma once
// AdNetwork: the interface through which AdsManager drives an advert network; AdMediation is
// its one implementation, over the ad-mediation SDK. Both are scene components on the advert
// manager's object (or linked from it).
#include <memory>
#include <string>
#include <string_view>

#include "platform/object/Component.h"
#include "platform/routines/Routine.h"
#include "platform/sdk/Ads.h"

namespace platform {
class ComponentRegistry;
}

class AdNetwork : public platform::Component {
public:
    enum class BANNER_STATUS { NONE = 0, SHOWED = 1, HIDE = 2, DESTROYED = 3 };

    BANNER_STATUS bannerStatus = BANNER_STATUS::NONE;
    bool bannerLoaded = false;

    virtual void Init() {}
    virtual bool isAdVideoAvailable() { return true; }
    virtual void cacheAdVideo() {}
    virtual void showAdVideo(std::string_view /*placement*/) {}
    virtual bool isInterstitialVideoAvailable() { return true; }
    virtual void cacheInterstitialVideo() {}
    virtual void showInterstitialVideo() {}
    virtual void loadBanner() {}
    virtual void showBanner() {}
    virtual void hideBanner() {}
    virtual void destroyBanner() {}
    virtual void appPause(bool /*pauseStatus*/) {}
};

// The adapter over the platform's ad-mediation SDK. Every SDK callback arrives on the SDK's
// thread and is handed to the main thread before it reaches AdsManager.
// Links the mediation user to the analytics SDK's id of this installation, stored under
// "pseudoID" once known. Its routines run on the host component.
class MediationUserMapping {
public:
    static constexpr const char* kPseudoIdKey = "pseudoID";
    // The mediation user id is this prefix followed by the analytics id.
    static constexpr const char* kUserIdPrefix = "ANL-";

    // Creates the mapping and starts asking for the analytics id once the remote services are
    // up (when none is stored yet).
    static std::unique_ptr<MediationUserMapping> Init(platform::Component* host);
    // Sets the mediation user id from the stored id, waiting up to 30 s of real time for it.
    void MapWithPseudoID();
    static std::string GetPseudoIDFromLocal();
    static void SetPseudoIDToLocal(const std::string& id);

private:
    platform::Routine FetchPseudoId();
    platform::Routine MapRoutine();
    platform::Ref<platform::Component> host_;
};

class AdMediation : public AdNetwork {
public:
    AdMediation() { UseSteps(platform::kStepUpdate); }

    // The mediation application key (a setting, read at creation).
    std::string appKey;

    void Init() override;
    bool isAdVideoAvailable() override;
    void cacheAdVideo() override {}  // the SDK loads rewarded videos by itself
    void showAdVideo(std::string_view placement) override;
    bool isInterstitialVideoAvailable() override;
    void cacheInterstitialVideo() override;
    void showInterstitialVideo() override;
    void loadBanner() override {}
    void showBanner() override;
    void hideBanner() override;
    void destroyBanner() override;
    void appPause(bool pauseStatus) override;

    // One impression the SDK reported: the "ad_impression" analytics event and the
    // attribution record.
    static void ReportImpression(const platform::ImpressionData& impression);

    std::string TypeName() const override { return "AdMediation"; }

protected:
    void Awake() override;
    // Steps the SDK's own clock (the simulated network keeps time on the game's real time).
    void Update() override;

private:
    bool _listenerAttached = false;
    std::unique_ptr<MediationUserMapping> userMapping_;
};

void RegisterAdNetworkComponents(platform::ComponentRegistry& registry);
