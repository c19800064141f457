/*
 * Moves a pooled effect from a caster to its victim and then holds the victim for a limited time.
 * ChannelStart resets the flight; Update flies until the distance to the victim grows, then marks
 * the victim as reaped and rides on it; ChannelFinish releases it. Update does not look at the
 * caster, so an end on its death needs a call to ChannelFinish from outside.
 */
#include "units/ZombieConversionChannel.h"

#include <cmath>

#include "battle/Unit.h"
#include "platform/json/Fields.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"

using platform::Vector3;

void ConversionChannel::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("repeatMoveRate", repeatMoveRate);
    v.Visit("convertTimeLimit", convertTimeLimit);
}

void ConversionChannel::VisitState(platform::FieldVisitor& v) {
    Component::VisitState(v);
    // -1 stands for no unit. The ids are local copies, so a visitor cannot reassign the handles
    // through them.
    std::int32_t casterId = caster ? caster->id : -1;
    std::int32_t targetId = target ? target->id : -1;
    v.Visit("caster", casterId);
    v.Visit("target", targetId);
    v.Visit("hasStartedReaping", hasStartedReaping);
    v.Visit("timeConverted", timeConverted);
    v.Visit("t", t);
}

platform::SpriteRenderer* ConversionChannel::Sprite() const {
    return gameObject()->GetComponentInChildren<platform::SpriteRenderer>(true);
}

void ConversionChannel::ChannelStart(Unit* newCaster, Unit* newTarget) {
    const Vector3 at = newCaster ? newCaster->transform()->position() : transform()->position();
    transform()->SetPosition(at);
    caster = newCaster;
    target = newTarget;
    startChannelPosition = at;
    hasStartedReaping = false;
    t = 0.0f;
    // The largest float keeps the first update from counting as a pass, since no finite distance
    // exceeds it.
    lastDistanceToTarget = std::numeric_limits<float>::max();
}

bool ConversionChannel::IsChanneling() const { return gameObject()->activeInHierarchy(); }

Vector3 ConversionChannel::TargetPosition() const {
    const Unit* u = target.get();
    if (!u) return transform()->position();
    Vector3 p = u->transform()->position();
    if (const platform::Collider2D* c = u->collider2d.get()) p.x = c->bounds().center.x;
    if (const platform::BoxCollider2D* box = u->boxCollider2d.get()) {
        const platform::Bounds b = box->bounds();
        p.y = hasStartedReaping ? b.max().y : b.center.y;
    }
    if (const platform::SkeletonAnimation* sa = u->skeletonAnimation.get()) p.z = sa->transform()->position().z;
    return p;
}

void ConversionChannel::Update() {
    Unit* victim = target.get();
    const float now = platform::Time::time();
    // With the default limit of 5, a hold begun at time 10 ends on the first update after 15.
    if (!victim || victim->IsDead() || (hasStartedReaping && now - timeConverted > convertTimeLimit)) {
        ChannelFinish();
        return;
    }
    const Vector3 goal = TargetPosition();
    const Vector3 at = transform()->position();
    const float dx = goal.x - at.x, dy = goal.y - at.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    platform::SpriteRenderer* sprite = Sprite();
    if (hasStartedReaping) {
        if (sprite) sprite->flipX = victim->directionFacing < 0.0f;
        transform()->SetPosition(goal);
    } else {
        if (sprite) sprite->flipX = goal.x < startChannelPosition.x;
        // Distances of 0.4, 0.1 and 0.2 on successive updates start the hold at the third. The
        // effect stays put on that update; the next one places it on the victim.
        if (d > lastDistanceToTarget) {
            // Passed the victim: it is held from now on.
            hasStartedReaping = true;
            timeConverted = now;
            victim->SetIsBeingReaped(true);
        } else {
            const Vector3 way = (goal - startChannelPosition).normalized();
            // The position is worked out afresh from the start point and the time flown, so the
            // path turns with a moving victim. At rate 1 and t 2 the effect is 2 units along.
            transform()->SetPosition(startChannelPosition + way * (repeatMoveRate * t));
        }
    }
    lastDistanceToTarget = d;
    t += platform::Time::deltaTime();
}

void ConversionChannel::ChannelFinish() {
    // The flag is cleared on a dead victim too: the unit goes back to its pool, and a unit
    // built from it later must not start its life held.
    if (Unit* victim = target.get()) victim->SetIsBeingReaped(false);
    gameObject()->SetActive(false);
}
