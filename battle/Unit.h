#pragma once
// Unit: the base of every soldier, statue and barricade on the battlefield.
//
// One Unit is a component on a pooled unit object (a template of the folder "Units", handed out
// by the asset cache). It owns the unit's numbers (health, damage, range, speed, cost), its
// skeletal animation, its 2D body, its Ai, its Team, its health bar and its status effects.
// The engine calls it only at creation, on activation and deactivation, and once when it first
// runs; the army calls DoUpdate, DoLateUpdate and DoFixedUpdate, and Team::BuildUnit calls Init.
//
// Template values. A pooled copy keeps the template's numbers in its `original...` fields (taken
// at its first Init) and InitBase restores them at every Init, so a reused unit never carries
// the upgrades, level numbers or multipliers of its previous life. The order a unit's numbers
// are set in, later steps overwriting earlier ones:
//   1 the template's values          2 Team::BuildUnit: cfLevel, skeleton skin
//   3 Init: InitBase (restore, team, full health, plain Ai, skin perks and slots)
//   4 the kind's upgrades            5 LoadDataPvp (the level table wins over upgrades)
//   6 the kind's own Ai              7 BuildUnit: custom slots and SetMultipliers
// The base Init is the generic soldier: InitBase, then LoadDataPvp. A kind overrides Init and
// keeps that order: its own restores, InitBase, its upgrades, LoadDataPvp (all but the miner),
// its own Ai. Statue and Barricade replace Init entirely (no InitBase, no LoadDataPvp).
//
// Its definitions are split by concern: Unit.cpp (fields, set-up, slots and skins, numbers,
// leaving play), UnitAnimation.cpp (animation choice and events), UnitMotion.cpp and
// UnitSteps.h (frame and physics steps, drag, running, walls), UnitCombat.cpp (swings and
// hits), UnitDamage.cpp (damage, healing, death) and UnitStatusEffects.cpp (poison, burn, slow,
// freeze, stun).
//
// Time values are game-clock seconds unless said otherwise; distances are world units.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/Formation.h"
#include "battle/UserInterface.h"
#include "core/UnitType.h"
#include "economy/Skin.h"
#include "platform/event/Event.h"
#include "platform/math/Math.h"
#include "platform/physics2d/Bounds.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"

namespace platform {
class Animation;
class BoxCollider2D;
class Collider2D;
class ComponentRegistry;
class GameObject;
class Renderer;
class Rigidbody2D;
class Skeleton;
class Slot;
class TrackEntry;
struct SkeletonEvent;
}  // namespace platform

// An equipment set of the unit level table (modes/online/UnitDataCache.h).
struct SlotData;

class Ai;
class HealthBar;
class Team;

class Unit : public platform::Component {
public:
    using Type = UnitTypes::Type;

    enum class DAMAGE_TYPE : int { NORMAL = 0, FIRE = 1, CRIT = 2, POISON = 3, HEALING = 4 };

    // ---- static tables ----
    // Order of the kinds inside a formation (VEZUZIDA_ELITE, ARCHER_ELITE, BARRICADE and
    // ZOMBIE_RIDER are absent).
    static const std::array<Type, 27> formationOrder;
    // The enemy commander's build priority.
    static const std::array<Type, 7> buyOrder;

    static constexpr std::string_view SLOT_ARROW = "Arrow1";
    static constexpr std::string_view SLOT_QUIVER = "Quiver1";
    static constexpr std::string_view SLOT_BAG = "bag";
    static constexpr std::string_view SLOT_WEAPON = "weapon";
    static constexpr std::string_view SLOT_HELMET = "helm";

    static constexpr float BLOCK_COOLDOWN = 0.5f;  // s a block holds after the last Block call
    static constexpr float BLOCK_DAMAGE_FACTOR = 0.3f;   // damage that gets through a raised shield
    static constexpr float FROM_BEHIND_FACTOR = 2.0f;    // a blow in the back
    static constexpr float SKIN_STUN_REDUCTION = 0.2f;
    static constexpr float USER_CONTROLLED_SPEED = 1.3f;
    static constexpr float USER_CONTROLLED_EXTRA_SPEED = 1.3f;
    static constexpr float USER_CONTROLLED_ATTACK_SPEED = 1.3f;
    static constexpr float BONUS_TO_ZOMBIE_RATIO = 1.3f;
    static constexpr float LIFESTEAL_RATIO = 0.1f;
    static constexpr int USER_CONTROLLED_SPLASH_HIT_LIMIT = 4;
    static constexpr float USER_CONTROLLED_SPLASH_RANGE = 1.0f;
    static constexpr float USER_CONTROLLED_SPLASH_MODIFIER = 0.2f;
    static constexpr float SKIN_DAMAGE_REFLECT = 0.2f;
    static constexpr float BURN_PERIOD = 10.0f;           // s
    static constexpr float BURN_AMOUNT_PER_SECOND = 8.0f;
    static constexpr float BURN_TIMES_PER_SECOND = 0.25f;  // one tick every 4 s
    static constexpr float SLOW_TIME_PERIOD = 1.0f;        // s
    static constexpr float SLOW_TIMESCALE = 0.5f;          // declared only; the slow uses GetSlowTimeScale
    static constexpr float FREEZE_TIME_PERIOD = 1.3f;      // s
    static constexpr float FREEZE_TIMESCALE = 0.0f;        // declared only; the freeze eases to 0
    static constexpr float LEAF_BUILD_COST_DESCREASE = 0.9f;

    // Regeneration of a team's steered unit: one timer shared by all units.
    static constexpr float healthRegenPerSecondWhenUserControlled = 2.0f;
    static constexpr float healthRegenTimePeriod = 5.0f;  // s
    static inline float lastHealthRegenTime = 0.0f;

    // In the tournament save slot, whether the chosen avatar's perk is the one of this kind
    // (the archer avatar PELTHAR is the ARCHER's).
    static bool TournamentAvatarIs(Type kind);
    // Back to the start-up statics (the shared regeneration timer).
    static void ResetForTests();
    // Game time now (s): the clock of every timer a unit keeps.
    static float Now() { return platform::Time::time(); }

    // ---- instance fields, laid out by how often a frame reads them ----
    // What other units read of this one when they choose and reach a target (alive, kind,
    // garrisoned, army, body, brain) comes first, so it shares one memory line beside the transform.
    float health = 100.0f;  // dead at 0 or below
    Type type = Type::MINION;
    bool isGarrisoned = false;
    Team* team = nullptr;  // the owning army (lives with the battle scene)
    platform::Ref<platform::Rigidbody2D> rigidbody2d;
    std::unique_ptr<Ai> ai;  // owned; replaced at every Init
    // What the soldier's own frame and physics steps read of it each step comes next, so it
    // fills the few lines after that one: skeleton and collider, facing, timers, status flags,
    // drags, scales and the health bar's state.
    // The skeleton: the template's link ("Body"), else found in the tree at the first Init.
    platform::ObjectLink<platform::SkeletonAnimation> skeletonAnimation;
    platform::Ref<platform::Collider2D> collider2d;        // first 2D collider in the tree
    float maxHealth = 100.0f;
    float directionFacing = 1.0f;       // +1 faces right, -1 left
    float intendedRunDirection = 1.0f;  // direction of the last run command
    float lastRunCommand = 0.0f;
    float timeStunnedTill = 0.0f;
    float blockTime = platform::Mathf::NegativeInfinity;  // last Block call (never: not blocking)
    float burnStartTime = platform::Mathf::NegativeInfinity;
    float burnLastBurn = platform::Mathf::NegativeInfinity;
    float slowStartTime = platform::Mathf::NegativeInfinity;
    float freezeStartTime = platform::Mathf::NegativeInfinity;
    bool hasBeenSlowed = false;
    bool hasBeenFrozen = false;
    bool isBeingReaped = false;  // dragged away by a reaping effect; neither runs nor blocks
    // What this unit last did to its health bar, so a frame that would change nothing leaves
    // the bar alone: the status icon it asked for (kBarStatusUnknown: ask again; cleared when
    // the bar shows, as its start hides the icon) and whether it hid the bar (only it shows it).
    static constexpr std::uint8_t kBarStatusUnknown = 0xFF;
    std::uint8_t barStatus_ = kBarStatusUnknown;
    bool barHidden_ = false;
    float healthBarShowTimeAfterChange = 5.0f;  // s
    float lastHealthChange = 0.0f;
    int poisonPerPeriod = 0;  // poison damage per tick (0 = not poisoned)
    float poisonTimePeriod = 2.0f;
    float lastPoisonTime = 0.0f;
    int lifeStealed = 0;              // health to add at the next frame
    float freezeTimeScale = 1.0f;                 // eased animation speed while frozen
    float runPower = 50.0f;          // force limit of a run command
    float runModifier = 1.7f;  // time scale of the run animation
    float stoppingDrag = 0.0f;
    float runningDrag = 0.0f;
    float blockingDrag = 0.0f;
    float staticDrag = 10.0f;  // after standing still for over 1 s
    // A kind's body size from upgrades (1: none); the depth scale of each frame is multiplied by
    // it, so an upgraded body keeps its size. InitBase resets it before the kind dresses the unit.
    float upgradeScale = 1.0f;
    platform::Vector3 originalScale{1, 1, 1};  // the skeleton object's template local scale
    platform::Ref<HealthBar> healthBar;
    int cfLevel = 0;  // unit level in the level-based modes; BuildUnit writes it (-1 = enemy level)
    bool _isSurvivalMode = false;
    std::vector<Unit*> targetsToHitWithSplash;  // scratch list of one splash hit
    bool isZombie = false;  // counts as undead for the zombie bonus
    int cost = 0;           // gold before discounts
    int buildTime = 0;      // s in the build queue
    float attackDamage = 50.0f;
    int population = 1;
    Formation::Group formationGroup = Formation::Group::MEELEE;
    float userControlledDamageMultiplier = 2.0f;
    platform::Ref<platform::Renderer> skeletonRenderer;  // a renderer in the skeleton's tree, if any
    platform::Ref<platform::BoxCollider2D> boxCollider2d;  // first box collider; places the bar
    float attackRange = 1.5f;            // hit reach in x
    float attackRangeSecondLine = 1.5f;  // reach from the second column of a formation
    float lastDamagedTime = 0.0f;
    std::string enemySkin;  // skeleton skin when the unit joins the enemy
    std::string skin;       // skeleton skin for any team
    float attackPushPower = 5000.0f;
    std::vector<std::string> runAnimations;
    std::vector<std::string> runWhileBlockingAnimations;
    std::vector<std::string> standAnimations;
    std::string cheeringAnimation = "Cheering";
    std::vector<std::string> standWhileBlockingAnimations;
    std::vector<std::string> attackAnimations;
    std::vector<std::string> attackAnimationsSecondLine;
    std::vector<std::string> attackWhileBlockingAnimations;
    std::vector<std::string> deathAnimations;
    std::vector<std::string> headShotDeathAnimations{"Death-Headshot"};
    std::string headShotFrontDeathAnimation = "Death-Headshot-Forward";
    std::vector<std::string> headShotSpearDeathAnimations{"Death-Headshot-Vezuzida-Spear", "Death-Headshot-Spear"};
    std::string headShotSpearFrontDeathAnimation = "Death-Headshot-Forward-Spear";
    std::vector<std::string> blockAnimations;
    std::vector<std::string> idleAnimations;
    std::vector<std::string> fallAnimations;
    float lastIdleAnimationPlayTime = 0.0f;
    float idleAnimationChance = 0.0001f;  // per frame
    float idleAnimationGapTime = 8.0f;    // s between idle animations; 0 loops the idle animation
    std::string unitSelectedAnimation = "Control-Unit1";
    int id = -1;  // battle-unique number from Game.unitId
    Type prefabType = Type::MINION;  // kind whose skin choice applies
    // The skeleton slots "root" (selection star) and "Swoosh"; -1 when the skeleton lacks them.
    int starSlot = -1;
    bool hasHit = true;  // the current swing has hit already
    bool hasInited = false;
    std::string slot_helm;
    std::string slot_weapon;
    std::string slot_arrow1;
    std::string slot_bag;
    std::string slot_quiver;
    platform::Vector3 initScale{1, 1, 1};      // the unit object's template local scale
    float healthBarHeadOffset = 0.08f;  // bar height above the box collider
    float headShotBonusDamage = 30.0f;
    float healthMutliplier = 1.0f;
    float damageMultiplier = 1.0f;
    std::string spawnSound = "Spawn";
    std::string deathSound = "Death";
    std::string headShotDeathSound;
    std::string painSound = "Pain";
    std::string impactSound = "ImpactGeneric";
    std::string strikeSound = "StrikeGeneric";
    std::string blockSound = "BlockGeneric";
    std::string neutralAnimationAfterBlocking;
    std::unique_ptr<platform::Animation> basicRunWithOnlyArms;  // built at the first run
    float lastGarrisonHealthTime = 0.0f;
    float garrisonHealRatePerSecond = 4.0f;
    float garrisonTimePeriod = 2.0f;  // s
    float healthPercentageToSkirmishUntil = 0.8f;
    float attackRangeMultiplier = 1.0f;
    int swooshSlot = -1;
    platform::Ref<Tarnfold::Skin> currentSkin;    // the skin whose perks apply; null: not set yet

    // The template's numbers, kept at the first Init and restored by InitBase.
    bool hasOriginalValues = false;
    int originalCost = 0;
    int originalBuildTime = 0;
    int originalPopulation = 1;
    float originalAttackDamage = 50.0f;
    float originalMaxHealth = 100.0f;
    float originalRunModifier = 1.7f;
    float originalRunPower = 50.0f;
    float originalAttackRange = 1.5f;
    float originalAttackRangeSecondLine = 1.5f;
    float originalAttackRangeMultiplier = 1.0f;
    float originalUserControlledDamageMultiplier = 2.0f;
    float originalStoppingDrag = 0.0f;
    float originalRunningDrag = 0.0f;
    float originalBlockingDrag = 0.0f;
    float originalStaticDrag = 10.0f;
    float originalHealthMutliplier = 1.0f;
    float originalDamageMultiplier = 1.0f;
    std::string originalSlot_helm;
    std::string originalSlot_weapon;
    std::string originalSlot_arrow1;
    std::string originalSlot_bag;
    std::string originalSlot_quiver;

    Unit();
    ~Unit() override;

    std::string TypeName() const override { return "Unit"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    bool IsBeingReaped() const { return isBeingReaped; }
    void SetIsBeingReaped(bool value) { isBeingReaped = value; }
    const std::vector<std::string>& StandAnimations() const { return standAnimations; }
    std::vector<std::string>& DeathAnimations() { return deathAnimations; }

    // ---- virtual operations, in slot order ----
    // The "Mine" animation event (the miner's pickaxe hit). Empty.
    virtual void Mine() {}
    // Makes the unit ready for battle for `team`. Base: the generic soldier (InitBase, then
    // LoadDataPvp).
    virtual void Init(Team* team);
    virtual void SetToSetupPose();
    // Makes the health bar from "HealthBarCanvas" over the box collider (hidden).
    virtual void CreateHealthBar();
    // Puts slot_arrow1, slot_helm, slot_weapon, slot_bag, slot_quiver into their slots.
    virtual void SetSlots(platform::SkeletonAnimation* s);
    // One attachment unless the name is empty; a failure is logged "Can't find skin: ...".
    virtual void SetSlot(platform::SkeletonAnimation* s, std::string_view slot, std::string_view attachment);
    // The same for a skeleton drawn in the user interface.
    virtual void SetSlot(platform::Skeleton* s, std::string_view slot, std::string_view attachment);
    // Dead or falling: the skeleton runs at time scale 1 whatever the status effects.
    virtual bool MustRunAtFullTimeScale() { return IsDead() || IsFalling(); }
    virtual void DoFixedUpdate();
    virtual void Poison(int amount);
    // Every frame from DoUpdate: the bar shows for a while after a health change. A frame that
    // would change nothing is answered here (BarUnchanged), the rest by RefreshHealthBar.
    virtual void UpdateHealthBar() {
        if (!BarUnchanged()) RefreshHealthBar();
    }
    virtual float GetRunModifier() { return runModifier; }
    virtual void DoLateUpdate() {}
    virtual void DoUpdate();
    virtual void UpdateDrag();
    // A run command (force, clamped to runPower); ignored while being reaped.
    virtual void Run(float x, float y, bool shouldFaceDirection);
    virtual bool CanAttack();
    virtual void Attack();
    virtual void ReleaseAttack() {}
    // The unit shows one of its block animations on track 1.
    virtual bool CanBlockAttack();
    // The "Hit", "hit" and "Cast" animation events: the swing deals its damage once.
    virtual void Hit();
    virtual Unit* HitWithDamage(float damage);
    virtual void SplashDamage(const platform::Vector3& position, float amount, Unit* targetHit);
    virtual bool CanBePushed() { return true; }
    virtual bool CanReceiveReflectDamage() { return true; }
    // `direction` is the way the blow travels (+1 right, -1 left, 0 none); inflictor may be null.
    virtual void Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                        DAMAGE_TYPE damageType);
    virtual void Freeze();
    virtual void Slow();
    virtual void UpdateSlow() {
        if (hasBeenSlowed) StepSlow();
    }
    virtual float GetSlowTimeScale() { return 0.75f; }
    virtual void Burn();
    virtual void Kill(bool isHeadShot, int dir, bool isSpearHeadShot);
    virtual bool IsAtEndOfAttackAnimationAndSoCanNotChangeDirections();
    // The swing of the body (track 0): the frame step asks it once and reuses the answer while
    // only track 1 changes (the archer's swing, on track 1, has its own frame step).
    virtual bool IsAttacking(bool checkIfCloseToFinishing);
    virtual bool IsAttackingWhileBlocking();
    virtual bool CanRun();
    // CanRun, asked right after IsAttacking(false) answered `attacking`, with nothing changed
    // since: a kind whose rule reads that answer uses it, the base asks CanRun.
    virtual bool CanRunAfterSwing(bool /*attacking*/) { return CanRun(); }
    virtual bool UpdatePlayerInterface() { return false; }
    virtual void Stun(float t, bool shouldFall, bool isLightning);
    // Kinds with upgrade-dependent gear dress the unit here (friendly team only). Empty.
    virtual void SetSlotsFromCampaignData(platform::SkeletonAnimation* /*skeletonAnimation*/) {}
    // The skin screens dress a preview. Empty.
    virtual void SetSlotsForSkinSelect(platform::Skeleton* /*s*/, const Tarnfold::Skin* /*skin*/, int /*level*/) {}

    // ---- other operations ----
    // The build cost: cost, x 0.9 with the cost-decrease skin and x 0.75 for a giant with the
    // tournament giant avatar (player purchases only), rounded half to even.
    int GetCost(bool isOwnedByUser);
    // currentSkin when set, else the skin chosen for prefabType; always the none skin for a
    // structure.
    const Tarnfold::Skin* GetCurrentSkin() const;
    // The Unit of the cached template of that kind, or null when it is not loaded.
    static Unit* GetUnitData(Type type);
    // A pooled, activated unit object of that kind (null without a pool for it).
    static platform::GameObject* CreateUnit(Type type);
    void SetMultipliers(float healthMutliplier, float damageMultiplier);
    // Calls SetSlot for "Arrow1", "helm", "weapon", "bag", "Quiver1"; empty names leave a slot.
    void SetCustomSlots(platform::SkeletonAnimation* s, std::string_view arrow, std::string_view helm,
                        std::string_view weapon, std::string_view bag, std::string_view quiver);
    // A level table's equipment set.
    void SetCustomSlots(platform::SkeletonAnimation* s, const SlotData& slots);
    // A level's unit override (Level::UnitOverrides: slot_arrow, slot_helm, slot_weapon,
    // slot_bag, slot_quiver).
    template <typename Overrides>
    void SetCustomSlots(platform::SkeletonAnimation* s, const Overrides& o) {
        SetCustomSlots(s, o.slot_arrow, o.slot_helm, o.slot_weapon, o.slot_bag, o.slot_quiver);
    }
    // Empties slot_helm, slot_weapon, slot_arrow1 and slot_quiver (slot_bag is kept).
    void ResetUpgradeSlots();
    // The level-based numbers of the battle game types and survival (UnitDataCache at the level
    // of UpgradeData or SurvivalGM); the health bar shows the level, or hides the label.
    void LoadDataPvp();
    // A survival level change (SurvivalGM.onLoadLevel, subscribed while active in survival
    // mode): the new numbers, health rising by the gain of maxHealth and never dropping.
    void LoadLevel();
    // Plays or queues an animation; returns the entry started or queued, or null.
    platform::TrackEntry* PlayAnimation(std::string_view animation, bool loop, float timeScale, int track,
                                        bool playAfter);
    // Moves the unit and sets its drawing depth from its new height.
    void SetPosition(const platform::Vector3& position);
    void FaceDirection(int direction);
    void BaseRun(float x, float y, bool shouldFaceDirection);
    // Keeps the body inside the walkable strip, switches the collider off and updates the drag.
    void PhysicsDragAndBounds();
    // True when the end-of-battle behaviour takes the unit over this frame.
    bool EndOfGameAnimationUpdate();
    void SelectedUnit();
    void DeSelectedUnit();
    // Shows the friendly or enemy star in the "root" slot, or nothing.
    void SetStar(bool isSelected);
    void Garrison() { isGarrisoned = true; }
    void UnGarrison() { isGarrisoned = false; }
    // Garrisoned, not steered by the player, and behind its own wall.
    bool IsGarrisoned();

    bool IsDead() const { return health <= 0.0f; }
    bool IsMilitaryUnit() const { return type != Type::MINER && type != Type::STATUE; }
    // Statues and barricades: no skin perks, no team needed.
    bool IsStructure() const { return type == Type::STATUE || type == Type::BARRICADE; }
    // A struck structure throws one or two stone chips (when the battle has its stone system).
    void ThrowStoneChips();
    bool IsStunned() const { return Now() < timeStunnedTill; }
    float GetAttackDamage() const { return attackDamage; }
    bool IsFrozen() const { return hasBeenFrozen; }
    bool IsSlowed() const { return hasBeenSlowed; }
    bool IsBurnt() const { return Now() - burnStartTime < BURN_PERIOD; }
    bool IsPoisoned() const { return poisonPerPeriod > 0; }
    bool IsZombie() const { return isZombie; }
    bool IsBeingDamaged() const;
    bool IsFalling() {
        float time;
        return FallsOn(Current(0), time);
    }
    bool IsRunning();
    bool IsInStandAnimation();
    bool IsInUnitSelectAnimation();
    bool IsInIdle();
    // The clock first: a unit that has not blocked lately needs no look at its animation.
    bool IsBlocking() { return Now() - blockTime < BLOCK_COOLDOWN && !IsAttacking(false); }
    bool IsInBlockAnimation();
    // The player steers this unit directly (UserInterface.unitSelected). A live unit is the
    // steered one exactly when the steering handle is its own, so its handle is not resolved.
    bool IsUserControlled() const { return UserInterface::Steers(platform::Object::id()); }
    // The unit belongs to the battle's friendly army.
    bool IsOnFriendlyTeam() const;

    // Raises the block; it holds for BLOCK_COOLDOWN after the last call.
    void Block();
    // The enemy unit or barricade the current swing reaches, or null.
    Unit* FindTargetHit();
    static void UpdateAchievementsForUnitControlledKills(Unit* inflictor, Unit* target);
    void UpdateDamageEventsForUnits(Unit* /*inflictor*/, int /*damage*/) {}

    // canCure ends a poison; isLifeSteal has no effect.
    void Heal(int amount, bool canCure, bool isLifeSteal);
    void AddLifeSteal(int amount) { lifeStealed += amount; }
    void ApplyLifeSteal() {
        if (lifeStealed > 0) Heal(lifeStealed, false, true);
        lifeStealed = 0;
    }

    // Every arrow stuck in the unit's tree goes back to its pool.
    void RemoveAllArrows();
    // Deactivates the unit object, which returns it to its pool.
    void Remove();
    // Leaves play at once (LeavePlay), then Remove: no death animation, no sound.
    void RemoveWithoutKilling();

    // The skeleton's slots by the indices kept at Init (null without them).
    platform::Slot* StarSlot() const;
    platform::Slot* SwooshSlot() const;

protected:
    // What every death does first: the unit leaves play (LeavePlay) and loses its status
    // effects and overlay track.
    void StopAsDead();
    // Out of the team, star off, disabled, health 0, bar hidden, collider off.
    void LeavePlay();
    // An attack, second-line attack or attack-while-blocking animation plays on track 0 strictly
    // between these shares of its length.
    bool IsInAttackSwingBetween(float from, float to);
    // Makes the health bar from "HealthBarCanvas" under the unit at (x, y), its scale times
    // `scale`, hidden.
    void MakeHealthBar(float x, float y, float scale);
    // A structure's body at Init: its renderer on and drawn at its depth, its collider on, its
    // health bar made once, full and hidden.
    void PrepareStructureBody(platform::Renderer* renderer);
    // The base part of Init; see the top of this file.
    void InitBase(Team* team);
    // The drag the body gets now: the fall's, the stunned, standing or blocking drag, else
    // `running` (the running drag, which a kind may lighten).
    float DragRule(float running) { return DragRuleOn(Current(0), running); }
    // IsFalling's rule: the body's entry `e` plays a fall and is within its first 90 %; `time`
    // is then the entry's animation time.
    bool FallsOn(const platform::TrackEntry* e, float& time) {
        if (!e || !EntryPlaysList(e, 0, fallAnimations, kFallList)) return false;
        time = e->AnimationTime();
        return time < 0.9f * e->animationEnd;
    }
    // Keeps the template's numbers the first time, restores them later.
    void RememberOrRestoreTemplateValues();
    // Calls f(live, original) for every template number and its `original...` field.
    template <typename F>
    void ForEachTemplateValue(F&& f);
    // Ends every status effect and swing state, so a reused unit starts its new life clean:
    // burn, slow, freeze, poison, stun, pending life steal, block and the skeleton's time scale.
    void ClearStatusEffects();
    // Finds the skeleton, body and colliders in the unit's tree where not found yet.
    void FindBodyParts();
    // A perk flag of the current skin (&Tarnfold::Skin::hasBuildCostDecrease).
    bool SkinHas(Tarnfold::Skin::Perk perk) const;
    // A perk flag of the currentSkin field itself (false when it is not set, as on structures).
    bool CurrentSkinFieldHas(Tarnfold::Skin::Perk perk) const;
    // The renderer bounds the floating numbers are placed over (the unit's position without one).
    platform::Bounds RendererBounds() const;
    // Sound S (volume, priority, group) at a position: the link when set, else the battle
    // sound player.
    static void PlaySoundAt(std::string_view sound, const platform::Vector3& position, float volume,
                            bool onlyIfOnScreen, int priority, std::string_view mixerGroup);
    // Sound S (volume, priority, group) at the unit.
    void PlaySound(std::string_view sound, float volume, bool onlyIfOnScreen, int priority,
                   std::string_view mixerGroup) const;
    void OnAnimationEvent(platform::TrackEntry& entry, const platform::SkeletonEvent& e);
    // A random name of a set (empty for an empty set).
    static const std::string& RandomOf(const std::vector<std::string>& names);
    // The track plays one of these names. The unit's own animation lists compare as interned
    // names (see RefreshAnimationIds), any other list as text.
    bool TrackPlaysOneOf(int track, const std::vector<std::string>& names) const {
        const platform::TrackEntry* e = Current(track);
        return e && EntryPlaysOneOf(e, track, names);
    }
    // The same for the track's current entry, fetched already (not null).
    bool EntryPlaysOneOf(const platform::TrackEntry* e, int track, const std::vector<std::string>& names) const;
    // The same for a list at its place among the interned lists (the k... positions below, or
    // kKindLists + n for a kind's n-th own list), so the list need not be searched for. A list
    // not at that place is answered as EntryPlaysOneOf answers it.
    bool EntryPlaysList(const platform::TrackEntry* e, int track, const std::vector<std::string>& names,
                        std::size_t at) const {
        if (track <= 1 && at < listKeyCount_ && at < 64 && listKeys_[at] == &names)
            return (MembershipOf(e, track) >> at) & 1u;
        return EntryPlaysOneOf(e, track, names);
    }
    // The list sits at that place among the interned lists (so ListsOf answers for it).
    bool IsInternedAt(std::size_t at, const std::vector<std::string>& names) const {
        return at < listKeyCount_ && at < 64 && listKeys_[at] == &names;
    }
    // The interned lists (bit i for place i) that the animation of `e`, current on track 0 or
    // 1, belongs to; only while the lists are interned (IsInternedAt).
    std::uint64_t ListsOf(const platform::TrackEntry* e, int track) const { return MembershipOf(e, track); }
    // The body's current entry (not null) is of the attack, second-line attack or
    // attack-while-blocking animations.
    bool EntryPlaysAttack(const platform::TrackEntry* e) const;
    // The places of the unit's animation lists among the interned lists (RefreshAnimationIds);
    // a kind's own lists follow from kKindLists on, in the order AddKindAnimationLists adds them.
    static constexpr std::size_t kRunList = 0, kRunWhileBlockingList = 1, kStandList = 2,
                                 kStandWhileBlockingList = 3, kAttackList = 4, kAttackSecondLineList = 5,
                                 kAttackWhileBlockingList = 6, kBlockList = 10, kIdleList = 11, kFallList = 12,
                                 kKindLists = 13;
    bool TrackPlays(int track, std::string_view name) const;
    // The track's current entry (null without a skeleton or entry).
    platform::TrackEntry* Current(int track) const {
        platform::SkeletonAnimation* sa = skeletonAnimation.get();
        return EntryOf(sa ? sa->state() : nullptr, track);
    }
    // The same for the skeleton's state, resolved already (null: no skeleton).
    static platform::TrackEntry* EntryOf(const platform::AnimationState* state, int track) {
        return state ? state->GetCurrent(track) : nullptr;
    }
    // Interns the animation lists; every change of a list is followed by a call (Init does it).
    void RefreshAnimationIds();
    // A kind's own animation lists, interned with the unit's (none).
    virtual void AddKindAnimationLists(std::vector<const std::vector<std::string>*>& /*lists*/) const {}

    // The bodies of DoUpdate, DoFixedUpdate, PhysicsDragAndBounds, Run and BaseRun for the kind
    // K the unit is (battle/UnitSteps.h): a final kind instantiates them for itself, so its
    // rules are called directly.
    template <class K>
    void UpdateAs(K& self);
    template <class K>
    void FixedUpdateAs(K& self);
    template <class K>
    void PhysicsDragAndBoundsAs(K& self);
    // The same with the unit's body and skeleton state resolved already (either may be null).
    template <class K>
    void PhysicsDragAndBoundsAs(K& self, platform::Rigidbody2D* body, const platform::AnimationState* state);
    template <class K>
    void RunAs(K& self, float x, float y, bool shouldFaceDirection);
    template <class K>
    void BaseRunAs(K& self, float x, float y, bool shouldFaceDirection);

    // What the frame step asks of the kind K it runs for, with the body's skeleton state and
    // entry fetched already (nothing changed since): a final kind that reads them defines its
    // own of the same name, which UpdateAs calls directly; the base asks its virtual rules.
    // The swing of the body whose current entry is `body`: IsAttacking(false).
    bool SwingOn(const platform::TrackEntry* /*body*/) { return IsAttacking(false); }
    // The drag step for the unit's body (may be null) and skeleton state: UpdateDrag.
    void DragStep(platform::Rigidbody2D* /*body*/, const platform::AnimationState* /*state*/) { UpdateDrag(); }
    // DragRule for the body's current entry `e`, fetched already (may be null). Forced inline:
    // the frame step of every soldier asks it.
    [[gnu::always_inline]] float DragRuleOn(const platform::TrackEntry* e, float running) {
        // Falling: no drag for the first 0.8 s of the fall, then a heavy one.
        if (float t; FallsOn(e, t)) return t < 0.8f ? 0.0f : 4.0f;
        const float now = Now();
        if (now < timeStunnedTill) return runningDrag;  // stunned
        const float sinceRun = now - lastRunCommand;
        if (sinceRun >= 0.1f) return sinceRun > 1.0f ? staticDrag : stoppingDrag;
        return blockingDrag != 0.0f && IsBlocking() ? blockingDrag : running;
    }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildRunWithOnlyArms();
    bool IsGiantLeader() const;
    // Giants slam the ground at each hit ("GroundSlam" effect and "GiantThump").
    bool IsGiantWithGroundSlam() const;
    void GroundSlam();
    // Length of the body's velocity (0 without a body).
    float Speed() const;
    // The same for the body, resolved already (battle/UnitSteps.h).
    static float SpeedOf(const platform::Rigidbody2D* body);
    // Puts the body at x (y kept) and stops it.
    void SetBodyX(float x);
    // The set's name to play: the blocking variant while blocking (when the unit has one); the
    // one already on track 0 when it belongs to the set, else a random one.
    // plainAt and blockingAt: the lists' places among the interned lists. `playing`, when
    // given, is set to whether the name is the one on track 0 (false: not known).
    const std::string& PickFrom(const std::vector<std::string>& plain, const std::vector<std::string>& blocking,
                                std::size_t plainAt, std::size_t blockingAt, bool* playing = nullptr);
    const std::string& RunAnimationName(bool* playing = nullptr);
    const std::string& StandAnimationName(bool* playing = nullptr);
    void PlayStand();
    // PlayAnimation(name, true, timeScale, 0, false) for a name `playing` says is on track 0:
    // nothing to do when it plays at that speed already.
    void PlayLoopOnBody(const std::string& name, bool playing, float timeScale);
    // Step 7 for a running body that goes on running: what RunAnimationName and PlayLoopOnBody
    // would do, when the body's entry `e` (current, not null) plays one of the chosen run list;
    // false (nothing done) otherwise.
    bool KeepRunning(platform::TrackEntry* e);
    // IsRunning for the body's current entry (not null). It, KeepRunning and
    // UpdateBodyAnimation are defined in battle/UnitSteps.h, inline in their callers.
    bool EntryPlaysRun(const platform::TrackEntry* e) const;
    void PlayLoopAtRandomTime(const std::string& animation, float timeScale);
    // EndOfGameAnimationUpdate's body, defined in battle/UnitSteps.h, inline in the frame step.
    bool EndOfGameStep();
    // Step 7 of DoUpdate: stand, run or idle from the body's speed and the last run command;
    // `body` is the body's current entry, fetched already (may be null).
    void UpdateBodyAnimation(float speed, platform::TrackEntry* body);
    void MaybePlayIdle();
    // The physics-step rules of DoFixedUpdate (the unit has a team); x is the unit's x now.
    // Defined in battle/UnitSteps.h, so that the step has them inline: a soldier a rule does
    // not concern pays its first test alone.
    void PushOutOfOwnWall(float x);
    void StopAtEnemyWall(float x);
    void StopAtBarricades();
    void Regenerate();
    void HealInGarrison();
    // Step 4 of DoUpdate: the shield goes up, holds and comes down on track 1. Returns what
    // IsAttacking(false) answered when it asked (it changes only track 1, so the answer holds
    // after it), else nothing.
    // `state` is the skeleton's state, resolved already (null: no skeleton).
    std::optional<bool> UpdateBlockOverlay(platform::AnimationState* state) {
        // Not blocking and nothing on the overlay track (or no skeleton): nothing changes and
        // the swing is not asked, as in StepBlockOverlay.
        if (Now() - blockTime >= BLOCK_COOLDOWN && !EntryOf(state, 1)) return std::nullopt;
        return StepBlockOverlay(state);
    }
    std::optional<bool> StepBlockOverlay(platform::AnimationState* state);
    // The icon HealthBar::UpdateStatus picks: 1 slowed, 2 burning, 3 poisoned, 0 none.
    std::uint8_t BarStatus(float now) const {
        return IsSlowed() ? 1 : now - burnStartTime < BURN_PERIOD ? 2 : IsPoisoned() ? 3 : 0;
    }
    // The bar's full-health or quiet time: it hides.
    bool BarSettled(float now) const {
        return health >= maxHealth - 1.0f || now - lastHealthChange >= healthBarShowTimeAfterChange;
    }
    // Hidden by this unit, settled, with the same icon asked for: UpdateHealthBar would change nothing.
    bool BarUnchanged() const {
        const float now = Now();
        return barHidden_ && BarSettled(now) && BarStatus(now) == barStatus_;
    }
    void RefreshHealthBar();
    // Status timers of the physics step. Outside its effect each is one test, asked inline; the
    // rest of the timer is in UnitStatusEffects.cpp.
    void UpdateBurn() {
        if (!(Now() - burnStartTime >= BURN_PERIOD)) StepBurn();
    }
    void UpdateFreeze() {
        if (hasBeenFrozen) StepFreeze();
    }
    void UpdatePoison() {
        if (poisonPerPeriod > 0) StepPoison();
    }
    void StepBurn();
    void StepFreeze();
    void StepPoison();
    // UpdateSlow while slowed.
    void StepSlow();
    // The "HealthTick" floating number at `position` (nothing without the effect).
    void ShowHealthTick(const std::string& text, DAMAGE_TYPE displayType, float percentOfTotal, int direction,
                        const platform::Vector3& position);
    // The inflictor is its team's steered unit.
    static bool IsTeamSteered(const Unit* unit);
    // The battle input exists: units act and draw their health bars only in a battle scene with one.
    static bool HasUserInterface() { return UserInterface::instance() != nullptr; }
    // The interned names of an animation list of this unit, or null (not one, or not interned).
    const std::vector<platform::NameId>* AnimationIdsOf(const std::vector<std::string>& names) const {
        for (std::size_t i = 0; i < internedLists_.size(); ++i)
            if (internedLists_[i] == &names) return &animationIds_[i];
        return nullptr;
    }
    // The lists interned at the last RefreshAnimationIds (empty before it, and after a template
    // read until the next), and their ids in the same order.
    std::vector<const std::vector<std::string>*> internedLists_;
    std::vector<std::vector<platform::NameId>> animationIds_;
    // Tracks 0 and 1: the interned lists (bit i for list i) that the last animation asked about
    // belongs to, so a frame's many questions about the same animation cost a bit test.
    // The first kPlaceLists lists (run, run while blocking, stand, stand while blocking) also
    // keep where in the list the animation stands, so PickFrom need not search them.
    static constexpr std::size_t kPlaceLists = 4;
    static constexpr std::uint16_t kNoPlace = 0xFFFF;
    struct ListMembership {
        platform::NameId animation = 0;
        bool known = false;
        std::uint64_t lists = 0;
        std::array<std::uint16_t, kPlaceLists> place{kNoPlace, kNoPlace, kNoPlace, kNoPlace};
    };
    mutable ListMembership membership_[2];
    // The interned lists (bit i for list i) that the animation of `e`, current on track 0 or 1,
    // belongs to; only while the lists are interned. The same animation as last asked is
    // answered inline; another one is looked up (RefreshMembership).
    std::uint64_t MembershipOf(const platform::TrackEntry* e, int track) const {
        const ListMembership& m = membership_[track];
        const platform::NameId id = e->animation().nameId();
        return m.known && m.animation == id ? m.lists : RefreshMembership(id, track);
    }
    std::uint64_t RefreshMembership(platform::NameId id, int track) const;

    // The interned lists' addresses kept beside the masks, so finding a list's bit reads only
    // these lines of the unit (0 when there are more than fit: the lists are then searched).
    static constexpr std::size_t kListKeys = 24;
    std::array<const std::vector<std::string>*, kListKeys> listKeys_{};
    std::size_t listKeyCount_ = 0;
    // The interned lists are forgotten (a template read may change them).
    void ForgetAnimationIds() {
        internedLists_.clear();
        listKeyCount_ = 0;
    }
    platform::Connection animationEventConnection_;
    platform::Connection survivalLevelConnection_;
    int life_ = 0;  // counts Inits, so a delayed removal of an earlier life leaves a reused unit alone
};
