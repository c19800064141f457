// The unit's swing: attack and block states, the hit and its targets, the splash of a steered unit.
#include "battle/Unit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/Barricade.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "platform/physics2d/Physics2D.h"

using platform::Mathf;
using platform::Vector3;

// ---------------------------------------------------------------- combat

bool Unit::IsAttacking(bool checkIfCloseToFinishing) {
    platform::TrackEntry* e = Current(0);
    if (!e) return false;
    if (!EntryPlaysAttack(e)) return false;
    // The swing counts as over before its animation ends: at 85% of animationEnd when asked
    // whether it is close to finishing, else at 95%. In a swing of 1 s the two answers differ from
    // 0.85 s to 0.95 s, and that gap is where Attack can chain the next swing. No entry on track
    // 0, or an entry that is no attack, gives false above.
    return e->AnimationTime() < (checkIfCloseToFinishing ? 0.85f : 0.95f) * e->animationEnd;
}

// Unlike IsAttacking, this counts the swing up to the full animationEnd and looks only at the list
// of attacks made from behind the shield.
bool Unit::IsAttackingWhileBlocking() {
    platform::TrackEntry* e = Current(0);
    return e && EntryPlaysList(e, 0, attackWhileBlockingAnimations, kAttackWhileBlockingList) &&
           e->AnimationTime() < e->animationEnd;
}

// The bounds are fractions of the animation and both are exclusive, so a swing of 2 s asked about
// 0.4 to 0.8 answers true between 0.8 s and 1.6 s.
bool Unit::IsInAttackSwingBetween(float from, float to) {
    platform::TrackEntry* e = Current(0);
    if (!e) return false;
    if (!EntryPlaysAttack(e)) return false;
    const float t = e->AnimationTime();
    return t > from * e->animationEnd && t < to * e->animationEnd;
}

// In this part of the swing FaceDirection drops the turn and Block leaves the facing alone. Before
// 40% and after 80% the unit may still turn.
bool Unit::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() { return IsInAttackSwingBetween(0.4f, 0.8f); }

// The block sits on track 1, but the time tested is that of the body on track 0, held against 90%
// of the overlay's length. Both tracks need an entry. The answer can therefore turn false while
// the block entry is still on its track, which is why CanBlockAttack exists without a time test.
bool Unit::IsInBlockAnimation() {
    platform::TrackEntry* overlay = Current(1);
    platform::TrackEntry* body = Current(0);
    return overlay && body && EntryPlaysList(overlay, 1, blockAnimations, kBlockList) &&
           body->AnimationTime() < 0.9f * overlay->animationEnd;
}

// Damage asks this for the reduction of a blocked blow, so the reduction follows the overlay
// actually playing and not blockTime.
bool Unit::CanBlockAttack() {
    const platform::TrackEntry* e = Current(1);
    return e && EntryPlaysList(e, 1, blockAnimations, kBlockList);
}

// Brings the shield overlay on track 1 in line with blockTime. The result is the answer of
// IsAttacking(false), handed back so the caller need not ask again, or nullopt when the swing was
// not looked at.
std::optional<bool> Unit::StepBlockOverlay(platform::AnimationState* skeletonState) {
    if (!skeletonState) return std::nullopt;
    platform::AnimationState& state = *skeletonState;
    platform::TrackEntry* overlay = state.GetCurrent(1);
    // After ClearStatusEffects blockTime is negative infinity, which makes the difference infinite
    // and the test false, so a unit that has not blocked yet needs no flag of its own.
    const bool blockedLately = Now() - blockTime < BLOCK_COOLDOWN;
    // Not blocking and nothing on the overlay track: every case below leaves the empty track
    // as it is (clearing an empty track does nothing), so the swing need not be asked about.
    if (!blockedLately && !overlay) return std::nullopt;
    // Only track 1 changes below, so this stays the body's answer.
    const bool attacking = IsAttacking(false);
    // IsBlocking, from the swing just asked about.
    const bool blocking = !attacking && blockedLately;
    // The engine has no mixing into an empty pose yet, so the fades below end the overlay at once.
    if (!blocking || IsStunned()) {
        // The shield comes down over several calls: the first replaces the block with the neutral
        // animation, later ones leave that running until its trackTime passes 0.98, and then the
        // track is emptied. A swing skips the wait, and without a neutral animation the track is
        // emptied at once.
        if (neutralAnimationAfterBlocking.empty())
            state.ClearTrack(1);
        else if (IsInBlockAnimation() && !attacking)
            PlayAnimation(neutralAnimationAfterBlocking, false, 1.0f, 1, false);  // the shield comes down
        else if (overlay && overlay->animation().name() == neutralAnimationAfterBlocking && overlay->trackTime() > 0.98f)
            state.ClearTrack(1);
        else if (attacking)
            state.ClearTrack(1);
        return attacking;
    }
    if (attacking) {
        state.ClearTrack(1);
        return attacking;
    }
    if (blockAnimations.empty()) {
        PlayAnimation(neutralAnimationAfterBlocking, false, 1.0f, 1, false);
        return attacking;
    }
    const int last = static_cast<int>(blockAnimations.size()) - 1;
    // The column in the formation picks the pose, limited to the last one there is: with three
    // block animations, column 1 takes index 1 and column 5 takes index 2. A steered unit uses the
    // first, and the max below keeps a negative column from indexing before the list.
    const int index = IsUserControlled() ? 0 : std::min(last, ai ? ai->colInFormation : 0);
    const std::size_t at = static_cast<std::size_t>(std::max(0, index));
    const std::string& block = blockAnimations[at];
    // Raising the shield takes two calls. An empty track first gets the neutral animation; the
    // next call finds that entry here, sees it is not the block, and plays the looping block over
    // it.
    if (platform::TrackEntry* shield = state.GetCurrent(1)) {
        // The shield held already: when its entry plays that name (same interned id) at speed 1,
        // PlayAnimation would leave it alone, so it is not asked to compare the names.
        const bool held = !block.empty() && IsInternedAt(kBlockList, blockAnimations) &&
                          animationIds_[kBlockList][at] == shield->animation().nameId() && shield->timeScale == 1.0f;
        if (!held) PlayAnimation(block, true, 1.0f, 1, false);
    } else if (neutralAnimationAfterBlocking.empty()) {
        PlayAnimation(block, true, 1.0f, 1, false);
    } else
        PlayAnimation(neutralAnimationAfterBlocking, false, 1.0f, 1, false);  // the shield goes up
    return attacking;
}

void Unit::Block() {
    if (IsStunned() || isBeingReaped || blockAnimations.empty()) return;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    // The animations start only when the unit is neither blocking nor swinging. A repeated call
    // skips to blockTime, so a block that is held on keeps being prolonged without restarting its
    // animation.
    if (!IsInBlockAnimation() && !IsAttacking(false)) {
        RemoveAllArrows();
        platform::TrackEntry* body = Current(0);
        if (body && !Current(1) && sa && sa->state()) {
            // The block starts as an arm overlay over what the body does.
            if (body->animation().name().find("Stand") != std::string::npos)
                PlaySound(blockSound, 0.3f, true, 255, "DUCK3");
            const bool running = IsRunning();
            platform::TrackEntry* arms = nullptr;
            if (running && basicRunWithOnlyArms)
                arms = sa->state()->SetAnimation(1, basicRunWithOnlyArms.get(), false);
            else
                arms = sa->state()->SetAnimation(1, body->animation().name(), false);
            // The arms take over the body's current time so that both tracks stay in the same
            // phase; started from 0, the arms would jump to the beginning of the stride.
            if (arms) arms->SetTrackTime(body->AnimationTime());
            if (sa->skeleton()) sa->state()->Apply(*sa->skeleton());
        }
        if (IsRunning() && !runWhileBlockingAnimations.empty())
            PlayAnimation(RandomOf(runWhileBlockingAnimations), true, GetRunModifier(), 0, false);
        else if (!standWhileBlockingAnimations.empty())
            PlayAnimation(RandomOf(standWhileBlockingAnimations), false, 1.0f, 0, false);
    }
    // StepBlockOverlay reads this time and keeps the shield up until BLOCK_COOLDOWN has passed
    // since it. It is set during a swing too, so the shield can rise once the swing is over if the
    // cooldown still runs.
    blockTime = Now();
    // Only a unit that is nearly at rest, not steered and not in the middle of a swing turns here.
    // The side of the target decides first, then the team's direction, then the present facing. A
    // target at x 3 seen from x 5 gives -1; an equal x gives 1.
    if (!IsUserControlled() && Speed() < 0.5f && !IsAtEndOfAttackAnimationAndSoCanNotChangeDirections()) {
        Unit* target = ai ? ai->target.get() : nullptr;
        float d = team ? static_cast<float>(team->direction) : directionFacing;
        if (target) d = target->transform()->position().x - transform()->position().x >= 0.0f ? 1.0f : -1.0f;
        directionFacing = d;
        intendedRunDirection = d;
    }
}

bool Unit::CanAttack() {
    const bool steered = IsUserControlled();
    // A garrisoned unit does not fight unless it is steered, belongs to the GIANTS group or is
    // being reaped.
    if (!steered && team && team->stance == Team::Stance::GARRISON && formationGroup != Formation::Group::GIANTS &&
        !isBeingReaped)
        return false;
    // The 85% limit is used here, so a new attack is accepted shortly before the running swing
    // ends.
    if (IsAttacking(true)) return false;
    return !IsStunned();
}

void Unit::Attack() {
    if (!CanAttack()) return;
    // Arms the single blow of this swing: Hit does nothing while hasHit is set.
    hasHit = false;
    RemoveAllArrows();
    const bool steered = IsUserControlled();
    const float timeScale = steered && SkinHas(&Tarnfold::Skin::hasUserControlledSpeedAndAttackSpeed) ? USER_CONTROLLED_ATTACK_SPEED : 1.0f;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    // The order matters: an unsteered unit behind the front takes its second line swing even while
    // it blocks, and the shield attack is considered only after that.
    if (ai && !ai->isAtFrontOfFormation && !attackAnimationsSecondLine.empty() && !steered) {
        PlayAnimation(RandomOf(attackAnimationsSecondLine), false, timeScale, 0, false);
    } else if (IsBlocking() && !attackWhileBlockingAnimations.empty()) {
        // Track 1 lies over track 0, so a shield left there would cover the arms of the swing.
        if (sa && sa->state()) sa->state()->ClearTrack(1);
        PlayAnimation(RandomOf(attackWhileBlockingAnimations), false, timeScale, 0, false);
    } else {
        // One random pick is kept for both calls below. If the time still lies between 85% and 95%
        // after the first call, the old swing is still current and the same pick is queued behind
        // it. A swing that has just started is near 0 and is not queued twice.
        const std::string& swing = RandomOf(attackAnimations);
        PlayAnimation(swing, false, timeScale, 0, false);
        // A press late in a swing chains the next one.
        if (IsAttacking(false) && !IsAttacking(true)) PlayAnimation(swing, false, timeScale, 0, true);
    }
    if (ai && !steered)
        if (Unit* target = ai->target.get())
            directionFacing = target->transform()->position().x - transform()->position().x >= 0.0f ? 1.0f : -1.0f;
}

// One swing lands at most one blow, however often this is called. The flag is set even when no
// target was in reach, so a miss uses up the swing as well.
void Unit::Hit() {
    if (hasHit) return;
    HitWithDamage(attackDamage);
    hasHit = true;
}

// Picks whom a blow strikes: the AI's own target if it is in reach, otherwise the nearest along x
// among enemies and barricades. Column 1 uses the range of the second line.
Unit* Unit::FindTargetHit() {
    const int col = ai ? ai->colInFormation : 0;
    const float r = (col == 1 ? attackRangeSecondLine : attackRange) * attackRangeMultiplier;
    const Vector3 p = transform()->position();
    Unit* aiTarget = ai ? ai->target.get() : nullptr;
    // A dx of 0 counts as right, so a unit facing left does not strike a target at exactly its own
    // x. The comparison needs directionFacing to be exactly 1 or -1.
    auto facing = [this](float dx) { return (dx >= 0.0f ? 1.0f : -1.0f) == directionFacing; };

    Unit* best = nullptr;
    float bestDx = Mathf::Infinity;
    if (team && team->enemyTeam) {
        for (const platform::Ref<Unit>& ref : team->enemyTeam->units) {
            Unit* u = ref.get();
            if (!u) continue;
            const Vector3 q = u->transform()->position();
            const float dx = q.x - p.x;
            // With a range of 2, enemies are reached at less than 3 along x, and barricades below
            // at less than 5. Enemies must also be within 3 in height, while a barricade is struck
            // at any height.
            if (std::fabs(dx) >= 1.5f * r || !facing(dx) || std::fabs(q.y - p.y) >= 3.0f) continue;
            if (u == aiTarget) return u;
            if (std::fabs(dx) < bestDx) {
                best = u;
                bestDx = std::fabs(dx);
            }
        }
    }
    if (Game* game = Game::instance()) {
        for (const platform::Ref<Barricade>& ref : game->barricades) {
            Barricade* b = ref.get();
            if (!b) continue;
            const float dx = b->transform()->position().x - p.x;
            if (std::fabs(dx) >= 2.5f * r || !facing(dx)) continue;
            // A barricade the AI has chosen wins here even over an enemy that stands nearer.
            if (b == aiTarget) return b;
            if (!best || std::fabs(dx) < bestDx) {
                best = b;
                bestDx = std::fabs(dx);
            }
        }
    }
    return best;
}

Unit* Unit::HitWithDamage(float damage) {
    Unit* target = FindTargetHit();
    if (!target) return nullptr;
    // Damage can kill the target and set off further effects, so a handle is kept and read again
    // before the target is pushed or used for the splash.
    platform::Ref<Unit> targetRef(target);
    target->Damage(damage, directionFacing, this, false, true, DAMAGE_TYPE::NORMAL);
    target = targetRef.get();
    if (!target) return nullptr;
    if (platform::Rigidbody2D* body = target->rigidbody2d.get(); body && CanBePushed()) {
        const float dx = target->transform()->position().x - transform()->position().x;
        // The push goes away from the attacker: with attackPushPower 3 and the target to the left
        // the force is -30.
        body->AddForce({attackPushPower * 10.0f * (dx >= 0.0f ? 1.0f : -1.0f), 0.0f});
    }
    if (SkinHas(&Tarnfold::Skin::hasUserControlledSplash) && IsUserControlled())
        SplashDamage(target->transform()->position(), damage * USER_CONTROLLED_SPLASH_MODIFIER, target);
    return target;
}

// Enemies are taken from a square around the struck position, each axis tested alone, and the unit
// already hit is left out. Barricades are measured along x from the attacker itself.
void Unit::SplashDamage(const Vector3& position, float amount, Unit* targetHit) {
    targetsToHitWithSplash.clear();
    if (team && team->enemyTeam) {
        for (const platform::Ref<Unit>& ref : team->enemyTeam->units) {
            Unit* u = ref.get();
            if (!u || u == targetHit) continue;
            const Vector3 q = u->transform()->position();
            if (std::fabs(q.x - position.x) < USER_CONTROLLED_SPLASH_RANGE &&
                std::fabs(q.y - position.y) < USER_CONTROLLED_SPLASH_RANGE)
                targetsToHitWithSplash.push_back(u);
        }
    }
    if (Game* game = Game::instance()) {
        const float x = transform()->position().x;
        for (const platform::Ref<Barricade>& ref : game->barricades)
            if (Barricade* b = ref.get(); b && std::fabs(b->transform()->position().x - x) <= 2.0f)
                targetsToHitWithSplash.push_back(b);
    }
    // Handles, not pointers: a blow may kill and remove the units after it in the list.
    std::vector<platform::Ref<Unit>> hits;
    // Enemies were added before barricades, so when the limit is reached the barricades are the
    // first to be left out.
    for (std::size_t i = 0; i < targetsToHitWithSplash.size() && i < USER_CONTROLLED_SPLASH_HIT_LIMIT; ++i)
        hits.emplace_back(targetsToHitWithSplash[i]);
    targetsToHitWithSplash.clear();
    // Damage compares this direction with the facing of the struck unit. Without a team it is 0,
    // which equals neither 1 nor -1, so such a blow never counts as one from behind.
    const float d = team ? static_cast<float>(team->direction) : 0.0f;
    for (const platform::Ref<Unit>& ref : hits)
        if (Unit* u = ref.get()) u->Damage(amount, d, this, false, true, DAMAGE_TYPE::NORMAL);
}

// A null unit or one without a team is not steered in this sense; otherwise it must be the very
// unit its team has selected.
bool Unit::IsTeamSteered(const Unit* unit) { return unit && unit->team && unit->team->UnitSelected() == unit; }
