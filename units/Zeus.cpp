/*
 * Sets up and runs the lightning caster. Init rebuilds the stun duration and health from their
 * template values before any bonus and attaches a ZeusAi. Casting passes through Hit, which acts
 * only while the stun animation plays and hands over to SpawnLightning for the stun, the bolt and
 * the scorch mark. The cooldown display is worked out from the time of the last cast.
 */
#include "units/Zeus.h"

#include <algorithm>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/projectiles/LightningProjectile.h"
#include "modes/classic/CampaignData.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"

using platform::Vector3;

void Zeus::VisitFields(platform::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Visit("cooldown", cooldown);
    v.Visit("stunAnimation", stunAnimation);
    v.Visit("stunDuration", stunDuration);
    v.Visit("userControlledDragMultiplier", userControlledDragMultiplier);
}

void Zeus::VisitState(platform::FieldVisitor& v) {
    Unit::VisitState(v);
    v.Visit("lastStunCast", lastStunCast);
}

void Zeus::Init(Team* newTeam) {
    RestoreStunDuration();
    InitBase(newTeam);  // restores maxHealth from the template value
    if (HasVorakelAvatar()) {
        // InitBase has just put maxHealth back to the template value, so the doubling does not
        // pile up over several lives: 100 becomes 200 each time. Current health must be raised
        // with it.
        maxHealth *= 2.0f;
        health = maxHealth;
    }
    LoadDataPvp();
    ai = std::make_unique<ZeusAi>(this);
}

void Zeus::UpdateDrag() {
    const bool steered = team && team->UnitSelected() == this;
    if (platform::Rigidbody2D* body = rigidbody2d.get())
        body->drag = CasterDrag(*this, true, steered ? userControlledDragMultiplier : 1.0f);
}

bool Zeus::IsAttacking(bool) {
    platform::TrackEntry* e = Current(0);
    if (!e) return false;
    const float t = e->AnimationTime();
    if (TrackPlaysOneOf(0, attackAnimations) && t < 0.8f * e->animationEnd) return true;
    return !stunAnimation.empty() && e->animation().name() == stunAnimation && t < 0.9f * e->animationEnd;
}

void Zeus::Hit() {
    // The plain swings in attackAnimations also count as attacking, but a hit during one of them
    // does nothing.
    if (!stunAnimation.empty() && TrackPlays(0, stunAnimation)) SpawnLightning();
}

void Zeus::SpawnLightning() {
    PlaySound("Stun", 1.0f, false, 200, "DUCK2");
    const Vector3 p = transform()->position();
    Vector3 at;
    if (Unit* target = FindTargetHit()) {
        // The stun is applied here and does not depend on a bolt being found below.
        target->Stun(stunDuration, false, true);
        at = target->transform()->position();
    } else {
        const float mid = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2.0f;
        at = {p.x + 4.0f * directionFacing, mid, mid};
    }
    LightningProjectile* bolt = nullptr;
    if (AssetCache::GetEffectPrefab("LightningProjectile"))
        if (platform::GameObject* go = AssetCache::GetEffect("LightningProjectile"))
            bolt = go->GetComponent<LightningProjectile>();
    if (bolt) {
        bolt->launchY = p.y;
        bolt->transform()->SetPosition(at);
        bolt->Init(this, team, attackDamage);
    } else if (!warnedNoBolt_) {
        warnedNoBolt_ = true;
        platform::Log::Warning("Zeus", "no \"LightningProjectile\" effect with a LightningProjectile: the cast deals no damage");
    }
    if (AssetCache::GetEffectPrefab("ExplosionGroundScorch"))
        if (platform::GameObject* scorch = AssetCache::GetEffect("ExplosionGroundScorch"))
            if (platform::Transform* mark = scorch->transform()->Find("ExplosionScorch")) mark->SetPosition(at);
}

std::optional<float> Zeus::PrimaryCooldownFill() const {
    // Yields the share of the wait still left: with a cooldown of 4 and 1 second gone, t is 0.25
    // and the result 0.75. A cooldown of 0 gives 0 and avoids the division.
    const float t = cooldown != 0 ? (platform::Time::time() - lastStunCast) / static_cast<float>(cooldown) : 1.0f;
    return t < 0.0f ? 1.0f : 1.0f - std::min(t, 1.0f);
}
