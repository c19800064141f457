#pragma once
// Per-engine state of the skeleton module: loaded skeleton data by file, and the list of
// SkeletonAnimation components the animation phase advances.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/handles/Ref.h"

namespace platform {

class SkeletonAnimation;
class SkeletonData;

namespace detail {

// By file rather than by name, so a changed data folder never serves stale data.
class SkeletonDataCache final : public EngineService {
public:
    std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> byFile;
};

// Enabled SkeletonAnimation components in creation order, advanced in EnginePhase::Animation.
class SkeletonAnimator final : public EngineService {
public:
    void Add(SkeletonAnimation* animation);
    void Remove(SkeletonAnimation* animation);
    // A SkeletonAnimation is being destroyed (its destructor says so): handles to it read null
    // from now on.
    void NoteDestroyed() { ++destroyed_; }
    void OnPhase(EnginePhase phase) override;

private:
    std::vector<Ref<SkeletonAnimation>> animations_;
    std::vector<Ref<SkeletonAnimation>> snapshot_;  // reused every frame
    // SkeletonAnimations destroyed so far, and as many as when animations_ last lost its null
    // handles (only a destruction makes one).
    std::uint64_t destroyed_ = 0;
    std::uint64_t swept_ = 0;
};

}  // namespace detail
}  // namespace platform
