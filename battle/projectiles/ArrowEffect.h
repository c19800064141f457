#pragma once
// ArrowEffect: marks the parts of an arrow's flame trail ("ArrowFlame": a particle system with
// one particle child). The engine's particle systems only burst, so the mark also keeps the
// flame burning: while `emitting`, it emits from the particle system on its object at
// `emissionRate` particles per second of game time.
#include <string>

#include "platform/object/Component.h"

class ArrowEffect : public platform::Component {
public:
    bool emitting = true;
    float emissionRate = 30.0f;  // particles per second

    ArrowEffect() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "ArrowEffect"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Switches the emission of the trail object's own particle system and of its first
    // child's (each through its ArrowEffect).
    static void SetEmission(platform::GameObject* trail, bool on);

protected:
    void Update() override;

private:
    float owed_ = 0.0f;  // fraction of a particle carried to the next frame
};
