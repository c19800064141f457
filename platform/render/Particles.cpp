/*
 * Runs a burst emitter on game time. Play and the loop timer both create particles through Emit,
 * which enforces the cap, and Update ages, moves and removes them. Directions come from the
 * cosmetic random source, so emitting leaves the main random sequence untouched.
 */
#include "platform/render/Particles.h"

#include <algorithm>
#include <cmath>

#include "platform/json/Fields.h"
#include "platform/math/Mathf.h"
#include "platform/object/Transform.h"
#include "platform/random/Random.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"

namespace platform {

void ParticleSystem::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("startLifetime", startLifetime);
    v.Visit("startSpeed", startSpeed);
    v.Visit("gravityModifier", gravityModifier);
    v.Visit("maxParticles", maxParticles);
    v.Visit("burstCount", burstCount);
    v.Visit("startSize", startSize);
    v.Visit("playOnAwake", playOnAwake);
    v.Visit("startColor", startColor);
    v.Visit("loop", loop);
    v.Visit("duration", duration);
}

void ParticleSystem::VisitState(FieldVisitor& v) {
    Component::VisitState(v);
    int count = particleCount();
    v.Visit("particleCount", count);
}

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    Emit(burstCount);
    // Copied from the field here, so changing `loop` while playing takes effect at the next Play.
    looping_ = loop;
    sinceBurst_ = 0.0f;
}

void ParticleSystem::Emit(int count) {
    // With maxParticles 50 and 45 alive, a burst of 10 emits 5. The max covers a cap lowered below
    // the live count; a negative count emits nothing.
    const int room = std::max(0, maxParticles - particleCount());
    count = std::min(count, room);
    const Vector3 origin = transform()->position();
    for (int i = 0; i < count; ++i) {
        const float angle = Random::Cosmetic().Range(0.0f, 180.0f) * Mathf::Deg2Rad;
        const Vector3 velocity{std::cos(angle) * startSpeed, std::sin(angle) * startSpeed, 0.0f};
        particles_.push_back(Particle{origin, velocity, 0.0f});
    }
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= 9.81f * gravityModifier * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Expired particles go before the loop's burst, which frees room for it under maxParticles.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= startLifetime; });
    if (looping_ && duration > 0) {
        sinceBurst_ += dt;
        if (sinceBurst_ >= duration) {
            // Subtracting keeps the overshoot: with duration 1, a timer at 1.2 leaves 0.2 towards
            // the next burst.
            sinceBurst_ -= duration;
            Emit(burstCount);
        }
    }
}

void RegisterParticleComponents(ComponentRegistry& registry) { registry.Register<ParticleSystem>("ParticleSystem"); }

}  // namespace platform
