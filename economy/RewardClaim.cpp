/*
 * Routes a reward to SupportFunc by currency and settles the callback, either by handing it over
 * or by completing it here.
 */
#include "economy/RewardClaim.h"

#include "economy/SupportFunc.h"

void RewardClaim::Credit(std::string_view icon, const RewardData& reward, LocalType local, Callback<bool> done) {
    switch (reward.currency) {
        case Currency::GEM:
        case Currency::GOLD:
        case Currency::SPIN:
        case Currency::KEY:
        case Currency::MEAT:
            // The callback is moved away here, so this branch must not touch it.
            SupportFunc::ReceiveAdward(icon, reward, local, std::move(done));
            return;
        default:
            // Items and chests are credited synchronously and report nothing themselves.
            SupportFunc::ReceiveAdward(icon, reward, local);
            done.Invoke(true);
            return;
    }
}
