#pragma once
// The one route by which features hand out rewards: a currency and an amount go to the store
// that holds them (the wallet, the wheel energy, the hidden-box keys, or the server-held gold
// through the server function "AddGold").
#include "core/DelegateExtensions.h"
#include "core/Currency.h"
#include "platform/event/Event.h"

struct CurrencyConfig {
    // Raised when gold cannot be granted for want of a connection (no backend login): the
    // caller keeps the reward unclaimed and the screen tells the player it needs the connection.
    static inline platform::Event<> goldNeedsConnection;

    // GEM, SPIN, KEY and MEAT are credited at once and `onCompleted` gets true; GOLD goes to the
    // server while logged in (its own answer completes it: true once credited, false on an
    // error) and, while logged out, completes with false at once and raises
    // `goldNeedsConnection`, so no caller marks uncredited gold as received. Any other currency
    // does nothing and never completes.
    static void AddCurrency(Currency currency, int amount, LocalType local, Callback<bool> onCompleted = {});
    // The gold grant's server call; each request keeps its own completion.
    static void PushToServer(int amount, LocalType local, Callback<bool> onCompleted);

    static void ResetForTests() { goldNeedsConnection.Clear(); }
};
