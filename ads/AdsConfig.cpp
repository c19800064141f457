/*
 * Decides from remote settings and stored counters whether a campaign interstitial is allowed and
 * whether a forced rewarded offer is due, and settles the counters after the offer.
 */
#include "ads/AdsConfig.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteData.h"

using platform::Prefs;

// ---- AdsConfig ----

bool AdsConfig::IsShowAds(bool isCampain, std::string_view level) {
    if (!isCampain) return true;
    // With a setting of 3, Level1 and Level2 are refused, while Level3 passes because 3 > 3 is
    // false.
    int n = RemoteData::Inter_NotShowAdsLevel;
    if (level == "Level1" && n > 1) return false;
    if (level == "Level2" && n > 2) return false;
    if (level == "Level3" && n > 3) return false;
    if (level == "Level4" && n > 4) return false;
    return true;
}

bool AdsConfig::IsForceShowAds() {
    AdsManager* manager = AdsManager::instance();
    if (!manager || !manager->IsLoadedVideo() || !RemoteData::forceShowAdsReward) return false;
    return CountAdsInterFail() >= RemoteData::forceShowAdsReward_Min;
}

void AdsConfig::ForceShowAdsDone() {
    SetCountForceShowRewardAds(CountForceShowRewardAds() + 1);
    // Subtracts the threshold instead of clearing: with a minimum of 3, a count of 5 leaves 2
    // towards the next offer.
    SetCountAdsInterFail(std::max(0, CountAdsInterFail() - RemoteData::forceShowAdsReward_Min));
}
