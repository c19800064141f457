#pragma once
// Zeus: the lightning caster. Its attack is a cast whose "Cast" event calls down a lightning
// bolt on the enemy its swing would reach (stunning it without a fall), or 4 units ahead at the
// middle of the strip when there is none. The bolt (LightningProjectile) deals the damage.
//
// ZeusAi: the wizard's reach tests (x only) on the base decision.
#include <string>

#include "battle/DirectControl.h"
#include "battle/Unit.h"
#include "battle/Ai.h"
#include "units/Casters.h"

class Zeus : public StunCaster, public DirectControlled {
public:
    int cooldown = 1;  // s between casts
    float userControlledDragMultiplier = 0.8f;  // running drag while its army steers it

    std::string TypeName() const override { return "Zeus"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    void Init(Team* team) override;
    void UpdateDrag() override;
    void Hit() override;
    // A swing before 80 % of its end, or the cast before 90 %.
    bool IsAttacking(bool checkIfCloseToFinishing) override;

    void SpawnLightning();

protected:
    float StunCooldownSeconds() const override { return static_cast<float>(cooldown); }
    std::optional<float> PrimaryCooldownFill() const override;

private:
    bool warnedNoBolt_ = false;  // the missing bolt is reported once
};

class ZeusAi : public Ai {
public:
    using Ai::Ai;
    bool InAgroRange(Unit* target, Unit* unit) override { return CasterReach::InAgroRange(*this, target, unit); }
    bool CanAttack(Unit* target, Unit* unit) override { return CasterReach::CanAttack(*this, target, unit); }
};
