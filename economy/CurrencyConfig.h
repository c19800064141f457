#pragma once
// The one route by which features hand out rewards: a currency and an amount go to the store
// that holds them (the wallet, the wheel energy, the hidden-box keys, or the server-held gold
// through the server function "AddGold").
#include "core/DelegateExtensions.h"
#include "core/Currency.h"

struct CurrencyConfig {
    // The one pending completion of a gold grant; a new gold grant replaces it.
    static inline Callback<bool> _onCompleted;

    // GEM, SPIN, KEY and MEAT are credited at once and `onCompleted` gets true; GOLD goes to the
    // server while logged in (the answer completes it) and is dropped otherwise; any other
    // currency does nothing and never completes.
    static void AddCurrency(Currency currency, int amount, LocalType local, Callback<bool> onCompleted = {});
    // The gold grant's server call.
    static void PushToServer(int amount, LocalType local, Callback<bool> onCompleted);

    static void ResetForTests() { _onCompleted.Reset(); }
};
