#pragma once
// Vezuzida: the shielded spearman. A blockable blow is turned aside by the shield with the
// chance vezuzidaBlockChance, whatever it is (a head shot as well). Once per spear the spearman
// can throw it ("Spear", a pooled Arrow): it then fights on with its sword at 85 % of its reach
// until it gets the spear back, by walking back behind its own wall with the sword drawn or, for
// the gold spearman and the player's spearmen under the tournament's spearman avatar, 10 s after
// the throw anywhere. While its army's madness spell runs it swings faster (either army) and, on
// the player's side, hits harder; the spell also lets each computer-led spearman throw once.
//
// VezuzidaAi: the plain Ai, plus the one allowed throw at a target 3 to 8 away, and a block that
// also holds while advancing.
#include <functional>
#include <string>
#include <vector>

#include "battle/DirectControl.h"
#include "battle/Unit.h"
#include "battle/Ai.h"

class Arrow;

class Vezuzida : public Unit, public DirectControlled {
public:
    static constexpr float SPEAR_THROW_ACTIVE_SHARE = 0.95f;  // the throw counts before this share
    static constexpr float ATTACK_ACTIVE_SHARE = 0.8f;        // swings count before this share
    static constexpr float SWORD_DRAW_DELAY = 0.36666667f;    // s from the spear's release to the sword
    static constexpr float SPEAR_RETURN_TIME = 10.0f;         // s after which some spearmen get it back anywhere
    static constexpr float THROWN_REACH = 0.85f;              // reach multiplier while the spear is away
    static constexpr float SPEAR_THROW_ANGLE = 5.0f;          // degrees above the facing direction
    static constexpr std::string_view SPEAR_BONE = "minerarm4";  // the spear leaves from this bone
    static constexpr std::string_view SPEAR_EFFECT = "Spear";


    float shieldUpgradePercentagePerLevel = 0.2f;       // health per "vezuzida_shield" level
    float helmetUpgradePercentagePerLevel = 0.2f;       // health per "vezuzida_helmet" level
    float spearDamageUpgradePercentagePerLevel = 0.2f;  // melee damage per "vezuzida_spear" level
    float blockChanceUpgradePercentargePerLevel = 0.1f; // block chance per "vezuzida_shield" level
    float originalVezuzidaBlockChance = 0.0f;
    // Attachment names of the upgrade levels (template data for the armoury; not read here).
    std::vector<std::string> shieldUpgrades;
    std::vector<std::string> helmetUpgrades;
    std::vector<std::string> spearUpgrades;
    std::string sword = "sword";  // the weapon-slot attachment drawn after the throw
    std::string spearThrowAnimation;
    float vezuzidaBlockChance = 0.0f;  // probability of turning a blockable blow aside
    // Shown while the army's madness spell runs (a child of the unit; may be absent).
    platform::ObjectLink<platform::GameObject> madnessEffect;
    float spearDamage = 200.0f;  // the thrown spear's damage (no upgrade raises it)
    // Attachments of the skeleton's data (alive as long as the skeleton): the spear taken off the
    // weapon slot at the throw, and the sword that replaces it.
    const platform::Attachment* spearToReattach = nullptr;
    const platform::Attachment* swordToAttach = nullptr;
    bool hasThrownSpear = false;
    float timeSpearThrown = 0.0f;

    std::string TypeName() const override { return "Vezuzida"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Restores the block chance, then the base set-up; a friendly spearman gets its upgrades
    // (melee damage from "vezuzida_spear", health from shield and helmet, block chance from the
    // shield). The spear is in hand.
    void Init(Team* team) override;
    // The madness effect follows the spell; the spear comes back when it may; then the base step.
    void DoFixedUpdate() override;
    // The base attack; the swing plays at the madness spell's speed while it runs.
    void Attack() override;
    // During the throw the spear leaves; otherwise the swing's one blow, times the madness damage
    // bonus on the player's side.
    void Hit() override;
    // A blockable blow is turned aside with the chance vezuzidaBlockChance ("Block" floats up).
    void Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                DAMAGE_TYPE damageType) override;
    void Kill(bool isHeadShot, int dir, bool isSpearHeadShot) override;
    bool IsAttacking(bool checkIfCloseToFinishing) override;
    // Spear at "vezuzida_spear", helmet at "vezuzida_helmet", shield at "vezuzida_shield" (the
    // plain spearman kind only).
    void SetSlotsFromCampaignData(platform::SkeletonAnimation* skeletonAnimation) override;
    void SetSlotsForSkinSelect(platform::Skeleton* s, const Tarnfold::Skin* skin, int level) override;

    // Starts the throw when the unit may attack and holds its spear; the spear leaves at the
    // throw's hit event.
    bool ThrowSpear();
    void ControlThrowSpear() override { ThrowSpear(); }
    // The throw animation plays before SPEAR_THROW_ACTIVE_SHARE of its length.
    bool IsThrowingSpear() const;
    // Launches the pooled spear from the throwing hand and draws the sword a moment later.
    void SpawnSpear();
    // Takes the sword into the empty weapon slot.
    void PullOutSword();
    // The weapon slot shows the sword (without a sword attachment: the draw time has passed).
    bool IsHoldingSword() const;

private:
    bool IsMad() const;
    void ShowMadnessEffect(bool show);
    platform::Slot* WeaponSlot() const;
    // The spear comes back into the weapon slot, with the full reach.
    void ReattachSpear();
    // Whether this spearman gets its spear back SPEAR_RETURN_TIME after the throw anywhere.
    bool RecoversSpearAnywhere() const;
    // The "Block" label over the unit and the shield's sound.
    void ShowBlock();
};

class VezuzidaAi : public Ai {
public:
    explicit VezuzidaAi(Vezuzida* unit);

    bool canThrowASpear = false;  // one throw is allowed (the madness spell grants it)

    void Update() override;
    // While running: no block without a target or against archers and giants; otherwise the
    // plain rule's threat test, also while moving.
    void UpdateBlock() override;
    void EnableASingleSpearThrow() override { canThrowASpear = true; }

private:
    platform::Ref<Vezuzida> vezuzida_;
};
