#pragma once
// Zeduvuduri: the fast swordsman. Besides its plain swings it has a leaping jump attack: the body
// is driven forward along its facing for the length of the jump and the first hit of the jump
// deals jumpAttackDamage. A computer-led swordsman jumps at most once every JUMP_ATTACK_COOLDOWN
// seconds, the player's steered one whenever it may attack. While its army's rage spell runs the
// swordsman swings faster (either army), runs with less drag and, on the player's side, hits
// harder.
//
// ZeduvuduriAi: the plain Ai, plus the leap: a front-line swordsman running fast at its target
// jumps when the target will be at its striking spot one second from now.
#include <string>
#include <vector>

#include "battle/DirectControl.h"
#include "battle/Unit.h"
#include "battle/Ai.h"

class Zeduvuduri final : public Unit, public DirectControlled {
public:
    static constexpr float JUMP_ATTACK_COOLDOWN = 10.0f;  // s between two jumps of a computer-led unit
    // A jump counts as running (force and hit damage) before this share of its animation.
    static constexpr float JUMP_ATTACK_ACTIVE_SHARE = 0.8f;
    // Swings count as attacking before this share of their animation.
    static constexpr float ATTACK_ACTIVE_SHARE = 0.8f;

    float jumpAttackDamage = 50.0f;
    std::vector<std::string> jumpAttackAnimations;
    bool hasJumpAttackHit = false;  // the current jump has struck
    float zeduvuduriDamagePercentagePerLevel = 0.3f;  // per "zeduvuduri_sword" level
    float zeduvuduriSpeedPercentagePerLevel = 0.05f;  // running drag removed per "zeduvuduri_speed" level
    float zeduvuduriHealthPercentagePerLevel = 0.2f;  // health per "zeduvuduri_speed" level
    float originalJumpAttackDamage = 50.0f;
    // Attachment names of the upgrade levels (template data for the armoury; not read here).
    std::vector<std::string> swordUpgrades;
    std::vector<std::string> helmetUpgrades;
    float lastJumpAttack = platform::Mathf::NegativeInfinity;  // game time of the last jump
    // Shown while the army's rage spell runs (a child of the unit; may be absent).
    platform::ObjectLink<platform::GameObject> rageParticleEffect;
    float rageRunningDragDecrease = 0.0f;  // running drag removed while the rage spell runs

    std::string TypeName() const override { return "Zeduvuduri"; }
    void AddKindAnimationLists(std::vector<const std::vector<std::string>*>& lists) const override {
        lists.push_back(&jumpAttackAnimations);
    }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Restores the jump damage, then the base set-up; a friendly swordsman gets its upgrades
    // (health and drag from "zeduvuduri_speed", both damages from "zeduvuduri_sword").
    void Init(Team* team) override;
    // The rage effect follows the spell; during a jump the body is pushed along its facing.
    void DoFixedUpdate() override;
    void DoUpdate() override;
    // The base rule without the animation-speed scaling, and less drag for a run (not behind a
    // raised shield) while raging.
    void UpdateDrag() override;
    // UpdateDrag for the body (may be null) and skeleton state resolved already, as the frame
    // step calls it (battle/UnitSteps.h). It and SwingOn are inlined into their callers in
    // Zeduvuduri.cpp, which alone calls them.
    void DragStep(platform::Rigidbody2D* body, const platform::AnimationState* state);
    // The base steps, instantiated for this kind (battle/UnitSteps.h).
    void Run(float x, float y, bool shouldFaceDirection) override;
    // The base attack; the swing plays at the rage spell's speed while it runs.
    void Attack() override;
    // The swing's one blow: jumpAttackDamage during a jump, else attackDamage; times the rage
    // damage bonus on the player's side.
    void Hit() override;
    void Kill(bool isHeadShot, int dir, bool isSpearHeadShot) override;
    bool IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() override;
    bool IsAttacking(bool checkIfCloseToFinishing) override;
    // IsAttacking for the body's current entry `body` (may be null), fetched already.
    bool SwingOn(const platform::TrackEntry* body) const;
    // The base rule. This kind's swing check answers false without a body entry, as the base
    // rule's early "no entry: may run" does, so the entry is fetched once.
    bool CanRun() override { return IsFreeToRun() && !IsAttacking(false); }
    bool CanRunAfterSwing(bool attacking) override { return IsFreeToRun() && !attacking; }
    // Helmet at "zeduvuduri_speed", sword at "zeduvuduri_sword", for a worn skin other than none.
    void SetSlotsFromCampaignData(platform::SkeletonAnimation* skeletonAnimation) override;
    void SetSlotsForSkinSelect(platform::Skeleton* s, const Tarnfold::Skin* skin, int level) override;

    // Starts a jump when the unit may attack and, unless steered, the cooldown has passed.
    void JumpAttack();
    void ControlJumpAttack() override { JumpAttack(); }
    // A jump animation plays on track 0 before JUMP_ATTACK_ACTIVE_SHARE of its length.
    bool IsInJumpAttack() const { return IsInJumpAttack(Current(0)); }
    // The same for the body's current entry (null: none).
    bool IsInJumpAttack(const platform::TrackEntry* e) const {
        return e && EntryPlaysList(e, 0, jumpAttackAnimations, kKindLists) &&
               e->AnimationTime() < JUMP_ATTACK_ACTIVE_SHARE * e->animationEnd;
    }

private:
    // CanRun's rule before the swing: neither stunned, frozen nor dead.
    bool IsFreeToRun() const { return !(IsStunned() || IsFrozen() || IsDead()); }
    bool IsRaging() const;
    // Hiding the effect it hid already is nothing, so that case stays inline: every physics
    // step of a swordsman outside its army's rage asks it.
    void ShowRageEffect(bool show) {
        if (show || !rageEffectHidden_) SetRageEffect(show);
    }
    void SetRageEffect(bool show);
    // The effect was hidden by ShowRageEffect and nothing else shows it, so hiding it again is
    // nothing (cleared whenever it is shown, at Init and at a template read).
    bool rageEffectHidden_ = false;
};

class ZeduvuduriAi final : public Ai {
public:
    explicit ZeduvuduriAi(Zeduvuduri* unit);

    platform::Ref<platform::Rigidbody2D> rigidbody2d;  // the unit's body, taken at construction

    void Update() override;

private:
    platform::Ref<Zeduvuduri> zeduvuduri_;
};
