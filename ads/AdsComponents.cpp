/*
 * Gathers the registration functions of the advert modules behind one call; a new module with its
 * own function must be added to this list to be registered with the rest.
 */
#include "ads/AdsComponents.h"

#include "ads/AdNetwork.h"
#include "ads/AttributionGM.h"
#include "ads/AdsManager.h"
#include "ads/AppOpenAds.h"
#include "ads/CMPWrapper.h"
#include "ads/InitController.h"
#include "ads/Notifications.h"

void RegisterAdsComponents(platform::ComponentRegistry& registry) {
    RegisterAdsManagerComponents(registry);
    RegisterAdNetworkComponents(registry);
    RegisterAttributionComponents(registry);
    RegisterAppOpenAdsComponents(registry);
    RegisterCMPWrapperComponents(registry);
    RegisterInitControllerComponents(registry);
    RegisterNotificationComponents(registry);
}
