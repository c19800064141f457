/*
 * Moves the animator between its states and runs the clock of the current one. Play, OnEnable and
 * Advance all change state through Enter, which restarts the clock and raises stateEntered. Update
 * takes a transition before it calls Advance, so a newly entered state already receives this
 * frame's time. Listeners run inside these calls and may change the state themselves.
 */
#include "platform/animator/Animator.h"

#include <algorithm>

#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"

namespace platform {

void AnimatorState::VisitFields(FieldVisitor& v) {
    v.Visit("name", name);
    v.Visit("duration", duration);
    v.Visit("loop", loop);
    v.Visit("next", next);
}

void AnimatorTransition::VisitFields(FieldVisitor& v) {
    v.Visit("from", from);
    v.Visit("trigger", trigger);
    v.Visit("to", to);
}

// With duplicate names the first state in the list wins. The pointer refers into states and must
// not be kept across a change of that vector.
const AnimatorState* Animator::FindState(const std::string& name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::SetTrigger(const std::string& trigger) {
    // Each name is held once, so setting a trigger twice before it is consumed causes one
    // transition.
    if (!IsTriggerSet(trigger)) triggers_.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) { std::erase(triggers_, trigger); }

bool Animator::IsTriggerSet(const std::string& trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

void Animator::Play(const std::string& state, float normalizedTime) {
    const AnimatorState* s = FindState(state);
    if (!s) {
        Log::Warning("animator", "'%s' has no state '%s'", name().c_str(), state.c_str());
        return;
    }
    // The fraction becomes seconds: 0.5 of a 0.3 second state starts at 0.15. A state without a
    // duration starts at 0.
    Enter(state, normalizedTime * s->duration);
}

float Animator::normalizedTime() const {
    const AnimatorState* s = FindState(current_);
    return s && s->duration > 0.0f ? time_ / s->duration : 0.0f;
}

void Animator::OnEnable() {
    // Cleared before Play, so a trigger that a stateEntered listener sets for the default state
    // survives.
    triggers_.clear();
    current_.clear();
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Enter(const std::string& state, float time) {
    current_ = state;
    time_ = std::max(0.0f, time);
    finished_ = false;
    stateEntered.Emit(current_);
}

void Animator::Update() {
    // Catches a defaultState that was filled in after OnEnable had run.
    if (current_.empty() && !defaultState.empty()) Play(defaultState);
    // List order is the priority, and at most one transition is taken per frame. The trigger is
    // consumed before Play, so it is gone even when the target state does not exist.
    for (const AnimatorTransition& t : transitions) {
        if (!t.from.empty() && t.from != current_) continue;
        if (!IsTriggerSet(t.trigger)) continue;
        ResetTrigger(t.trigger);
        Play(t.to);
        break;
    }
    const float dt = static_cast<float>(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime()
                                                                                      : Time::deltaTime());
    Advance(dt * speed);
}

void Animator::Advance(float dt) {
    // A chain of short states may pass several in one frame; the bound stops a zero-length loop.
    for (int hops = 0; hops < 16; ++hops) {
        const AnimatorState* s = FindState(current_);
        if (!s || finished_) return;
        time_ += dt;
        dt = 0.0f;
        // A state without a duration keeps counting time but never ends and never reaches its next
        // state.
        if (s->duration <= 0.0f || time_ < s->duration) return;
        // Whole rounds are taken off and the rest is kept: 2.5 seconds in a 1 second loop leaves
        // 0.5.
        if (s->loop) {
            while (time_ >= s->duration) time_ -= s->duration;
            return;
        }
        // A 0.3 second state at 0.25 that gets 0.1 more leaves about 0.05, which the next state
        // receives on the following hop.
        const float leftover = time_ - s->duration;
        const std::string ended = current_;
        // The clock and the end mark are set before the event, so a stateEnded listener reads
        // normalizedTime as 1 and isFinished as true.
        time_ = s->duration;
        finished_ = true;
        stateEnded.Emit(ended);
        // A listener that moved to another state during stateEnded has the last word: next is then
        // not entered and the leftover time is dropped.
        if (s->next.empty() || current_ != ended) return;
        const AnimatorState* n = FindState(s->next);
        if (!n) return;
        Enter(n->name, 0.0f);
        dt = leftover;
    }
}

void Animator::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("states", states);
    v.Visit("transitions", transitions);
    v.Visit("defaultState", defaultState);
    v.Visit("updateMode", updateMode);
    v.Visit("speed", speed);
}

void Animator::VisitState(FieldVisitor& v) {
    v.Visit("currentState", current_);
    v.Visit("stateTime", time_);
}

void RegisterAnimatorComponents(ComponentRegistry& registry) { registry.Register<Animator>("Animator"); }

}  // namespace platform
