#pragma once
// AdNetwork: the interface through which AdsManager drives an advert network; AdMediation is
// its one implementation, over the ad-mediation SDK. Both are scene components on the advert
// manager's object (or linked from it).
#include <string_view>

#include "platform/object/Component.h"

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
class AdMediation : public AdNetwork {
public:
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

private:
    bool _listenerAttached = false;
};

void RegisterAdNetworkComponents(platform::ComponentRegistry& registry);
