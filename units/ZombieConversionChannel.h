#pragma once
// ConversionChannel: the pooled effect "ConversionChannel" a converting zombie sends at its
// victim. It flies from the caster toward the victim at repeatMoveRate; once it has passed the
// victim it holds it (the victim is reaped: it can neither attack nor steer and is driven
// forward) for at most convertTimeLimit seconds. It ends when the victim dies or leaves play,
// when the time is up, or when its caster dies, and then goes back to its pool.
#include <limits>

#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"

namespace platform {
class SpriteRenderer;
}

class Unit;

class ConversionChannel : public platform::Component {
public:
    ConversionChannel() { UseSteps(platform::kStepUpdate); }

    platform::Ref<Unit> caster;
    platform::Ref<Unit> target;
    bool hasStartedReaping = false;
    float repeatMoveRate = 1.0f;    // units per second of the flight to the victim
    float convertTimeLimit = 5.0f;  // s the victim is held
    platform::Vector3 startChannelPosition{0, 0, 0};
    float timeConverted = 0.0f;
    float t = 0.0f;  // s since ChannelStart
    float lastDistanceToTarget = std::numeric_limits<float>::max();

    std::string TypeName() const override { return "ConversionChannel"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    void ChannelStart(Unit* caster, Unit* target);
    // Releases the victim and returns the effect to its pool.
    void ChannelFinish();
    bool IsChanneling() const;
    // Where the channel aims: the middle of the victim's collider (its top once reaping), at the
    // depth of its skeleton.
    platform::Vector3 TargetPosition() const;

protected:
    void Update() override;

private:
    platform::SpriteRenderer* Sprite() const;
};
