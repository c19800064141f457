/*
 * Sends a granted amount to the store that holds its currency and reports the outcome through the
 * callback. Gems and meat are added to ShopData and saved here, spins and keys go to their own
 * helpers, and gold goes through PushToServer. Gold is therefore the one currency whose completion
 * can arrive after AddCurrency has returned.
 */
#include "economy/CurrencyConfig.h"

#include "economy/HiddenBoxConfig.h"
#include "economy/MeatUtils.h"
#include "economy/PickerWheelGM.h"
#include "economy/ShopData.h"
#include "modes/online/UpgradeConfig.h"
#include "platform/backend/Backend.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "services/BackendGM.h"

void CurrencyConfig::AddCurrency(Currency currency, int amount, LocalType local, Callback<bool> onCompleted) {
    switch (currency) {
        case Currency::GEM:
            // Loaded first, so a grant before the first load is not overwritten by it.
            ShopData::Load();
            ShopData::gems += amount;
            ShopData::Save();
            onCompleted.Invoke(true);
            break;
        case Currency::GOLD:
            if (BackendGM* backend = BackendGM::instance(); backend && backend->IsLogin()) {
                PushToServer(amount, local, std::move(onCompleted));
            } else {
                platform::Log::Warning("currency", "%d gold for %s needs the connection; the reward stays unclaimed", amount,
                                       LocalTypeNames::Name(local));
                goldNeedsConnection.Emit();
                onCompleted.Invoke(false);
            }
            break;
        case Currency::SPIN:
            // The helper gets an empty callback because the caller's own is invoked on the next
            // line; passing it on as well could complete the grant twice.
            PickerWheelData::AddEnergy(amount, {});
            onCompleted.Invoke(true);
            break;
        case Currency::KEY:
            HiddenBoxConfig::AddKey(amount, {});
            onCompleted.Invoke(true);
            break;
        case Currency::MEAT:
            ShopData::Load();
            MeatUtils::UpdateMeats();
            // Added after UpdateMeats, so the grant goes on top of the count that call leaves.
            ShopData::meats += amount;
            ShopData::Save();
            onCompleted.Invoke(true);
            break;
        default:
            break;
    }
}

void CurrencyConfig::PushToServer(int amount, LocalType local, Callback<bool> onCompleted) {
    BackendGM* backend = BackendGM::instance();
    // Checked here too because this method is public and can be reached without the login test in
    // AddCurrency.
    if (!backend) {
        onCompleted.Invoke(false);
        return;
    }
    platform::JsonValue args = platform::JsonValue::MakeObject();
    args.AddMember("amount", amount);
    args.AddMember("local", LocalTypeNames::Name(local));
    backend->RunFunction(
        "AddGold", args,
        [onCompleted](BackendGM&, const std::string& result) {
            std::optional<platform::JsonValue> answer = platform::Json::Parse(result, "AddGold");
            // The server's total replaces the local one instead of being added to it. With 500
            // held and 200 granted, an answer of 700 sets Gold to 700. An answer without a
            // readable total leaves the local figure alone, and the grant still completes with
            // true.
            if (answer && answer->IsObject())
                if (const platform::JsonValue* gold = answer->Find(UpConfig::Gold)) UpgradeConfig::Gold = gold->AsInt();
            onCompleted.Invoke(true);
        },
        [onCompleted](BackendGM&, const platform::BackendError& error) {
            platform::Log::Error("currency", "AddGold failed: %s", error.message.c_str());
            platform::Log::Debug("currency", "%s", error.report.c_str());
            onCompleted.Invoke(false);
        });
}
