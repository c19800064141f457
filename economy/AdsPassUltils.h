#pragma once
// The ads pass: tiers of rewards claimable after a number of closed interstitial adverts.
// "KEY_COUNT_SHOW_INTER_ADS" counts the interstitials closed so far (never reset);
// "KEY_CLAIM_SHOW_INTER_ADS_{n}" is 1 once the tier needing n has been claimed.
#include <string>
#include <string_view>
#include <vector>

#include "core/Currency.h"

namespace platform {
class FieldVisitor;
}

// One tier: {"AdsTimeToClaimable":1,"rewardData":{"currency":0,"reward":200}}.
struct AdsPassData {
    int AdsTimeToClaimable = 0;  // interstitials needed; also the tier's identity
    RewardData rewardData;
    void VisitFields(platform::FieldVisitor& v);
};

struct AdsPassUltils {
    static constexpr std::string_view KEY_COUNT_SHOW_INTER_ADS = "KEY_COUNT_SHOW_INTER_ADS";
    static constexpr std::string_view KEY_CLAIM_SHOW_INTER_ADS = "KEY_CLAIM_SHOW_INTER_ADS";

    static int CountAdsInter();
    static void SetCountAdsInter(int value);
    static std::string GetKeyClaimInterAds(int adsTimeToClaimable);
    static bool IsReceived(int adsTimeToClaimable);
    static void ClaimAdsInter(int adsTimeToClaimable);
    // Reached and not yet claimed.
    static bool IsCanReceive(int adsTimeToClaimable);
    // Some tier of the list can be claimed now.
    static bool IsHasFreeReward(const std::vector<AdsPassData>& list);
};
