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
    // The components lie apart in memory: each step asks for the ones a few places ahead, so
    // their lines arrive while this one is advanced (the requests change nothing).
    constexpr std::size_t kSlotAhead = 8, kObjectAhead = 4, kStateAhead = 2, kEntryAhead = 1;
    const std::size_t n = snapshot.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kSlotAhead < n) ObjectTable::PrefetchSlot(snapshot[i + kSlotAhead].id());
        if (i + kObjectAhead < n)
            if (const SkeletonAnimation* ahead = snapshot[i + kObjectAhead].get()) ahead->PrefetchSelf();
        if (i + kStateAhead < n)
            if (const SkeletonAnimation* ahead = snapshot[i + kStateAhead].get()) ahead->PrefetchForUpdate(false);
        if (i + kEntryAhead < n)
            if (const SkeletonAnimation* ahead = snapshot[i + kEntryAhead].get()) ahead->PrefetchForUpdate(true);
        SkeletonAnimation* animation = snapshot[i].get();
        if (!animation || animation->IsDestroying() || !animation->isActiveAndEnabled()) continue;
        animation->UpdateAnimation(delta);
    }
    snapshot.swap(snapshot_);
    animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                     [](const Ref<SkeletonAnimation>& r) { return r.IsNull(); }),
                      animations_.end());
}

}  // namespace platform::detail
