#pragma once
// Miner: the soldier that brings in an army's gold. It walks to a mine, takes one of its two
// working spots, swings its pickaxe until the bag is full (one extraction per "Mine" animation
// event, the moment the pick strikes), walks the bag back to its own wall and adds its contents
// to its army's gold there. Gold in the bag counts only once it is dropped off: a miner killed on
// the way loses it.
//
// MinerAi drives the cycle: heading for a spot -> mining -> bag full -> walking home -> drop-off
// within 1 of the wall -> heading out again. In the garrison stance, or with no mine left, the
// miner behaves as a plain soldier.
//
// Numbers: gold in whole coins, rates as animation speed factors (1 = the swing as authored).
#include <string>
#include <vector>

#include "battle/DirectControl.h"
#include "battle/Unit.h"
#include "platform/handles/Ref.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "battle/Ai.h"

class Mine;

class Miner : public Unit, public DirectControlled {
public:
    platform::Ref<::Mine> targetMine;  // the mine last worked
    int amountMinedPerHit = 25;        // gold taken per pickaxe hit
    int bagSize = 100;                 // bag capacity without a gold rush
    int goldInBag = 0;
    float userControlledMiningMultiplier = 1.5f;  // swing speed of its team's selected miner
    float minerBagUpgradePercentagePerLevel = 0.3f;        // per "miner_bag" level
    float minerMiningRateUpgradePercentagePerLevel = 0.3f; // per "miner_pickaxe" level
    platform::ObjectLink<platform::GameObject> hustleParticleEffect;  // shown during a gold rush
    float miningRate = 1.0f;  // swing animation speed
    std::vector<std::string> mineAnimations;
    // The template's bag and rate, kept at the first Init and restored at every later one.
    bool hasMinerOriginals = false;
    int originalBagSize = 100;
    float originalMiningRate = 1.0f;
    std::vector<std::string> bagUpgrades;      // template data, not read
    std::vector<std::string> pickAxeUpgrades;  // template data, not read
    platform::ObjectLink<platform::GameObject> goldCollectedBar;  // the bag meter over the miner
    platform::ObjectLink<platform::Image> goldBar;                // the meter's fill
    // The remote tuning values, copied at the first Init (fractions of the template value).
    float increaseMiningRate = 0.0f;
    float increaseBagSize = 0.0f;

    std::string TypeName() const override { return "Miner"; }
    void AddKindAnimationLists(std::vector<const std::vector<std::string>*>& lists) const override {
        lists.push_back(&mineAnimations);
    }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // ---- replaced slots ----
    // The "Mine" animation event: the pick hits the nearest mine within reach.
    void Mine() override;
    void Init(Team* team) override;
    void DoFixedUpdate() override;
    void UpdateDrag() override;
    void Kill(bool isHeadShot, int dir, bool isSpearHeadShot) override;
    bool CanRun() override;
    // Pickaxe at the "miner_pickaxe" level and bag at the "miner_bag" level of the current skin.
    void SetSlotsFromCampaignData(platform::SkeletonAnimation* skeletonAnimation) override;
    void SetSlotsForSkinSelect(platform::Skeleton* s, const Tarnfold::Skin* skin, int level) override;

    // ---- miner operations ----
    // One swing order at `mine` (nothing for a missing mine or a full bag).
    void MineGold(::Mine* mine);
    bool ControlMine() override;
    // A mining animation plays on track 0 and is before 90 % of its length.
    bool IsMining();
    bool IsBagFull() const;
    // The mine lies within 1.5 (x, y and depth) of the miner's skeleton.
    bool CanMine(const ::Mine* mine) const;
    // Adds the bag to its army's gold (with the effect, sound and label) and empties it.
    void DropOffGold();
    // The bag's capacity now: bagSize, raised while its army's gold rush runs.
    int Capacity() const;

    // Where the skeleton stands (the unit's position without one).
    platform::Vector3 SkeletonPosition() const;

private:
    // Current swing speed: the rate, the gold rush and the selected-miner factor.
    float SwingSpeed() const;
    // The bag meter and the gold-rush effect off.
    void HideOverlays();
};

class MinerAi : public Ai {
public:
    explicit MinerAi(Unit* unit) : Ai(unit) {}

    bool isMining = true;             // not read
    const ::Mine* CurrentMine() const override;
    platform::Ref<Mine> currentMine;  // the mine whose spot the miner holds or heads for
    bool isAbleToMine = true;         // the mining branch runs only while set

    // Once every physics step: home with the bag, work the mine, or act as a soldier.
    void Update() override;
    // Straight runs: no turning limit, depth corrected within 7 in x unless adjustYEarly.
    void RunToTarget(Unit* unit, platform::Vector2 target, bool adjustYEarly) override;
    // Keeps, or picks and reserves, the mine to work.
    void UpdateMineTarget();

private:
    Miner* miner() const;
};
