#pragma once
// The spin wheel's energy and its free-energy rule: with no energy, one free spin is given
// 43200 s after the free-wheel timer starts ("cfTimeFreeWheel", TimeData::TimeFreeWheel; 0
// means no timer, the default -1 a time already past), and the three advert free rewards of
// the home bar, each available again 3600 s after it was taken ("cf_fr_" + key).
#include <string>
#include <string_view>

#include "core/DelegateExtensions.h"
#include "core/Singleton.h"

namespace platform {
class ComponentRegistry;
}

struct PickerWheelConfig {
    static constexpr double timeReset = 43200;    // seconds until the free energy
    static constexpr double timeSpinAds = 3600;   // seconds between advert spins
};

struct PickerWheelData {
    static constexpr std::string_view kEnergyKey = "cfEnergy";
    // Spins owned.
    static int Energy();
    static void SetEnergy(int value);
    // Energy += amount, then onCompleted(true) when given.
    static void AddEnergy(int amount, Callback<bool> onCompleted);
};

// The wheel scene's manager; its energy rules are static and used from the home bar.
class PickerWheelGM : public Singleton<PickerWheelGM> {
public:
    // When a free-spin time is stored and has come, grants that spin first; then whether a spin
    // is held.
    static bool IsEnergy();
    // The free-wheel timer is cleared and `amount` spins are added.
    static void AddEnergy(int amount);
    // A spin reward (the grant route).
    static void AddSpin(int amount, Callback<bool> onCompleted);

private:
    // The free spin is due: a stored time that is not 0 whose whole seconds to now are 0 or less.
    static bool IsFreeSpinDue();
};

struct FreeRewardConfig {
    static constexpr std::string_view keyFreeGold = "Get_Free_Gold";
    static constexpr std::string_view keyFreeGem = "Get_Free_Gem";
    static constexpr std::string_view keyFreeSpin = "Get_Free_Spin";
    static constexpr std::string_view cfFreeReward = "cf_fr_";
    static constexpr double timeFreeAds = 3600;

    static std::string GetCfKeyReward(std::string_view key);
    // The stored moment from which the reward is available again; 0 when absent or unparsable.
    static double GetNextTime(std::string_view key);
    // Available again 3600 s from now.
    static void SetNextTime(std::string_view key);
    // Free gold waits for the server gold to be loaded; otherwise the stored moment has passed
    // by at least one whole second.
    static bool IsFree(std::string_view key);
    // Any of the three can be taken now.
    static bool CheckFree();
};

void RegisterPickerWheelComponents(platform::ComponentRegistry& registry);
