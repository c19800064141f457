#pragma once
// The credit that every claim of the daily features waits for before it marks itself received
// (a mission, a hidden box, a free reward, an ads-pass tier): it completes with whether the
// reward reached the player's stores.
//
// Gold is credited by the server: while logged out the grant completes with false at once (the
// rule of CurrencyConfig::AddCurrency), so a claim of gold is never shown as received and never
// lost: it stays claimable until the player is online.
#include <string_view>

#include "core/Currency.h"
#include "core/DelegateExtensions.h"

struct RewardClaim {
    // Gems, gold, spins, keys and meat go through SupportFunc::ReceiveAdward and complete as it
    // does; battle items and chests are credited at once and complete with true. With an icon the
    // small received popup shows (for gold only once credited).
    static void Credit(std::string_view icon, const RewardData& reward, LocalType local, Callback<bool> done);
};
