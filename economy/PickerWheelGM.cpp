/*
 * Keeps the wheel's spin count, its free-spin timer and the waits of the advert rewards, all as
 * stored values. UseSpin goes through IsEnergy, which first collects a due free spin, and
 * GetReward then grants the piece that was won. StartFreeWheelTimer starts the wait once no spin
 * is left, and CollectFreeSpin ends it. FreeRewardConfig is separate from the wheel's timer: each
 * key has its own stored moment, moved on only after a credit.
 */
#include "economy/PickerWheelGM.h"

#include "core/TimeData.h"
#include "economy/CurrencyConfig.h"
#include "economy/RewardClaim.h"
#include "economy/ShopData.h"
#include "economy/SupportFunc.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "services/UpgradeConfig.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"

using platform::Prefs;

int PickerWheelData::Energy() { return Prefs::GetInt(kEnergyKey, 0); }
void PickerWheelData::SetEnergy(int value) { Prefs::SetInt(kEnergyKey, value); }

void PickerWheelData::AddEnergy(int amount, Callback<bool> onCompleted) {
    SetEnergy(Energy() + amount);
    onCompleted.Invoke(true);
}

bool PickerWheelGM::IsFreeSpinDue() {
    double stored = TimeData::TimeFreeWheel();
    return stored != 0 && TimeData::WholeSeconds(stored - TimeData::Now()) <= 0;
}

void WheelPiece::VisitFields(platform::FieldVisitor& v) {
    v.Visit("rewardType", rewardType);
    v.Visit("item", item);
    v.Visit("Icon", Icon);
    v.Visit("Label", Label);
    v.Visit("Amount", Amount);
    v.Visit("Chance", Chance);
    v.Visit("Index", Index);
}

bool PickerWheelGM::IsEnergy() {
    // Makes this query change state: a due spin is added and saved before the count is read.
    CollectFreeSpin();
    return PickerWheelData::Energy() > 0;
}

bool PickerWheelGM::CollectFreeSpin() {
    if (!IsFreeSpinDue()) return false;
    // This class's AddEnergy also clears the timer, which is what stops a second call from
    // granting again; PickerWheelData::AddEnergy would leave it due.
    AddEnergy(1);
    platform::Prefs::Save();
    return true;
}

double PickerWheelGM::StartFreeWheelTimer() {
    // A timer already stored is left alone, so repeated calls do not push the spin back. Started
    // at 1000, it is due at 44200. With a spin held and no timer, the result is 0.
    if (PickerWheelData::Energy() <= 0 && TimeData::TimeFreeWheel() == 0) {
        TimeData::SetTimeFreeWheel(TimeData::Now() + PickerWheelConfig::timeReset);
        platform::Prefs::Save();
    }
    return TimeData::TimeFreeWheel();
}

bool PickerWheelGM::UseSpin() {
    // Guarantees at least one spin before the subtraction, so the count cannot drop below 0 here.
    if (!IsEnergy()) return false;
    PickerWheelData::SetEnergy(PickerWheelData::Energy() - 1);
    platform::Prefs::Save();
    return true;
}

int PickerWheelGM::GetReward(const WheelPiece& piece, Callback<bool> goldDone) {
    switch (piece.rewardType) {
        case RewardType::ITEM:
            ShopData::BuyItem(piece.item, true);
            return 1;
        case RewardType::GOLD:
            CurrencyConfig::AddCurrency(Currency::GOLD, piece.Amount, LocalType::FREE_REWARD,
                                        Callback<bool>([goldDone](bool credited) {
                                            if (!credited) {
                                                platform::Log::Warning("wheel", "gold not credited; the spin is given back");
                                                // Adds through PickerWheelData so that the refund
                                                // leaves a running free-spin timer untouched.
                                                PickerWheelData::AddEnergy(1, {});
                                                platform::Prefs::Save();
                                            }
                                            goldDone.Invoke(credited);
                                        }));
            // Returned whether or not the credit succeeds; only goldDone tells the outcome.
            return piece.Amount;
        case RewardType::GEM:
            // The balance is changed directly below, so the store is loaded before anything is
            // added to it.
            ShopData::Load();
            ShopData::gems += piece.Amount;
            ShopData::Save();
            return piece.Amount;
        case RewardType::CHEST:
            ShopData::GiveItem(ShopItem::BASIC_LOOT_BOX, piece.Amount, false);
            if (SupportFunc::links.awardedChest) SupportFunc::links.awardedChest(false);
            return piece.Amount;
    }
    return 0;
}

void PickerWheelGM::AddEnergy(int amount) {
    TimeData::SetTimeFreeWheel(0);
    PickerWheelData::SetEnergy(PickerWheelData::Energy() + amount);
}

void PickerWheelGM::AddSpin(int amount, Callback<bool> onCompleted) {
    PickerWheelData::AddEnergy(amount, std::move(onCompleted));
}

std::string FreeRewardConfig::GetCfKeyReward(std::string_view key) { return std::string(cfFreeReward) + std::string(key); }

double FreeRewardConfig::GetNextTime(std::string_view key) { return TimeData::ReadTime(GetCfKeyReward(key), 0); }

void FreeRewardConfig::SetNextTime(std::string_view key) {
    TimeData::WriteTime(GetCfKeyReward(key), TimeData::Now() + timeFreeAds);
}

bool FreeRewardConfig::IsFree(std::string_view key) {
    if (key == keyFreeGold && UpgradeConfig::Gold == -1) return false;
    // With a stored moment of 5000 the reward is still held back at 5000 and free at 5001. A key
    // never claimed reads 0 and is free at once.
    return TimeData::WholeSeconds(TimeData::Now() - GetNextTime(key)) > 0;
}

void FreeRewardConfig::Claim(std::string_view key, const RewardData& reward, std::string_view icon,
                             Callback<bool> done) {
    // The callback may run after the caller's key text is gone, so it captures its own copy rather
    // than the view.
    std::string k(key);
    RewardClaim::Credit(icon, reward, LocalType::FREE_REWARD, Callback<bool>([k, done](bool credited) {
                            if (credited) {
                                // The wait counts from the moment of the credit, not from the call
                                // to Claim.
                                SetNextTime(k);
                                platform::Prefs::Save();
                            }
                            done.Invoke(credited);
                        }));
}

bool FreeRewardConfig::CheckFree() { return IsFree(keyFreeGold) || IsFree(keyFreeGem) || IsFree(keyFreeSpin); }

void RegisterPickerWheelComponents(platform::ComponentRegistry& registry) {
    registry.Register<PickerWheelGM>("PickerWheelGM");
}
