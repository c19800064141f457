/*
 * Carries what units have in common: stored fields, the setup for a life in play, looks, level
 * numbers, the health bar and removal. The object is reused, so InitBase first restores the
 * template's numbers and then dresses and revives the unit; a hasInited guard keeps part lookups
 * to the first time. Init lets LoadDataPvp lay the level tables over that result, so it has to run
 * second. LeavePlay takes the unit out of its army and Remove switches the object off until the
 * next Init.
 */
#include "battle/Unit.h"

#include "battle/tournament/TournamentData.h"

#include "battle/Ai.h"
#include "battle/AssetCache.h"
#include "battle/Barricade.h"
#include "battle/Game.h"
#include "battle/HealthBar.h"
#include "battle/Team.h"
#include "battle/UserInterface.h"
#include "battle/projectiles/Arrow.h"
#include "economy/SkinData.h"
#include "modes/online/BattleConfig.h"
#include "modes/online/SurvivalGM.h"
#include "modes/online/UnitDataCache.h"
#include "modes/online/UpgradeData.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"
#include "platform/resources/Resources.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"

using platform::Mathf;
using platform::Vector3;

namespace {

constexpr const char* kLog = "Unit";

}  // namespace

// The size has to match the entries: a list shorter than 27 would still compile and end in copies
// of the enum's zero value.
const std::array<Unit::Type, 27> Unit::formationOrder = {
    Type::ZEDUVUDURI_GENERAL, Type::GIANT,         Type::MINION,        Type::VEZUZIDA_KELDRIN,
    Type::VEZUZIDA,           Type::ZEDUVUDURI,    Type::ZEDUVUDURI_ENDLESS_DEADS, Type::ZEUS,
    Type::ARCHER,             Type::VORAKEL,       Type::OLMIRA,        Type::MINER,
    Type::STATUE,             Type::GIANT_BOSS,    Type::GIANT_LEADER,  Type::THANOS_LEADER,
    Type::VEZUZIDA_GOLD,      Type::ZOMBIE,        Type::ZOMBIE_RISER,  Type::ZOMBIE_TANK,
    Type::ZOMBIE_THROWER,     Type::ZOMBIE_RUNNER, Type::ZOMBIE_RISER_CRAWLER, Type::ZOMBIE_KAI,
    Type::ZOMBIE_LEADER,      Type::ZOMBIE_TANK_LEADER, Type::ZOMBIE_TANK_SUMMON,
};

// A kind's index is its rank for TeamAi: GIANT at 0 is considered first and MINER at 6 last.
// Moving an entry changes what the computer buys.
const std::array<Unit::Type, 7> Unit::buyOrder = {
    Type::GIANT, Type::VORAKEL, Type::VEZUZIDA, Type::ZEDUVUDURI, Type::ZEUS, Type::ARCHER, Type::MINER,
};

void Unit::ResetForTests() { lastHealthRegenTime = 0.0f; }

bool Unit::TournamentAvatarIs(Type kind) {
    if (!CampaignData::IsInTournamentMode()) return false;
    using A = TournamentData::AvatarType;
    // Avatars and kinds are separate enums, so the match is spelled out; PELTHAR, for one, stands
    // for the archer. An avatar without a case favours no kind.
    switch (TournamentData::GetAvatarType()) {
        case A::MINER: return kind == Type::MINER;
        case A::ZEDUVUDURI: return kind == Type::ZEDUVUDURI;
        case A::PELTHAR: return kind == Type::ARCHER;
        case A::VEZUZIDA: return kind == Type::VEZUZIDA;
        case A::VORAKEL: return kind == Type::VORAKEL;
        case A::GIANT: return kind == Type::GIANT;
        default: return false;
    }
}

Unit::Unit() = default;

Unit::~Unit() {
    // The survival callback captures `this`, so it must not outlive the unit.
    animationEventConnection_.Disconnect();
    survivalLevelConnection_.Disconnect();
}

// ---------------------------------------------------------------- fields

void Unit::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    if (v.IsReading()) ForgetAnimationIds();  // the lists may change: text until the next Init
    v.Visit("isZombie", isZombie);
    v.Visit("cost", cost);
    v.Visit("buildTime", buildTime);
    v.Visit("attackDamage", attackDamage);
    v.Visit("maxHealth", maxHealth);
    v.Visit("runModifier", runModifier);
    v.Visit("population", population);
    v.Visit("formationGroup", formationGroup);
    v.Visit("userControlledDamageMultiplier", userControlledDamageMultiplier);
    v.Visit("skeletonAnimation", skeletonAnimation);
    v.Visit("attackRange", attackRange);
    v.Visit("attackRangeSecondLine", attackRangeSecondLine);
    v.Visit("enemySkin", enemySkin);
    v.Visit("skin", skin);
    v.Visit("attackPushPower", attackPushPower);
    v.Visit("runAnimations", runAnimations);
    v.Visit("runWhileBlockingAnimations", runWhileBlockingAnimations);
    v.Visit("standAnimations", standAnimations);
    v.Visit("cheeringAnimation", cheeringAnimation);
    v.Visit("standWhileBlockingAnimations", standWhileBlockingAnimations);
    v.Visit("attackAnimations", attackAnimations);
    v.Visit("attackAnimationsSecondLine", attackAnimationsSecondLine);
    v.Visit("attackWhileBlockingAnimations", attackWhileBlockingAnimations);
    v.Visit("deathAnimations", deathAnimations);
    v.Visit("headShotDeathAnimations", headShotDeathAnimations);
    v.Visit("headShotFrontDeathAnimation", headShotFrontDeathAnimation);
    v.Visit("headShotSpearDeathAnimations", headShotSpearDeathAnimations);
    v.Visit("headShotSpearFrontDeathAnimation", headShotSpearFrontDeathAnimation);
    v.Visit("blockAnimations", blockAnimations);
    v.Visit("idleAnimations", idleAnimations);
    v.Visit("fallAnimations", fallAnimations);
    v.Visit("stoppingDrag", stoppingDrag);
    v.Visit("runningDrag", runningDrag);
    v.Visit("blockingDrag", blockingDrag);
    v.Visit("staticDrag", staticDrag);
    v.Visit("idleAnimationChance", idleAnimationChance);
    v.Visit("idleAnimationGapTime", idleAnimationGapTime);
    v.Visit("unitSelectedAnimation", unitSelectedAnimation);
    v.Visit("type", type);
    v.Visit("prefabType", prefabType);
    v.Visit("runPower", runPower);
    v.Visit("slot_helm", slot_helm);
    v.Visit("slot_weapon", slot_weapon);
    v.Visit("slot_arrow1", slot_arrow1);
    v.Visit("slot_bag", slot_bag);
    v.Visit("slot_quiver", slot_quiver);
    v.Visit("healthBarHeadOffset", healthBarHeadOffset);
    v.Visit("headShotBonusDamage", headShotBonusDamage);
    v.Visit("spawnSound", spawnSound);
    v.Visit("deathSound", deathSound);
    v.Visit("headShotDeathSound", headShotDeathSound);
    v.Visit("painSound", painSound);
    v.Visit("impactSound", impactSound);
    v.Visit("strikeSound", strikeSound);
    v.Visit("blockSound", blockSound);
    v.Visit("neutralAnimationAfterBlocking", neutralAnimationAfterBlocking);
    v.Visit("garrisonHealRatePerSecond", garrisonHealRatePerSecond);
    v.Visit("garrisonTimePeriod", garrisonTimePeriod);
    v.Visit("healthPercentageToSkirmishUntil", healthPercentageToSkirmishUntil);
    v.Visit("healthBarShowTimeAfterChange", healthBarShowTimeAfterChange);
    v.Visit("attackRangeMultiplier", attackRangeMultiplier);
    v.Visit("poisonTimePeriod", poisonTimePeriod);
}

void Unit::VisitState(platform::FieldVisitor& v) {
    Component::VisitState(v);
    v.Visit("id", id);
    v.Visit("cfLevel", cfLevel);
    v.Visit("health", health);
    // The army is passed as its direction: 1 friendly, -1 enemy. It is a local number, so reading
    // a state back does not change the team pointer.
    int teamDirection = team ? team->direction : 0;  // 0: no team
    v.Visit("team", teamDirection);
    v.Visit("directionFacing", directionFacing);
    v.Visit("isGarrisoned", isGarrisoned);
    v.Visit("timeStunnedTill", timeStunnedTill);
    v.Visit("hasBeenSlowed", hasBeenSlowed);
    v.Visit("hasBeenFrozen", hasBeenFrozen);
    v.Visit("poisonPerPeriod", poisonPerPeriod);
    v.Visit("healthMutliplier", healthMutliplier);
    v.Visit("damageMultiplier", damageMultiplier);
    v.Visit("hasInited", hasInited);
    // The skin goes out by name only and is skipped on reading, because nothing here turns a name
    // back into a skin.
    if (!v.IsReading()) {
        std::string wornSkin = currentSkin ? currentSkin->name() : std::string();
        v.Visit("wornSkin", wornSkin);
    }
}

// ---------------------------------------------------------------- lifecycle

void Unit::Awake() { _isSurvivalMode = SurvivalGM::isSurvivalMode; }

void Unit::Start() { BuildRunWithOnlyArms(); }

void Unit::OnEnable() {
    if (_isSurvivalMode) {
        // Dropping the old connection first keeps a repeated enable from leaving two listeners,
        // which would run LoadLevel twice for one level.
        survivalLevelConnection_.Disconnect();
        survivalLevelConnection_ = SurvivalGM::onLoadLevel.Connect(this, [this] { LoadLevel(); });
    }
}

// A unit out of play ignores level changes; its next Init reads the level afresh in LoadDataPvp.
void Unit::OnDisable() { survivalLevelConnection_.Disconnect(); }

// Copies the first run animation but keeps just the timelines of arm bones, so the arms can run
// while other bones are left to another animation. The early returns leave the pointer null, so a
// user of it has to allow for a skeleton without this animation.
void Unit::BuildRunWithOnlyArms() {
    basicRunWithOnlyArms.reset();
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!sa) sa = gameObject()->GetComponentInChildren<platform::SkeletonAnimation>(true);
    if (!sa || !sa->valid() || runAnimations.empty()) return;
    const platform::SkeletonData& data = sa->skeleton()->data();
    const platform::Animation* run = data.FindAnimation(runAnimations[0]);
    if (!run) return;
    std::vector<platform::BoneTimeline> arms;
    // The test is a plain substring search, so a bone called "forearm" is taken as well. Renaming
    // arm bones in the skeleton would silently empty the result.
    for (const platform::BoneTimeline& t : run->timelines())
        if (data.bones()[static_cast<std::size_t>(t.boneIndex)].name.find("arm") != std::string::npos)
            arms.push_back(t);
    // The full run's duration is kept, so the arm part loops in step with the run it came from.
    basicRunWithOnlyArms = std::make_unique<platform::Animation>("RunWithOnlyArms", run->duration(), std::move(arms));
}

// ---------------------------------------------------------------- initialisation

void Unit::Init(Team* newTeam) {
    // InitBase puts the template's numbers back and fills health from them. Run the other way
    // round, it would wipe the level's values.
    InitBase(newTeam);
    LoadDataPvp();
}

// The template's numbers and their `original...` copies, in one table: f(live, original).
template <typename F>
void Unit::ForEachTemplateValue(F&& f) {
    // A number that changes during play needs its pair in this table, or the unit's next life
    // begins with the last one's value. Saving and restoring walk the same list, so a new pair is
    // covered by both at once.
    f(cost, originalCost);
    f(buildTime, originalBuildTime);
    f(population, originalPopulation);
    f(attackDamage, originalAttackDamage);
    f(maxHealth, originalMaxHealth);
    f(runModifier, originalRunModifier);
    f(runPower, originalRunPower);
    f(attackRange, originalAttackRange);
    f(attackRangeSecondLine, originalAttackRangeSecondLine);
    f(attackRangeMultiplier, originalAttackRangeMultiplier);
    f(userControlledDamageMultiplier, originalUserControlledDamageMultiplier);
    f(stoppingDrag, originalStoppingDrag);
    f(runningDrag, originalRunningDrag);
    f(blockingDrag, originalBlockingDrag);
    f(staticDrag, originalStaticDrag);
    f(healthMutliplier, originalHealthMutliplier);
    f(damageMultiplier, originalDamageMultiplier);
    f(slot_helm, originalSlot_helm);
    f(slot_weapon, originalSlot_weapon);
    f(slot_arrow1, originalSlot_arrow1);
    f(slot_bag, originalSlot_bag);
    f(slot_quiver, originalSlot_quiver);
}

void Unit::RememberOrRestoreTemplateValues() {
    // The first call saves and later calls restore. A maxHealth of 100 that a level table raised
    // to 180 is therefore 100 again when the next life begins.
    if (!hasOriginalValues) {
        hasOriginalValues = true;
        ForEachTemplateValue([](const auto& live, auto& original) { original = live; });
        return;
    }
    ForEachTemplateValue([](auto& live, const auto& original) { live = original; });
}

void Unit::InitBase(Team* newTeam) {
    // Has to come first: on the first call the live fields still hold the template's values, and
    // anything written earlier would be saved as if it belonged to the template.
    RememberOrRestoreTemplateValues();

    platform::GameObject* go = gameObject();
    if (!hasInited) {
        // One-time lookups of the unit's parts.
        FindBodyParts();
        platform::SkeletonAnimation* sa = skeletonAnimation.get();
        // The selection star is drawn on the slot called "root". Only the index is kept, and
        // StarSlot treats a negative one as no slot.
        if (sa && sa->skeleton()) starSlot = sa->skeleton()->FindSlotIndex("root");
        if (sa) {
            platform::Renderer* r = sa->gameObject()->GetComponentInChildren<platform::Renderer>(true);
            skeletonRenderer = r;
            if (r) r->sortingLayerName = "Stage";
        }
        if (sa) {
            animationEventConnection_.Disconnect();
            // The callback holds a handle instead of a bare pointer, so an event arriving after
            // the unit is gone finds null and does nothing.
            platform::Ref<Unit> self(this);
            animationEventConnection_ =
                sa->AnimationEvent.Connect(this, [self](platform::TrackEntry& entry, const platform::SkeletonEvent& e) {
                    if (Unit* u = self.get()) u->OnAnimationEvent(entry, e);
                });
            originalScale = sa->transform()->localScale();
        }
        // Taken before SelectedUnit can enlarge the unit. DeSelectedUnit and each later Init
        // return to this size.
        initScale = transform()->localScale();
        CreateHealthBar();
        if (sa) sa->timeScale = 1.0f;
        hasBeenFrozen = false;
        hasBeenSlowed = false;
        lastHealthChange = Now();
    }

    // Takes off what the last life wore. It must precede SetSlots, because the setup pose also
    // resets the slots' attachments.
    SetToSetupPose();

    team = newTeam;
    // IsOnFriendlyTeam looks at `team`, so the assignment above has to come first. The skin, the
    // campaign's pieces, the bar's colour and the star all depend on the answer.
    const bool friendly = IsOnFriendlyTeam();
    currentSkin = friendly ? SkinData::GetCurrentSkin(type) : SkinData::none();

    SetSlots(skeletonAnimation.get());
    upgradeScale = 1.0f;
    // Campaign pieces are for the friendly side only and go on after the template's, so they win
    // where both fill a slot.
    if (friendly) SetSlotsFromCampaignData(skeletonAnimation.get());

    if (platform::SkeletonAnimation* sa = skeletonAnimation.get(); sa && sa->skeleton())
        swooshSlot = sa->skeleton()->FindSlotIndex("Swoosh");

    health = maxHealth;
    lastRunCommand = Now();
    // An unknown status differs from any real one, so the next RefreshHealthBar is sure to set the
    // icon even if the new life starts in the state the last one ended in.
    barStatus_ = kBarStatusUnknown;
    barHidden_ = false;
    ai = std::make_unique<Ai>(this);
    hasInited = true;
    ++life_;

    // Undoes LeavePlay, which switched off both the component and the collider; without this a
    // reused unit would neither step nor be hit.
    SetEnabled(true);
    if (collider2d) collider2d->SetEnabled(true);
    ClearStatusEffects();
    transform()->SetLocalScale(initScale);

    PlaySound(spawnSound, 1.5f, false, 1, "DEFAULT");

    if (HealthBar* bar = healthBar.get()) bar->SetGood(friendly);

    SetStar(false);
    Game::SetRenderLayer(go, transform()->position().y);
    RefreshAnimationIds();
}

void Unit::FindBodyParts() {
    platform::GameObject* go = gameObject();
    // Only empty references are looked up, so parts assigned in the template are kept. InitBase
    // needs this done before CreateHealthBar, which measures the box collider.
    if (!skeletonAnimation) skeletonAnimation.Set(go->GetComponentInChildren<platform::SkeletonAnimation>(true));
    if (!rigidbody2d) rigidbody2d = go->GetComponentInChildren<platform::Rigidbody2D>(true);
    if (!collider2d) collider2d = go->GetComponentInChildren<platform::Collider2D>(true);
    if (!boxCollider2d) boxCollider2d = go->GetComponentInChildren<platform::BoxCollider2D>(true);
}

void Unit::SetToSetupPose() {
    if (platform::SkeletonAnimation* sa = skeletonAnimation.get(); sa && sa->skeleton()) sa->skeleton()->SetToSetupPose();
}

void Unit::CreateHealthBar() {
    // The bar sits above the top edge of the box: with a top at 3 and an offset of 0.5 it is
    // placed at 3.5. Without a box, the bounds have no size and the offset counts from the unit's
    // own position.
    platform::Bounds b = boxCollider2d ? boxCollider2d->bounds() : platform::Bounds(transform()->position(), {});
    MakeHealthBar(b.center.x, b.max().y + healthBarHeadOffset, 0.37f);
}

void Unit::PrepareStructureBody(platform::Renderer* r) {
    const float y = transform()->position().y;
    if (r) {
        r->SetEnabled(true);
        Game::SetRenderLayer(r->gameObject(), y);
    }
    if (collider2d) collider2d->SetEnabled(true);
    CreateHealthBar();
    if (HealthBar* bar = healthBar.get()) {
        // The bar is layered as though it stood one unit lower than the structure, which gives it
        // a place in the drawing order apart from the body.
        Game::SetRenderLayer(bar->gameObject(), y - 1.0f);
        bar->SetBarAmount(1.0f, 1.0f);
        bar->Hide();
    }
}

void Unit::MakeHealthBar(float x, float y, float scale) {
    const platform::Template* source = platform::Resources::Load("HealthBarCanvas");
    if (!source) return;
    platform::GameObject* barObject = platform::Resources::Instantiate(source);
    if (!barObject) return;
    barObject->transform()->SetParent(transform(), true);
    barObject->transform()->SetPosition({x, y, 0.0f});
    // Multiplies the scale the bar has once it is parented, so the template's proportions survive;
    // 0.37 means 37 percent of that size, not an absolute 0.37.
    barObject->transform()->SetLocalScale(barObject->transform()->localScale() * scale);
    // The search begins at the unit, so it finds the new bar only because SetParent has already
    // run.
    healthBar = gameObject()->GetComponentInChildren<HealthBar>(true);
    barStatus_ = kBarStatusUnknown;
    barHidden_ = false;
    if (HealthBar* bar = healthBar.get()) bar->Hide();
}

// ---------------------------------------------------------------- slots and skins

void Unit::SetSlots(platform::SkeletonAnimation* s) {
    SetSlot(s, SLOT_ARROW, slot_arrow1);
    SetSlot(s, SLOT_HELMET, slot_helm);
    SetSlot(s, SLOT_WEAPON, slot_weapon);
    SetSlot(s, SLOT_BAG, slot_bag);
    SetSlot(s, SLOT_QUIVER, slot_quiver);
}

void Unit::SetSlot(platform::SkeletonAnimation* s, std::string_view slot, std::string_view attachment) {
    // An empty name means "leave this slot alone", not "clear it". Slot data that names only a
    // helmet therefore changes the helmet and keeps the weapon already worn.
    if (attachment.empty() || !s || !s->skeleton()) return;
    std::string error;
    if (!s->skeleton()->SetAttachment(slot, attachment, &error))
        platform::Log::Warning(kLog, "Can't find skin: %s", error.c_str());
}

// For a bare skeleton: the same rule for empty names, but an attachment that is not found is not
// logged.
void Unit::SetSlot(platform::Skeleton* s, std::string_view slot, std::string_view attachment) {
    if (attachment.empty() || !s) return;
    s->SetAttachment(slot, attachment);
}

void Unit::SetCustomSlots(platform::SkeletonAnimation* s, std::string_view arrow, std::string_view helm,
                          std::string_view weapon, std::string_view bag, std::string_view quiver) {
    SetSlot(s, SLOT_ARROW, arrow);
    SetSlot(s, SLOT_HELMET, helm);
    SetSlot(s, SLOT_WEAPON, weapon);
    SetSlot(s, SLOT_BAG, bag);
    SetSlot(s, SLOT_QUIVER, quiver);
}

void Unit::SetCustomSlots(platform::SkeletonAnimation* s, const SlotData& slots) {
    SetCustomSlots(s, slots.slot_arrow1, slots.slot_helm, slots.slot_weapon, slots.slot_bag, slots.slot_quiver);
}

// The bag is deliberately absent from the list of cleared names: slot_bag keeps its value.
// Clearing a name does not undress the skeleton, since SetSlot skips empty names.
void Unit::ResetUpgradeSlots() {
    slot_helm.clear();
    slot_weapon.clear();
    slot_arrow1.clear();
    slot_quiver.clear();
}

const Tarnfold::Skin* Unit::GetCurrentSkin() const {
    if (IsStructure()) return SkinData::none();
    // A unit in play answers with the skin it was given in InitBase. A template has had no Init,
    // so prices asked of it fall through to the current skin for its prefabType.
    if (const Tarnfold::Skin* s = currentSkin.get()) return s;
    return SkinData::GetCurrentSkin(prefabType);
}

bool Unit::SkinHas(Tarnfold::Skin::Perk perk) const {
    const Tarnfold::Skin* s = GetCurrentSkin();
    return s && s->HasPerk(perk);
}

platform::Slot* Unit::StarSlot() const {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!sa || !sa->skeleton() || starSlot < 0) return nullptr;
    return &sa->skeleton()->slots()[static_cast<std::size_t>(starSlot)];
}

platform::Slot* Unit::SwooshSlot() const {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!sa || !sa->skeleton() || swooshSlot < 0) return nullptr;
    return &sa->skeleton()->slots()[static_cast<std::size_t>(swooshSlot)];
}

void Unit::SetStar(bool isSelected) {
    platform::Slot* slot = StarSlot();
    if (!slot) return;
    platform::Skeleton* s = skeletonAnimation->skeleton();
    const char* star = IsOnFriendlyTeam() ? "Starwdropshadow" : "StarEnemy";
    // A null attachment empties the slot and so hides the star. Which star appears depends on the
    // side, so the team must be set before a unit is selected.
    slot->SetAttachment(isSelected ? s->GetAttachment(starSlot, star) : nullptr);
}

// ---------------------------------------------------------------- numbers

int Unit::GetCost(bool isOwnedByUser) {
    float c = static_cast<float>(cost);
    // Discounts apply only to the player's own purchases and multiply if both hold. Rounding comes
    // last: a giant costing 500 under the giant avatar comes to 375 before any skin discount.
    if (isOwnedByUser) {
        if (SkinHas(&Tarnfold::Skin::hasBuildCostDecrease)) c *= LEAF_BUILD_COST_DESCREASE;
        if (type == Type::GIANT && CampaignData::IsInTournamentMode() && TournamentAvatarIs(Type::GIANT))
            c *= 0.75f;
    }
    return Mathf::RoundToInt(c);
}

Unit* Unit::GetUnitData(Type unitType) {
    platform::GameObject* prefab = AssetCache::GetUnitPrefab(unitType);
    // This is the kind's shared template, not a soldier in play. Use it for reading, since a
    // change would show up wherever the template is consulted.
    return prefab ? prefab->GetComponent<Unit>() : nullptr;
}

platform::GameObject* Unit::CreateUnit(Type unitType) { return AssetCache::GetUnit(unitType); }

// Both fields are in the template table, so InitBase takes these values back. Call this after
// Init, never before it.
void Unit::SetMultipliers(float newHealthMutliplier, float newDamageMultiplier) {
    healthMutliplier = newHealthMutliplier;
    damageMultiplier = newDamageMultiplier;
}

void Unit::LoadDataPvp() {
    const bool battleType = BattleConfig::IsBattleGameType();
    const UnitDataCache* table = UnitDataCache::instance();
    // Level tables apply only in battle or survival mode and only to kinds they list. Otherwise
    // the template's numbers from InitBase stand and the bar shows no level.
    if (!(battleType || _isSurvivalMode) || !table || !table->IsHasUnit(type)) {
        if (HealthBar* bar = healthBar.get()) bar->ShowLevel(false, 1);
        return;
    }
    const bool friendly = IsOnFriendlyTeam();
    SurvivalGM* survival = SurvivalGM::instance();
    int level;
    // Survival's own levels come first. In a battle the player's units use the player's level,
    // while an enemy with cfLevel -1 has none assigned and takes UpgradeData's; a cfLevel of 3
    // stays 3. Where no source applies, the level is 1.
    if (_isSurvivalMode && survival)
        level = survival->GetLevelUnit(friendly, type);  // survival units take the battle's own tables
    else if (friendly)
        level = battleType ? UpgradeData::GetPlayerLevel(type) : (survival ? survival->GetLevelUnit(true, type) : 1);
    else if (battleType)
        level = cfLevel == -1 ? UpgradeData::GetEnemyLevel(type) : cfLevel;
    else
        level = survival ? survival->GetLevelUnit(false, type) : 1;

    cfLevel = level;
    maxHealth = static_cast<float>(table->GetHealth(type, level));
    attackDamage = table->GetDamage(type, level);
    attackRange = table->GetRange(type, level);
    // InitBase filled health from the template's maximum, so it has to be filled again: with 100
    // there and 180 in the table, the unit would otherwise start wounded.
    health = maxHealth;
    if (const SlotData* slots = table->GetSlotData(type, level)) SetCustomSlots(skeletonAnimation.get(), *slots);
    if (HealthBar* bar = healthBar.get()) bar->ShowLevel(true, level);
}

void Unit::LoadLevel() {
    const UnitDataCache* table = UnitDataCache::instance();
    SurvivalGM* survival = SurvivalGM::instance();
    if (!table || !table->IsHasUnit(type)) {
        if (HealthBar* bar = healthBar.get()) bar->ShowLevel(false, 1);
        return;
    }
    // Runs on a unit already in play when survival loads a level, so unlike LoadDataPvp it must
    // not hand out a full heal.
    const int level = survival ? survival->GetLevelUnit(IsOnFriendlyTeam(), type) : 1;
    cfLevel = level;
    const float oldMax = maxHealth;
    maxHealth = static_cast<float>(table->GetHealth(type, level));
    attackDamage = table->GetDamage(type, level);
    attackRange = table->GetRange(type, level);
    // Only the rise is added, so wounds stay: 60 of 100 becomes 110 of 150, still 40 short of
    // full.
    if (maxHealth > oldMax) health += maxHealth - oldMax;
    if (const SlotData* slots = table->GetSlotData(type, level)) SetCustomSlots(skeletonAnimation.get(), *slots);
    if (HealthBar* bar = healthBar.get()) bar->ShowLevel(true, level);
}

// ---------------------------------------------------------------- health bar

void Unit::RefreshHealthBar() {
    const float now = Now();
    const std::uint8_t status = BarStatus(now);
    const bool settled = BarSettled(now);
    HealthBar* bar = healthBar.get();
    if (!bar || !HasUserInterface()) return;
    // The icon is redone only when the status has changed since the last refresh, which spares the
    // work on a quiet frame.
    if (status != barStatus_) {
        bar->UpdateStatus(this);
        barStatus_ = status;
    }
    // Guards against a maximum of zero, which would otherwise divide by zero. 30 of 120 gives
    // 0.25.
    const float ratio = maxHealth > 0.0f ? health / maxHealth : 0.0f;
    if (settled) {
        bar->Hide();
        barHidden_ = true;
    } else if (!bar->IsShowing()) {
        bar->Show();
        barHidden_ = false;
        barStatus_ = kBarStatusUnknown;  // the bar's start, still to come, hides the icon
        bar->SetBarAmount(ratio, 1.0f);
    } else {
        // The bar is already up, so besides the new amount its drawing order is matched to the
        // unit again, which may have moved since the last refresh.
        bar->SetBarAmount(ratio, 0.1f);
        Game::SetRenderLayer(bar->gameObject(), gameObject());
    }
}

// ---------------------------------------------------------------- selection

void Unit::SelectedUnit() {
    platform::Camera* camera = platform::Camera::main();
    // Played at the camera, so the click sounds the same wherever on the field the unit stands;
    // without a camera the unit's own place is used.
    const Vector3 at = camera ? camera->transform()->position() : transform()->position();
    PlaySoundAt("UnitSelected", at, 1.0f, false, 128, "DEFAULT");
    const bool large = type == Type::GIANT_BOSS || type == Type::GIANT_LEADER || type == Type::THANOS_LEADER;
    if (platform::GameObject* effect = AssetCache::GetEffect(large ? "UnitSelectLarge" : "UnitSelect")) {
        effect->transform()->SetPosition(transform()->position());
        effect->transform()->SetParent(transform(), true);
    }
    // Only a standing unit strikes the pose, so a run or an attack in progress is not cut short.
    if (IsInStandAnimation()) PlayAnimation(unitSelectedAnimation, false, 1.0f, 0, false);
    transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
}

void Unit::DeSelectedUnit() { transform()->SetLocalScale(initScale); }

// ---------------------------------------------------------------- garrison and queries

bool Unit::IsGarrisoned() {
    if (!isGarrisoned || IsUserControlled() || !team || !team->wall) return false;
    const float d = static_cast<float>(team->direction);
    // Multiplying by the direction lets one comparison serve both sides. A friendly unit at -12
    // with its wall at -10 is behind it (-12 < -10), and so is an enemy at 12 with a wall at 10.
    // The flag alone is only the order; the unit counts as garrisoned once it is past the wall.
    return transform()->position().x * d < team->wall->transform()->position().x * d;
}

bool Unit::IsBeingDamaged() const { return Now() - lastDamagedTime < 2.0f; }

bool Unit::IsOnFriendlyTeam() const { return team && team->IsFriendly(); }

// ---------------------------------------------------------------- combat

bool Unit::CurrentSkinFieldHas(Tarnfold::Skin::Perk perk) const {
    // Looks only at the skin this unit was given, without SkinHas's fallback to the current skin
    // for prefabType.
    const Tarnfold::Skin* s = currentSkin.get();
    return s && s->HasPerk(perk);
}

// ---------------------------------------------------------------- leaving play

void Unit::RemoveAllArrows() {
    // Arrows stick into the unit's own object; each leaves its parent as it goes.
    platform::Transform* t = transform();
    // Counts down because each arrow drops out of the child list as it goes; counting up would
    // skip the child that moves into its place.
    for (int i = t->childCount() - 1; i >= 0; --i)
        if (Arrow* arrow = t->GetChild(i)->gameObject()->GetComponent<Arrow>()) arrow->SetInActive();
}

void Unit::Remove() {
    // Stuck arrows go back to their pool now, not with the unit's next life.
    RemoveAllArrows();
    // The object is only switched off, not destroyed, so the next Init can bring it back.
    gameObject()->SetActive(false);
}

void Unit::LeavePlay() {
    // Takes the unit out of its army but leaves the object active, so it can remain on the field
    // until Remove is called. The `team` pointer is not cleared, and SetStar still reads it on the
    // next line.
    if (team) team->RemoveUnit(this);
    SetStar(false);
    SetEnabled(false);
    health = 0.0f;
    if (HealthBar* bar = healthBar.get()) bar->Hide();
    if (collider2d) collider2d->SetEnabled(false);
}

void Unit::RemoveWithoutKilling() {
    LeavePlay();
    Remove();
}
