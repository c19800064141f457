/*
 * Routes a reward to the store that keeps its currency and raises the popups through `links`; the
 * other functions are gates and conversions that store nothing. Gold leaves the route early
 * because its popup depends on the result passed to the callback. The mode gates compare the best
 * campaign progress with RemoteData thresholds, so their answers follow both.
 */
#include "economy/SupportFunc.h"

#include <algorithm>
#include <cmath>

#include "economy/CurrencyConfig.h"
#include "economy/HiddenBoxConfig.h"
#include "economy/PickerWheelGM.h"
#include "economy/ShopData.h"
#include "modes/classic/CampaignData.h"
#include "services/RemoteData.h"

void SupportFunc::ReceiveAdward(std::string_view spIcon, const RewardData& rewardData, LocalType local,
                                Callback<bool> onCompleted) {
    const int amount = rewardData.reward;
    ShopItem item;
    if (rewardData.currency == Currency::GOLD) {
        // Gold is credited by the server: the received popup waits for its answer and never
        // shows for gold that was not credited.
        std::string icon(spIcon);
        // The lambda owns a copy of the icon, since the caller's string_view may be dead when the
        // answer comes; `links` is read at that moment, not now.
        CurrencyConfig::AddCurrency(Currency::GOLD, amount, local,
                                    Callback<bool>([icon, amount, onCompleted](bool credited) {
                                        if (credited && !icon.empty() && links.effReceiveCurrency)
                                            links.effReceiveCurrency(icon, amount);
                                        onCompleted.Invoke(credited);
                                    }));
        // Without this return the popup at the end would show the gold before it was credited.
        return;
    }
    switch (rewardData.currency) {
        case Currency::GEM:
        case Currency::MEAT:
            CurrencyConfig::AddCurrency(rewardData.currency, amount, local, std::move(onCompleted));
            break;
        case Currency::SPIN:
            PickerWheelGM::AddSpin(amount, std::move(onCompleted));
            break;
        case Currency::KEY:
            HiddenBoxConfig::AddKey(amount, std::move(onCompleted));
            break;
        case Currency::CHEST:
            ShopData::GiveItem(ShopItem::BASIC_LOOT_BOX, amount, false);
            if (links.awardedChest) links.awardedChest(false);
            break;
        default:
            if (CurrencyNames::ToItem(rewardData.currency, item)) ShopData::ForceBuyItem(item, amount);
            break;
    }
    if (!spIcon.empty() && links.effReceiveCurrency) links.effReceiveCurrency(std::string(spIcon), amount);
}

int SupportFunc::GetMaxLevelCampain() {
    int best = 0;
    // Taking the best slot means that a fresh campaign in one slot does not lock a mode already
    // reached in another.
    for (int slot = 0; slot <= 3; ++slot) best = std::max(best, CampaignData::GetSaveSlotProgress(slot));
    return best;
}

bool SupportFunc::IsShowPvpMode() { return GetMaxLevelCampain() >= RemoteData::passLevelUnlockPvP; }

bool SupportFunc::IsShowShadowTowerMode() {
    return RemoteData::enableShadowTower && GetMaxLevelCampain() >= RemoteData::passLevelUnlockShadowTower;
}

bool SupportFunc::IsShowSurvivalMode() {
    return RemoteData::enableSurvival && GetMaxLevelCampain() >= RemoteData::passLevelUnlockSurvival;
}

platform::DateTime SupportFunc::UTimeToDTime(double unixTime) {
    return platform::DateTime::FromUnixSeconds(unixTime, platform::DateTimeKind::Utc);
}

double SupportFunc::DTimeToUTime(const platform::DateTime& dateTime) {
    return dateTime - platform::DateTime::UnixEpoch();
}

std::string SupportFunc::FormatMoney(double price) {
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    double rounded = std::nearbyint(price);
    bool negative = rounded < 0;
    std::string digits = std::to_string(static_cast<long long>(std::fabs(rounded)));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where a multiple of three digits remains: in "1234567" before index 1 (6
        // left) and index 4 (3 left), giving "1.234.567". The sign is kept out of `digits` so that
        // it can't shift the count.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return negative && rounded != 0 ? "-" + out : out;
}

std::string SupportFunc::GetRankText(std::int64_t rank) {
    if (rank <= 0) return "--";
    // The tests run upward, so each needs only its upper bound: 12345 gives "12K" and 1999999
    // gives "1M".
    if (rank < 9999) return std::to_string(rank);
    if (rank <= 999999) return std::to_string(rank / 1000) + "K";
    if (rank <= 999999999) return std::to_string(rank / 1000000) + "M";
    return std::to_string(rank / 1000000000) + "B";
}
