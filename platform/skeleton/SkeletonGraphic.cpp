/*
 * Ties a skeleton and its animation state to a canvas component and moves them once a frame.
 * Enabling a component adds it to an animator service of the engine, which hands it the frame's
 * delta in the animation phase; the component advances its state and only then poses the skeleton
 * from it. Callbacks raised during that advance may rebuild the component, so the state being
 * advanced is compared afterwards with the one now held.
 */
#include "platform/skeleton/SkeletonGraphic.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/handles/Ref.h"
#include "platform/json/Fields.h"
#include "platform/resources/Registry.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/time/Time.h"

namespace platform {
namespace {

// Enabled SkeletonGraphic components in creation order, advanced in EnginePhase::Animation.
class SkeletonGraphicAnimator final : public EngineService {
public:
    void Add(SkeletonGraphic* graphic) {
        for (const Ref<SkeletonGraphic>& r : graphics_)
            if (r == graphic) return;
        // Finds the first live graphic created later and inserts before it, which keeps the walk
        // in creation order however often components are toggled: with 3 and 8 listed, 5 goes
        // between them. Null refs are passed over.
        auto at = std::find_if(graphics_.begin(), graphics_.end(), [&](const Ref<SkeletonGraphic>& r) {
            const SkeletonGraphic* other = r.get();
            return other && other->creationOrder() > graphic->creationOrder();
        });
        graphics_.insert(at, Ref<SkeletonGraphic>(graphic));
    }
    void Remove(SkeletonGraphic* graphic) {
        graphics_.erase(std::remove_if(graphics_.begin(), graphics_.end(),
                                       [&](const Ref<SkeletonGraphic>& r) { return r.IsNull() || r == graphic; }),
                        graphics_.end());
    }
    void OnPhase(EnginePhase phase) override {
        if (phase != EnginePhase::Animation) return;
        // A snapshot: callbacks may enable, disable or destroy graphics while we walk.
        const std::vector<Ref<SkeletonGraphic>> snapshot(graphics_.begin(), graphics_.end());
        for (const Ref<SkeletonGraphic>& r : snapshot) {
            SkeletonGraphic* g = r.get();
            // Checked at each graphic's own turn, since a callback of one earlier in the snapshot
            // may have changed this one.
            if (!g || g->IsDestroying() || !g->isActiveAndEnabled()) continue;
            g->UpdateAnimation(g->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
        }
        graphics_.erase(std::remove_if(graphics_.begin(), graphics_.end(),
                                       [](const Ref<SkeletonGraphic>& r) { return r.IsNull(); }),
                        graphics_.end());
    }

private:
    std::vector<Ref<SkeletonGraphic>> graphics_;
};

}  // namespace

SkeletonGraphic::SkeletonGraphic() = default;
SkeletonGraphic::~SkeletonGraphic() = default;

void SkeletonGraphic::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Visit("skeletonDataName", skeletonDataName);
    v.Visit("initialSkinName", initialSkinName);
    v.Visit("timeScale", timeScale);
    v.Visit("loop", loop);
    v.Visit("animationName", animationName);
    v.Visit("unscaledTime", unscaledTime);
    v.Visit("pixelsPerUnit", pixelsPerUnit);
}

void SkeletonGraphic::VisitState(FieldVisitor& v) {
    Graphic::VisitState(v);
    // The values below are computed into locals, so there is nothing to read back into.
    if (v.IsReading()) return;
    std::string track = state_ && state_->GetCurrent(0) ? state_->GetCurrent(0)->animation().name() : std::string();
    float stateTimeScale = state_ ? state_->timeScale : 0.0f;
    v.Visit("track0", track);
    v.Visit("stateTimeScale", stateTimeScale);
}

void SkeletonGraphic::Awake() { Initialize(false); }

void SkeletonGraphic::OnEnable() {
    if (Engine* engine = Engine::Current()) engine->Service<SkeletonGraphicAnimator>().Add(this);
}

void SkeletonGraphic::OnDisable() {
    if (Engine* engine = Engine::Current())
        if (auto* animator = engine->FindService<SkeletonGraphicAnimator>()) animator->Remove(this);
}

void SkeletonGraphic::Initialize(bool overwrite) {
    // Awake arrives here with false and so leaves alone a skeleton that code has already built.
    if (valid() && !overwrite) return;
    // A state replaced says nothing more through this component.
    if (state_) state_->Relay(nullptr, nullptr);
    if (updating_ > 0)
        replacedState_ = std::move(state_);
    else
        state_.reset();
    skeleton_.reset();
    if (skeletonDataName.empty()) return;
    std::shared_ptr<const SkeletonData> data = SkeletonData::Load(skeletonDataName);
    if (!data) return;
    skeleton_ = std::make_unique<Skeleton>(data);
    // The default skin needs no setting: attachments missing from the current skin are looked up
    // there anyway.
    if (!initialSkinName.empty() && initialSkinName != "default") skeleton_->SetSkin(initialSkinName);
    state_ = std::make_unique<AnimationState>(data);
    state_->Relay(&AnimationEvent, &Complete);
    if (!animationName.empty()) state_->SetAnimation(0, animationName, loop);
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void SkeletonGraphic::UpdateAnimation(float deltaTime) {
    AnimationState* state = state_.get();
    if (!state || !skeleton_) return;
    // Counts nesting, since a callback may call UpdateAnimation again; the replaced state is
    // released here only when the outermost update has returned.
    ++updating_;
    state->Update(deltaTime * timeScale);
    --updating_;
    if (updating_ == 0) replacedState_.reset();
    // A callback called Initialize: the new state was posed there, and the old one must not pose
    // the new skeleton.
    if (state_.get() != state || !skeleton_) return;
    state->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void RegisterSkeletonGraphicComponents(ComponentRegistry& registry) {
    registry.Register<SkeletonGraphic>("SkeletonGraphic");
}

}  // namespace platform
