#include "economy/PickerWheelGM.h"

#include "core/TimeData.h"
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

bool PickerWheelGM::IsEnergy() {
    if (IsFreeSpinDue()) AddEnergy(1);
    return PickerWheelData::Energy() > 0;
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
    return TimeData::WholeSeconds(TimeData::Now() - GetNextTime(key)) > 0;
}

bool FreeRewardConfig::CheckFree() { return IsFree(keyFreeGold) || IsFree(keyFreeGem) || IsFree(keyFreeSpin); }

void RegisterPickerWheelComponents(platform::ComponentRegistry& registry) {
    registry.Register<PickerWheelGM>("PickerWheelGM");
}
