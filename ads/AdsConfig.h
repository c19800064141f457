#pragma once
// AdsConfig: the advert counters (preference integers, never reset), the campaign
// interstitial gate and the forced-offer rule.
#include <string_view>

struct AdsConfig {
    static constexpr std::string_view kShowInterAds = "cfShowInterAds";
    static constexpr std::string_view kShowRewardAds = "cfShowRewardAds";
    static constexpr std::string_view kForceShowRewardAds = "cfForceShowRewardAds";
    static constexpr std::string_view kFailAdsInter = "cfFailAdsInter";

    // The after-battle interstitial gate: always outside the campaign; in the campaign false
    // for "Level1" .. "Level4" while RemoteData::Inter_NotShowAdsLevel is above the level's
    // number.
    static bool IsShowAds(bool isCampain, std::string_view level);

    static int CountShowInterAds();
    static void SetCountShowInterAds(int value);
    static int CountShowRewardAds();
    static void SetCountShowRewardAds(int value);
    static int CountForceShowRewardAds();
    static void SetCountForceShowRewardAds(int value);
    static int CountAdsInterFail();
    static void SetCountAdsInterFail(int value);

    static void SetShowInterAds() { SetCountShowInterAds(CountShowInterAds() + 1); }
    static void SetShowRewardAds() { SetCountShowRewardAds(CountShowRewardAds() + 1); }
    static void SetForceShowRewardAds() { SetCountForceShowRewardAds(CountForceShowRewardAds() + 1); }
    static void SetAdsInterFail() { SetCountAdsInterFail(CountAdsInterFail() + 1); }

    // A rewarded video is ready, the remote switch is on and enough interstitials failed.
    static bool IsForceShowAds();
    // Bookkeeping after a forced-offer reward.
    static void ForceShowAdsDone();
};
