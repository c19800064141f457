#pragma once
// The ads pass: tiers of rewards claimable after a number of closed interstitial adverts.
// "KEY_COUNT_SHOW_INTER_ADS" counts the interstitials closed so far (never reset);
// "KEY_CLAIM_SHOW_INTER_ADS_{n}" is 1 once the tier needing n has been claimed.
#include <string>
#include <string_view>
#include <vector>

#include "core/Currency.h"
#include "core/DelegateExtensions.h"
#include <set>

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
    // The tier list of the remote value "AdsPass_1"; empty (logged) when it cannot be read.
    static std::vector<AdsPassData> ParseList(std::string_view json);
    // Claims a reached tier: its reward is credited first and the tier marked claimed (and the
    // store flushed) only once it is, so gold claimed while logged out stays claimable. False
    // when the tier cannot be claimed now or its credit is already on its way.
    static bool Claim(const AdsPassData& tier, std::string_view icon, Callback<bool> done);

    static inline std::set<int> claiming;  // tiers whose credit is on its way
    static void ResetForTests() { claiming.clear(); }
};
