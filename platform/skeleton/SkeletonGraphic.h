#pragma once
// SkeletonGraphic: a skeleton drawn on a canvas (a soldier on a menu or a popup), with its own
// skeleton and animation state as SkeletonAnimation has in the world. Its rect's pivot is the
// skeleton's origin; one skeleton unit is `pixelsPerUnit` canvas units.
//
// The engine advances every enabled, active SkeletonGraphic once a frame in its animation phase,
// in creation order: by the frame's game delta, or by the real
// delta with `unscaledTime` (a menu that keeps moving while the game is paused), times
// `timeScale`. Animation events and completions fire there.
#include <memory>
#include <string>

#include "platform/event/Event.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/ui/Graphic.h"

namespace platform {

class ComponentRegistry;

class SkeletonGraphic final : public Graphic {
public:
    // Stored fields.
    std::string skeletonDataName;  // file name under Skeletons/, without ".json"
    std::string initialSkinName = "default";
    float timeScale = 1.0f;
    bool loop = false;             // of the start animation
    std::string animationName;     // start animation on track 0, empty for none
    bool unscaledTime = false;
    float pixelsPerUnit = 100.0f;  // canvas units per skeleton unit

    SkeletonGraphic();
    ~SkeletonGraphic() override;

    std::string TypeName() const override { return "SkeletonGraphic"; }
    void VisitFields(FieldVisitor& v) override;
    void VisitState(FieldVisitor& v) override;

    bool valid() const { return skeleton_ != nullptr; }
    Skeleton* skeleton() const { return skeleton_.get(); }
    AnimationState* state() const { return state_.get(); }

    // As SkeletonAnimation::Initialize: the data, skin, setup pose and start animation, posed
    // at once; at Awake, again only with overwrite. Missing data leaves it not valid (logged).
    void Initialize(bool overwrite);
    // Advances the state by deltaTime * timeScale and poses the skeleton.
    void UpdateAnimation(float deltaTime);

    Event<TrackEntry&, const SkeletonEvent&> AnimationEvent;
    Event<TrackEntry&> Complete;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    std::unique_ptr<AnimationState> replacedState_;  // one replaced from its own callback
    int updating_ = 0;
};

// Registers "SkeletonGraphic".
void RegisterSkeletonGraphicComponents(ComponentRegistry& registry);

}  // namespace platform
