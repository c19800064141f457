/*
 * Decides which reward tiers can be claimed from two things kept in Prefs: the running count of
 * closed interstitials and a flag per claimed tier. Claim hands the reward to RewardClaim and
 * writes the flag only when the callback reports success. Until then the tier sits in `claiming`,
 * which lives in memory only. A tier is known by the count it needs, so two tiers with the same
 * count would share one flag.
 */
#include "economy/AdsPassUltils.h"

#include "core/JsonHelper.h"
#include "economy/RewardClaim.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

using platform::Prefs;

void AdsPassData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("AdsTimeToClaimable", AdsTimeToClaimable);
    v.Visit("rewardData", rewardData);
}

int AdsPassUltils::CountAdsInter() { return Prefs::GetInt(KEY_COUNT_SHOW_INTER_ADS, 0); }
void AdsPassUltils::SetCountAdsInter(int value) { Prefs::SetInt(KEY_COUNT_SHOW_INTER_ADS, value); }

std::string AdsPassUltils::GetKeyClaimInterAds(int adsTimeToClaimable) {
    return std::string(KEY_CLAIM_SHOW_INTER_ADS) + "_" + std::to_string(adsTimeToClaimable);
}

bool AdsPassUltils::IsReceived(int adsTimeToClaimable) { return Prefs::GetInt(GetKeyClaimInterAds(adsTimeToClaimable), 0) == 1; }
void AdsPassUltils::ClaimAdsInter(int adsTimeToClaimable) { Prefs::SetInt(GetKeyClaimInterAds(adsTimeToClaimable), 1); }

bool AdsPassUltils::IsCanReceive(int adsTimeToClaimable) {
    return CountAdsInter() >= adsTimeToClaimable && !IsReceived(adsTimeToClaimable);
}

bool AdsPassUltils::IsHasFreeReward(const std::vector<AdsPassData>& list) {
    for (const AdsPassData& tier : list)
        if (IsCanReceive(tier.AdsTimeToClaimable)) return true;
    return false;
}

std::vector<AdsPassData> AdsPassUltils::ParseList(std::string_view json) {
    auto list = JsonListHelper::FromJson<AdsPassData>(json);
    if (!list) {
        platform::Log::Error("adspass", "the tier list cannot be read; the pass shows no tiers");
        return {};
    }
    return *list;
}

bool AdsPassUltils::Claim(const AdsPassData& tier, std::string_view icon, Callback<bool> done) {
    const int n = tier.AdsTimeToClaimable;
    if (!IsCanReceive(n) || claiming.count(n)) return false;
    // Inserted before Credit is called, so the erase in the callback still comes after it if the
    // credit completes at once.
    claiming.insert(n);
    RewardClaim::Credit(icon, tier.rewardData, LocalType::ADS_PASS, Callback<bool>([n, done](bool credited) {
                            // Erased on either outcome: a failed credit leaves the tier claimable
                            // and it can be tried again.
                            claiming.erase(n);
                            if (credited) {
                                ClaimAdsInter(n);
                                Prefs::Save();
                            }
                            done.Invoke(credited);
                        }));
    return true;
}
