#pragma once
namespace platform {
class ComponentRegistry;
}

// Registers the advert, consent, analytics and reminder component types (AdsManager,
// AdMediation, AppOpenAds, CMPWrapper, InitController, Notifications) under
// their names.
void RegisterAdsComponents(platform::ComponentRegistry& registry);
