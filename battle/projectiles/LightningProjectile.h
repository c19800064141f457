#pragma once
// LightningProjectile: the lightning caster's bolt, a pooled object with its own dynamic body
// and trigger. The caster sets launchY and the position, then calls Init; the bolt damages the
// first enemy unit (or any barricade) it meets and no other. Its deactivation belongs to its
// template and caster. Soldiers are found as the arrow finds them (ProjectileHits.h).
#include <string>

#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/physics2d/Physics2D.h"

class Team;
class Unit;

class LightningProjectile : public platform::Component, public platform::PhysicsCallbacks {
public:
    float launchY = 0.0f;  // sets the scale and drawing depth
    float damage = 0.0f;
    Team* team = nullptr;
    platform::Ref<platform::Rigidbody2D> rigidbody2d;
    bool hasStopped = false;  // it has hit a unit since its Init
    platform::Ref<platform::Collider2D> collider2D;

    LightningProjectile() { UseSteps(platform::kStepFixedUpdate); }
    std::string TypeName() const override { return "LightningProjectile"; }
    void VisitState(platform::FieldVisitor& v) override;

    void Init(Unit* inflictor, Team* team, float damage);
    // The hit rule for a unit that meets the bolt.
    void HitUnit(Unit* unit);

protected:
    void FixedUpdate() override;
    void OnTriggerEnter2D(platform::Collider2D* other) override;
};
