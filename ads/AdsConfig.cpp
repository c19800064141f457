#include "ads/AdsConfig.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteData.h"

using platform::Prefs;

// ---- AdsConfig ----

bool AdsConfig::IsShowAds(bool isCampain, std::string_view level) {
    if (!isCampain) return true;
    int n = RemoteData::Inter_NotShowAdsLevel;
    if (level == "Level1" && n > 1) return false;
    if (level == "Level2" && n > 2) return false;
    if (level == "Level3" && n > 3) return false;
    if (level == "Level4" && n > 4) return false;
    return true;
}

int AdsConfig::CountShowInterAds() { return Prefs::GetInt(kShowInterAds, 0); }
void AdsConfig::SetCountShowInterAds(int value) { Prefs::SetInt(kShowInterAds, value); }
int AdsConfig::CountShowRewardAds() { return Prefs::GetInt(kShowRewardAds, 0); }
void AdsConfig::SetCountShowRewardAds(int value) { Prefs::SetInt(kShowRewardAds, value); }
int AdsConfig::CountForceShowRewardAds() { return Prefs::GetInt(kForceShowRewardAds, 0); }
void AdsConfig::SetCountForceShowRewardAds(int value) { Prefs::SetInt(kForceShowRewardAds, value); }
int AdsConfig::CountAdsInterFail() { return Prefs::GetInt(kFailAdsInter, 0); }
void AdsConfig::SetCountAdsInterFail(int value) { Prefs::SetInt(kFailAdsInter, value); }

bool AdsConfig::IsForceShowAds() {
    AdsManager* manager = AdsManager::instance();
    if (!manager || !manager->IsLoadedVideo() || !RemoteData::forceShowAdsReward) return false;
    return CountAdsInterFail() >= RemoteData::forceShowAdsReward_Min;
}

void AdsConfig::ForceShowAdsDone() {
    SetCountForceShowRewardAds(CountForceShowRewardAds() + 1);
    SetCountAdsInterFail(std::max(0, CountAdsInterFail() - RemoteData::forceShowAdsReward_Min));
}
