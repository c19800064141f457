/*
 * Implements a soldier whose blow lands on several targets at once, and a boss variant with its
 * own death. HitWithDamage leads to FindTargetsToHit, which gathers victims into the shared
 * targetsToHit list and passes the first few to HitTarget for damage, push and knock-down. The
 * upgrade level enters through UpgradeFactor, used for health in Init and for size in
 * SetSlotsFromCampaignData. The boss cancels the size part before each frame's update, and its
 * delayed removal relies on the life counter that Init advances.
 */
#include "units/Giant.h"

#include <cmath>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/HealthBar.h"
#include "battle/Team.h"
#include "battle/UserInterface.h"
#include "modes/classic/CampaignData.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/routines/Routine.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/Text.h"
#include "battle/Barricade.h"

using platform::Vector3;

namespace {

// +1 for a point ahead of x or level with it, -1 behind.
float Side(float dx) { return dx >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

// ---------------------------------------------------------------- fields

void Giant::VisitFields(platform::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Visit("scaleIncreasePerLevel", scaleIncreasePerLevel);
    v.Visit("numberOfUnitsHitAtOnce", numberOfUnitsHitAtOnce);
}

void Giant::VisitState(platform::FieldVisitor& v) {
    Unit::VisitState(v);
    v.Visit("hitNumber", hitNumber);
    v.Visit("upgradeScale", upgradeScale);
}

// ---------------------------------------------------------------- initialisation

float Giant::UpgradeFactor() const {
    // With the default 0.1 per level, level 3 gives 1.3. The level is the player's own, whoever
    // owns this giant, so Init checks the side before using it.
    return 1.0f + scaleIncreasePerLevel * static_cast<float>(CampaignData::GetUpgradeLevel(CampaignData::U_GIANT_HEALTH));
}

void Giant::Init(Team* newTeam) {
    // InitBase restores maxHealth from the template value it keeps, so upgrades never stack.
    InitBase(newTeam);
    ++giantLife_;
    if (IsOnFriendlyTeam()) {
        // LoadDataPvp comes after this, so it works on the upgraded health.
        maxHealth = originalMaxHealth * UpgradeFactor();
        health = maxHealth;
    }
    LoadDataPvp();
}

void Giant::SetSlotsFromCampaignData(platform::SkeletonAnimation* s) {
    if (!s) return;
    const float factor = UpgradeFactor();
    // Computed from originalScale rather than the current scale, so repeated calls do not
    // compound. With an original x of 1 and a factor of 1.2, a body mirrored to the left becomes
    // (-1.2, 1.2, 1.2).
    const float size = originalScale.x * factor;
    const Vector3 current = s->transform()->localScale();
    const float sign = current.x < 0.0f ? -1.0f : 1.0f;
    s->transform()->SetLocalScale({size * sign, size, size});
    // The unit's own body keeps the size through the depth scaling of every frame.
    if (s == skeletonAnimation.get()) upgradeScale = factor;
}

// ---------------------------------------------------------------- health bar

void Giant::UpdateHealthBar() {
    HealthBar* bar = healthBar.get();
    if (!bar || !UserInterface::instance()) return;
    bar->UpdateStatus(this);
    // A maxHealth of zero gives an empty bar instead of a division by zero.
    const float ratio = maxHealth > 0.0f ? health / maxHealth : 0.0f;
    if (health != maxHealth && !bar->IsShowing()) {
        bar->Show();
        bar->SetBarAmount(ratio, 1.0f);
    } else if (health == maxHealth && bar->IsShowing()) {
        bar->Hide();
    }
    // Asked again because the branches above may just have shown or hidden the bar. A shown bar
    // also takes the giant's render layer on each call.
    if (bar->IsShowing()) {
        bar->SetBarAmount(ratio, 0.1f);
        Game::SetRenderLayer(bar->gameObject(), gameObject());
    }
}

// ---------------------------------------------------------------- combat

Unit* Giant::HitWithDamage(float damage) {
    FindTargetsToHit(damage);
    return nullptr;
}

void Giant::FindTargetsToHit(float damage) {
    // Victims are taken in the order of the army's list, not by distance, so the cap below may
    // leave out the nearest one.
    targetsToHit.clear();
    const Vector3 p = transform()->position();
    if (team && team->enemyTeam) {
        for (const platform::Ref<Unit>& ref : team->enemyTeam->units) {
            Unit* u = ref.get();
            if (!u) continue;
            const Vector3 q = u->transform()->position();
            const float dx = q.x - p.x, dy = q.y - p.y;
            // Side counts a difference of 0 as ahead, so a unit at exactly the same x is struck
            // only by a giant facing +1.
            if (std::sqrt(dx * dx + dy * dy) < attackRange && Side(dx) == directionFacing) targetsToHit.emplace_back(u);
        }
    }
    // Barricades span the whole depth of the strip: only x counts, with twice the reach.
    if (Game* game = Game::instance()) {
        for (const platform::Ref<Barricade>& ref : game->barricades) {
            Barricade* b = ref.get();
            if (!b) continue;
            const float dx = b->transform()->position().x - p.x;
            if (std::fabs(dx) < 2.0f * attackRange && Side(dx) == directionFacing) targetsToHit.emplace_back(b);
        }
    }
    // The max keeps a negative setting from turning into a huge unsigned count. Units were added
    // first, so with a limit of 3, two units and two barricades in reach, both units and one
    // barricade are struck.
    const std::size_t n = std::min(targetsToHit.size(), static_cast<std::size_t>(std::max(0, numberOfUnitsHitAtOnce)));
    // A handle that has gone null by its turn still uses up one of the n blows.
    for (std::size_t i = 0; i < n; ++i) HitTarget(targetsToHit[i].get(), damage);
    targetsToHit.clear();
}

void Giant::HitTarget(Unit* targetHit, float damage) {
    if (!targetHit) return;
    if (targetHit->type == Type::GIANT)
        damage *= DAMAGE_FACTOR_AGAINST_GIANT;
    else if (targetHit->type == Type::STATUE)
        damage *= DAMAGE_FACTOR_AGAINST_STATUE;
    // The blow may end the victim, so it is held by handle and read again before its body is
    // touched.
    platform::Ref<Unit> ref(targetHit);
    targetHit->Damage(damage, directionFacing, this, false, true, DAMAGE_TYPE::NORMAL);
    targetHit = ref.get();
    if (!targetHit) return;
    platform::Rigidbody2D* body = targetHit->rigidbody2d.get();
    if (!body) return;
    if (!targetHit->IsFalling()) {
        const float side = Side(targetHit->transform()->position().x - transform()->position().x);
        // For a random value from 0 to 1 the push runs from 4 to 9 times attackPushPower.
        const float push = attackPushPower * 2.0f * (2.0f + 2.5f * platform::Random::value());
        body->AddForce({push * side, 0.0f});
    }
    // Falling victims miss the push but are still stunned. For a giant victim this call does
    // nothing, since its Stun is empty.
    targetHit->Stun(KNOCK_DOWN_TIME, true, false);
}

void Giant::Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                   DAMAGE_TYPE damageType) {
    // Advances on every hit for every giant, though only the avatar case below uses it. From 0 the
    // hits count 1, 2, 0, and the one that wraps to 0 is blocked.
    hitNumber = (hitNumber + 1) % 3;
    const bool giantAvatar = IsOnFriendlyTeam() && CampaignData::IsInTournamentMode() && TournamentAvatarIs(Type::GIANT);
    if (hitNumber != 0 || !giantAvatar) {
        Unit::Damage(amount, direction, inflictor, isHeadShot, isBlockable, damageType);
        return;
    }
    // Blocked: the "Block" mark over the giant and the shield's sound, no damage.
    if (AssetCache::GetEffectPrefab("BlockTick"))
        if (platform::GameObject* tick = AssetCache::GetEffect("BlockTick")) {
            Game* game = Game::instance();
            if (game && game->screenSpaceCanvas) tick->transform()->SetParent(game->screenSpaceCanvas->transform(), false);
            const platform::Bounds b = RendererBounds();
            tick->transform()->SetPosition({b.center.x, b.center.y + b.extents.y / 1.8f, b.center.z});
            if (platform::Text* text = tick->GetComponentInChildren<platform::Text>(true)) text->text = "Block";
        }
    // Plays even when the mark could not be made.
    PlaySound("ImpactShield", 0.4f, true, 253, "DUCK3");
}

bool Giant::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() { return IsInAttackSwingBetween(0.0f, 0.8f); }

// ---------------------------------------------------------------- the boss

void GiantBoss::DoUpdate() {
    // Both resets must come before the base update, which would otherwise carry on with the
    // upgraded size set by SetSlotsFromCampaignData.
    upgradeScale = 1.0f;
    if (platform::SkeletonAnimation* sa = skeletonAnimation.get()) sa->transform()->SetLocalScale(originalScale);
    Giant::DoUpdate();
}

void GiantBoss::Init(Team* t) {
    // Clearing the flag cannot revive a removal timer from an earlier life, because Giant::Init
    // advances the counter that the timer compares.
    removalCancelled_ = false;
    Giant::Init(t);
}

void GiantBoss::Kill(bool isHeadShot, int dir, bool) {
    StopAsDead();
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    PlaySound(deathSound, 1.5f, false, 128, "DEFAULT");

    if (isHeadShot && !headShotDeathAnimations.empty()) {
        const bool flipped = sa && sa->skeleton() && sa->skeleton()->flipX();
        // The front animation plays when dir is 1 on an unflipped body or not 1 on a flipped one;
        // otherwise one of the head-shot set is drawn. Without a skeleton the body counts as
        // unflipped.
        PlayAnimation((dir == 1) != flipped ? headShotFrontDeathAnimation : RandomOf(headShotDeathAnimations), false,
                      1.0f, 0, false);
    } else {
        PlayAnimation(RandomOf(deathAnimations), false, 1.0f, 0, false);
    }

    // Real time: the body leaves also while the game is paused.
    if (platform::Engine* engine = platform::Engine::Current()) {
        platform::Ref<Unit> self(this);
        const int life = giantLife_;
        // By the time this fires the boss may be gone, in use again or claimed by the level's
        // ending. The handle, the life number and the cancel flag cover these in turn, and Remove
        // runs only if all three still agree.
        engine->timers().After(gameObject(), REMOVE_DELAY, platform::Clock::Real, [self, life] {
            if (auto* boss = dynamic_cast<GiantBoss*>(self.get());
                boss && boss->giantLife_ == life && !boss->removalCancelled_)
                boss->Remove();
        });
    }
}
