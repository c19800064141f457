#pragma once
// Small components that give effect templates, decorations and soldier templates their look:
// pooled blood splashes, the stone-chip particles hit on statues and barricades, props that
// spin, depth and layer fixes, skeleton helpers for menus and decorations, and the "+N" reward
// pop-up. Most act once when they start, a few every frame. They share no state beyond the
// three static instance slots.
#include <string>
#include <vector>

#include "platform/animator/Animator.h"
#include "platform/random/Random.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/render/Particles.h"
#include "platform/routines/Routine.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}  // namespace platform

// The particle system on the same object, registered as the scene's one instance while it
// lives; destroying any copy clears the slot.
class GroundSlam : public platform::Component {
public:
    platform::ObjectLink<platform::ParticleSystem> particleSystem;
    static GroundSlam* instance();

    std::string TypeName() const override { return "GroundSlam"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static platform::Ref<GroundSlam> instance_;
};

// The stone chips played at a hit point on statues and barricades (read by the soldier damage
// operation and the barricade's destruction).
class StoneParticleSystem : public platform::Component {
public:
    platform::ObjectLink<platform::ParticleSystem> particleSystem;
    static StoneParticleSystem* instance();

    std::string TypeName() const override { return "StoneParticleSystem"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static platform::Ref<StoneParticleSystem> instance_;
};

class ExplosionScorch : public platform::Component {
public:
    static ExplosionScorch* instance();
    std::string TypeName() const override { return "ExplosionScorch"; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static platform::Ref<ExplosionScorch> instance_;
};

// Spins a prop about the y axis from a random start angle of 0 to 10 degrees.
class GutSpinner : public platform::Component {
public:
    float turnSpeed = 1;  // degrees per second

    GutSpinner() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "GutSpinner"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

// Marks the rain decoration.
class Rain : public platform::Component {
public:
    std::string TypeName() const override { return "Rain"; }
};

// Marks the statue-death effect; the losing statue is re-parented under statueParent.
class StatueDeath : public platform::Component {
public:
    platform::ObjectLink<platform::Transform> statueParent;
    std::string TypeName() const override { return "StatueDeath"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

// Puts the first renderer of the object or its children on "Stage" and sets the object's
// depth from its own y.
class SortingOrder : public platform::Component {
public:
    std::string TypeName() const override { return "SortingOrder"; }

protected:
    void Start() override;
};

// Every frame, the object's depth from target's y (a child drawn with its carrier); from its
// own y without a target.
class CorrectDepth : public platform::Component {
public:
    platform::ObjectLink<platform::GameObject> target;

    CorrectDepth() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "CorrectDepth"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Update() override;
};

// One spear object per upgrade level; SetSpear shows exactly that one.
class SpearUpgradePicker : public platform::Component {
public:
    std::vector<platform::ObjectLink<platform::GameObject>> spears;

    // Activates spears[upgradeLevel] and deactivates every other one (all, out of range).
    void SetSpear(int upgradeLevel);
    std::string TypeName() const override { return "SpearUpgradePicker"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

// Starts the skeleton's current track-0 entry `offset` seconds in.
class SkeletonAnimationOffset : public platform::Component {
public:
    float offset = 0;  // seconds
    std::string TypeName() const override { return "SkeletonAnimationOffset"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
};

struct WeightedAnimation {
    std::string animation;
    float weight = 0;
    void VisitFields(platform::FieldVisitor& v);
};

// After every completed animation of its skeletons (a UI one on a canvas, a world one, or
// both), picks the next looping animation by weight, and a time scale in [0.9, 1.05] for the UI
// skeleton, [0.8, 1.05] for the world one. The draws are cosmetic: they never move a battle.
class SkeletonAnimationRandomator : public platform::Component {
public:
    std::vector<WeightedAnimation> animations;
    platform::ObjectLink<platform::SkeletonGraphic> skeletonGraphic;
    platform::ObjectLink<platform::SkeletonAnimation> skeletonAnimation;

    // The chosen entry for r in [0, total): the first whose running sum of weights exceeds r;
    // -1 when none does.
    int Pick(float r) const;
    float total() const { return total_; }
    std::string TypeName() const override { return "SkeletonAnimationRandomator"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    // Sets the drawn animation on the state and gives it a time scale drawn in [minScale, 1.05].
    void OnComplete(platform::AnimationState* state, float minScale);
    float total_ = 0;
};

// Advances the skeleton by the real frame time, so it keeps moving while the game is paused.
class SkeletonAnimatorWhenGamePaused : public platform::Component {
public:
    platform::ObjectLink<platform::SkeletonAnimation> skeletonAnimation;

    SkeletonAnimatorWhenGamePaused() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "SkeletonAnimatorWhenGamePaused"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

struct SlotSettings {
    std::string slot;
    std::string attachment;
    void VisitFields(platform::FieldVisitor& v);
};

// Sets the listed attachments on the skeleton's slots, in order.
class SkeletonSlots : public platform::Component {
public:
    std::vector<SlotSettings> skeletonSlots;
    std::string TypeName() const override { return "SkeletonSlots"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
};

// A pooled blood splash: each enable plays its animator's "Blood" state from a random point and
// starts a 2.5 s wait in real time (so a pause does not hold it) that deactivates the object,
// returning it to its pool.
class Blood : public platform::Component {
public:
    static constexpr float kLifeSeconds = 2.5f;  // real seconds
    platform::ObjectLink<platform::Animator> animator;
    std::string TypeName() const override { return "Blood"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine DeactivateLater();
    platform::RoutineHandle wait_;
};

// The "+N" reward pop-up: SetData restarts its animator's pop ("Eff") and destroys it 1 s (game
// time) later.
class EffEarn : public platform::Component {
public:
    platform::ObjectLink<platform::Text> txtReward;
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::Animator> animator;

    void SetData(int reward);
    std::string TypeName() const override { return "EffEarn"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

// Each copy of a decoration stands frozen at a different frame: when it starts, its animator
// replays the current state from a random point and stops (speed 0).
class GotoRandomAndStop : public platform::Component {
public:
    std::string TypeName() const override { return "GotoRandomAndStop"; }

protected:
    void Start() override;
};

// The sunset sky: over `animationLengthInSeconds` of game time its texture offset slides from
// (0.2, initialOffsetY) to (0.2, goalOffsetY) and its scale from (0.5, initialYScale) to
// (0.5, goalYScale), then it stays. The presenter draws shapes, so the values are the state.
class SunSetAnimator : public platform::Component {
public:
    SunSetAnimator() { UseSteps(platform::kStepUpdate); }
    float animationLengthInSeconds = 1.0f;
    float goalOffsetY = 0.0f;
    float goalYScale = 1.0f;
    float initialOffsetY = 0.0f;
    float initialYScale = 1.0f;
    float timePassed = 0.0f;
    platform::Vector2 textureOffset{0.2f, 0.0f};  // "_MainTex"
    platform::Vector2 textureScale{0.5f, 1.0f};

    std::string TypeName() const override { return "SunSetAnimator"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;
};

// Registers the components above and HealthTick by their names.
void RegisterEffectComponents(platform::ComponentRegistry& registry);
