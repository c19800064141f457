/*
 * Runs a unit whose swing restores health to a wounded ally instead of hurting an enemy.
 * OlmiraAi::UpdateTarget keeps or replaces one ally in ai->target, and Hit reads that same target
 * when the swing lands, so targeting and healing meet only there. Attack adds a glow, rate-limited
 * through lastHealEffectSpawn. Kill hides the picture, and the next Init must show it again before
 * the unit can be reused.
 */
#include "units/Olmira.h"

#include <cmath>
#include <limits>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "platform/json/Fields.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"

using platform::Vector3;

namespace {


}  // namespace

void Olmira::VisitFields(platform::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Visit("healAmount", healAmount);
    v.Visit("healingAnimation", healingAnimation);
}

void Olmira::VisitState(platform::FieldVisitor& v) {
    Unit::VisitState(v);
    v.Visit("lastHealEffectSpawn", lastHealEffectSpawn);
}

void Olmira::Init(Team* newTeam) {
    InitBase(newTeam);
    ShowPicture(true);  // hidden since her last death
    LoadDataPvp();
    ai = std::make_unique<OlmiraAi>(this);
    // Counts the gap from the spawn, so the first glow appears only for a swing more than a second
    // later.
    lastHealEffectSpawn = Now();
}

void Olmira::ShowPicture(bool visible) {
    // The skeleton draws itself when it has no renderer of its own.
    if (platform::Renderer* r = skeletonRenderer.get())
        r->SetEnabled(visible);
    else if (platform::SkeletonAnimation* sa = skeletonAnimation.get())
        sa->SetEnabled(visible);
}

void Olmira::DoUpdate() {
    // Hit heals only ai->target, so without this call a steered healer could swing with a stale
    // target or none.
    if (IsUserControlled() && ai) ai->UpdateTarget();
    Unit::DoUpdate();
}

void Olmira::Attack() {
    if (Unit::CanAttack() && !IsAttacking(false) && Now() - lastHealEffectSpawn > HEAL_EFFECT_GAP) {
        PlaySound(strikeSound, 0.4f, false, 128, "DEFAULT");
        if (AssetCache::GetEffectPrefab("OlmiraHeal"))
            if (platform::GameObject* glow = AssetCache::GetEffect("OlmiraHeal")) {
                const Vector3 p = transform()->position();
                // The negative x scale mirrors the glow when she faces left, and the 1.15 offset
                // below puts it in front of her.
                glow->transform()->SetLocalScale({3.0f * directionFacing, 3.0f, 3.0f});
                glow->transform()->SetPosition({p.x + 1.15f * directionFacing, p.y + 2.0f, p.z});
                Game::SetRenderLayer(glow, p.y);
            }
        // One effect a second, however often the swing is pressed.
        lastHealEffectSpawn = Now();
    }
    Unit::Attack();
}

void Olmira::Hit() {
    Unit* target = ai ? ai->target.get() : nullptr;
    // The ally may have fallen since the swing began: a heal never raises the dead.
    if (!target || target->IsDead()) return;
    // With the default healAmount of 40 a steered heal gives 60; the cast below drops any
    // fraction.
    const float amount = healAmount * (IsUserControlled() ? USER_CONTROLLED_HEAL_FACTOR : 1.0f);
    target->Heal(static_cast<int>(amount), true, false);
}

void Olmira::Kill(bool isHeadShot, int dir, bool isSpearHeadShot) {
    if (AssetCache::GetEffectPrefab("OlmiraDeath"))
        if (platform::GameObject* effect = AssetCache::GetEffect("OlmiraDeath")) {
            const Vector3 p = transform()->position();
            effect->transform()->SetPosition(p);
            Game::SetRenderLayer(effect, p.y);
        }
    ShowPicture(false);
    Unit::Kill(isHeadShot, dir, isSpearHeadShot);
}

bool Olmira::IsCastingHeal() {
    if (healingAnimation.empty()) return false;
    platform::TrackEntry* e = Current(0);
    return e && e->animation().name() == healingAnimation && e->AnimationTime() <= 0.9f * e->animationEnd;
}

// The argument is ignored. A swing counts until 80 % of its length, so a new one can be ordered
// during its tail.
bool Olmira::IsAttacking(bool) {
    platform::TrackEntry* e = Current(0);
    if (e && TrackPlaysOneOf(0, attackAnimations) && e->AnimationTime() < 0.8f * e->animationEnd) return true;
    return IsCastingHeal();
}

// ---------------------------------------------------------------- AI

namespace {

bool IsWounded(const Unit* u) { return u->health < u->maxHealth; }

float HealthRatio(const Unit* u) { return u->maxHealth > 0.0f ? u->health / u->maxHealth : 1.0f; }

}  // namespace

void OlmiraAi::UpdateTarget() {
    Unit* healer = unit.get();
    if (!healer) return;
    Team* team = healer->team;
    // A healed ally is dropped here, which frees the healer to take the next one; distance is not
    // tested.
    if (Unit* t = target.get(); t && (t->IsDead() || t->IsGarrisoned() || t->team != team || !IsWounded(t)))
        target = nullptr;

    Unit* t = target.get();
    const float current = t ? HealthRatio(t) : std::numeric_limits<float>::max();
    // A target within agro range is given up only for a clearly worse wound, which stops flicker
    // between similar allies. With the target at 0.6 health, a candidate at 0.4 wins (0.48 < 0.6)
    // but one at 0.55 does not (0.66).
    const float factor = !t || Ai::InAgroRange(t, healer) ? 1.2f : 1.0f;
    if (!team || team->units.empty()) return;
    const int i = platform::Random::Range(0, static_cast<int>(team->units.size()));
    Unit* candidate = team->units[static_cast<std::size_t>(i)].get();
    if (!candidate || candidate->IsDead() || candidate->IsGarrisoned() || !IsWounded(candidate) ||
        candidate->type == Unit::Type::STATUE)
        return;
    const float dx = candidate->transform()->position().x - healer->transform()->position().x;
    if (std::fabs(dx) < healer->attackRange && current > factor * HealthRatio(candidate))
        target = platform::Ref<Unit>(candidate);
}

// Repeats the team and health tests because the target may have been healed since UpdateTarget
// chose it.
bool OlmiraAi::CanAttack(Unit* targetUnit, Unit* self) {
    if (!targetUnit || !self || targetUnit->team != self->team || targetUnit->health >= targetUnit->maxHealth ||
        NeedsToRunAway())
        return false;
    return std::fabs(targetUnit->transform()->position().x - self->transform()->position().x) < self->attackRange;
}
