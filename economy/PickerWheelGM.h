#pragma once
// The spin wheel's energy and its free-energy rule: with no energy, one free spin is given
// 43200 s after the free-wheel timer starts ("cfTimeFreeWheel", TimeData::TimeFreeWheel; 0
// means no timer, the default -1 a time already past), and the three advert free rewards of
// the home bar, each available again 3600 s after it was taken ("cf_fr_" + key).
#include <string>
#include <string_view>

#include "core/Currency.h"
#include "core/DelegateExtensions.h"
#include "core/ShopItem.h"
#include "core/Singleton.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
}  // namespace platform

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

enum class RewardType { ITEM = 0, GOLD = 1, GEM = 2, CHEST = 3 };

// One piece of the wheel.
struct WheelPiece {
    RewardType rewardType = RewardType::GEM;
    ShopItem item = ShopItem::MINER_GOLD_RUSH;  // ITEM pieces
    std::string Icon;
    std::string Label;
    int Amount = 0;
    float Chance = 1.0f;  // weight
    int Index = 0;
    void VisitFields(platform::FieldVisitor& v);
};

// The wheel scene's manager; its energy rules are static and used from the home bar.
class PickerWheelGM : public Singleton<PickerWheelGM> {
public:
    // When a free-spin time is stored and has come, grants that spin first; then whether a spin
    // is held.
    static bool IsEnergy();
    // The one grant of the free spin: when the stored free-wheel time is due, one spin is added
    // and the timer cleared; true when it granted. Every countdown that ends (the wheel
    // screen's and the home bar's) calls this, so two ending together grant one spin.
    static bool CollectFreeSpin();
    // With no energy and no timer running, the free spin is due 43200 s from now; the stored
    // time (next free spin) either way.
    static double StartFreeWheelTimer();
    // Uses one spin after the free-spin check; false without energy.
    static bool UseSpin();
    // Grants a piece and returns what it gives: an ITEM piece one unit of its item (its Amount
    // is not used: the wheel's pieces are authored with 1 so the wheel shows what it gives),
    // GEM and CHEST pieces their Amount, a GOLD piece its Amount once the server credits it.
    // Gold that cannot be credited (logged out) gives the spin back, so nothing is lost, and
    // `goldDone(false)` runs; `goldDone(true)` once it is credited.
    static int GetReward(const WheelPiece& piece, Callback<bool> goldDone = {});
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
    // A watched advert's reward: credited first; only once it is credited does the reward wait
    // its 3600 s (a free gold taken while logged out credits nothing and starts no wait).
    static void Claim(std::string_view key, const RewardData& reward, std::string_view icon, Callback<bool> done);
};

void RegisterPickerWheelComponents(platform::ComponentRegistry& registry);
