/*
 * Offers a getter, a setter and a raise by one for each counter, all static, with the preferences
 * holding the only copy of the state.
 */
#pragma once
// The advert counters: preference integers, never reset. The advert code raises them
// (AdsConfig); the backend reports them with the player's statistics.
#include <string_view>

struct AdsCounters {
    // These keys name saved data: renaming one makes its counter start again from 0.
    static constexpr std::string_view kShowInterAds = "cfShowInterAds";
    static constexpr std::string_view kShowRewardAds = "cfShowRewardAds";
    static constexpr std::string_view kForceShowRewardAds = "cfForceShowRewardAds";
    static constexpr std::string_view kFailAdsInter = "cfFailAdsInter";

    static int CountShowInterAds();
    static void SetCountShowInterAds(int value);
    static int CountShowRewardAds();
    static void SetCountShowRewardAds(int value);
    static int CountForceShowRewardAds();
    static void SetCountForceShowRewardAds(int value);
    static int CountAdsInterFail();
    static void SetCountAdsInterFail(int value);

    // Despite the Set names, these take no value: each reads the stored count and writes back one
    // more, so the first call turns 0 into 1.
    static void SetShowInterAds() { SetCountShowInterAds(CountShowInterAds() + 1); }
    static void SetShowRewardAds() { SetCountShowRewardAds(CountShowRewardAds() + 1); }
    static void SetForceShowRewardAds() { SetCountForceShowRewardAds(CountForceShowRewardAds() + 1); }
    static void SetAdsInterFail() { SetCountAdsInterFail(CountAdsInterFail() + 1); }
};
