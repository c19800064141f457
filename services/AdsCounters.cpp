/*
 * Keeps each advert counter as one preference integer under its key from the header. The getters
 * pass 0 as the fallback, so a counter needs no set-up before its first use; the setters replace
 * the stored value without checking it.
 */
#include "services/AdsCounters.h"

#include "platform/prefs/Prefs.h"

using platform::Prefs;

int AdsCounters::CountShowInterAds() { return Prefs::GetInt(kShowInterAds, 0); }
void AdsCounters::SetCountShowInterAds(int value) { Prefs::SetInt(kShowInterAds, value); }
int AdsCounters::CountShowRewardAds() { return Prefs::GetInt(kShowRewardAds, 0); }
void AdsCounters::SetCountShowRewardAds(int value) { Prefs::SetInt(kShowRewardAds, value); }
int AdsCounters::CountForceShowRewardAds() { return Prefs::GetInt(kForceShowRewardAds, 0); }
void AdsCounters::SetCountForceShowRewardAds(int value) { Prefs::SetInt(kForceShowRewardAds, value); }
int AdsCounters::CountAdsInterFail() { return Prefs::GetInt(kFailAdsInter, 0); }
void AdsCounters::SetCountAdsInterFail(int value) { Prefs::SetInt(kFailAdsInter, value); }
