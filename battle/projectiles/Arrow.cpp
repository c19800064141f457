/*
 * Carries one pooled projectile from launch to rest. Init wakes a reused copy and gives its body a
 * velocity; after that Update turns it and watches for landing, while FixedUpdate and
 * OnTriggerEnter2D hand the units it touches to HitUnit. Landing and accepted hits both end in
 * StopProjectile, which freezes the arrow and either deactivates it at once or leaves that to a
 * timer. hasStopped ties these paths together: once it is set, further contacts are ignored until
 * the next Init. launchY and team have to be set before the launch, as the scale, landing and hit
 * tests read them.
 */
#include "battle/projectiles/Arrow.h"

#include <cmath>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "core/SoundManager.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/projectiles/ArrowEffect.h"
#include "battle/projectiles/ProjectileHits.h"
#include "core/SmallComponents.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/routines/Routine.h"
#include "battle/Ai.h"

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

void Arrow::VisitFields(platform::FieldVisitor& v) {
    v.Visit("projectileSpeed", projectileSpeed);
    v.Visit("doesStickIn", doesStickIn);
    v.Visit("causesHeadShotAnimation", causesHeadShotAnimation);
    v.Visit("poisonAmount", poisonAmount);
    v.Visit("hasReducedDamageToStatue", hasReducedDamageToStatue);
    v.Visit("DAMAGE_REDUCTION_TO_STATUE", DAMAGE_REDUCTION_TO_STATUE);
}

void Arrow::VisitState(platform::FieldVisitor& v) {
    v.Visit("launchY", launchY);
    v.Visit("damage", damage);
    v.Visit("hasStopped", hasStopped);
    v.Visit("hasEffect", hasEffect);
    // Reports whether a timer is pending, not its id.
    bool pending = delayedCall != 0;
    v.Field("deactivationPending", pending);
}

Unit* Arrow::Inflictor() const { return inflictorRef_.get(); }

platform::Rigidbody2D* Arrow::Body() {
    // An empty reference is looked up again, so callers must still handle null when the object has
    // no body.
    if (!rigidbody2d) rigidbody2d = platform::Ref<platform::Rigidbody2D>(gameObject()->GetComponent<platform::Rigidbody2D>());
    return rigidbody2d.get();
}

platform::Collider2D* Arrow::OwnCollider() {
    if (!collider_) collider_ = platform::Ref<platform::Collider2D>(gameObject()->GetComponent<platform::Collider2D>());
    return collider_.get();
}

void Arrow::Init(const Vector3& arrowVector, float drawPower, Unit* inflictor_) {
    // A copy handed out again while a deactivation of its last flight is still pending (it was
    // left inside a unit that went back to its pool) must not be put away mid-flight.
    if (delayedCall != 0) {
        if (platform::Engine* e = platform::Engine::Current()) e->timers().Cancel(delayedCall);
        delayedCall = 0;
    }
    hasStopped = false;
    platform::Rigidbody2D* body = Body();
    if (body) {
        // Undoes what StopProjectile did to the last flight: a body left kinematic, a collider
        // switched off and a parent that may be a unit.
        body->SetIsKinematic(false);
        body->freezeRotation = false;
    }
    if (platform::Collider2D* c = OwnCollider()) c->SetEnabled(true);
    transform()->SetParent(nullptr, true);

    const float length = arrowVector.magnitude();
    // A vector of almost no length gives a zero direction instead of a division by nearly zero.
    // Otherwise only its direction counts: (3, 4, 0) has length 5, so at drawPower 0.5 and
    // projectileSpeed 15 the velocity is (4.5, 6).
    const Vector3 direction = length > 0.00001f ? arrowVector / length : Vector3::zero;
    const Vector3 velocity = direction * drawPower * projectileSpeed;
    if (body) {
        // The shooter placed the object: the body starts there, not where it last was.
        const Vector3 p = transform()->position();
        body->SetPosition({p.x, p.y});
        body->SetVelocity({velocity.x, velocity.y});
        body->SetAngularVelocity(0.0f);
    }

    inflictor = inflictor_;
    inflictorRef_ = platform::Ref<Unit>(inflictor_);
    SetEnabled(true);

    // Taken once per object, with zero meaning not yet taken. Reading it at every launch would
    // multiply the battlefield scale onto an already scaled arrow.
    if (originalScale == Vector3::zero) originalScale = transform()->localScale();
    transform()->SetLocalScale(originalScale * Game::BattlefieldScale(launchY));
    Game::SetRenderLayer(gameObject(), inflictor_ ? inflictor_->transform()->position().y : launchY);
    UpdateRotation();
}

void Arrow::UpdateRotation() {
    platform::Rigidbody2D* body = Body();
    if (!body) return;
    const Vector2 v = body->velocity();
    // A velocity of (3, 3) gives 45 degrees and (-2, 0) gives 180; a body at rest gives 0.
    body->SetRotation(std::atan2(v.y, v.x) * platform::Mathf::Rad2Deg);
}

void Arrow::Update() {
    if (hasStopped) return;
    // Null for stuckInto marks a landing. Returning here keeps the last flight angle, since the
    // velocity is zero by then and would turn the arrow flat.
    if (transform()->position().y < launchY) {
        StopProjectile(nullptr, nullptr, true);
        return;
    }
    UpdateRotation();
}

void Arrow::FixedUpdate() {
    if (hasStopped) return;
    platform::Collider2D* own = OwnCollider();
    if (!own || !own->enabled()) return;
    const platform::Bounds box = own->bounds();
    projectile_hits::ForEachTouchedSoldier(team, box, [this](Unit* unit, platform::Collider2D* c) {
        HitUnit(unit, c);
        // True ends the search after an accepted hit. A unit that HitUnit turned down leaves it
        // false, so the next soldier is tried.
        return hasStopped;
    });
}

void Arrow::OnTriggerEnter2D(platform::Collider2D* other) {
    if (!other || hasStopped) return;
    Unit* unit = other->gameObject()->GetComponentInParent<Unit>();
    if (unit) HitUnit(unit, other);
}

void Arrow::HitUnit(Unit* unit, platform::Collider2D* collider) {
    if (hasStopped || !unit) return;
    Unit* shooter = Inflictor();
    // The shooter's current target is hit within 1.0 of launchY, others within 0.4: a unit 0.7
    // away is struck only if it is the target. Once the shooter is gone, every unit gets the
    // narrow reach.
    const bool isTarget = shooter && shooter->ai && shooter->ai->target.get() == unit;
    const float tolerance = isTarget ? TARGET_TOLERANCE : OTHER_TOLERANCE;

    if (unit->IsDead()) return;
    const bool isBarricade = unit->type == UnitTypes::BARRICADE;
    // Barricades skip this test, so they stop arrows of either army.
    if (!isBarricade && (!unit->team || unit->team == team)) return;

    bool isHeadShot = false;
    const Vector3 unitPosition = unit->transform()->position();
    if (platform::Mathf::Abs(unitPosition.y - launchY) < tolerance) {
        if (!isBarricade) {
            // Soldiers garrisoned behind their own wall are never hit.
            const Team* own = unit->team;
            const GameObject* wall = own->wall.get();
            const float wallX = wall ? wall->transform()->position().x : 0.0f;
            // Multiplying both sides by the army's direction lets one comparison serve both sides
            // of the field. With direction -1 and a wall at x 10, a unit at 8 can be hit (-8 >
            // -10) and one at 12 cannot. Without a wall the limit is x 0.
            if (!(unitPosition.x * static_cast<float>(own->direction) > wallX * static_cast<float>(own->direction))) return;
        }
        if (unit->type != UnitTypes::STATUE && !isBarricade && collider) {
            const platform::Bounds b = collider->bounds();
            const float height = b.size().y;
            // Measured down from the top of the box: with the top at y 3 and a height of 2, an
            // arrow above y 2.1 scores a head shot. One above the top gives a negative share and
            // counts too. The height check avoids dividing by zero.
            if (height > 0.0f && (b.max().y - transform()->position().y) / height < HEAD_SHARE) isHeadShot = true;
        }
    } else if (!isBarricade) {
        return;
    }

    if (hasReducedDamageToStatue) damage = damage * DAMAGE_REDUCTION_TO_STATUE;
    float amount = damage;
    if (isHeadShot) amount += shooter ? shooter->headShotBonusDamage : 0.0f;

    platform::Rigidbody2D* body = Body();
    // Has to be read before StopProjectile clears the velocity. No body or no sideways speed
    // counts as rightward.
    const float direction = (body ? body->velocity().x : 0.0f) >= 0.0f ? 1.0f : -1.0f;
    // causesHeadShotAnimation affects only the flag passed here; the bonus damage is already in
    // the amount.
    unit->Damage(amount, direction, shooter, isHeadShot && causesHeadShotAnimation, true, Unit::DAMAGE_TYPE::NORMAL);
    if (poisonAmount > 0) unit->Poison(poisonAmount);

    // A head shot that kills throws the body back: the arrow does not ride along.
    const bool shouldStick = !(isHeadShot && unit->IsDead());
    StopProjectile(unit->gameObject(), unit, shouldStick);
}

void Arrow::StopProjectile(GameObject* stuckInto, Unit* unit, bool shouldStick) {
    if (hasStopped) return;
    // Set before anything else, so a further contact during the steps below finds the arrow
    // already stopped.
    hasStopped = true;
    if (platform::Rigidbody2D* body = Body()) {
        body->SetIsKinematic(true);
        body->SetVelocity(Vector2::zero);
        body->SetAngularVelocity(0.0f);
        body->freezeRotation = true;
    }
    if (platform::Collider2D* c = OwnCollider()) c->SetEnabled(false);

    if (stuckInto) {
        // As a child of the unit, the arrow moves along with it.
        transform()->SetParent(stuckInto->transform(), true);
        if (platform::Transform* parent = stuckInto->transform()->parent()) {
            if (auto* r = parent->gameObject()->GetComponentInChildren<platform::Renderer>()) {
                Vector3 p = transform()->position();
                p.z = r->transform()->position().z + 0.1f;
                transform()->SetPosition(p);
            }
        }
    } else {
        SoundManager::PlayRandomSound("ArrowImpact", transform()->position(), 1.0f, true, 200,
                                      SoundManager::MIXER_GROUP::DUCK2);
    }

    // Must come before the arrow is deactivated: a flame still attached to an inactive arrow is
    // itself inactive in the hierarchy, and DropFlame would skip it.
    DropFlame();

    if (shouldStick && doesStickIn) {
        // Ground and statue hits stay 6 seconds, other hits 0.3. An arrow that does not stick
        // skips the timer and goes at once.
        const bool longStay = !stuckInto || (unit && unit->type == UnitTypes::STATUE);
        ScheduleDeactivation(longStay ? LANDED_TIME : STUCK_TIME);
    } else {
        SetInActive();
    }
    SetEnabled(false);
}

void Arrow::DropFlame() {
    GameObject* flame = ArrowEffect.get();
    if (!hasEffect || !flame || !flame->activeInHierarchy()) return;
    if (GameObject* impact = AssetCache::GetEffect("ArrowImpact")) {
        // UpdateRotation keeps the arrow's right axis along its flight, so this lies 0.3 units
        // ahead of it.
        impact->transform()->SetPosition(transform()->position() + transform()->right() * 0.3f);
        if (auto* ps = impact->GetComponent<platform::ParticleSystem>()) ps->Play();
    }
    ::ArrowEffect::SetEmission(flame, false);
    // Detached so that it does not vanish together with the arrow.
    flame->transform()->SetParent(nullptr, true);
    if (auto* timer = flame->GetComponent<SetInActiveAfterTimeOnDemand>()) timer->StartTimer();
    hasEffect = false;
}

void Arrow::ScheduleDeactivation(float time) {
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return;
    // Keeps at most one deactivation pending per arrow.
    if (delayedCall != 0) engine->timers().Cancel(delayedCall);
    platform::Ref<Arrow> self(this);
    delayedCall = engine->timers().After(this, time, platform::Clock::Real, [self]() {
        if (Arrow* a = self.get()) {
            // Cleared first, so SetInActive does not try to cancel the timer that is just firing.
            a->delayedCall = 0;
            a->SetInActive();
        }
    });
}

void Arrow::SetInActive() {
    gameObject()->SetActive(false);
    transform()->SetParent(nullptr, true);
    CancelInvoke();
    // Reached with a timer still pending when the arrow is put away early; left running, it could
    // end a later flight.
    if (delayedCall != 0) {
        if (platform::Engine* e = platform::Engine::Current()) e->timers().Cancel(delayedCall);
        delayedCall = 0;
    }
}
