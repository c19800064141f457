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
    constexpr std::size_t kSlotAhead = 8, kObjectAhead = 4, kStateAhead = 2;
    const std::size_t n = snapshot.size();
    // Each handle is resolved once, kObjectAhead places ahead. A component resolved lives on
    // until a SkeletonAnimation is destroyed (each destructor counts), so while none is, the
    // pointer is what resolving the handle again would give; after one, those ahead are
    // resolved again.
    constexpr std::size_t kRing = 8;
    static_assert(kRing > kObjectAhead && (kRing & (kRing - 1)) == 0);
    SkeletonAnimation* resolved[kRing];
    auto resolve = [&](std::size_t j) { resolved[j % kRing] = j < n ? snapshot[j].get() : nullptr; };
    for (std::size_t j = 0; j < kObjectAhead; ++j) resolve(j);
    std::uint64_t destroyed = destroyed_;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kSlotAhead < n) ObjectTable::PrefetchSlot(snapshot[i + kSlotAhead].id());
        resolve(i + kObjectAhead);
        if (const SkeletonAnimation* ahead = resolved[(i + kObjectAhead) % kRing]) ahead->PrefetchSelf();
        if (const SkeletonAnimation* ahead = resolved[(i + kStateAhead) % kRing]) ahead->PrefetchForUpdate();
        SkeletonAnimation* animation = resolved[i % kRing];
        if (!animation || animation->IsDestroying() || !animation->isActiveAndEnabled()) continue;
        animation->UpdateAnimation(delta);
        if (destroyed_ != destroyed) {
            destroyed = destroyed_;
            for (std::size_t j = i + 1; j <= i + kObjectAhead; ++j) resolve(j);
        }
    }
    snapshot.swap(snapshot_);
    if (swept_ != destroyed_) {
        swept_ = destroyed_;
        animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                         [](const Ref<SkeletonAnimation>& r) { return r.IsNull(); }),
                          animations_.end());
    }
}

}  // namespace platform::detail
