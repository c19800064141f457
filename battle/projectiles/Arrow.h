#pragma once
// Arrow: the physics projectile of bows, castle archers, thrown spears and the arrow rain. A
// pooled effect object ("Arrow", "VolleyArrow", "Spear") with its own dynamic Rigidbody2D and
// trigger collider. The shooter takes a copy from the asset cache, sets damage, team and launchY
// (and optionally a flame trail), places it at the bow and calls Init. The arrow flies under the
// world gravity, turns along its velocity, and stops when it falls below launchY (landed) or
// hits an enemy unit or a barricade (stuck). A stopped arrow goes back to its pool after a delay
// in real time.
//
// Hits. Statues and barricades keep their colliders on, so they reach the arrow as trigger
// contacts. Soldiers switch their body collider off every frame (they never collide with each
// other), so the arrow tests the enemy army's soldiers against its own trigger box in every
// physics step. Both paths share one hit rule (HitUnit).
#include <string>

#include "platform/handles/Ref.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/physics2d/Physics2D.h"

class Team;
class Unit;

class Arrow : public platform::Component, public platform::PhysicsCallbacks {
public:
    // Real seconds a stopped arrow stays before it returns to its pool.
    static constexpr float STUCK_TIME = 0.3f;          // in a soldier or barricade
    static constexpr float LANDED_TIME = 6.0f;         // on the ground or in a statue
    // Vertical reach (|unit y - launchY|) of a hit: the shooter's own target is easier to meet.
    static constexpr float TARGET_TOLERANCE = 1.0f;
    static constexpr float OTHER_TOLERANCE = 0.4f;
    // A hit in this top share of the body is a head shot.
    static constexpr float HEAD_SHARE = 0.45f;

    // Pending real-time deactivation (a timer id), 0 for none.
    int delayedCall = 0;
    // World y of the shooter's feet (or a chosen lane): the arrow lands below it; it also sets
    // the arrow's drawing depth and size.
    float launchY = 0.0f;
    platform::Ref<platform::Rigidbody2D> rigidbody2d;  // fetched on first use
    float damage = 0.0f;  // set by the shooter before every shot
    Team* team = nullptr;  // the shooter's army
    bool hasStopped = false;
    // The shooting unit, or null (arrow rain). Read through Inflictor(), which is null once the
    // unit object is gone.
    Unit* inflictor = nullptr;
    float projectileSpeed = 15.0f;  // world units per second at full draw
    bool hasEffect = false;         // a flame trail is attached
    platform::Ref<platform::GameObject> ArrowEffect;  // the trail object ("ArrowFlame")
    platform::Vector3 originalScale{0, 0, 0};  // the template's local scale, kept at the first launch
    bool doesStickIn = true;
    bool causesHeadShotAnimation = true;
    int poisonAmount = 0;  // poison applied on hit, 0 for none
    bool hasReducedDamageToStatue = false;
    float DAMAGE_REDUCTION_TO_STATUE = 0.3f;

    Arrow() { UseSteps(platform::kStepUpdate | platform::kStepFixedUpdate); }
    std::string TypeName() const override { return "Arrow"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Launches the arrow from where it stands: velocity = the normalised arrowVector x drawPower
    // x projectileSpeed.
    void Init(const platform::Vector3& arrowVector, float drawPower, Unit* inflictor);
    // Ends the flight: stuck into `stuckInto` (kept as its child) or, without it, landed.
    // Does nothing once stopped.
    void StopProjectile(platform::GameObject* stuckInto, Unit* unit, bool shouldStick);
    // SetInActive after `time` seconds of real time (it runs during pauses too).
    void ScheduleDeactivation(float time);
    // Back to the pool: deactivated, detached, its timed calls cancelled.
    void SetInActive();
    // Turns the arrow along its velocity.
    void UpdateRotation();

    // The shooting unit while its object exists, else null.
    Unit* Inflictor() const;
    // The hit rule for a unit whose collider `collider` meets the arrow.
    void HitUnit(Unit* unit, platform::Collider2D* collider);

protected:
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(platform::Collider2D* other) override;

private:
    platform::Rigidbody2D* Body();
    platform::Collider2D* OwnCollider();
    // The trail detaches, stops emitting and deactivates on its own timer; an impact flash
    // plays just ahead of the arrow.
    void DropFlame();
    platform::Ref<platform::Collider2D> collider_;
    platform::Ref<Unit> inflictorRef_;
};
