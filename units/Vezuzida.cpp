/*
 * Runs a spearman who can throw his spear once, fights on with a sword and later gets the spear
 * back. ThrowSpear only starts the animation; its hit event reaches Hit, which calls SpawnSpear,
 * and a delayed PullOutSword then fills the empty hand. DoFixedUpdate watches for the moment to
 * call ReattachSpear. hasThrownSpear, timeSpearThrown and attackRangeMultiplier carry this cycle
 * and must change together. Blocking, upgrades and the madness spell's speed and damage factors
 * sit on top of the base unit, and VezuzidaAi decides when to throw or raise the shield.
 */
#include "units/Vezuzida.h"

#include <cmath>

#include "battle/ArcherControls.h"
#include "battle/AssetCache.h"
#include "battle/BattleEffects.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/projectiles/Arrow.h"
#include "battle/spells/EmpowerSpells.h"
#include "economy/AchievementsData.h"
#include "economy/SkinData.h"
#include "modes/classic/CampaignData.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

using platform::Vector3;

namespace {

constexpr const char* kLog = "Vezuzida";


// A missing skin or a missing entry gives an empty name, so callers need no check of their own.
std::string SkinAttachment(const Tarnfold::Skin* skin, std::string_view slot, int level) {
    if (!skin) return {};
    return SkinData::GetAttachment(Tarnfold::Skin::SkinableUnit::VEZUZIDA, skin->name(), slot, level)
        .value_or(std::string());
}

int UpgradeLevel(std::string_view upgrade) { return CampaignData::GetUpgradeLevel(upgrade); }

}  // namespace

void Vezuzida::VisitFields(platform::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Visit("shieldUpgradePercentagePerLevel", shieldUpgradePercentagePerLevel);
    v.Visit("helmetUpgradePercentagePerLevel", helmetUpgradePercentagePerLevel);
    v.Visit("spearDamageUpgradePercentagePerLevel", spearDamageUpgradePercentagePerLevel);
    // The key keeps the spelling of the field; correcting only one side would cut the link to
    // values stored under this name.
    v.Visit("blockChanceUpgradePercentargePerLevel", blockChanceUpgradePercentargePerLevel);
    v.Visit("shieldUpgrades", shieldUpgrades);
    v.Visit("helmetUpgrades", helmetUpgrades);
    v.Visit("spearUpgrades", spearUpgrades);
    v.Visit("sword", sword);
    v.Visit("spearThrowAnimation", spearThrowAnimation);
    v.Visit("vezuzidaBlockChance", vezuzidaBlockChance);
    v.Visit("madnessEffect", madnessEffect);
    v.Visit("spearDamage", spearDamage);
}

// Holds what changes during a battle, apart from the template tuning in VisitFields.
void Vezuzida::VisitState(platform::FieldVisitor& v) {
    Unit::VisitState(v);
    v.Visit("hasThrownSpear", hasThrownSpear);
    v.Visit("timeSpearThrown", timeSpearThrown);
}

// ---------------------------------------------------------------- set-up

void Vezuzida::Init(Team* newTeam) {
    // InitBase keeps or restores attackDamage and maxHealth; the block chance is ours.
    if (!hasOriginalValues)
        originalVezuzidaBlockChance = vezuzidaBlockChance;
    else
        vezuzidaBlockChance = originalVezuzidaBlockChance;

    InitBase(newTeam);

    // Upgrades belong to the player's campaign, so the other army keeps its template values.
    if (IsOnFriendlyTeam()) {
        const float spear = static_cast<float>(UpgradeLevel(CampaignData::U_VEZUZIDA_SPEAR));
        const float shield = static_cast<float>(UpgradeLevel(CampaignData::U_VEZUZIDA_SHIELD));
        const float helmet = static_cast<float>(UpgradeLevel(CampaignData::U_VEZUZIDA_HELMET));
        // Starts from the original value, so repeated Init calls do not stack the bonus. At 0.1
        // per level, level 3 turns 25 into 32.5, floored to 32.
        attackDamage = std::floor(originalAttackDamage * (1.0f + spearDamageUpgradePercentagePerLevel * spear));
        // The two bonuses add up and do not multiply: 0.2 from the shield and 0.2 from the helmet
        // make 100 health 140, not 144.
        maxHealth = originalMaxHealth *
                    (1.0f + shieldUpgradePercentagePerLevel * shield + helmetUpgradePercentagePerLevel * helmet);
        // Adding in place is correct only because the start of Init put the original chance back.
        vezuzidaBlockChance += blockChanceUpgradePercentargePerLevel * shield;
    }
    // Must follow the upgrades, or the unit would start below its raised maximum.
    health = maxHealth;

    // InitBase put the skeleton back in its setup pose: the spear is in hand again.
    swordToAttach = nullptr;
    spearToReattach = nullptr;
    if (platform::SkeletonAnimation* sa = skeletonAnimation.get(); sa && sa->skeleton()) {
        // Looked up once and kept for every draw of this life; it may stay null, which
        // IsHoldingSword allows for.
        swordToAttach = sa->skeleton()->GetAttachment(SLOT_WEAPON, sword);
        if (!swordToAttach && !sword.empty())
            platform::Log::Warning(kLog, "no '%s' attachment on the weapon slot: the spearman draws no sword",
                                   sword.c_str());
    }
    hasThrownSpear = false;
    attackRangeMultiplier = 1.0f;

    LoadDataPvp();
    ai = std::make_unique<VezuzidaAi>(this);
    ShowMadnessEffect(false);
}

// ---------------------------------------------------------------- madness

bool Vezuzida::IsMad() const { return team && team->IsSpellActive(ShopItem::VEZUZIDA_MADNESS); }

void Vezuzida::ShowMadnessEffect(bool show) {
    platform::GameObject* effect = madnessEffect.get();
    if (!effect) return;
    // Called every physics step, so the object is switched only on a real change. The layer below
    // is renewed each time because it depends on the unit's y, which moves.
    if (effect->activeSelf() != show) effect->SetActive(show);
    if (show) Game::SetRenderLayer(effect, transform()->position().y);
}

// ---------------------------------------------------------------- the spear

platform::Slot* Vezuzida::WeaponSlot() const {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    return sa && sa->skeleton() ? sa->skeleton()->FindSlot(SLOT_WEAPON) : nullptr;
}

// Starts the throw but releases nothing; the spear leaves at the animation's hit event. A false
// result means no animation was started, so the caller may try again.
bool Vezuzida::ThrowSpear() {
    if (!CanAttack() || hasThrownSpear) return false;
    if (spearThrowAnimation.empty()) return false;
    // Hit ignores events while hasHit is set, so a flag left from the last swing would swallow the
    // release.
    hasHit = false;
    if (IsUserControlled()) AchievementsData::Unlock(AchievementsData::AchievementType::THROW_A_SPEAR);
    PlayAnimation(spearThrowAnimation, false, 1.0f, 0, false);
    return true;
}

// The release event must fall inside this share of the animation, since past it Hit would treat
// the event as a melee blow.
bool Vezuzida::IsThrowingSpear() const {
    platform::TrackEntry* e = Current(0);
    return e && !spearThrowAnimation.empty() && e->animation().name() == spearThrowAnimation &&
           e->AnimationTime() < SPEAR_THROW_ACTIVE_SHARE * e->animationEnd;
}

void Vezuzida::SpawnSpear() {
    // A second release of the same throw would lose the spear kept for its return.
    if (hasThrownSpear || !team) return;
    platform::GameObject* spear =
        AssetCache::GetEffectPrefab(std::string(SPEAR_EFFECT)) ? AssetCache::GetEffect(std::string(SPEAR_EFFECT)) : nullptr;
    Arrow* arrow = spear ? spear->GetComponent<Arrow>() : nullptr;
    if (!arrow) {
        platform::Log::Warning(kLog, "no pooled \"Spear\" projectile: the spear stays in hand");
        // The object was already taken from the pool, so it is switched off again and does not
        // linger in the scene.
        if (spear) spear->SetActive(false);
        return;
    }

    // The steered unit's damage factor is left to the hit: Unit::Damage applies it once for a
    // blow whose inflictor is its army's steered unit, and the spear carries its thrower.
    arrow->damage = spearDamage;
    arrow->team = team;
    const Vector3 p = transform()->position();
    arrow->launchY = p.y;
    arrow->hasEffect = false;

    Vector3 at = p;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    platform::Bone* hand = sa && sa->skeleton() ? sa->skeleton()->FindBone(SPEAR_BONE) : nullptr;
    // Bone coordinates are relative to the skeleton, so they are scaled and mirrored by the unit's
    // sign before being added. With the unit at x 10 and flipped, a bone at 50 under scale 0.02
    // gives 10 - 1 = 9.
    if (hand) {
        const Vector3 scale = sa->transform()->localScale();
        const float unitSign = transform()->localScale().x < 0.0f ? -1.0f : 1.0f;
        at.x += hand->worldX() * scale.x * unitSign;
        at.y += hand->worldY() * scale.y;
    } else {
        platform::Log::Warning(kLog, "no bone '%s': the spear leaves from the unit's feet",
                               std::string(SPEAR_BONE).c_str());
    }
    spear->transform()->SetPosition(at);

    // Along the facing, turned SPEAR_THROW_ANGLE upward.
    const float f = directionFacing >= 0.0f ? 1.0f : -1.0f;
    const float angle = SPEAR_THROW_ANGLE * platform::Mathf::Deg2Rad;
    // Only x changes sign with the facing, so both sides throw upward. An angle of 30 degrees
    // facing left would give about (-0.87, 0.5).
    arrow->Init({f * std::cos(angle), std::sin(angle), 0.0f}, 1.0f, this);
    if (IsUserControlled()) ArcherControls::FollowProjectile(spear);

    team->lastProjectileLaunchTime = Now();
    if (auto* picker = spear->GetComponentInChildren<SpearUpgradePicker>(true)) picker->SetSpear(1);

    if (platform::Slot* weapon = WeaponSlot()) {
        // The attachment must be saved before the slot is cleared, as ReattachSpear has no other
        // source for it.
        spearToReattach = weapon->attachment();
        weapon->SetAttachment(nullptr);
    }
    hasThrownSpear = true;
    timeSpearThrown = Now();
    // The thrown spear's reach goes with it; ReattachSpear sets the multiplier back to 1.
    attackRangeMultiplier = THROWN_REACH;
    Invoke([this] { PullOutSword(); }, SWORD_DRAW_DELAY);
}

void Vezuzida::PullOutSword() {
    // A draw left over from a throw of an earlier life has nothing to do.
    if (!hasThrownSpear) return;
    platform::Slot* weapon = WeaponSlot();
    // Fills only an empty slot, so a late call cannot replace a weapon already in hand.
    if (weapon && !weapon->attachment()) weapon->SetAttachment(swordToAttach);
}

bool Vezuzida::IsHoldingSword() const {
    if (!hasThrownSpear) return false;
    // With no sword attachment to compare, the elapsed draw delay stands in for the drawn sword,
    // so the spear can still be recovered.
    if (!swordToAttach) return Now() - timeSpearThrown >= SWORD_DRAW_DELAY;
    platform::Slot* weapon = WeaponSlot();
    return weapon && weapon->attachment() == swordToAttach;
}

// Undoes what SpawnSpear changed: weapon, reach and flag. Clearing the flag is what lets
// ThrowSpear succeed again.
void Vezuzida::ReattachSpear() {
    if (platform::Slot* weapon = WeaponSlot()) weapon->SetAttachment(spearToReattach);
    attackRangeMultiplier = 1.0f;
    hasThrownSpear = false;
}

// These units get the spear back by time alone; the others have to return behind their wall.
bool Vezuzida::RecoversSpearAnywhere() const {
    if (type == Type::VEZUZIDA_GOLD) return true;
    return IsOnFriendlyTeam() && CampaignData::IsInTournamentMode() && TournamentAvatarIs(Type::VEZUZIDA);
}

// ---------------------------------------------------------------- steps

void Vezuzida::DoFixedUpdate() {
    if (team) {
        ShowMadnessEffect(IsMad());
        if (hasThrownSpear) {
            bool behindWall = false;
            if (platform::GameObject* wall = team->wall.get()) {
                const float d = static_cast<float>(team->direction);
                // Multiplying both sides by the army's direction lets one comparison serve both
                // armies. For direction -1 with the wall at 20, a unit at 22 gives -22 < -20 and
                // is behind it.
                behindWall = transform()->position().x * d < wall->transform()->position().x * d;
            }
            const bool timedOut = RecoversSpearAnywhere() && Now() - timeSpearThrown > SPEAR_RETURN_TIME;
            // The wall route waits until the sword is out, so the spear cannot return in the
            // middle of the draw; the timeout does not ask for that. This runs before the base
            // step, which then sees the restored reach.
            if ((behindWall && IsHoldingSword()) || timedOut) ReattachSpear();
        }
    }
    Unit::DoFixedUpdate();
}

// ---------------------------------------------------------------- combat

void Vezuzida::Attack() {
    if (!CanAttack()) return;
    Unit::Attack();
    if (!team) return;
    const auto* madness = team->GetSpellAs<VezuzidaMadness>(ShopItem::VEZUZIDA_MADNESS);
    // The base call may not have started a swing, and without this test the speed-up would land on
    // whatever else track 0 is playing.
    if (!madness || !IsAttacking(false)) return;
    if (platform::TrackEntry* e = Current(0)) {
        e->timeScale = madness->vezuzidaAttackSpeedIncrease;
        // A queued follow-up is a separate entry with its own time scale, so it needs the factor
        // too.
        if (platform::TrackEntry* next = e->next()) next->timeScale = madness->vezuzidaAttackSpeedIncrease;
    }
}

void Vezuzida::Hit() {
    // One animation may raise several hit events; only the first one counts.
    if (hasHit) return;
    // The same event serves both moves, and the animation on track 0 decides which one it is.
    if (IsThrowingSpear()) {
        SpawnSpear();
    } else {
        float damage = attackDamage;
        if (IsOnFriendlyTeam())
            if (const auto* madness = team->GetSpellAs<VezuzidaMadness>(ShopItem::VEZUZIDA_MADNESS))
                damage *= madness->vezuzidaDamageIncrease;
        HitWithDamage(damage);
    }
    // Set even when SpawnSpear found no projectile, so that throw is spent and a further event
    // does not retry it.
    hasHit = true;
}

void Vezuzida::Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                      DAMAGE_TYPE damageType) {
    // The dead block nothing (the base ignores the blow).
    if (!IsDead() && isBlockable && platform::Random::value() < vezuzidaBlockChance) {
        // A block cancels the whole blow, as the base Damage is never reached. With a chance of
        // 0.25 about one blockable blow in four ends here; unblockable ones skip the draw.
        ShowBlock();
        return;
    }
    Unit::Damage(amount, direction, inflictor, isHeadShot, isBlockable, damageType);
}

void Vezuzida::ShowBlock() {
    if (AssetCache::GetEffectPrefab("BlockTick"))
        if (platform::GameObject* tick = AssetCache::GetEffect("BlockTick")) {
            const platform::Bounds bounds = RendererBounds();
            Game* game = Game::instance();
            // Parented before it is placed, so that the position set next is the final one.
            if (game && game->screenSpaceCanvas) tick->transform()->SetParent(game->screenSpaceCanvas->transform());
            // Dividing the half-height by 1.8 puts the label a little over halfway from the centre
            // to the top: a half-height of 0.9 gives 0.5.
            tick->transform()->SetPosition({bounds.center.x, bounds.center.y + bounds.extents.y / 1.8f, bounds.center.z});
            if (platform::Text* text = tick->GetComponentInChildren<platform::Text>(true)) text->text = "Block";
        }
    PlaySound("ImpactShield", 0.4f, true, 253, "DUCK3");
}

void Vezuzida::Kill(bool isHeadShot, int dir, bool isSpearHeadShot) {
    Unit::Kill(isHeadShot, dir, isSpearHeadShot);
    ShowMadnessEffect(false);
}

// The argument is ignored. A throw counts as an attack under its own share, and any other attack
// animation stops counting once ATTACK_ACTIVE_SHARE has passed.
bool Vezuzida::IsAttacking(bool) {
    if (IsThrowingSpear()) return true;
    platform::TrackEntry* e = Current(0);
    if (!e) return false;
    if (!EntryPlaysAttack(e)) return false;
    return e->AnimationTime() < ATTACK_ACTIVE_SHARE * e->animationEnd;
}

// ---------------------------------------------------------------- gear

void Vezuzida::SetSlotsFromCampaignData(platform::SkeletonAnimation* s) {
    // Other types sharing this class, such as the gold one, keep the gear of their own template.
    if (type != Type::VEZUZIDA) return;
    const Tarnfold::Skin* skin = GetCurrentSkin();
    SetSlot(s, SLOT_WEAPON, SkinAttachment(skin, SLOT_WEAPON, UpgradeLevel(CampaignData::U_VEZUZIDA_SPEAR)));
    SetSlot(s, SLOT_HELMET, SkinAttachment(skin, SLOT_HELMET, UpgradeLevel(CampaignData::U_VEZUZIDA_HELMET)));
    // The shield is drawn on the slot called SLOT_ARROW, hence the shield level here.
    SetSlot(s, SLOT_ARROW, SkinAttachment(skin, SLOT_ARROW, UpgradeLevel(CampaignData::U_VEZUZIDA_SHIELD)));
}

// Works on a bare skeleton with a single level for all three slots, without reading campaign
// upgrades or the unit's type.
void Vezuzida::SetSlotsForSkinSelect(platform::Skeleton* s, const Tarnfold::Skin* skin, int level) {
    SetSlot(s, SLOT_WEAPON, SkinAttachment(skin, SLOT_WEAPON, level));
    SetSlot(s, SLOT_HELMET, SkinAttachment(skin, SLOT_HELMET, level));
    SetSlot(s, SLOT_ARROW, SkinAttachment(skin, SLOT_ARROW, level));
}

// ---------------------------------------------------------------- the AI

VezuzidaAi::VezuzidaAi(Vezuzida* owner) : Ai(owner), vezuzida_(owner) {}

void VezuzidaAi::Update() {
    Vezuzida* v = vezuzida_.get();
    Unit* t = target.get();
    if (v && t && canThrowASpear) {
        const Vector3 p = v->transform()->position();
        const Vector3 tp = t->transform()->position();
        const float dx = tp.x - p.x;
        // An exact comparison, so directionFacing has to be 1 or -1 for a throw to happen.
        const bool facesTarget = (dx >= 0.0f ? 1.0f : -1.0f) == v->directionFacing;
        const float gap = std::fabs(dx);
        // The throw needs a target 3 to 8 away in x and less than 0.5 off in depth: from x 10
        // facing right, one at 15 qualifies and one at 12 is left to the base Ai. ThrowSpear comes
        // last because it acts, and canThrowASpear is cleared only if it succeeds, so a refused
        // throw is tried again next step.
        if (facesTarget && gap > 3.0f && gap < 8.0f && std::fabs(tp.y - p.y) < 0.5f && v->ThrowSpear())
            canThrowASpear = false;
    }
    Ai::Update();
}

void VezuzidaAi::UpdateBlock() {
    Unit* u = unit.get();
    if (!u) return;
    // A running unit keeps running unless its target is one worth blocking on the move; archers,
    // giants and a missing target are not. A unit that is not running goes straight to the threat
    // test.
    if (u->IsRunning()) {
        const Unit* t = target.get();
        if (!t || t->type == Unit::Type::ARCHER || t->type == Unit::Type::GIANT || t->type == Unit::Type::GIANT_BOSS)
            return;
    }
    if (IsUnderThreat() && !NeedsToRunAway()) u->Block();
}
