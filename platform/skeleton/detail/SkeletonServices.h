#pragma once
// Per-engine state of the skeleton module: loaded skeleton data by file, and the list of
// SkeletonAnimation components the animation phase advances.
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
    void OnPhase(EnginePhase phase) override;

private:
    std::vector<Ref<SkeletonAnimation>> animations_;
    std::vector<Ref<SkeletonAnimation>> snapshot_;  // reused every frame
};

}  // namespace detail
}  // namespace platform
