#include "battle/Unit.h"

#include "battle/HealthTick.h"
#include "core/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "battle/AssetCache.h"
#include "battle/BattleEffects.h"
#include "battle/Game.h"
#include "battle/HealthBar.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/UserInterface.h"
#include "battle/projectiles/Arrow.h"
#include "modes/classic/CampaignData.h"
#include "economy/AchievementsData.h"
#include "economy/MissionsGM.h"
#include "economy/SkinData.h"
#include "modes/online/BattleConfig.h"
#include "modes/online/SurvivalGM.h"
#include "modes/online/UnitDataCache.h"
#include "modes/online/UpgradeData.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "battle/Ai.h"
#include "battle/Barricade.h"

using platform::Mathf;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr const char* kLog = "Unit";

float Now() { return platform::Time::time(); }

// The battle input exists: units act and draw their health bars only in a battle scene with one.
bool HasUserInterface() { return UserInterface::instance() != nullptr; }

}  // namespace

const std::array<Unit::Type, 27> Unit::formationOrder = {
    Type::ZEDUVUDURI_GENERAL, Type::GIANT,         Type::MINION,        Type::VEZUZIDA_KELDRIN,
    Type::VEZUZIDA,           Type::ZEDUVUDURI,    Type::ZEDUVUDURI_ENDLESS_DEADS, Type::ZEUS,
    Type::ARCHER,             Type::VORAKEL,       Type::OLMIRA,        Type::MINER,
    Type::STATUE,             Type::GIANT_BOSS,    Type::GIANT_LEADER,  Type::THANOS_LEADER,
    Type::VEZUZIDA_GOLD,      Type::ZOMBIE,        Type::ZOMBIE_RISER,  Type::ZOMBIE_TANK,
    Type::ZOMBIE_THROWER,     Type::ZOMBIE_RUNNER, Type::ZOMBIE_RISER_CRAWLER, Type::ZOMBIE_KAI,
    Type::ZOMBIE_LEADER,      Type::ZOMBIE_TANK_LEADER, Type::ZOMBIE_TANK_SUMMON,
};

const std::array<Unit::Type, 7> Unit::buyOrder = {
    Type::GIANT, Type::VORAKEL, Type::VEZUZIDA, Type::ZEDUVUDURI, Type::ZEUS, Type::ARCHER, Type::MINER,
};

void Unit::ResetForTests() {
    links = Links{};
    lastHealthRegenTime = 0.0f;
}

Unit::Unit() = default;

Unit::~Unit() {
    animationEventConnection_.Disconnect();
    survivalLevelConnection_.Disconnect();
}

// ---------------------------------------------------------------- fields

void Unit::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    if (v.IsReading()) internedLists_.clear();  // the lists may change: text until the next Init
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
}

// ---------------------------------------------------------------- lifecycle

void Unit::Awake() { _isSurvivalMode = SurvivalGM::isSurvivalMode; }

void Unit::Start() { BuildRunWithOnlyArms(); }

void Unit::OnEnable() {
    if (_isSurvivalMode) {
        survivalLevelConnection_.Disconnect();
        survivalLevelConnection_ = SurvivalGM::onLoadLevel.Connect(this, [this] { LoadLevel(); });
    }
}

void Unit::OnDisable() { survivalLevelConnection_.Disconnect(); }

void Unit::BuildRunWithOnlyArms() {
    basicRunWithOnlyArms.reset();
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!sa) sa = gameObject()->GetComponentInChildren<platform::SkeletonAnimation>(true);
    if (!sa || !sa->valid() || runAnimations.empty()) return;
    const platform::SkeletonData& data = sa->skeleton()->data();
    const platform::Animation* run = data.FindAnimation(runAnimations[0]);
    if (!run) return;
    std::vector<platform::BoneTimeline> arms;
    for (const platform::BoneTimeline& t : run->timelines())
        if (data.bones()[static_cast<std::size_t>(t.boneIndex)].name.find("arm") != std::string::npos)
            arms.push_back(t);
    basicRunWithOnlyArms = std::make_unique<platform::Animation>("RunWithOnlyArms", run->duration(), std::move(arms));
}

// ---------------------------------------------------------------- initialisation

void Unit::Init(Team* newTeam) {
    InitBase(newTeam);
    LoadDataPvp();
}

void Unit::RememberOrRestoreTemplateValues() {
    if (!hasOriginalValues) {
        hasOriginalValues = true;
        originalCost = cost;
        originalBuildTime = buildTime;
        originalPopulation = population;
        originalAttackDamage = attackDamage;
        originalMaxHealth = maxHealth;
        originalRunModifier = runModifier;
        originalRunPower = runPower;
        originalAttackRange = attackRange;
        originalAttackRangeSecondLine = attackRangeSecondLine;
        originalAttackRangeMultiplier = attackRangeMultiplier;
        originalUserControlledDamageMultiplier = userControlledDamageMultiplier;
        originalStoppingDrag = stoppingDrag;
        originalRunningDrag = runningDrag;
        originalBlockingDrag = blockingDrag;
        originalStaticDrag = staticDrag;
        originalHealthMutliplier = healthMutliplier;
        originalDamageMultiplier = damageMultiplier;
        originalSlot_helm = slot_helm;
        originalSlot_weapon = slot_weapon;
        originalSlot_arrow1 = slot_arrow1;
        originalSlot_bag = slot_bag;
        originalSlot_quiver = slot_quiver;
        return;
    }
    cost = originalCost;
    buildTime = originalBuildTime;
    population = originalPopulation;
    attackDamage = originalAttackDamage;
    maxHealth = originalMaxHealth;
    runModifier = originalRunModifier;
    runPower = originalRunPower;
    attackRange = originalAttackRange;
    attackRangeSecondLine = originalAttackRangeSecondLine;
    attackRangeMultiplier = originalAttackRangeMultiplier;
    userControlledDamageMultiplier = originalUserControlledDamageMultiplier;
    stoppingDrag = originalStoppingDrag;
    runningDrag = originalRunningDrag;
    blockingDrag = originalBlockingDrag;
    staticDrag = originalStaticDrag;
    healthMutliplier = originalHealthMutliplier;
    damageMultiplier = originalDamageMultiplier;
    slot_helm = originalSlot_helm;
    slot_weapon = originalSlot_weapon;
    slot_arrow1 = originalSlot_arrow1;
    slot_bag = originalSlot_bag;
    slot_quiver = originalSlot_quiver;
}

void Unit::InitBase(Team* newTeam) {
    RememberOrRestoreTemplateValues();

    platform::GameObject* go = gameObject();
    if (!hasInited) {
        // One-time lookups of the unit's parts.
        FindBodyParts();
        platform::SkeletonAnimation* sa = skeletonAnimation.get();
        if (sa && sa->skeleton()) starSlot = sa->skeleton()->FindSlotIndex("root");
        if (sa) {
            platform::Renderer* r = sa->gameObject()->GetComponentInChildren<platform::Renderer>(true);
            skeletonRenderer = r;
            if (r) r->sortingLayerName = "Stage";
        }
        if (sa) {
            animationEventConnection_.Disconnect();
            platform::Ref<Unit> self(this);
            animationEventConnection_ =
                sa->AnimationEvent.Connect(this, [self](platform::TrackEntry& entry, const platform::SkeletonEvent& e) {
                    if (Unit* u = self.get()) u->OnAnimationEvent(entry, e);
                });
            originalScale = sa->transform()->localScale();
        }
        initScale = transform()->localScale();
        CreateHealthBar();
        if (sa) sa->timeScale = 1.0f;
        hasBeenFrozen = false;
        hasBeenSlowed = false;
        lastHealthChange = Now();
    }

    SetToSetupPose();

    team = newTeam;
    const bool friendly = IsOnFriendlyTeam();
    currentSkin = friendly ? SkinData::GetCurrentSkin(type) : SkinData::none();

    SetSlots(skeletonAnimation.get());
    upgradeScale = 1.0f;
    if (friendly) SetSlotsFromCampaignData(skeletonAnimation.get());

    if (platform::SkeletonAnimation* sa = skeletonAnimation.get(); sa && sa->skeleton())
        swooshSlot = sa->skeleton()->FindSlotIndex("Swoosh");

    health = maxHealth;
    lastRunCommand = Now();
    ai = std::make_unique<Ai>(this);
    hasInited = true;
    ++life_;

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
    if (!skeletonAnimation) skeletonAnimation.Set(go->GetComponentInChildren<platform::SkeletonAnimation>(true));
    if (!rigidbody2d) rigidbody2d = go->GetComponentInChildren<platform::Rigidbody2D>(true);
    if (!collider2d) collider2d = go->GetComponentInChildren<platform::Collider2D>(true);
    if (!boxCollider2d) boxCollider2d = go->GetComponentInChildren<platform::BoxCollider2D>(true);
}

void Unit::SetToSetupPose() {
    if (platform::SkeletonAnimation* sa = skeletonAnimation.get(); sa && sa->skeleton()) sa->skeleton()->SetToSetupPose();
}

void Unit::CreateHealthBar() {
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
    barObject->transform()->SetLocalScale(barObject->transform()->localScale() * scale);
    healthBar = gameObject()->GetComponentInChildren<HealthBar>(true);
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
    if (attachment.empty() || !s || !s->skeleton()) return;
    std::string error;
    if (!s->skeleton()->SetAttachment(slot, attachment, &error))
        platform::Log::Warning(kLog, "Can't find skin: %s", error.c_str());
}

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

void Unit::ResetUpgradeSlots() {
    slot_helm.clear();
    slot_weapon.clear();
    slot_arrow1.clear();
    slot_quiver.clear();
}

const Tarnfold::Skin* Unit::GetCurrentSkin() const {
    if (IsStructure()) return SkinData::none();
    if (const Tarnfold::Skin* s = currentSkin.get()) return s;
    return SkinData::GetCurrentSkin(prefabType);
}

bool Unit::SkinHas(std::string_view flag) const {
    const Tarnfold::Skin* s = GetCurrentSkin();
    return s && s->HasPerk(flag);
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
    slot->SetAttachment(isSelected ? s->GetAttachment(starSlot, star) : nullptr);
}

// ---------------------------------------------------------------- numbers

int Unit::GetCost(bool isOwnedByUser) {
    float c = static_cast<float>(cost);
    if (isOwnedByUser) {
        if (SkinHas("hasBuildCostDecrease")) c *= LEAF_BUILD_COST_DESCREASE;
        if (type == Type::GIANT && CampaignData::IsInTournamentMode() && links.tournamentAvatarType &&
            links.tournamentAvatarType() == Type::GIANT)
            c *= 0.75f;
    }
    return Mathf::RoundToInt(c);
}

Unit* Unit::GetUnitData(Type unitType) {
    platform::GameObject* prefab = AssetCache::GetUnitPrefab(unitType);
    return prefab ? prefab->GetComponent<Unit>() : nullptr;
}

platform::GameObject* Unit::CreateUnit(Type unitType) { return AssetCache::GetUnit(unitType); }

void Unit::SetMultipliers(float newHealthMutliplier, float newDamageMultiplier) {
    healthMutliplier = newHealthMutliplier;
    damageMultiplier = newDamageMultiplier;
}

void Unit::LoadDataPvp() {
    const bool battleType = BattleConfig::IsBattleGameType();
    const UnitDataCache* table = UnitDataCache::instance();
    if (!(battleType || _isSurvivalMode) || !table || !table->IsHasUnit(type)) {
        if (HealthBar* bar = healthBar.get()) bar->ShowLevel(false, 1);
        return;
    }
    const bool friendly = IsOnFriendlyTeam();
    SurvivalGM* survival = SurvivalGM::instance();
    int level;
    if (friendly)
        level = battleType ? UpgradeData::GetPlayerLevel(type) : (survival ? survival->GetLevelUnit(true, type) : 1);
    else if (battleType)
        level = cfLevel == -1 ? UpgradeData::GetEnemyLevel(type) : cfLevel;
    else
        level = survival ? survival->GetLevelUnit(false, type) : 1;

    cfLevel = level;
    maxHealth = static_cast<float>(table->GetHealth(type, level));
    attackDamage = table->GetDamage(type, level);
    attackRange = table->GetRange(type, level);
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
    const int level = survival ? survival->GetLevelUnit(IsOnFriendlyTeam(), type) : 1;
    cfLevel = level;
    const float oldMax = maxHealth;
    maxHealth = static_cast<float>(table->GetHealth(type, level));
    attackDamage = table->GetDamage(type, level);
    attackRange = table->GetRange(type, level);
    if (maxHealth > oldMax) health += maxHealth - oldMax;
    if (const SlotData* slots = table->GetSlotData(type, level)) SetCustomSlots(skeletonAnimation.get(), *slots);
    if (HealthBar* bar = healthBar.get()) bar->ShowLevel(true, level);
}

// ---------------------------------------------------------------- health bar

void Unit::UpdateHealthBar() {
    HealthBar* bar = healthBar.get();
    if (!bar || !HasUserInterface()) return;
    bar->UpdateStatus(this);
    const bool settled = health >= maxHealth - 1.0f || Now() - lastHealthChange >= healthBarShowTimeAfterChange;
    const float ratio = maxHealth > 0.0f ? health / maxHealth : 0.0f;
    if (settled) {
        bar->Hide();
    } else if (!bar->IsShowing()) {
        bar->Show();
        bar->SetBarAmount(ratio, 1.0f);
    } else {
        bar->SetBarAmount(ratio, 0.1f);
        Game::SetRenderLayer(bar->gameObject(), gameObject());
    }
}

// ---------------------------------------------------------------- selection

void Unit::SelectedUnit() {
    platform::Camera* camera = platform::Camera::main();
    const Vector3 at = camera ? camera->transform()->position() : transform()->position();
    PlaySoundAt("UnitSelected", at, 1.0f, false, 128, "DEFAULT");
    const bool large = type == Type::GIANT_BOSS || type == Type::GIANT_LEADER || type == Type::THANOS_LEADER;
    if (platform::GameObject* effect = AssetCache::GetEffect(large ? "UnitSelectLarge" : "UnitSelect")) {
        effect->transform()->SetPosition(transform()->position());
        effect->transform()->SetParent(transform(), true);
    }
    if (IsInStandAnimation()) PlayAnimation(unitSelectedAnimation, false, 1.0f, 0, false);
    transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
}

void Unit::DeSelectedUnit() { transform()->SetLocalScale(initScale); }

// ---------------------------------------------------------------- garrison and queries

bool Unit::IsGarrisoned() {
    if (!isGarrisoned || IsUserControlled() || !team || !team->wall) return false;
    const float d = static_cast<float>(team->direction);
    return transform()->position().x * d < team->wall->transform()->position().x * d;
}

bool Unit::IsStunned() const { return Now() < timeStunnedTill; }
bool Unit::IsBurnt() const { return Now() - burnStartTime < BURN_PERIOD; }
bool Unit::IsBeingDamaged() const { return Now() - lastDamagedTime < 2.0f; }

bool Unit::IsUserControlled() const {
    return UserInterface::SteeredUnit() == this;
}

bool Unit::IsOnFriendlyTeam() const { return team && team->IsFriendly(); }

// ---------------------------------------------------------------- animation

void Unit::RefreshAnimationIds() {
    internedLists_ = {&runAnimations,           &runWhileBlockingAnimations, &standAnimations,
                      &standWhileBlockingAnimations, &attackAnimations,      &attackAnimationsSecondLine,
                      &attackWhileBlockingAnimations, &deathAnimations,      &headShotDeathAnimations,
                      &headShotSpearDeathAnimations, &blockAnimations,       &idleAnimations,
                      &fallAnimations};
    AddKindAnimationLists(internedLists_);
    animationIds_.resize(internedLists_.size());
    for (std::size_t i = 0; i < internedLists_.size(); ++i) {
        animationIds_[i].clear();
        for (const std::string& name : *internedLists_[i]) animationIds_[i].push_back(platform::InternName(name));
    }
}

bool Unit::TrackPlaysOneOf(int track, const std::vector<std::string>& names) const {
    platform::TrackEntry* e = Current(track);
    if (!e) return false;
    if (const std::vector<platform::NameId>* ids = AnimationIdsOf(names))
        return std::find(ids->begin(), ids->end(), e->animation().nameId()) != ids->end();
    return std::find(names.begin(), names.end(), e->animation().name()) != names.end();
}

bool Unit::TrackPlays(int track, std::string_view name) const {
    platform::TrackEntry* e = Current(track);
    return e && e->animation().name() == name;
}

const std::string& Unit::RandomOf(const std::vector<std::string>& names) {
    static const std::string none;
    if (names.empty()) return none;
    return names[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(names.size())))];
}

platform::TrackEntry* Unit::PlayAnimation(std::string_view animation, bool loop, float timeScale, int track,
                                          bool playAfter) {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!sa || !sa->state()) return nullptr;
    platform::AnimationState& state = *sa->state();
    platform::TrackEntry* current = state.GetCurrent(track);
    if (!playAfter) {
        if (animation.empty()) {
            state.ClearTrack(track);
            return nullptr;
        }
        if (current && current->animation().name() == animation && current->timeScale == timeScale) return nullptr;
        platform::TrackEntry* entry = state.SetAnimation(track, animation, loop);
        if (entry) entry->timeScale = timeScale;
        return entry;
    }
    if (animation.empty()) return nullptr;
    if (current && current->next() && current->next()->animation().name() == animation) return nullptr;
    platform::TrackEntry* entry = state.AddAnimation(track, animation, loop, 0.0f);
    if (entry) entry->timeScale = timeScale;
    return entry;
}

bool Unit::IsFalling() {
    platform::TrackEntry* e = Current(0);
    return e && TrackPlaysOneOf(0, fallAnimations) && e->AnimationTime() < 0.9f * e->animationEnd;
}

bool Unit::IsRunning() { return TrackPlaysOneOf(0, runAnimations) || TrackPlaysOneOf(0, runWhileBlockingAnimations); }

bool Unit::IsInStandAnimation() { return TrackPlaysOneOf(0, standAnimations); }

bool Unit::IsInUnitSelectAnimation() {
    platform::TrackEntry* e = Current(0);
    return e && e->animation().name() == unitSelectedAnimation && e->AnimationTime() < 0.9f * e->animationEnd;
}

bool Unit::IsInIdle() {
    platform::TrackEntry* e = Current(0);
    return e && TrackPlaysOneOf(0, idleAnimations) && (e->AnimationTime() < 0.95f * e->animationEnd || e->loop);
}

bool Unit::MustRunAtFullTimeScale() { return IsDead() || IsFalling(); }

bool Unit::IsGiantWithGroundSlam() const {
    return type == Type::GIANT || type == Type::GIANT_BOSS || IsGiantLeader();
}

bool Unit::IsGiantLeader() const { return type == Type::GIANT_LEADER || type == Type::THANOS_LEADER; }

void Unit::GroundSlam() {
    PlaySound("GiantThump", 0.6f, false, 100, "DUCK1");
    // The dust lands where the club or foot meets the ground: ahead of the unit by the reach of
    // the swing, the bigger giants reaching further.
    const float c = type == Type::GIANT_BOSS ? 1.9f : (IsGiantLeader() ? 1.7f : 1.0f);
    float offset = 0.0f;
    if (platform::TrackEntry* e = Current(0)) {
        const std::string& swing = e->animation().name();
        if (swing == "Giant-Attack")
            offset = directionFacing * 1.8f * c;
        else if (swing == "Giant-Attack2")
            offset = directionFacing * 2.2f * c;
        else if (swing == "Giant-Stomp")
            offset = directionFacing * 0.7f;
    }
    platform::GameObject* effect = AssetCache::GetEffect("GroundSlam");
    if (!effect) return;
    const Vector3 p = transform()->position();
    effect->transform()->SetPosition({p.x + offset, p.y, p.y});
}

void Unit::OnAnimationEvent(platform::TrackEntry&, const platform::SkeletonEvent& e) {
    static const platform::NameId kHit = platform::InternName("Hit"), kHitLower = platform::InternName("hit"),
                                  kCast = platform::InternName("Cast"), kMine = platform::InternName("Mine"),
                                  kSound = platform::InternName("Sound");
    // Events made in code rather than read from data carry no id: interned here.
    const platform::NameId name = e.nameId() != 0 ? e.nameId() : platform::InternName(e.name());
    if (name == kHit || name == kHitLower || name == kCast) {
        if (IsGiantWithGroundSlam()) GroundSlam();
        Hit();
    } else if (name == kMine) {
        Mine();
    } else if (name == kSound) {
        if (e.stringValue.empty()) return;
        std::string sound;
        for (char c : e.stringValue)
            if (c != '\n' && c != '\r') sound += c;
        const float volume = e.floatValue == 0.0f ? 1.0f : e.floatValue;
        if (sound == "Step") {
            if (type == Type::GIANT)
                PlaySound("FootstepGiant", volume, false, 255, "DUCK3");
            else if (type == Type::GIANT_BOSS || IsGiantLeader())
                PlaySound("FootstepBossGiant", volume, false, 255, "DUCK1");
            sound = "FootstepGrass";
        }
        PlaySound(sound, volume, false, 200, "DUCK2");
    }
}

void Unit::PlaySoundAt(std::string_view sound, const platform::Vector3& position, float volume, bool onlyIfOnScreen,
                       int priority, std::string_view mixerGroup) {
    if (sound.empty()) return;
    SoundManager::PlayRandomSound(sound, position, volume, onlyIfOnScreen, priority,
                                  SoundManager::MixerGroupFromName(mixerGroup));
}

void Unit::PlaySound(std::string_view sound, float volume, bool onlyIfOnScreen, int priority,
                     std::string_view mixerGroup) const {
    PlaySoundAt(sound, transform()->position(), volume, onlyIfOnScreen, priority, mixerGroup);
}

// ---------------------------------------------------------------- frame and physics steps

float Unit::Speed() const { return rigidbody2d ? rigidbody2d->velocity().magnitude() : 0.0f; }

void Unit::SetBodyX(float x) {
    // The transform is read, not the body: a transform moved since the last step (a spawn, a
    // wall) is where the unit is.
    const Vector3 p = transform()->position();
    if (platform::Rigidbody2D* body = rigidbody2d.get()) {
        body->SetPosition({x, p.y});
        body->SetVelocity({0.0f, 0.0f});
    } else {
        transform()->SetPosition({x, p.y, p.z});
    }
}

const std::string& Unit::PickFrom(const std::vector<std::string>& plain, const std::vector<std::string>& blocking) {
    const std::vector<std::string>& names = IsBlocking() && !blocking.empty() ? blocking : plain;
    // Keep the one that plays, so a set of several names does not restart every frame.
    if (platform::TrackEntry* e = Current(0)) {
        if (const std::vector<platform::NameId>* ids = AnimationIdsOf(names)) {
            auto it = std::find(ids->begin(), ids->end(), e->animation().nameId());
            if (it != ids->end()) return names[static_cast<std::size_t>(it - ids->begin())];
        } else {
            auto it = std::find(names.begin(), names.end(), e->animation().name());
            if (it != names.end()) return *it;
        }
    }
    return RandomOf(names);
}

const std::string& Unit::RunAnimationName() { return PickFrom(runAnimations, runWhileBlockingAnimations); }

const std::string& Unit::StandAnimationName() { return PickFrom(standAnimations, standWhileBlockingAnimations); }

void Unit::PlayStand() {
    const std::string& stand = StandAnimationName();
    if (!stand.empty()) PlayAnimation(stand, true, 1.0f, 0, false);
}

void Unit::PlayLoopAtRandomTime(const std::string& animation, float timeScale) {
    if (animation.empty()) return;
    // A random phase, so that a crowd does not move in step.
    if (platform::TrackEntry* e = PlayAnimation(animation, true, timeScale, 0, false))
        e->SetTrackTime(platform::Random::Range(0.0f, 1.0f));
}

bool Unit::EndOfGameAnimationUpdate() {
    if (IsStunned()) {
        PhysicsDragAndBounds();
        return false;
    }
    Level* level = Level::instance();
    if (!level) return false;
    const float d = team ? static_cast<float>(team->direction) : 1.0f;
    platform::Rigidbody2D* body = rigidbody2d.get();
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (level->ShouldRunHome(this)) {
        if (body) {
            body->drag = runningDrag;
            body->AddForce({-runPower * d, 0.0f});
        }
        if (sa && sa->skeleton()) sa->skeleton()->SetFlipX(d == 1.0f);
        if (!runAnimations.empty() && !TrackPlays(0, runAnimations[0])) {
            if (sa && sa->state()) sa->state()->ClearTrack(1);
            PlayLoopAtRandomTime(runAnimations[0], GetRunModifier());
        }
        return true;
    }
    if (level->ShouldUnitCheer(this)) {
        if (!TrackPlays(0, cheeringAnimation)) PlayLoopAtRandomTime(cheeringAnimation, 1.0f);
        if (body) body->drag = staticDrag;
        return true;
    }
    if (level->ShouldUnitStandStill(this)) {
        if (!standAnimations.empty()) PlayAnimation(standAnimations[0], true, 1.0f, 0, false);
        if (body) body->drag = staticDrag;
        return true;
    }
    return false;
}

void Unit::DoUpdate() {
    if (!HasUserInterface() || EndOfGameAnimationUpdate() || IsDead()) return;
    if (platform::Time::timeScale() == 0.0f) {
        PhysicsDragAndBounds();
        return;
    }
    UpdateHealthBar();
    if (IsFrozen()) return;
    UpdateBlockOverlay();

    const float speed = Speed();
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!IsAttacking(false) && speed > 0.2f && Now() - lastRunCommand < 0.5f) directionFacing = intendedRunDirection;
    if (sa && sa->skeleton()) {
        sa->skeleton()->SetFlipX(directionFacing == -1.0f);
        sa->transform()->SetLocalScale(originalScale * (Game::BattlefieldScale(transform()->position().y) * upgradeScale));
    }
    Game::SetRenderLayer(gameObject(), transform()->position().y);

    if (CanRun()) UpdateBodyAnimation(speed);
    if (!Current(0)) PlayStand();
    PhysicsDragAndBounds();
    ApplyLifeSteal();
}

void Unit::UpdateBodyAnimation(float speed) {
    if (IsRunning()) {
        if (speed < 0.1f)
            PlayStand();
        else if (const std::string& run = RunAnimationName(); !run.empty())
            PlayAnimation(run, true, GetRunModifier(), 0, false);
        return;
    }
    if (speed > 0.3f && Now() - lastRunCommand < 0.5f) {
        PlayLoopAtRandomTime(RunAnimationName(), GetRunModifier());
        return;
    }
    if (IsInUnitSelectAnimation()) return;
    MaybePlayIdle();
    platform::TrackEntry* e = Current(0);
    if ((!IsInIdle() || IsBlocking()) && e && !e->next()) PlayStand();
}

void Unit::MaybePlayIdle() {
    if (idleAnimations.empty() || !team || !team->enemyTeam) return;
    Unit* front = team->enemyTeam->mostForwardUnit.get();
    if (!front || Now() - lastIdleAnimationPlayTime <= idleAnimationGapTime) return;
    if (platform::Random::value() >= idleAnimationChance) return;
    // Only while the enemy is far away: nobody looks around with a sword at his throat.
    if (std::fabs(front->transform()->position().x - transform()->position().x) <= 12.0f) return;
    PlayAnimation(RandomOf(idleAnimations), idleAnimationGapTime == 0.0f, 1.0f, 0, false);
    lastIdleAnimationPlayTime = Now();
}

void Unit::DoFixedUpdate() {
    if (!team) return;
    UpdateBurn();
    UpdateSlow();
    UpdateFreeze();
    if (MustRunAtFullTimeScale())
        if (platform::SkeletonAnimation* sa = skeletonAnimation.get()) sa->timeScale = 1.0f;
    if (IsFrozen()) return;

    const int d = team->direction;
    Game* game = Game::instance();
    if (isBeingReaped && !(game && game->winningTeam)) BaseRun(static_cast<float>(d) * 1000.0f, 0.0f, true);
    if (!HasUserInterface()) return;

    PushOutOfOwnWall();
    StopAtEnemyWall();
    StopAtBarricades();
    Regenerate();
    HealInGarrison();
    UpdatePoison();
}

void Unit::PushOutOfOwnWall() {
    platform::GameObject* wall = team->wall.get();
    if (!wall) return;
    const bool steered = IsUserControlled();
    if (isGarrisoned && !steered) return;
    const float d = static_cast<float>(team->direction);
    // The 0.6 is added unscaled by d: the left army is pushed up to 0.6 in front of its wall,
    // the right army only while more than 0.6 behind it.
    if (transform()->position().x * d >= wall->transform()->position().x * d + 0.6f * d) return;
    const float vx = rigidbody2d ? rigidbody2d->velocity().x : 0.0f;
    const float sign = vx >= 0.0f ? 1.0f : -1.0f;
    if (sign != d || steered) Run(runPower * d, 0.0f, true);
}

void Unit::StopAtEnemyWall() {
    Team* other = team->enemyTeam;
    platform::GameObject* wall = other ? other->wall.get() : nullptr;
    if (!wall) return;
    const float d = static_cast<float>(team->direction);
    const float limit = wall->transform()->position().x + static_cast<float>(other->direction) * 1.2f;
    if (transform()->position().x * d > limit * d) SetBodyX(limit);
}

void Unit::StopAtBarricades() {
    Game* game = Game::instance();
    if (!game) return;
    for (std::size_t i = 0; i < game->barricades.size(); ++i) {
        Barricade* b = game->barricades[i].get();
        if (!b) continue;
        const float bx = b->transform()->position().x;
        const float x = transform()->position().x;
        if (std::fabs(bx - x) < 1.5f) SetBodyX(x < bx ? bx - 1.5f : bx + 1.5f);
    }
}

void Unit::Regenerate() {
    if (health >= maxHealth || team->UnitSelected() != this) return;
    if (Now() - lastHealthRegenTime <= healthRegenTimePeriod) return;
    Heal(static_cast<int>(healthRegenPerSecondWhenUserControlled * healthRegenTimePeriod), false, false);
    lastHealthRegenTime = Now();
    lastHealthChange = Now();
}

void Unit::HealInGarrison() {
    if (!team->IsFriendly() || health >= maxHealth || !IsGarrisoned()) return;
    if (Now() - lastGarrisonHealthTime <= garrisonTimePeriod) return;
    Heal(static_cast<int>(garrisonTimePeriod * garrisonHealRatePerSecond), true, false);
    lastGarrisonHealthTime = Now();
}

void Unit::PhysicsDragAndBounds() {
    // Read from the transform: it is where the unit is, also when moved since the last step.
    const Vector3 p = transform()->position();
    const float y = p.y > Game::BATTLEFIELD_TOP      ? Game::BATTLEFIELD_TOP
                    : p.y < Game::BATTLEFIELD_BOTTOM ? Game::BATTLEFIELD_BOTTOM
                                                     : p.y;
    if (y != p.y) {
        if (platform::Rigidbody2D* body = rigidbody2d.get())
            body->SetPosition({p.x, y});
        else
            transform()->SetPosition({p.x, y, p.z});
    }
    // Units never collide with each other.
    if (collider2d) collider2d->SetEnabled(false);
    UpdateDrag();
}

void Unit::UpdateDrag() {
    platform::Rigidbody2D* body = rigidbody2d.get();
    if (!body) return;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    float drag;
    if (IsFalling()) {
        if (sa) sa->timeScale = 1.0f;
        platform::TrackEntry* e = Current(0);
        drag = e && e->AnimationTime() < 0.8f ? 0.0f : 4.0f;
    } else if (IsStunned()) {
        drag = runningDrag;
    } else if (Now() - lastRunCommand >= 0.1f) {
        drag = Now() - lastRunCommand > 1.0f ? staticDrag : stoppingDrag;
    } else {
        drag = IsBlocking() && blockingDrag != 0.0f ? blockingDrag : runningDrag;
    }
    // Slowed and frozen units move slower in step with their animation.
    const float scale = sa ? std::min(sa->timeScale, 1.0f) : 1.0f;
    drag *= scale < 0.00001f ? 100000.0f : 1.0f / scale;
    body->drag = drag;
}

void Unit::Run(float x, float y, bool shouldFaceDirection) {
    if (!isBeingReaped) BaseRun(x, y, shouldFaceDirection);
}

void Unit::BaseRun(float x, float y, bool shouldFaceDirection) {
    if (!CanRun() || (x == 0.0f && y == 0.0f)) return;
    float a = runPower;
    if (IsUserControlled() && (SkinHas("hasUserControlledExtraSpeed") || SkinHas("hasUserControlledSpeedAndAttackSpeed")))
        a *= USER_CONTROLLED_EXTRA_SPEED;
    x = Mathf::Clamp(x, -a, a);
    if (shouldFaceDirection) intendedRunDirection = x >= 0.0f ? 1.0f : -1.0f;
    y = Mathf::Clamp(y, -a, a) / 1.5f;
    if (rigidbody2d) rigidbody2d->AddForce({x, y});
    lastRunCommand = Now();
}

bool Unit::CanRun() {
    if (IsStunned() || IsFrozen() || IsDead()) return false;
    if (!Current(0)) return true;
    return !IsAttacking(false);
}

void Unit::FaceDirection(int direction) {
    if (IsAtEndOfAttackAnimationAndSoCanNotChangeDirections()) return;
    directionFacing = static_cast<float>(direction);
    intendedRunDirection = static_cast<float>(direction);
}

void Unit::SetPosition(const Vector3& position) {
    transform()->SetPosition(position);
    Game::SetRenderLayer(gameObject(), position.y);
}

// ---------------------------------------------------------------- combat

bool Unit::IsAttacking(bool checkIfCloseToFinishing) {
    platform::TrackEntry* e = Current(0);
    if (!e) return false;
    if (!TrackPlaysOneOf(0, attackAnimations) && !TrackPlaysOneOf(0, attackAnimationsSecondLine) &&
        !TrackPlaysOneOf(0, attackWhileBlockingAnimations))
        return false;
    return e->AnimationTime() < (checkIfCloseToFinishing ? 0.85f : 0.95f) * e->animationEnd;
}

bool Unit::IsAttackingWhileBlocking() {
    platform::TrackEntry* e = Current(0);
    return e && TrackPlaysOneOf(0, attackWhileBlockingAnimations) && e->AnimationTime() < e->animationEnd;
}

bool Unit::IsInAttackSwingBetween(float from, float to) {
    platform::TrackEntry* e = Current(0);
    if (!e) return false;
    if (!TrackPlaysOneOf(0, attackAnimations) && !TrackPlaysOneOf(0, attackAnimationsSecondLine) &&
        !TrackPlaysOneOf(0, attackWhileBlockingAnimations))
        return false;
    const float t = e->AnimationTime();
    return t > from * e->animationEnd && t < to * e->animationEnd;
}

bool Unit::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() { return IsInAttackSwingBetween(0.4f, 0.8f); }

bool Unit::IsBlocking() { return !IsAttacking(false) && Now() - blockTime < BLOCK_COOLDOWN; }

bool Unit::IsInBlockAnimation() {
    platform::TrackEntry* overlay = Current(1);
    platform::TrackEntry* body = Current(0);
    return overlay && body && TrackPlaysOneOf(1, blockAnimations) &&
           body->AnimationTime() < 0.9f * overlay->animationEnd;
}

bool Unit::CanBlockAttack() { return TrackPlaysOneOf(1, blockAnimations); }

void Unit::UpdateBlockOverlay() {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!sa || !sa->state()) return;
    platform::AnimationState& state = *sa->state();
    const bool attacking = IsAttacking(false);
    // The engine has no mixing into an empty pose yet, so the fades below end the overlay at once.
    if (!IsBlocking() || IsStunned()) {
        platform::TrackEntry* overlay = Current(1);
        if (neutralAnimationAfterBlocking.empty())
            state.ClearTrack(1);
        else if (IsInBlockAnimation() && !attacking)
            PlayAnimation(neutralAnimationAfterBlocking, false, 1.0f, 1, false);  // the shield comes down
        else if (overlay && TrackPlays(1, neutralAnimationAfterBlocking) && overlay->trackTime() > 0.98f)
            state.ClearTrack(1);
        else if (attacking)
            state.ClearTrack(1);
        return;
    }
    if (attacking) {
        state.ClearTrack(1);
        return;
    }
    if (blockAnimations.empty()) {
        PlayAnimation(neutralAnimationAfterBlocking, false, 1.0f, 1, false);
        return;
    }
    const int last = static_cast<int>(blockAnimations.size()) - 1;
    const int index = IsUserControlled() ? 0 : std::min(last, ai ? ai->colInFormation : 0);
    const std::string& block = blockAnimations[static_cast<std::size_t>(std::max(0, index))];
    if (Current(1) || neutralAnimationAfterBlocking.empty())
        PlayAnimation(block, true, 1.0f, 1, false);
    else
        PlayAnimation(neutralAnimationAfterBlocking, false, 1.0f, 1, false);  // the shield goes up
}

void Unit::Block() {
    if (IsStunned() || isBeingReaped || blockAnimations.empty()) return;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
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
            if (arms) arms->SetTrackTime(body->AnimationTime());
            if (sa->skeleton()) sa->state()->Apply(*sa->skeleton());
        }
        if (IsRunning() && !runWhileBlockingAnimations.empty())
            PlayAnimation(RandomOf(runWhileBlockingAnimations), true, GetRunModifier(), 0, false);
        else if (!standWhileBlockingAnimations.empty())
            PlayAnimation(RandomOf(standWhileBlockingAnimations), false, 1.0f, 0, false);
    }
    blockTime = Now();
    if (Speed() < 0.5f && !IsUserControlled() && !IsAtEndOfAttackAnimationAndSoCanNotChangeDirections()) {
        Unit* target = ai ? ai->target.get() : nullptr;
        float d = team ? static_cast<float>(team->direction) : directionFacing;
        if (target) d = target->transform()->position().x - transform()->position().x >= 0.0f ? 1.0f : -1.0f;
        directionFacing = d;
        intendedRunDirection = d;
    }
}

bool Unit::CanAttack() {
    const bool steered = IsUserControlled();
    if (!steered && team && team->stance == Team::Stance::GARRISON && formationGroup != Formation::Group::GIANTS &&
        !isBeingReaped)
        return false;
    if (IsAttacking(true)) return false;
    return !IsStunned();
}

void Unit::Attack() {
    if (!CanAttack()) return;
    hasHit = false;
    RemoveAllArrows();
    const bool steered = IsUserControlled();
    const float timeScale = steered && SkinHas("hasUserControlledSpeedAndAttackSpeed") ? USER_CONTROLLED_ATTACK_SPEED : 1.0f;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (ai && !ai->isAtFrontOfFormation && !attackAnimationsSecondLine.empty() && !steered) {
        PlayAnimation(RandomOf(attackAnimationsSecondLine), false, timeScale, 0, false);
    } else if (IsBlocking() && !attackWhileBlockingAnimations.empty()) {
        if (sa && sa->state()) sa->state()->ClearTrack(1);
        PlayAnimation(RandomOf(attackWhileBlockingAnimations), false, timeScale, 0, false);
    } else {
        const std::string& swing = RandomOf(attackAnimations);
        PlayAnimation(swing, false, timeScale, 0, false);
        // A press late in a swing chains the next one.
        if (IsAttacking(false) && !IsAttacking(true)) PlayAnimation(swing, false, timeScale, 0, true);
    }
    if (ai && !steered)
        if (Unit* target = ai->target.get())
            directionFacing = target->transform()->position().x - transform()->position().x >= 0.0f ? 1.0f : -1.0f;
}

void Unit::Hit() {
    if (hasHit) return;
    HitWithDamage(attackDamage);
    hasHit = true;
}

Unit* Unit::FindTargetHit() {
    const int col = ai ? ai->colInFormation : 0;
    const float r = (col == 1 ? attackRangeSecondLine : attackRange) * attackRangeMultiplier;
    const Vector3 p = transform()->position();
    Unit* aiTarget = ai ? ai->target.get() : nullptr;
    auto facing = [this](float dx) { return (dx >= 0.0f ? 1.0f : -1.0f) == directionFacing; };

    Unit* best = nullptr;
    float bestDx = Mathf::Infinity;
    if (team && team->enemyTeam) {
        for (const platform::Ref<Unit>& ref : team->enemyTeam->units) {
            Unit* u = ref.get();
            if (!u) continue;
            const Vector3 q = u->transform()->position();
            const float dx = q.x - p.x;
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
    platform::Ref<Unit> targetRef(target);
    target->Damage(damage, directionFacing, this, false, true, DAMAGE_TYPE::NORMAL);
    target = targetRef.get();
    if (!target) return nullptr;
    if (platform::Rigidbody2D* body = target->rigidbody2d.get(); body && CanBePushed()) {
        const float dx = target->transform()->position().x - transform()->position().x;
        body->AddForce({attackPushPower * 10.0f * (dx >= 0.0f ? 1.0f : -1.0f), 0.0f});
    }
    if (SkinHas("hasUserControlledSplash") && IsUserControlled())
        SplashDamage(target->transform()->position(), damage * USER_CONTROLLED_SPLASH_MODIFIER, target);
    return target;
}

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
    for (std::size_t i = 0; i < targetsToHitWithSplash.size() && i < USER_CONTROLLED_SPLASH_HIT_LIMIT; ++i)
        hits.emplace_back(targetsToHitWithSplash[i]);
    targetsToHitWithSplash.clear();
    const float d = team ? static_cast<float>(team->direction) : 0.0f;
    for (const platform::Ref<Unit>& ref : hits)
        if (Unit* u = ref.get()) u->Damage(amount, d, this, false, true, DAMAGE_TYPE::NORMAL);
}

bool Unit::IsTeamSteered(const Unit* unit) { return unit && unit->team && unit->team->UnitSelected() == unit; }

bool Unit::CurrentSkinFieldHas(std::string_view flag) const {
    const Tarnfold::Skin* s = currentSkin.get();
    return s && s->HasPerk(flag);
}

// A struck statue or barricade chips: the shared stone particle system moves to the structure's
// x and y at the depth of its own renderer and throws one or two chips.
void Unit::ThrowStoneChips() {
    StoneParticleSystem* stones = StoneParticleSystem::instance();
    platform::ParticleSystem* chips = stones ? stones->particleSystem.get() : nullptr;
    if (!chips) return;
    const Vector3 p = transform()->position();
    const platform::Renderer* r = skeletonRenderer.get();
    if (!r) r = gameObject()->GetComponentInChildren<platform::Renderer>(true);
    const float z = r ? r->transform()->position().z : p.z;
    chips->transform()->SetPosition({p.x, p.y, z});
    chips->Emit(platform::Random::Range(1, 3));
}

platform::Bounds Unit::RendererBounds() const {
    const platform::Renderer* r = skeletonRenderer.get();
    if (!r) r = gameObject()->GetComponentInChildren<platform::Renderer>(true);
    if (r) return r->bounds();
    return platform::Bounds(transform()->position(), Vector3{0, 0, 0});
}

namespace {
// The floating number's display type of a damage type (CRIT and POISON swap numbers).
HealthTick::DisplayType DisplayTypeFromDamageType(Unit::DAMAGE_TYPE type) {
    switch (type) {
        case Unit::DAMAGE_TYPE::FIRE: return HealthTick::DisplayType::FIRE;
        case Unit::DAMAGE_TYPE::CRIT: return HealthTick::DisplayType::CRIT;
        case Unit::DAMAGE_TYPE::POISON: return HealthTick::DisplayType::POISON;
        case Unit::DAMAGE_TYPE::HEALING: return HealthTick::DisplayType::HEALING;
        default: return HealthTick::DisplayType::NORMAL;
    }
}
}  // namespace

void Unit::ShowHealthTick(const std::string& text, DAMAGE_TYPE displayType, float percentOfTotal, int direction,
                          const Vector3& position) {
    if (!AssetCache::GetEffectPrefab("HealthTick")) return;
    platform::GameObject* tick = AssetCache::GetEffect("HealthTick");
    HealthTick* number = tick ? tick->GetComponent<HealthTick>() : nullptr;
    if (!number) return;
    number->init(direction, position, text, DisplayTypeFromDamageType(displayType), percentOfTotal);
}

void Unit::Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool, DAMAGE_TYPE damageType) {
    if (IsDead()) return;
    const Vector3 p = transform()->position();

    if (damageType != DAMAGE_TYPE::FIRE) {
        PlaySound(painSound, 1.5f, false, 200, "DUCK2");
        impactSound = IsStructure() ? "ImpactStone" : "ImpactFlesh";
        PlaySound(impactSound, 0.3f, false, 255, "DUCK2");
        if (inflictor) {
            const bool shieldStrike = (inflictor->type == Type::VEZUZIDA || inflictor->type == Type::VEZUZIDA_GOLD ||
                                       inflictor->type == Type::VEZUZIDA_ELITE) &&
                                      inflictor->TrackPlays(0, "Vezuzida-Block-Attack2");
            PlaySound(shieldStrike ? std::string("StrikeShield") : inflictor->strikeSound, 0.3f, false, 254, "DUCK2");
        }
        PlaySound(impactSound, 0.4f, false, 253, "DUCK2");
    }

    Game* game = Game::instance();
    if (game && IsOnFriendlyTeam()) amount *= game->difficultyModifers.damage;
    if (inflictor) amount *= inflictor->damageMultiplier;
    if (CanBlockAttack()) amount *= BLOCK_DAMAGE_FACTOR;
    if (inflictor && direction == directionFacing && type != Type::STATUE) {
        amount *= FROM_BEHIND_FACTOR;
        if (inflictor->IsUserControlled()) AchievementsData::Unlock(AchievementsData::AchievementType::DAMAGE_FROM_BEHIND);
    }
    if (type != Type::BARRICADE && IsTeamSteered(inflictor)) amount *= inflictor->userControlledDamageMultiplier;

    if (team) team->lastTeamDamagedTime = Now();
    lastDamagedTime = Now();

    if (damageType == DAMAGE_TYPE::NORMAL && inflictor && inflictor->SkinHas("hasBonusToZombie") && isZombie) {
        amount *= BONUS_TO_ZOMBIE_RATIO;
        damageType = DAMAGE_TYPE::CRIT;
    }

    const platform::Bounds bounds = RendererBounds();
    Vector3 at{bounds.center.x, bounds.center.y + bounds.extents.y / 1.8f, bounds.center.z};
    if (type == Type::BARRICADE && inflictor) {
        const Vector3 ip = inflictor->transform()->position();
        at = {bounds.center.x, ip.y, ip.z};
    }
    ShowHealthTick(std::to_string(static_cast<int>(amount)), damageType, maxHealth > 0.0f ? amount / maxHealth : 0.0f,
                   static_cast<int>(direction), at);

    if (inflictor && !IsStructure() && AssetCache::GetEffectPrefab("Blood"))
        if (platform::GameObject* blood = AssetCache::GetEffect("Blood")) blood->transform()->SetPosition(p);
    if (inflictor && IsStructure()) ThrowStoneChips();

    amount *= 1.0f / healthMutliplier;
    if (game && team && team == game->enemyTeam.get()) amount *= 1.0f / game->difficultyModifers.health;

    if (inflictor && CurrentSkinFieldHas("hasDamageReflect") && inflictor->CanReceiveReflectDamage()) {
        platform::Log::Info(kLog, "Damge reflect on: %s", std::string(UnitTypes::Name(inflictor->type)).c_str());
        inflictor->Damage(amount * SKIN_DAMAGE_REFLECT, direction, nullptr, false, false, DAMAGE_TYPE::FIRE);
    }
    if (inflictor && inflictor->CurrentSkinFieldHas("hasUserControlledBurn") && IsTeamSteered(inflictor)) Burn();
    if (inflictor && inflictor->CurrentSkinFieldHas("hasSlowWhenDamageEnemy")) Slow();
    if (inflictor && inflictor->CurrentSkinFieldHas("hasUserControlledFreeze") && inflictor->IsUserControlled()) Freeze();

    health -= amount;

    if (inflictor && inflictor->SkinHas("hasLifeSteal") && inflictor->health < inflictor->maxHealth)
        inflictor->lifeStealed += static_cast<int>(amount * LIFESTEAL_RATIO);
    lastHealthChange = Now();

    if (IsDead()) {
        if (inflictor && inflictor->IsUserControlled()) UpdateAchievementsForUnitControlledKills(inflictor, this);
        if (inflictor && inflictor->IsOnFriendlyTeam()) MissionsGM::SetEnemyDead(type);
        Kill(isHeadShot, static_cast<int>(direction), isHeadShot && inflictor && inflictor->type == Type::VEZUZIDA);
    }
}

void Unit::UpdateAchievementsForUnitControlledKills(Unit* inflictor, Unit*) {
    if (!inflictor) return;
    using A = AchievementsData::AchievementType;
    switch (inflictor->type) {
    case Type::ZEDUVUDURI:
        if (CampaignData::GetUpgradeLevel(CampaignData::U_ZEDUVUDURI_SWORD) > 0)
            AchievementsData::Unlock(A::FIRST_KILL_AS_ZEDUVUDURI);
        break;
    case Type::ARCHER: AchievementsData::Unlock(A::FIRST_KILL_AS_ARCHER); break;
    case Type::VEZUZIDA: AchievementsData::Unlock(A::FIRST_KILL_AS_VEZUZIDA); break;
    case Type::VORAKEL: AchievementsData::Unlock(A::FIRST_KILL_AS_VORAKEL); break;
    case Type::GIANT: AchievementsData::Unlock(A::FIRST_KILL_AS_GIANT); break;
    default: break;
    }
}

void Unit::Heal(int amount, bool canCure, bool) {
    if (amount == 0) return;
    health = std::min(health + static_cast<float>(amount), maxHealth);
    const platform::Bounds bounds = RendererBounds();
    Vector3 at{bounds.center.x, bounds.center.y + bounds.extents.y, bounds.center.z};
    if (Game* game = Game::instance()) {
        // Kept on screen, so a heal at the edge can still be read.
        if (platform::GameObject* left = game->screenEdgeLeft.get()) at.x = std::max(at.x, left->transform()->position().x + 0.4f);
        if (platform::GameObject* right = game->screenEdgeRight.get()) at.x = std::min(at.x, right->transform()->position().x);
    }
    ShowHealthTick(std::to_string(amount), DAMAGE_TYPE::HEALING, maxHealth > 0.0f ? static_cast<float>(amount) / maxHealth : 0.0f,
                   -static_cast<int>(directionFacing), at);
    lastHealthChange = Now();
    if (canCure) poisonPerPeriod = 0;
}

void Unit::ApplyLifeSteal() {
    if (lifeStealed > 0) Heal(lifeStealed, false, true);
    lifeStealed = 0;
}

void Unit::Poison(int amount) {
    if (SkinHas("isResistantToPoison")) {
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
        platform::Prefs::SetInt("hasSeenPoison", 1);
        if (Level* level = Level::instance()) {
            level->ShowTutorialMessage("tip_poison");
            level->DelayedHideTutorialMessage();
        }
    }
    poisonPerPeriod = amount;
}

void Unit::Burn() { burnStartTime = Now(); }

void Unit::UpdateBurn() {
    if (Now() - burnStartTime >= BURN_PERIOD || Now() - burnLastBurn <= 1.0f / BURN_TIMES_PER_SECOND) return;
    burnLastBurn = Now();
    const float d = team ? static_cast<float>(team->direction) : 0.0f;
    Damage(BURN_AMOUNT_PER_SECOND / BURN_TIMES_PER_SECOND, -d, nullptr, false, false, DAMAGE_TYPE::FIRE);
}

void Unit::UpdatePoison() {
    if (poisonPerPeriod <= 0 || Now() - lastPoisonTime <= poisonTimePeriod) return;
    lastPoisonTime = Now();
    Damage(static_cast<float>(poisonPerPeriod), 0.0f, nullptr, false, false, DAMAGE_TYPE::POISON);
}

void Unit::Slow() {
    slowStartTime = Now();
    hasBeenSlowed = true;
    if (AssetCache::GetEffectPrefab("SnowFlake"))
        if (platform::GameObject* flake = AssetCache::GetEffect("SnowFlake")) {
            const Vector3 p = transform()->position();
            flake->transform()->SetPosition({p.x, p.y + 1.0f, p.z});
        }
}

void Unit::UpdateSlow() {
    if (!hasBeenSlowed) return;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (Now() - slowStartTime > SLOW_TIME_PERIOD) {
        if (sa) sa->timeScale = 1.0f;
        hasBeenSlowed = false;
    } else if (sa && !IsFalling()) {
        sa->timeScale = GetSlowTimeScale();
    }
}

void Unit::Freeze() {
    freezeStartTime = Now();
    hasBeenFrozen = true;
    freezeTimeScale = 1.0f;
}

void Unit::UpdateFreeze() {
    if (!hasBeenFrozen) return;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (Now() - freezeStartTime > FREEZE_TIME_PERIOD) {
        if (sa) sa->timeScale = 1.0f;
        hasBeenFrozen = false;
        return;
    }
    if (!sa || IsFalling()) return;
    if (sa->timeScale < 0.1f) {
        if (rigidbody2d) rigidbody2d->SetVelocity({0.0f, 0.0f});
        sa->timeScale = 0.0f;
    } else {
        freezeTimeScale -= freezeTimeScale * Mathf::Clamp(4.0f * platform::Time::deltaTime(), 0.0f, 1.0f);
        sa->timeScale = freezeTimeScale;
    }
}

void Unit::Stun(float t, bool shouldFall, bool isLightning) {
    if (IsStunned()) return;
    if (SkinHas("hasStunReduction")) t *= SKIN_STUN_REDUCTION;
    timeStunnedTill = Now() + t;
    if (rigidbody2d) rigidbody2d->drag = runningDrag;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (isLightning && sa) {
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
    hasHit = true;
    if (platform::SkeletonAnimation* sa = skeletonAnimation.get()) sa->timeScale = 1.0f;
}

void Unit::StopAsDead() {
    hasBeenSlowed = false;
    slowStartTime = Mathf::NegativeInfinity;

    if (team) team->RemoveUnit(this);
    SetStar(false);
    SetEnabled(false);
    health = 0.0f;
    if (HealthBar* bar = healthBar.get()) bar->Hide();
    if (collider2d) collider2d->SetEnabled(false);

    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (sa && sa->state()) sa->state()->ClearTrack(1);
    if (sa) sa->timeScale = 1.0f;
    hasBeenFrozen = false;
    if (rigidbody2d) rigidbody2d->drag = staticDrag;
}

void Unit::Kill(bool isHeadShot, int dir, bool isSpearHeadShot) {
    StopAsDead();
    platform::SkeletonAnimation* sa = skeletonAnimation.get();

    const bool headShot = isHeadShot || isSpearHeadShot;
    PlaySound(headShot && !headShotDeathSound.empty() ? headShotDeathSound : deathSound, 1.5f, false, 100, "DUCK1");

    // The blow travels the way the unit faces when (dir is +1) differs from the mirroring.
    const bool fromBehind = sa && sa->skeleton() && ((dir == 1) != sa->skeleton()->flipX());
    if (isHeadShot && isSpearHeadShot && !headShotSpearDeathAnimations.empty())
        PlayAnimation(fromBehind ? headShotSpearFrontDeathAnimation : RandomOf(headShotSpearDeathAnimations), false, 1.0f,
                      0, false);
    else if (isHeadShot && !headShotDeathAnimations.empty())
        PlayAnimation(fromBehind ? headShotFrontDeathAnimation : RandomOf(headShotDeathAnimations), false, 1.0f, 0, false);
    else
        PlayAnimation(RandomOf(deathAnimations), false, 1.0f, 0, false);

    // Real time: the dead leave the field also while the game is paused.
    if (platform::Engine* engine = platform::Engine::Current()) {
        platform::Ref<Unit> self(this);
        const int life = life_;
        engine->timers().After(gameObject(), 0.5, platform::Clock::Real, [self, life] {
            if (Unit* u = self.get(); u && u->life_ == life)
                if (platform::Slot* s = u->SwooshSlot()) s->SetAttachment(nullptr);
        });
        engine->timers().After(gameObject(), 8.0, platform::Clock::Real, [self, life] {
            if (Unit* u = self.get(); u && u->life_ == life) u->Remove();
        });
    }
}

// ---------------------------------------------------------------- leaving play

void Unit::RemoveAllArrows() {
    // Arrows stick into the unit's own object; each leaves its parent as it goes.
    platform::Transform* t = transform();
    for (int i = t->childCount() - 1; i >= 0; --i)
        if (Arrow* arrow = t->GetChild(i)->gameObject()->GetComponent<Arrow>()) arrow->SetInActive();
}

void Unit::Remove() {
    // Stuck arrows go back to their pool now, not with the unit's next life.
    RemoveAllArrows();
    gameObject()->SetActive(false);
}

void Unit::RemoveWithoutKilling() {
    if (team) team->RemoveUnit(this);
    SetStar(false);
    SetEnabled(false);
    health = 0.0f;
    if (HealthBar* bar = healthBar.get()) bar->Hide();
    if (collider2d) collider2d->SetEnabled(false);
    Remove();
}
