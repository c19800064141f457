#pragma once
// Olmira: the healer. Her swing heals, not hurts: its hit event heals the wounded ally her AI
// has picked (and cures poison), half as much again when the player steers her.
//
// OlmiraAi: its target is a wounded ally within reach, never an enemy; each step it samples one
// ally of her army at random and takes it when it is relatively more wounded than the current one.
#include <string>

#include "battle/Unit.h"
#include "battle/Ai.h"

class Olmira : public Unit {
public:
    static constexpr float USER_CONTROLLED_HEAL_FACTOR = 1.5f;
    static constexpr float HEAL_EFFECT_GAP = 1.0f;  // s between two heal effects

    float healAmount = 40.0f;
    std::string healingAnimation;  // empty: no separate healing animation
    float lastHealEffectSpawn = 0.0f;

    std::string TypeName() const override { return "Olmira"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    void Init(Team* team) override;
    // A steered healer still picks a wounded ally before the base step.
    void DoUpdate() override;
    // The heal effect (at most one a second), then the base swing.
    void Attack() override;
    // Heals the AI's target.
    void Hit() override;
    // The death effect, her picture off, then the base death.
    void Kill(bool isHeadShot, int dir, bool isSpearHeadShot) override;
    // A swing before 80 % of its end, or the healing animation.
    bool IsAttacking(bool checkIfCloseToFinishing) override;

    // Track 0 plays healingAnimation, not past 90 % of its end.
    bool IsCastingHeal();

private:
    // Her skeleton's picture on or off.
    void ShowPicture(bool visible);
};

class OlmiraAi : public Ai {
public:
    using Ai::Ai;
    void UpdateTarget() override;
    // A wounded ally of her army within reach in x.
    bool CanAttack(Unit* target, Unit* unit) override;
};
