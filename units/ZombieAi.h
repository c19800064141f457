#pragma once
// ZombieAi: the undead's decision maker. It never runs away, keeps no formation, follows no
// waypoint and never blocks: it pounces when its victim comes to the right distance, strikes
// in reach, closes in on a target in agro range and otherwise marches on the enemy statue.
#include "battle/Ai.h"

class Zombie;

class ZombieAi : public Ai {
public:
    static constexpr float POUNCE_DISTANCE = 3.0f;       // the pounce starts this far from its landing spot
    static constexpr float POUNCE_POWER_PER_UNIT = 40.0f;
    static constexpr float RANGED_AGRO_FACTOR = 0.7f;    // of attackRange
    static constexpr float RANGED_STAND_OFF = 3.0f;      // a thrower keeps this far from its target

    explicit ZombieAi(Zombie* zombie);

    void Update() override;
    bool NeedsToRunAway() override { return false; }
    platform::Vector2 GetTargetAttackSpot(Unit* target, Unit* unit) override;
    bool InAgroRange(Unit* target, Unit* unit) override;
    bool CanAttack(Unit* target, Unit* unit) override;
    float AiDistance(Unit* target, Unit* unit) override;

    // The pounce's force grows with the gap to close.
    void SetPouncePowerFromDistance(float distance);

private:
    platform::Ref<Zombie> zombie_;
};
