#pragma once
// TurretPower: the statue turret. At its start the caster's statue heals; while it lives the
// statue shows its turret, which fires a laser beam at the enemy's most forward unit whenever
// that unit comes within range and the turret has reloaded.
#include "battle/spells/Spell.h"

class Statue;

class TurretPower : public Spell {
public:
    static constexpr float ENEMY_DAMAGE_FACTOR = 0.6f;

    float turretAttackSpeed = 2.0f;     // s between shots
    float turretAttackDamage = 100.0f;  // the beam's damage per second
    float attackRange = 8.0f;           // from the statue, straight line
    float healthIncrease = 1000.0f;     // the statue's heal at the start
    float lastShootTime = 0.0f;         // game time of the last shot

    std::string TypeName() const override { return "TurretPower"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool AiShouldCast(Team* team) override;

private:
    Statue* CasterStatue() const;
};
