// The unit's status effects: poison, burn, slow, freeze and stun, their timers, and their end.
#include "battle/Unit.h"

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "platform/engine/Engine.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

using platform::Mathf;
using platform::Vector3;

// ---------------------------------------------------------------- combat

void Unit::Poison(int amount) {
    // A resistant unit only shows the word and returns before poisonPerPeriod is touched, so
    // poison it already carries is not changed.
    if (SkinHas(&Tarnfold::Skin::isResistantToPoison)) {
        const platform::Bounds bounds = RendererBounds();
        if (AssetCache::GetEffectPrefab("BlockTick"))
            if (platform::GameObject* tick = AssetCache::GetEffect("BlockTick")) {
                Game* game = Game::instance();
                if (game && game->screenSpaceCanvas) tick->transform()->SetParent(game->screenSpaceCanvas->transform());
                tick->transform()->SetPosition(
                    {bounds.center.x, bounds.center.y + bounds.extents.y / 1.8f, bounds.center.z});
                if (platform::Text* text = tick->GetComponentInChildren<platform::Text>(true)) text->text = "Resist";
            }
        return;
    }
    if (platform::Prefs::GetInt("hasSeenPoison") == 0) {
        // The flag is stored before the level is asked for, so the tip counts as seen even when
        // there is no level to show it.
        platform::Prefs::SetInt("hasSeenPoison", 1);
        if (Level* level = Level::instance()) {
            level->ShowTutorialMessage("tip_poison");
            level->DelayedHideTutorialMessage();
        }
    }
    // New poison replaces the old and does not add to it: 5 followed by 3 leaves 3 a period. It
    // has no end time here; Heal with canCure or ClearStatusEffects sets it back to 0.
    poisonPerPeriod = amount;
}

// Burning again restarts the duration and does not stack. The time of the last tick is kept, so
// repeated hits do not speed up the ticks.
void Unit::Burn() { burnStartTime = Now(); }

void Unit::StepBurn() {
    // Burning (UpdateBurn asked): one tick every 1 / BURN_TIMES_PER_SECOND s.
    if (Now() - burnLastBurn <= 1.0f / BURN_TIMES_PER_SECOND) return;
    burnLastBurn = Now();
    const float d = team ? static_cast<float>(team->direction) : 0.0f;
    // The damage per second is split over the ticks: 10 a second at 4 ticks takes 2.5 each, so the
    // tick rate does not alter the total. The null inflictor keeps out reflection, life steal and
    // the factor for blows from behind.
    Damage(BURN_AMOUNT_PER_SECOND / BURN_TIMES_PER_SECOND, -d, nullptr, false, false, DAMAGE_TYPE::FIRE);
}

void Unit::StepPoison() {
    // Poisoned (UpdatePoison asked): one tick a period.
    if (Now() - lastPoisonTime <= poisonTimePeriod) return;
    lastPoisonTime = Now();
    // Direction 0 favours neither side, and the null inflictor means a death by poison is credited
    // to nobody.
    Damage(static_cast<float>(poisonPerPeriod), 0.0f, nullptr, false, false, DAMAGE_TYPE::POISON);
}

void Unit::Slow() {
    // A second hit restarts the period; the slowdown itself does not grow with the number of hits.
    slowStartTime = Now();
    hasBeenSlowed = true;
    if (AssetCache::GetEffectPrefab("SnowFlake"))
        if (platform::GameObject* flake = AssetCache::GetEffect("SnowFlake")) {
            const Vector3 p = transform()->position();
            flake->transform()->SetPosition({p.x, p.y + 1.0f, p.z});
        }
}

void Unit::StepSlow() {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (Now() - slowStartTime > SLOW_TIME_PERIOD) {
        if (sa) sa->timeScale = 1.0f;
        hasBeenSlowed = false;
    } else if (sa && !IsFalling()) {
        // The scale is set again on each step while the effect lasts. UpdateDrag turns it into
        // movement: a scale of 0.5 doubles the drag. A falling unit is left out because UpdateDrag
        // runs its fall at full speed.
        sa->timeScale = GetSlowTimeScale();
    }
}

void Unit::Freeze() {
    freezeStartTime = Now();
    hasBeenFrozen = true;
    // Freezing starts from full speed again, and StepFreeze brings the scale down from there.
    freezeTimeScale = 1.0f;
}

void Unit::StepFreeze() {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (Now() - freezeStartTime > FREEZE_TIME_PERIOD) {
        if (sa) sa->timeScale = 1.0f;
        hasBeenFrozen = false;
        return;
    }
    if (!sa || IsFalling()) return;
    // Below a tenth of full speed the unit is stopped outright, since the fading below shrinks the
    // scale by a share each time and would only creep towards 0.
    if (sa->timeScale < 0.1f) {
        if (rigidbody2d) rigidbody2d->SetVelocity({0.0f, 0.0f});
        sa->timeScale = 0.0f;
    } else {
        // Each step takes off a share of what is left: at a frame of 0.05 s the share is 0.2, so
        // the scale goes 1, 0.8, 0.64. The clamp keeps a frame longer than 0.25 s from turning it
        // negative.
        freezeTimeScale -= freezeTimeScale * Mathf::Clamp(4.0f * platform::Time::deltaTime(), 0.0f, 1.0f);
        sa->timeScale = freezeTimeScale;
    }
}

void Unit::Stun(float t, bool shouldFall, bool isLightning) {
    // A stun is not prolonged or replaced by another one while it lasts.
    if (IsStunned()) return;
    // The reduction must come before timeStunnedTill is set, because the lightning timer below
    // uses the same shortened time.
    if (SkinHas(&Tarnfold::Skin::hasStunReduction)) t *= SKIN_STUN_REDUCTION;
    timeStunnedTill = Now() + t;
    if (rigidbody2d) rigidbody2d->drag = runningDrag;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (isLightning && sa) {
        // Lightning holds the unit in its present pose for the whole stun, so it returns before a
        // fall is played. The timer runs on game time and sets the speed back to 1, provided the
        // unit still has the same life_.
        sa->timeScale = 0.0f;
        if (platform::Engine* engine = platform::Engine::Current()) {
            platform::Ref<Unit> self(this);
            const int life = life_;
            engine->timers().After(gameObject(), t, platform::Clock::Game, [self, life] {
                if (Unit* u = self.get(); u && u->life_ == life)
                    if (platform::SkeletonAnimation* s = u->skeletonAnimation.get()) s->timeScale = 1.0f;
            });
        }
        return;
    }
    if (shouldFall && !IsDead() && !fallAnimations.empty()) PlayAnimation(RandomOf(fallAnimations), false, 1.0f, 0, false);
}

// Negative infinity as a start time makes every elapsed time infinite, so burn, slow and freeze
// read as long over and a new burn ticks on its first step.
void Unit::ClearStatusEffects() {
    burnStartTime = Mathf::NegativeInfinity;
    burnLastBurn = Mathf::NegativeInfinity;
    slowStartTime = Mathf::NegativeInfinity;
    hasBeenSlowed = false;
    freezeStartTime = Mathf::NegativeInfinity;
    hasBeenFrozen = false;
    freezeTimeScale = 1.0f;
    poisonPerPeriod = 0;
    lastPoisonTime = 0.0f;
    timeStunnedTill = 0.0f;
    lifeStealed = 0;
    blockTime = Mathf::NegativeInfinity;
    // Set, not cleared: Hit stays without effect until Attack starts a swing.
    hasHit = true;
    if (platform::SkeletonAnimation* sa = skeletonAnimation.get()) sa->timeScale = 1.0f;
}
