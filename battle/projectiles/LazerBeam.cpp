/*
 * Runs a beam that sweeps over one target while hurting it at intervals. Init fixes the two
 * origins, the ends of the sweep and both clocks. From then on Update advances t, moves the drawn
 * point and switches the light off, while FixedUpdate deals damage on its own clock. Damage goes
 * straight to the target and does not depend on where the drawn point is.
 */
#include "battle/projectiles/LazerBeam.h"

#include <algorithm>
#include <vector>

#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/audio/Audio.h"
#include "platform/json/Fields.h"
#include "platform/random/Random.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/time/Time.h"
#include "battle/Statue.h"

using platform::Vector3;

void LazerBeam::VisitFields(platform::FieldVisitor& v) {
    v.Visit("lazerLifeTime", lazerLifeTime);
    v.Visit("damageFrequency", damageFrequency);
    v.Visit("lazerRenderer", lazerRenderer);
    v.Visit("lazerRenderer2", lazerRenderer2);
    v.Visit("groundSmoke", groundSmoke);
}

void LazerBeam::VisitState(platform::FieldVisitor& v) {
    v.Visit("damagePerSecond", damagePerSecond);
    v.Visit("t", t);
    v.Visit("lastDamageTime", lastDamageTime);
    bool hasTarget = static_cast<bool>(target);
    v.Field("hasTarget", hasTarget);
}

void LazerBeam::Init(Unit* unit, float damagePerSecond_, Team* team_) {
    target = platform::Ref<Unit>(unit);
    team = team_;
    damagePerSecond = damagePerSecond_;
    Vector3 turret = transform()->position();
    // Prefers the tower's position, then the statue's, and falls back to this object's own when
    // there is no team or statue.
    if (Statue* statue = team ? team->statue.get() : nullptr) {
        platform::GameObject* tower = statue->towerPowerAnimator.get();
        turret = (tower ? tower->transform() : statue->transform())->position();
    }
    lazerOrigin = turret + Vector3(0.0f, 0.01f, 0.0f);
    lazerOrigin2 = turret + Vector3(0.14f, 0.01f, 0.0f);
    // The ends lie on opposite sides of the target, so a sweep over a still unit crosses its
    // position halfway. With an offset of (0.6, -0.2) and a target at (5, 1), it runs from (5.6,
    // 0.8) to (4.4, 1.2).
    const platform::Vector2 p = platform::Random::insideUnitCircle();
    const Vector3 at = unit ? unit->transform()->position() : turret;
    lazerEndpointA = at + Vector3(p.x, p.y, 0.0f);
    lazerEndpointB = at - Vector3(p.x, p.y, 0.0f);
    // Counts as a tick just made, so the first damage waits for a full damageFrequency.
    lastDamageTime = platform::Time::time();
    if (auto* r = lazerRenderer.get()) r->SetEnabled(true);
    if (auto* r = lazerRenderer2.get()) r->SetEnabled(true);
    t = 0.0f;
    endSoundPlayed = false;
}

void LazerBeam::Start() {
    if (auto* r = lazerRenderer.get()) r->sortingLayerName = "Stage";
    if (auto* r = lazerRenderer2.get()) r->sortingLayerName = "Stage";
}

Vector3 LazerBeam::SweepPoint() const {
    // The clamp holds the point at the far end once the light is out, and a lifetime of zero
    // starts there.
    const float f = std::clamp(lazerLifeTime > 0.0f ? t / lazerLifeTime : 1.0f, 0.0f, 1.0f);
    return lazerEndpointA + (lazerEndpointB - lazerEndpointA) * f;
}

void LazerBeam::FixedUpdate() {
    const float now = platform::Time::time();
    if (now - lastDamageTime <= damageFrequency) return;
    Unit* unit = target.get();
    if (!unit) return;
    const float direction = team ? static_cast<float>(team->direction) : 1.0f;
    // One tick's share: 20 per second at a frequency of 0.1 gives 2.
    unit->Damage(damagePerSecond * damageFrequency, direction, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
    lastDamageTime = now;
}

void LazerBeam::Update() {
    const float dt = platform::Time::deltaTime();
    t += dt;
    const Vector3 point = SweepPoint();
    if (auto* smoke = groundSmoke.get()) smoke->transform()->SetPosition(point);
    auto draw = [&point](platform::LineRenderer* r, const Vector3& origin) {
        if (!r) return;
        r->SetPositionCount(2);
        r->SetPosition(0, origin);
        r->SetPosition(1, point);
    };
    draw(lazerRenderer.get(), lazerOrigin);
    draw(lazerRenderer2.get(), lazerOrigin2);

    if (Unit* unit = target.get()) {
        if (platform::Rigidbody2D* body = unit->rigidbody2d.get()) {
            const platform::Vector2 v = body->velocity();
            // Only the far end follows a moving target, so the beam closes in on it as the sweep
            // advances.
            lazerEndpointB.x += v.x * dt;
            lazerEndpointB.y += v.y * dt;
        }
    }

    // With a lifetime of 1.5 s this plays once, after 1.24 s. It uses the third audio source, if
    // there is one.
    if (!endSoundPlayed && t > lazerLifeTime - 0.26f) {
        endSoundPlayed = true;
        std::vector<platform::AudioSource*> sources = gameObject()->GetComponentsInChildren<platform::AudioSource>();
        if (sources.size() > 2) sources[2]->Play();
    }
    if (t > lazerLifeTime) {
        if (auto* r = lazerRenderer.get()) r->SetEnabled(false);
        if (auto* r = lazerRenderer2.get()) r->SetEnabled(false);
        if (auto* first = gameObject()->GetComponentInChildren<platform::AudioSource>()) first->Stop();
    }
    // Timed from Init: 3 s for a lifetime of 1.5 s.
    if (t > 2.0f * lazerLifeTime) gameObject()->SetActive(false);
}
