#pragma once
// ParticleSystem: the state of a simple burst emitter (stone chips, dust). Emitted particles
// live `startLifetime` seconds of game time at most; at most `maxParticles` are alive at once.
// The presenter draws the live particles at their positions; the game only places the system
// and asks it to play or emit.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

class ComponentRegistry;

class ParticleSystem final : public Component {
public:
    float startLifetime = 1.0f;  // seconds a particle lives
    float startSpeed = 2.0f;     // world units per second, in a random direction of the upper half
    float gravityModifier = 1.0f;  // times 9.81 world units per second squared, downwards
    int maxParticles = 50;
    int burstCount = 10;           // particles emitted by Play
    float startSize = 0.08f;       // world units across a particle
    bool playOnAwake = false;
    Color startColor = Color::white;
    // A looping system emits another burst every `duration` seconds after Play until Stop.
    bool loop = false;
    float duration = 1.0f;

    struct Particle {
        Vector3 position;  // world
        Vector3 velocity;  // world units per second
        float age;         // seconds since emission
    };

    // Emits burstCount particles at the transform's position (and, looping, goes on).
    void Play();
    // Ends a loop's emission; live particles run out their lifetime.
    void Stop() { looping_ = false; }
    // Emits `count` particles (fewer when maxParticles would be exceeded).
    void Emit(int count);
    // Removes every live particle.
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return looping_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    std::string TypeName() const override { return "ParticleSystem"; }
    void VisitFields(FieldVisitor& v) override;
    void VisitState(FieldVisitor& v) override;

    ParticleSystem() { UseSteps(kStepUpdate); }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override {
        particles_.clear();
        looping_ = false;
    }

private:
    std::vector<Particle> particles_;
    bool looping_ = false;
    float sinceBurst_ = 0.0f;
};

// Registers ParticleSystem by that name.
void RegisterParticleComponents(ComponentRegistry& registry);

}  // namespace platform
