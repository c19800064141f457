#include "platform/skeleton/detail/SkeletonServices.h"

#include <algorithm>

#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"

namespace platform::detail {

void SkeletonAnimator::Add(SkeletonAnimation* animation) {
    for (const Ref<SkeletonAnimation>& r : animations_)
        if (r == animation) return;
    // Kept in creation order, so a re-enabled component keeps its place.
    auto at = std::find_if(animations_.begin(), animations_.end(), [&](const Ref<SkeletonAnimation>& r) {
        const SkeletonAnimation* other = r.get();
        return other && other->creationOrder() > animation->creationOrder();
    });
    animations_.insert(at, Ref<SkeletonAnimation>(animation));
}

void SkeletonAnimator::Remove(SkeletonAnimation* animation) {
    animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                     [&](const Ref<SkeletonAnimation>& r) { return r.IsNull() || r == animation; }),
                      animations_.end());
}

void SkeletonAnimator::OnPhase(EnginePhase phase) {
    if (phase != EnginePhase::Animation) return;
    const float delta = Time::deltaTime();
    // A snapshot: callbacks may enable, disable or destroy animations while we walk.
    std::vector<Ref<SkeletonAnimation>> snapshot;
    snapshot.swap(snapshot_);
    snapshot.assign(animations_.begin(), animations_.end());
    for (const Ref<SkeletonAnimation>& r : snapshot) {
        SkeletonAnimation* animation = r.get();
        if (!animation || animation->IsDestroying() || !animation->isActiveAndEnabled()) continue;
        animation->UpdateAnimation(delta);
    }
    snapshot.swap(snapshot_);
    animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                     [](const Ref<SkeletonAnimation>& r) { return r.IsNull(); }),
                      animations_.end());
}

}  // namespace platform::detail
