/*
 * Decides when spell-casting soldiers may engage, cast and how strongly their bodies are braked.
 * StunCaster::Attack checks the cooldown and hands over to CastStun, which starts the animation
 * and stamps lastStunCast; the cooldown and the readiness value are both measured from that stamp.
 */
#include "units/Casters.h"

#include <algorithm>
#include <cmath>

#include "battle/Unit.h"
#include "modes/classic/CampaignData.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"

namespace CasterReach {

bool InAgroRange(Ai& ai, Unit* target, Unit* unit) {
    if (!target || !unit || ai.NeedsToRunAway()) return false;
    return std::fabs(target->transform()->position().x - unit->transform()->position().x) < unit->attackRange;
}

bool CanAttack(Ai& ai, Unit* target, Unit* unit) {
    if (!target || !unit || ai.NeedsToRunAway()) return false;
    // The 0.8 keeps a margin: with an attackRange of 10 a caster closes in below 10 but attacks
    // only below 8, so a target drifting slightly stays in reach.
    const float reach = ai.colInFormation == 1 ? unit->attackRangeSecondLine : unit->attackRange;
    return std::fabs(target->transform()->position().x - unit->transform()->position().x) < 0.8f * reach;
}

}  // namespace CasterReach

float CasterDrag(Unit& unit, bool blockingCounts, float runningFactor) {
    const float now = platform::Time::time();
    // Tested first, so a stun or a recent run order does not change the drag of a falling unit.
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

float CastReadiness(float since, float cooldown) {
    // Also avoids dividing by zero. With a cooldown of 12 s, 3 s give 0.25.
    if (cooldown <= 0.0f) return 1.0f;
    return std::clamp(since / cooldown, 0.0f, 1.0f);
}

bool StunCaster::CanAttack() { return !IsDead() && !IsAttacking(false) && !IsStunned() && !isBeingReaped; }

void StunCaster::Attack() {
    if (CanAttack() && platform::Time::time() - lastStunCast > StunCooldownSeconds()) CastStun();
    // Turning to the target happens even when no cast took place, so the caster tracks it during
    // the cooldown.
    if (!ai || IsUserControlled()) return;
    if (Unit* target = ai->target.get())
        directionFacing = target->transform()->position().x - transform()->position().x >= 0.0f ? 1.0f : -1.0f;
}

void StunCaster::CastStun() {
    const float now = platform::Time::time();
    // Repeats the tests of Attack because CastStun can also be called directly.
    if (now - lastStunCast <= StunCooldownSeconds() || !CanAttack()) return;
    PlayAnimation(stunAnimation, false, 1.0f, 0, false);
    lastStunCast = now;
}

float StunCaster::StunCooldown() const { return CastReadiness(platform::Time::time() - lastStunCast, StunCooldownSeconds()); }

void StunCaster::RestoreStunDuration() {
    // Needed for reused units: changes to stunDuration in one life must not build up in the next.
    if (!hasOriginalStunDuration_) {
        hasOriginalStunDuration_ = true;
        originalStunDuration = stunDuration;
    } else {
        stunDuration = originalStunDuration;
    }
}

bool StunCaster::HasVorakelAvatar() const {
    return IsOnFriendlyTeam() && CampaignData::IsInTournamentMode() && TournamentAvatarIs(Type::VORAKEL);
}
