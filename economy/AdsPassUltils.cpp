#include "economy/AdsPassUltils.h"

#include "platform/json/Fields.h"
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
