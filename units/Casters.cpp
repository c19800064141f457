#include "units/Casters.h"

#include <cmath>

#include "battle/Unit.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"

namespace CasterReach {

bool InAgroRange(Ai& ai, Unit* target, Unit* unit) {
    if (!target || !unit || ai.NeedsToRunAway()) return false;
    return std::fabs(target->transform()->position().x - unit->transform()->position().x) < unit->attackRange;
}

bool CanAttack(Ai& ai, Unit* target, Unit* unit) {
    if (!target || !unit || ai.NeedsToRunAway()) return false;
    const float reach = ai.colInFormation == 1 ? unit->attackRangeSecondLine : unit->attackRange;
    return std::fabs(target->transform()->position().x - unit->transform()->position().x) < 0.8f * reach;
}

}  // namespace CasterReach

float CasterDrag(Unit& unit, bool blockingCounts, float runningFactor) {
    const float now = platform::Time::time();
    if (unit.IsFalling()) {
        platform::SkeletonAnimation* sa = unit.skeletonAnimation.get();
        platform::TrackEntry* fall = sa && sa->state() ? sa->state()->GetCurrent(0) : nullptr;
        return fall && fall->AnimationTime() < 0.8f ? 0.0f : 4.0f;
    }
    if (unit.IsStunned()) return unit.runningDrag;
    if (now - unit.lastRunCommand < 0.1f) {
        if (blockingCounts && unit.IsBlocking() && unit.blockingDrag != 0.0f) return unit.blockingDrag;
        return unit.runningDrag * runningFactor;
    }
    return now - unit.lastRunCommand > 1.0f ? unit.staticDrag : unit.stoppingDrag;
}
