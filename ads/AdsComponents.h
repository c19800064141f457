#pragma once
namespace platform {
class ComponentRegistry;
}

// Registers the advert, consent, analytics and reminder component types (AdsManager,
// AdMediation, AppOpenAds, CMPWrapper, InitController, Notifications, ShowForcedAd) under
// their names.
void RegisterAdsComponents(platform::ComponentRegistry& registry);
