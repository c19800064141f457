#pragma once
// Giant: the heavy soldier. One swing strikes up to numberOfUnitsHitAtOnce enemies in front of it
// (units first, then barricades), throws them back and knocks them down; a giant itself is never
// stunned. The upgrade "giant_health" makes a friendly giant 10 % bigger and tougher per level.
// The giant keeps the plain Ai: its attack plays a swing whose hit event strikes.
//
// GiantBoss: the boss of the giant-boss level, a giant of fixed size with its own death (it
// lingers 8 s of real time out of its army, without a collider, then leaves play).
//
// The leader kinds (GIANT_LEADER, THANOS_LEADER) are giants on bigger templates.
#include <vector>

#include "battle/Unit.h"

class Giant : public Unit {
public:
    static constexpr float DAMAGE_FACTOR_AGAINST_GIANT = 2.5f;
    static constexpr float DAMAGE_FACTOR_AGAINST_STATUE = 4.0f;
    static constexpr float KNOCK_DOWN_TIME = 2.0f;  // s a struck unit stays down

    // Scratch list of one swing's victims (handles: a blow may kill the ones after it).
    std::vector<platform::Ref<Unit>> targetsToHit;
    float scaleIncreasePerLevel = 0.1f;  // size and health gain per "giant_health" level
    int numberOfUnitsHitAtOnce = 3;
    int hitNumber = 0;  // hits received, modulo 3 (not reset on reuse)

    std::string TypeName() const override { return "Giant"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Template values come back through InitBase; a friendly giant then gets its upgrade health.
    void Init(Team* team) override;
    // A wounded giant's bar stays up until it is back at full health.
    void UpdateHealthBar() override;
    // Strikes the swing's victims; there is no single target (null).
    Unit* HitWithDamage(float damage) override;
    // Under the tournament giant avatar every third hit on a friendly giant is blocked.
    void Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                DAMAGE_TYPE damageType) override;
    float GetSlowTimeScale() override { return 0.75f; }
    // True for almost the whole swing (after its start, before 80 % of it).
    bool IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() override;
    // Giants are never stunned.
    void Stun(float, bool, bool) override {}
    // The body grows by the upgrade level (also on the armoury's preview skeleton).
    void SetSlotsFromCampaignData(platform::SkeletonAnimation* skeletonAnimation) override;

    // Gathers the victims of one swing and strikes the first numberOfUnitsHitAtOnce of them.
    void FindTargetsToHit(float damage);
    // Damages one victim (more against giants and statues), pushes it back unless it is
    // falling, and knocks it down; a victim without a body is only damaged.
    void HitTarget(Unit* targetHit, float damage);

protected:
    // 1 + scaleIncreasePerLevel x the "giant_health" level.
    float UpgradeFactor() const;
    int giantLife_ = 0;  // counts Inits, so a delayed removal of an earlier life is ignored
};

class GiantBoss : public Giant {
public:
    static constexpr double REMOVE_DELAY = 8.0;  // s of real time the body lies on the field

    std::string TypeName() const override { return "GiantBoss"; }

    // The body keeps its template size whatever the upgrades, scaled only by depth.
    void DoUpdate() override;
    // Leaves its army at once and the field 8 s of real time later; the base death is not used.
    void Kill(bool isHeadShot, int dir, bool isSpearHeadShot) override;
    // The boss level takes the body over for its ending: the delayed removal of this life is
    // dropped (the ending uses the body far longer than 8 s).
    void CancelRemoval() { removalCancelled_ = true; }
    bool IsRemovalCancelled() const { return removalCancelled_; }
    void Init(Team* team) override;

private:
    bool removalCancelled_ = false;
};
