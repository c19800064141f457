#pragma once
// The placement tag of a rewarded advert (its member name is the "reward" analytics parameter)
// and the steps of an advert that analytics names.
#include <string_view>

enum class LogRewarded {
    NONE = 0,
    ShowTournamentAd = 1,
    GameWinGemBonus = 2,
    GameItemBonus = 3,
    ShopGemBonus = 4,
    LoadTournament = 5,
    ShowForcedAd = 6,
    OfferCard = 7,
    SpinAds = 8,
    FreeReward = 9,
    DaiLyReward = 10,
    ForceShowAds = 11,
    SurvivalItem = 12,
};

enum class AD_STATE {
    request = 0,
    request_failed = 1,
    request_success = 2,
    click = 3,
    show = 4,
    show_ready = 5,
    show_notready = 6,
    show_notready_gift = 7,
    show_failed = 8,
    finish = 9,
    special = 10,
    reload = 11,
};

struct AdNames {
    static const char* Name(LogRewarded tag);
    static const char* Name(AD_STATE state);
};
