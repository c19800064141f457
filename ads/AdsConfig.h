#pragma once
// AdsConfig: the advert counters (kept with the services, which report them), the campaign
// interstitial gate and the forced-offer rule.
#include <string_view>

#include "services/AdsCounters.h"

struct AdsConfig : AdsCounters {
    // The after-battle interstitial gate: always outside the campaign; in the campaign false
    // for "Level1" .. "Level4" while RemoteData::Inter_NotShowAdsLevel is above the level's
    // number.
    static bool IsShowAds(bool isCampain, std::string_view level);

    // A rewarded video is ready, the remote switch is on and at least forceShowAdsReward_Min
    // interstitial requests found none ready (AdsManager counts them in "cfFailAdsInter").
    static bool IsForceShowAds();
    // Bookkeeping after a forced-offer reward.
    static void ForceShowAdsDone();
};
