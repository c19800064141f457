#pragma once
// LazerBeam: the statue turret's shot. Two line renderers run from the turret's two barrels to
// a point that sweeps across the target over lazerLifeTime seconds, with ground smoke at the
// point; damage ticks every damageFrequency seconds while the object is active. The light goes
// out at lazerLifeTime, the ticks go on until the object deactivates at twice lazerLifeTime
// (back to its pool).
#include <string>

#include "platform/handles/Ref.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/resources/ObjectLink.h"

class Team;
class Unit;

class LazerBeam : public platform::Component {
public:
    float lazerLifeTime = 1.5f;     // s of light
    float damageFrequency = 0.1f;   // s between damage ticks
    float lastDamageTime = 0.0f;    // game time of the last tick
    platform::Ref<Unit> target;
    float damagePerSecond = 0.0f;
    platform::Vector3 lazerOrigin, lazerOrigin2;         // the two beam sources
    platform::Vector3 lazerEndpointA, lazerEndpointB;    // start and end of the sweep
    platform::ObjectLink<platform::LineRenderer> lazerRenderer;
    platform::ObjectLink<platform::LineRenderer> lazerRenderer2;
    float t = 0.0f;  // s since Init
    bool endSoundPlayed = false;
    platform::ObjectLink<platform::ParticleSystem> groundSmoke;  // placed at the beam's end
    Team* team = nullptr;

    LazerBeam() { UseSteps(platform::kStepUpdate | platform::kStepFixedUpdate); }
    std::string TypeName() const override { return "LazerBeam"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Aims at `unit` for `team`, from its statue's turret.
    void Init(Unit* unit, float damagePerSecond, Team* team);
    // Where the sweep is now.
    platform::Vector3 SweepPoint() const;

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};
