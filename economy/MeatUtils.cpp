#include "economy/MeatUtils.h"

#include "core/TimeUtils.h"
#include "economy/ShopData.h"
#include "services/RemoteData.h"

bool MeatUtils::IsHasMeat(int amount) { return ShopData::meats >= amount; }

void MeatUtils::SpendMeats(int amount) {
    ShopData::meats -= amount;
    _countSpendMeats += amount;
}

void MeatUtils::UpdateMeats() {
    if (_countSpendMeats == 0) return;
    _countSpendMeats = 0;
    ShopData::Save();
}

void MeatUtils::SetNextTimeAds() { TimeUtils::SetNextTime(KEY_GET_MEAT_BY_ADS, RemoteData::MeatGemWaitAds); }

void MeatUtils::SetNextTimeGem() { TimeUtils::SetNextTime(KEY_GET_MEAT_BY_GEM, RemoteData::MeatGemWaitGem); }
