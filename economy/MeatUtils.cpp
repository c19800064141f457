/*
 * Holds the meat offers read from remote data and spends meat in memory first. SpendMeats lowers
 * ShopData::meats at once and counts the spending, and UpdateMeats later saves the store only if
 * something was spent. Until Init has run, GetMeatByPacket finds no offer and returns 0.
 */
#include "economy/MeatUtils.h"

#include "core/TimeUtils.h"
#include "economy/ShopData.h"
#include "core/JsonHelper.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "services/RemoteData.h"

void MeatData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("iap", iap);
    v.Visit("meat", meat);
    v.Visit("gem", gem);
}

void MeatUtils::Init() {
    std::optional<std::vector<MeatData>> list = JsonListHelper::FromJson<MeatData>(RemoteData::MeatData);
    if (!list) {
        platform::Log::Error("meat", "the meat offers (MeatData) cannot be read; no card is offered");
        _datas.clear();
        return;
    }
    _datas = std::move(*list);
}

int MeatUtils::GetMeatByPacket(IAP_SANDBOX kind) {
    for (const MeatData& d : _datas)
        if (d.iap == kind) return d.meat;
    return 0;
}

bool MeatUtils::IsHasMeat(int amount) { return ShopData::meats >= amount; }

bool MeatUtils::SpendMeats(int amount) {
    // A negative amount would pass the balance test and add meat: -5 taken from 10 would leave 15.
    if (amount < 0 || ShopData::meats < amount) return false;
    ShopData::meats -= amount;
    _countSpendMeats += amount;
    return true;
}

void MeatUtils::UpdateMeats() {
    if (_countSpendMeats == 0) return;
    // The count only marks unsaved spending; the balance itself was already lowered in SpendMeats.
    _countSpendMeats = 0;
    ShopData::Save();
}

void MeatUtils::SetNextTimeAds() { TimeUtils::SetNextTime(KEY_GET_MEAT_BY_ADS, RemoteData::MeatGemWaitAds); }

void MeatUtils::SetNextTimeGem() { TimeUtils::SetNextTime(KEY_GET_MEAT_BY_GEM, RemoteData::MeatGemWaitGem); }
