/*
 * Connects a component's stored fields to a live Skeleton and AnimationState. Awake runs
 * Initialize, which loads the shared data, builds both objects and poses them at once; enabling
 * and disabling only add the component to, or remove it from, the engine's animator service.
 * Updates that deliver callbacks finish in PoseAfterCallbacks, which has to allow for a callback
 * having called Initialize. The updating_ count and replacedState_ carry that case between the
 * two.
 */
#include "platform/skeleton/SkeletonAnimation.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/resources/Registry.h"
#include "platform/skeleton/detail/SkeletonServices.h"

namespace platform {

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() {
    if (Engine* engine = Engine::Current())
        if (auto* animator = engine->FindService<detail::SkeletonAnimator>()) animator->NoteDestroyed();
}

// Once the component is valid, timeScale is the one field here that still acts by itself, being
// read at each update. The others are used in Initialize, so a later change needs
// Initialize(true).
void SkeletonAnimation::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("skeletonDataName", skeletonDataName);
    v.Visit("initialSkinName", initialSkinName);
    v.Visit("timeScale", timeScale);
    v.Visit("loop", loop);
    v.Visit("animationName", animationName);
}

void SkeletonAnimation::VisitState(FieldVisitor& v) {
    Component::VisitState(v);
    // The state is written for the reader's information and is not restored from it.
    if (v.IsReading()) return;
    std::string skin = skeleton_ && skeleton_->skin() ? skeleton_->skin()->name() : std::string();
    std::vector<std::string> tracks;
    std::vector<float> trackTimes;
    if (state_) {
        // An empty track still gets an entry, so position equals track number: with tracks 0 and 2
        // playing, entry 1 is an empty name at time 0.
        for (int i = 0; i < state_->trackCount(); ++i) {
            const TrackEntry* entry = state_->GetCurrent(i);
            tracks.push_back(entry ? entry->animation().name() : std::string());
            trackTimes.push_back(entry ? entry->trackTime() : 0.0f);
        }
    }
    v.Visit("skin", skin);
    v.Visit("tracks", tracks);
    v.Visit("trackTimes", trackTimes);
}

void SkeletonAnimation::Awake() { Initialize(false); }

void SkeletonAnimation::OnEnable() {
    if (Engine* engine = Engine::Current()) engine->Service<detail::SkeletonAnimator>().Add(this);
}

void SkeletonAnimation::OnDisable() {
    if (Engine* engine = Engine::Current())
        if (auto* animator = engine->FindService<detail::SkeletonAnimator>()) animator->Remove(this);
}

void SkeletonAnimation::Initialize(bool overwrite) {
    if (valid() && !overwrite) return;
    // A state replaced says nothing more through this component.
    if (state_) state_->Relay(nullptr, nullptr);
    // Above zero, UpdateAnimation is still on the stack and may be running inside this state, so
    // the object is moved aside to outlive this call instead of being destroyed under it.
    if (updating_ > 0)
        replacedState_ = std::move(state_);
    else
        state_.reset();
    // The old skeleton goes before the load is tried, so a failed overwrite leaves nothing of the
    // earlier one.
    skeleton_.reset();
    if (skeletonDataName.empty()) return;
    std::shared_ptr<const SkeletonData> data = SkeletonData::Load(skeletonDataName);
    if (!data) return;

    skeleton_ = std::make_unique<Skeleton>(data);
    if (!initialSkinName.empty() && initialSkinName != "default") skeleton_->SetSkin(initialSkinName);
    state_ = std::make_unique<AnimationState>(data);
    state_->Relay(&AnimationEvent, &Complete);
    if (!animationName.empty()) state_->SetAnimation(0, animationName, loop);
    // Posed at once; time-0 events wait for the first update, when handlers are connected.
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::PoseAfterCallbacks(AnimationState* state) {
    // A callback may itself call UpdateAnimation; the count is then still above zero here, and the
    // release waits for the outermost call.
    if (updating_ == 0) replacedState_.reset();
    // A callback may have rebuilt or emptied the component; the new state is posed already.
    if (state_.get() != state || !skeleton_) return;
    // Whatever was deferred last frame and not read since is posed over now, unseen.
    skeleton_->DropDeferredWorldTransform();
    // The pose is deferred before the world transforms, which are worked out from it.
    state->DeferApply(*skeleton_);
    skeleton_->DeferWorldTransform();
}

void SkeletonAnimation::ClearState() {
    if (state_) state_->ClearTracks();
    if (skeleton_) {
        skeleton_->SetToSetupPose();
        skeleton_->UpdateWorldTransform();
    }
}

void RegisterSkeletonComponents(ComponentRegistry& registry) {
    registry.Register<SkeletonAnimation>("SkeletonAnimation");
}

}  // namespace platform
