/*
 * Turns the two advert enums into their analytics texts through one constant table each.
 */
#include "ads/LogRewarded.h"

#include <array>

#include "core/EnumText.h"

namespace {
// The texts stand in enumerator order: SpinAds is 8 and its text is at index 8. A new member needs
// its text at the matching place.
constexpr std::array<const char*, 13> kTagNames = {
    "NONE",     "ShowTournamentAd", "GameWinGemBonus", "GameItemBonus", "ShopGemBonus", "LoadTournament",
    "ShowForcedAd", "OfferCard",    "SpinAds",         "FreeReward",    "DaiLyReward",  "ForceShowAds",
    "SurvivalItem",
};
constexpr std::array<const char*, 12> kStateNames = {
    "request", "request_failed", "request_success", "click",       "show",    "show_ready",
    "show_notready", "show_notready_gift", "show_failed", "finish", "special", "reload",
};
}  // namespace

const char* AdNames::Name(LogRewarded tag) { return enum_text::Name(kTagNames, tag); }
const char* AdNames::Name(AD_STATE state) { return enum_text::Name(kStateNames, state); }
