/*
 * A sword fighter whose jump attack and ordinary swings both end in Hit, which lands one blow per
 * swing and takes its damage from the animation being played. JumpAttack clears the two hit flags
 * that Hit sets, and DoFixedUpdate drives the body forward while the jump lasts. The army's rage
 * spell is looked up when needed: it lightens the running drag and speeds up swings for either
 * army, but raises damage only on the friendly side. The brain times a jump by predicting where
 * unit and target will be, then runs the shared step.
 */
#include "units/Zeduvuduri.h"

#include <cmath>

#include "battle/AiStep.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/UnitSteps.h"
#include "battle/spells/EmpowerSpells.h"
#include "economy/AchievementsData.h"
#include "economy/SkinData.h"
#include "modes/classic/CampaignData.h"
#include "platform/json/Fields.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"

using platform::Vector3;

namespace {


// The slot's attachment of a skin at an upgrade level, empty when the skin has none.
std::string SkinAttachment(const Tarnfold::Skin* skin, std::string_view slot, int level) {
    // No skin and no matching attachment both end as an empty name, so callers need not tell them
    // apart.
    if (!skin) return {};
    return SkinData::GetAttachment(Tarnfold::Skin::SkinableUnit::ZEDUVUDURI, skin->name(), slot, level)
        .value_or(std::string());
}

}  // namespace

void Zeduvuduri::VisitFields(platform::FieldVisitor& v) {
    Unit::VisitFields(v);
    // The flag describes the effect linked so far. Reading may link another one below, so what was
    // known about the old one is dropped.
    if (v.IsReading()) rageEffectHidden_ = false;
    v.Visit("jumpAttackDamage", jumpAttackDamage);
    v.Visit("jumpAttackAnimations", jumpAttackAnimations);
    v.Visit("zeduvuduriDamagePercentagePerLevel", zeduvuduriDamagePercentagePerLevel);
    v.Visit("zeduvuduriSpeedPercentagePerLevel", zeduvuduriSpeedPercentagePerLevel);
    v.Visit("zeduvuduriHealthPercentagePerLevel", zeduvuduriHealthPercentagePerLevel);
    v.Visit("swordUpgrades", swordUpgrades);
    v.Visit("helmetUpgrades", helmetUpgrades);
    v.Visit("rageParticleEffect", rageParticleEffect);
    v.Visit("rageRunningDragDecrease", rageRunningDragDecrease);
}

void Zeduvuduri::VisitState(platform::FieldVisitor& v) {
    Unit::VisitState(v);
    v.Visit("hasJumpAttackHit", hasJumpAttackHit);
    v.Visit("lastJumpAttack", lastJumpAttack);
}

// ---------------------------------------------------------------- set-up

void Zeduvuduri::Init(Team* newTeam) {
    // InitBase keeps or restores attackDamage, runningDrag and maxHealth; the jump damage is ours.
    if (!hasOriginalValues)
        originalJumpAttackDamage = jumpAttackDamage;
    else
        jumpAttackDamage = originalJumpAttackDamage;
    // Now() minus negative infinity exceeds any cooldown, so the first jump is allowed at once,
    // whatever the clock shows.
    lastJumpAttack = platform::Mathf::NegativeInfinity;
    hasJumpAttackHit = false;

    FindBodyParts();
    InitBase(newTeam);

    // Every upgraded value is computed from its kept original, so repeated set-ups do not pile the
    // bonuses up.
    if (IsOnFriendlyTeam()) {
        const float speed = static_cast<float>(CampaignData::GetUpgradeLevel(CampaignData::U_ZEDUVUDURI_SPEED));
        const float sword = static_cast<float>(CampaignData::GetUpgradeLevel(CampaignData::U_ZEDUVUDURI_SWORD));
        // The speed level raises health as well as speed: with a health share of 0.1, level 2
        // turns 100 into 120.
        maxHealth = originalMaxHealth * (1.0f + zeduvuduriHealthPercentagePerLevel * speed);
        health = maxHealth;
        // Less drag means a faster run: a share of 0.1 at level 2 turns a drag of 5 into 4. Share
        // times level must stay below 1 for any drag to remain.
        runningDrag = originalRunningDrag * (1.0f - zeduvuduriSpeedPercentagePerLevel * speed);
        // Rounded down to whole damage: 25 with a 10 % bonus is 27.5 and becomes 27. The sword
        // level raises the jump's damage by the same share.
        attackDamage = std::floor(originalAttackDamage * (1.0f + zeduvuduriDamagePercentagePerLevel * sword));
        jumpAttackDamage = std::floor(originalJumpAttackDamage * (1.0f + zeduvuduriDamagePercentagePerLevel * sword));
    }

    LoadDataPvp();
    ai = std::make_unique<ZeduvuduriAi>(this);
    // The flag is cleared first so that the hide is not taken as already done.
    rageEffectHidden_ = false;
    ShowRageEffect(false);
}

// ---------------------------------------------------------------- rage

bool Zeduvuduri::IsRaging() const { return team && team->IsSpellActive(ShopItem::ZEDUVUDURI_RAGE); }

// Switches the object only on a change, but sets the render layer at each call that shows it,
// since the unit's y may have changed. Without an effect the flag stays as it was.
void Zeduvuduri::SetRageEffect(bool show) {
    platform::GameObject* effect = rageParticleEffect.get();
    if (!effect) return;
    if (effect->activeSelf() != show) effect->SetActive(show);
    rageEffectHidden_ = !show;
    if (show) Game::SetRenderLayer(effect, transform()->position().y);
}

// ---------------------------------------------------------------- steps

void Zeduvuduri::DoFixedUpdate() {
    if (team) ShowRageEffect(IsRaging());
    // The push goes on for the whole jump, while the drag is held at the plain running value,
    // without the rage's reduction, only until the blow lands. A stunned unit gets neither.
    if (IsInJumpAttack() && !IsStunned()) {
        if (platform::Rigidbody2D* body = rigidbody2d.get()) {
            if (!hasJumpAttackHit) body->drag = runningDrag;
            body->AddForce({runPower * directionFacing, 0.0f});
        }
    }
    FixedUpdateAs(*this);
}

void Zeduvuduri::DoUpdate() { UpdateAs(*this); }

void Zeduvuduri::Run(float x, float y, bool shouldFaceDirection) { RunAs(*this, x, y, shouldFaceDirection); }

void Zeduvuduri::UpdateDrag() {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    DragStep(rigidbody2d.get(), sa ? sa->state() : nullptr);
}

[[gnu::always_inline]] inline void Zeduvuduri::DragStep(platform::Rigidbody2D* body,
                                                        const platform::AnimationState* state) {
    // The shared rule, the rage lightening the running drag (not the stunned or blocking one).
    // Unlike the base step, this kind's drag is not scaled by a slow or freeze, and its fall
    // leaves the skeleton's speed alone.
    if (!body) return;
    // Rage takes off a fixed amount, not a share: with a decrease of 1, a drag of 5 becomes 4 and
    // a drag of 3 becomes 2, so it weighs more on a unit already lightened by upgrades.
    const float running = IsRaging() ? runningDrag - rageRunningDragDecrease : runningDrag;
    body->drag = DragRuleOn(EntryOf(state, 0), running);
}

// ---------------------------------------------------------------- combat

void Zeduvuduri::JumpAttack() {
    // A steered unit skips the cooldown and earns the achievement; any other must have waited
    // longer than JUMP_ATTACK_COOLDOWN.
    if (!CanAttack()) return;
    if (IsUserControlled())
        AchievementsData::Unlock(AchievementsData::AchievementType::SWORD_JUMP);
    else if (Now() - lastJumpAttack <= JUMP_ATTACK_COOLDOWN)
        return;
    // The random pick below needs at least one entry.
    if (jumpAttackAnimations.empty()) return;
    PlayAnimation(RandomOf(jumpAttackAnimations), false, 1.0f, 0, false);
    // Stamped for steered jumps too, so a unit handed back to its brain still waits out the
    // cooldown.
    lastJumpAttack = Now();
    // The first flag lets DoFixedUpdate hold the drag again, the second lets Hit land a new blow.
    hasJumpAttackHit = false;
    hasHit = false;
}

void Zeduvuduri::Attack() {
    // Returning here also keeps a refused call from changing the speed of a swing already under
    // way.
    if (!CanAttack()) return;
    Unit::Attack();
    if (!team) return;
    const auto* rage = team->GetSpellAs<ZeduvuduriRage>(ShopItem::ZEDUVUDURI_RAGE);
    // The base attack may not have started a swing; in that case no animation's speed is touched.
    if (!rage || !IsAttacking(false)) return;
    // The swing just started (and one chained after it) plays at the spell's speed.
    if (platform::TrackEntry* e = Current(0)) {
        // The speed is assigned, not multiplied, so repeated calls do not build up. At 1.5 a swing
        // of 0.9 s takes 0.6 s.
        e->timeScale = rage->zeduvuduriAttackSpeedIncrease;
        if (platform::TrackEntry* next = e->next()) next->timeScale = rage->zeduvuduriAttackSpeedIncrease;
    }
}

void Zeduvuduri::Hit() {
    // An animation that raises several hit events still deals one blow; the flag stays set until a
    // new attack clears it.
    if (hasHit) return;
    // Set by an ordinary swing as well, which does no harm: it is read only during a jump, and
    // JumpAttack clears it at the start.
    hasJumpAttackHit = true;
    float damage = IsInJumpAttack() ? jumpAttackDamage : attackDamage;
    if (IsOnFriendlyTeam())
        if (const auto* rage = team->GetSpellAs<ZeduvuduriRage>(ShopItem::ZEDUVUDURI_RAGE))
            damage *= rage->zeduvuduriDamageIncrease;
    // The rage factor is already in: 30 at a factor of 1.5 strikes for 45.
    HitWithDamage(damage);
    hasHit = true;
}

void Zeduvuduri::Kill(bool isHeadShot, int dir, bool isSpearHeadShot) {
    Unit::Kill(isHeadShot, dir, isSpearHeadShot);
    // The army's spell may run on after this unit's death, so the effect is hidden here and not
    // left to the spell's end.
    ShowRageEffect(false);
}

bool Zeduvuduri::IsAttacking(bool) { return SwingOn(Current(0)); }

// Tells whether the entry is a jump or swing still within its active share. Both branches put the
// same question, the first through a bit mask of the lists the animation belongs to, the second
// through the slower list look-ups, so a change to one must be made in the other.
[[gnu::always_inline]] inline bool Zeduvuduri::SwingOn(const platform::TrackEntry* e) const {
    if (!e) return false;
    // The jump list interned at its place means the base's lists are at theirs (they come first).
    if (IsInternedAt(kKindLists, jumpAttackAnimations)) {
        // Interned: one mask answers the jump and the three attack lists.
        constexpr std::uint64_t jump = std::uint64_t{1} << kKindLists;
        constexpr std::uint64_t attack = (std::uint64_t{1} << kAttackList) | (std::uint64_t{1} << kAttackSecondLineList) |
                                         (std::uint64_t{1} << kAttackWhileBlockingList);
        const std::uint64_t lists = ListsOf(e, 0);
        // A jump past its own share is not refused yet: if the animation is also in an attack
        // list, the swing's share decides below.
        if ((lists & jump) && e->AnimationTime() < JUMP_ATTACK_ACTIVE_SHARE * e->animationEnd) return true;
        if (!(lists & attack)) return false;
        return e->AnimationTime() < ATTACK_ACTIVE_SHARE * e->animationEnd;
    }
    if (IsInJumpAttack(e)) return true;
    if (!EntryPlaysAttack(e)) return false;
    return e->AnimationTime() < ATTACK_ACTIVE_SHARE * e->animationEnd;
}

bool Zeduvuduri::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() {
    const platform::TrackEntry* e = Current(0);
    if (!e) return false;
    // Facing stays locked for the whole jump, because DoFixedUpdate pushes along directionFacing
    // and a turn in mid-air would reverse the push.
    if (IsInJumpAttack(e)) return true;
    return Unit::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections();
}

// ---------------------------------------------------------------- gear

void Zeduvuduri::SetSlotsFromCampaignData(platform::SkeletonAnimation* s) {
    const Tarnfold::Skin* skin = GetCurrentSkin();
    if (!skin || skin == SkinData::none()) return;
    // The helmet follows the speed level and the weapon the sword level. A skin without the
    // attachment passes an empty name to the slot.
    SetSlot(s, SLOT_HELMET,
            SkinAttachment(skin, SLOT_HELMET, CampaignData::GetUpgradeLevel(CampaignData::U_ZEDUVUDURI_SPEED)));
    SetSlot(s, SLOT_WEAPON,
            SkinAttachment(skin, SLOT_WEAPON, CampaignData::GetUpgradeLevel(CampaignData::U_ZEDUVUDURI_SWORD)));
}

void Zeduvuduri::SetSlotsForSkinSelect(platform::Skeleton* s, const Tarnfold::Skin* skin, int level) {
    SetSlot(s, SLOT_HELMET, SkinAttachment(skin, SLOT_HELMET, level));
    SetSlot(s, SLOT_WEAPON, SkinAttachment(skin, SLOT_WEAPON, level));
}

// ---------------------------------------------------------------- the AI

ZeduvuduriAi::ZeduvuduriAi(Zeduvuduri* owner) : Ai(owner), rigidbody2d(owner ? owner->rigidbody2d : nullptr), zeduvuduri_(owner) {}

// Considers a jump only for a unit in column 0 or 1 that has a target and a body; each look-up is
// made only if the one before succeeded. The shared step follows whether or not a jump began.
void ZeduvuduriAi::Update() {
    // The column first: it needs no lookup, and most soldiers stand further back.
    Zeduvuduri* z = colInFormation <= 1 ? zeduvuduri_.get() : nullptr;
    Unit* t = z ? target.get() : nullptr;
    platform::Rigidbody2D* body = t ? rigidbody2d.get() : nullptr;
    if (z && t && body) {
        const float vx = body->velocity().x;
        // Speed counts in either direction; a slow or standing unit would not cover the ground a
        // jump needs.
        if (std::fabs(vx) > 2.0f) {
            // Where the target will stand to be struck one second from now, against where this
            // unit will be by then.
            float spotX = GetTargetAttackSpot(t, z).x;
            // The target's speed counts for 0.8, the unit's own in full. A spot at 10 with the
            // target moving at -1 becomes 9.2, which a unit at 6.2 running at 3 meets exactly.
            if (platform::Rigidbody2D* targetBody = t->rigidbody2d.get()) spotX += 0.8f * targetBody->velocity().x;
            const Vector3 p = z->transform()->position();
            const float depthGap = std::fabs(t->transform()->position().y - p.y);
            // Both gaps must be small: under 0.05 along the field and under 0.3 in y. JumpAttack
            // still applies its own tests, so meeting this condition does not guarantee a jump.
            if (std::fabs(spotX - (p.x + vx)) < 0.05f && depthGap < 0.3f) z->JumpAttack();
        }
    }
    // Ai::Update's step, with the operations this brain keeps run inline.
    Step<ZeduvuduriAi, true>(*this);
}
