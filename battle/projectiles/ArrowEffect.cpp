/*
 * Turns elapsed time into whole particles while the emitting flag is set; SetEmission flips that
 * flag on a trail and its first child.
 */
#include "battle/projectiles/ArrowEffect.h"

#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/render/Particles.h"
#include "platform/time/Time.h"

void ArrowEffect::VisitFields(platform::FieldVisitor& v) {
    v.Visit("emitting", emitting);
    v.Visit("emissionRate", emissionRate);
}

void ArrowEffect::VisitState(platform::FieldVisitor& v) { v.Visit("emitting", emitting); }

void ArrowEffect::SetEmission(platform::GameObject* trail, bool on) {
    if (!trail) return;
    if (auto* e = trail->GetComponent<ArrowEffect>()) e->emitting = on;
    platform::Transform* t = trail->transform();
    if (t->childCount() > 0)
        if (auto* e = t->GetChild(0)->gameObject()->GetComponent<ArrowEffect>()) e->emitting = on;
}

void ArrowEffect::Update() {
    if (!emitting) {
        // Drops the remainder, so switching on again starts from nothing.
        owed_ = 0.0f;
        return;
    }
    auto* ps = gameObject()->GetComponent<platform::ParticleSystem>();
    if (!ps) return;
    // At 30 per second, a 0.05 s frame owes 1.5: one is emitted and 0.5 carried, so the next emits
    // two.
    owed_ += emissionRate * platform::Time::deltaTime();
    const int count = static_cast<int>(owed_);
    if (count > 0) {
        ps->Emit(count);
        owed_ -= static_cast<float>(count);
    }
}
