#pragma once
// SkeletonAnimation: the component that gives a game object a skeleton and an animation
// state. Its object's transform places the skeleton's space in the scene.
//
// The engine advances every enabled, active SkeletonAnimation once a frame in its animation
// phase (after routines and tweens, before the after-frame steps), in creation order, by the
// frame's game delta times `timeScale`; animation events and completions fire there.
#include <memory>
#include <string>

#include "platform/event/Event.h"
#include "platform/object/Component.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

namespace platform {

class ComponentRegistry;

class SkeletonAnimation final : public Component {
public:
    // Stored fields.
    std::string skeletonDataName;          // file name under Skeletons/, without ".json"
    std::string initialSkinName = "default";
    float timeScale = 1.0f;                // multiplies the frame delta
    bool loop = false;                     // of the start animation
    std::string animationName;             // start animation on track 0, empty for none

    SkeletonAnimation();
    ~SkeletonAnimation() override;

    std::string TypeName() const override { return "SkeletonAnimation"; }
    void VisitFields(FieldVisitor& v) override;
    void VisitState(FieldVisitor& v) override;

    // A skeleton and state exist (the data loaded).
    bool valid() const { return skeleton_ != nullptr; }
    // Null while not valid.
    Skeleton* skeleton() const { return skeleton_.get(); }
    AnimationState* state() const { return state_.get(); }

    // Builds the skeleton and state from the fields: the data, the initial skin (unless it is
    // "default" or empty, the default skin being the fallback anyway), the setup pose and the
    // start animation, posed at once. Runs at Awake; again only with overwrite. A missing or
    // malformed data file leaves the component not valid (logged).
    void Initialize(bool overwrite);
    // Advances the state by deltaTime * timeScale, poses the skeleton and updates its world
    // transforms (both deferred until the bones or slots are read). The engine calls it each frame; call it
    // to step outside that (for instance in real time during a pause).
    void UpdateAnimation(float deltaTime) {
        AnimationState* state = state_.get();
        Skeleton* skeleton = skeleton_.get();
        if (!state || !skeleton) return;
        ++updating_;
        // Most updates deliver nothing and only renew the times of the pose deferred at the last.
        const bool posed = state->UpdateAndRefresh(deltaTime * timeScale, *skeleton);
        --updating_;
        if (posed)
            skeleton->DeferWorldTransform();  // nothing ran that could have replaced either
        else
            PoseAfterCallbacks(state);
    }
    // Ask the processor to fetch what UpdateAnimation reads first, so a walk over many
    // components waits less on memory: the component's own lines, then (once those are in)
    // the state and the skeleton. They change nothing.
    void PrefetchSelf() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&timeScale);
        __builtin_prefetch(&state_);
    }
    void PrefetchForUpdate() const {
        if (AnimationState* state = state_.get()) __builtin_prefetch(state);
        __builtin_prefetch(skeleton_.get());
    }
    // Clears every track and returns the skeleton to its setup pose.
    void ClearState();

    // Every animation event and completion of the state, whichever state Initialize built.
    Event<TrackEntry&, const SkeletonEvent&> AnimationEvent;
    Event<TrackEntry&> Complete;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The rest of an update that delivered callbacks (or renewed no pose): poses the skeleton,
    // unless a callback rebuilt or emptied the component.
    void PoseAfterCallbacks(AnimationState* state);

    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    // A state replaced from one of its own callbacks lives until that update returns.
    std::unique_ptr<AnimationState> replacedState_;
    int updating_ = 0;
};

// Registers "SkeletonAnimation".
void RegisterSkeletonComponents(ComponentRegistry& registry);

}  // namespace platform
