#pragma once
// Animator: a small state machine of timed states driven by named triggers, for the screens'
// and effects' canned animations ("Fire", "FlagArrived", "BreakApart"...). The drawing of a
// state is left to whoever listens; the machine gives its name, its time and its end.
//
// Each frame (its Update step): a set trigger that a transition from the current state (or from
// any state) names is consumed and that transition taken; then the state's clock advances by
// the frame's game time (or real time in UnscaledTime mode, so it runs at time scale 0) times
// `speed`. A state with a duration loops, or at its end goes on to `next` (leftover time
// carried) or stays at its end. A trigger no transition takes stays set until one does or it
// is reset. Enabling the animator starts it again in `defaultState`.
//
// Template form:
//     {"type": "Animator", "fields": {
//        "defaultState": "Idle", "updateMode": 0,
//        "states": [{"name": "Idle", "duration": 1, "loop": true},
//                   {"name": "Fire", "duration": 0.3, "next": "Idle"}],
//        "transitions": [{"from": "", "trigger": "Fire", "to": "Fire"}]}}
#include <string>
#include <vector>

#include "platform/event/Event.h"
#include "platform/object/Component.h"

namespace platform {

struct AnimatorState {
    std::string name;
    float duration = 0.0f;  // seconds at speed 1; 0 for a state without an end
    bool loop = false;
    std::string next;       // entered when a non-looping state ends; empty: it stays
    void VisitFields(FieldVisitor& v);
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string trigger;
    std::string to;
    void VisitFields(FieldVisitor& v);
};

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

class Animator final : public Component {
public:
    Animator() { UseSteps(kStepUpdate); }

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1.0f;

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(const std::string& trigger) const;
    // Enters a state at once (a name the animator lacks is logged and ignored).
    void Play(const std::string& state, float normalizedTime = 0.0f);

    const std::string& currentState() const { return current_; }
    bool IsInState(const std::string& state) const { return current_ == state; }
    // Seconds spent in the current state, and that over its duration (0 without one).
    float stateTime() const { return time_; }
    float normalizedTime() const;
    // A non-looping state with a duration has reached its end.
    bool isFinished() const { return finished_; }
    const AnimatorState* FindState(const std::string& name) const;

    // Raised with the state's name when it is entered, and when a non-looping state ends.
    Event<const std::string&> stateEntered;
    Event<const std::string&> stateEnded;

    std::string TypeName() const override { return "Animator"; }
    void VisitFields(FieldVisitor& v) override;
    void VisitState(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Enter(const std::string& state, float time);
    void Advance(float dt);

    std::string current_;
    float time_ = 0.0f;
    bool finished_ = false;
    std::vector<std::string> triggers_;
};

// Registers Animator.
void RegisterAnimatorComponents(class ComponentRegistry& registry);

}  // namespace platform
