#include "units/Miner.h"

#include <algorithm>
#include <cmath>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/spells/EmpowerSpells.h"
#include "economy/AchievementsData.h"
#include "economy/SkinData.h"
#include "modes/classic/CampaignData.h"
#include "platform/math/Mathf.h"
#include "platform/json/Fields.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "platform/ui/Graphic.h"
#include "services/RemoteData.h"
#include "battle/Mine.h"
#include "battle/Statue.h"

using platform::Mathf;
using platform::Vector2;
using platform::Vector3;

namespace {

// Skeleton-space reach of a working spot and of a pickaxe.
constexpr float kAtSpot = 0.1f;
constexpr float kMineReach = 1.5f;
// Distances from the own wall (x only).
constexpr float kHomeRun = 4.0f;  // a miner with gold this close goes home first
constexpr float kDropOff = 1.0f;
// Swing chaining: past this part of a swing the next one is queued to follow.
constexpr float kChainSwing = 0.85f;
constexpr float kSwingEnd = 0.9f;

float WallX(const Unit* u) {
    if (u->team && u->team->wall) return u->team->wall->transform()->position().x;
    return u->transform()->position().x;
}

}  // namespace

// ---------------------------------------------------------------- fields

void Miner::VisitFields(platform::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Visit("amountMinedPerHit", amountMinedPerHit);
    v.Visit("bagSize", bagSize);
    v.Visit("userControlledMiningMultiplier", userControlledMiningMultiplier);
    v.Visit("minerBagUpgradePercentagePerLevel", minerBagUpgradePercentagePerLevel);
    v.Visit("minerMiningRateUpgradePercentagePerLevel", minerMiningRateUpgradePercentagePerLevel);
    v.Visit("hustleParticleEffect", hustleParticleEffect);
    v.Visit("miningRate", miningRate);
    v.Visit("mineAnimations", mineAnimations);
    v.Visit("bagUpgrades", bagUpgrades);
    v.Visit("pickAxeUpgrades", pickAxeUpgrades);
    v.Visit("goldCollectedBar", goldCollectedBar);
    v.Visit("goldBar", goldBar);
}

void Miner::VisitState(platform::FieldVisitor& v) {
    Unit::VisitState(v);
    v.Visit("goldInBag", goldInBag);
    int capacity = Capacity();
    v.Visit("capacity", capacity);
    v.Visit("increaseMiningRate", increaseMiningRate);
    v.Visit("increaseBagSize", increaseBagSize);
    bool mining = IsMining();
    v.Visit("isMining", mining);
}

// ---------------------------------------------------------------- initialisation

void Miner::Init(Team* newTeam) {
    if (!hasMinerOriginals) {
        hasMinerOriginals = true;
        originalBagSize = bagSize;
        originalMiningRate = miningRate;
        increaseMiningRate = RemoteData::increaseMiningRate;
        increaseBagSize = RemoteData::increaseBagSize;
    } else {
        bagSize = originalBagSize;
        miningRate = originalMiningRate;
    }
    // Whole steps only: with the default tuning (0.2 and 0) neither value changes.
    miningRate += static_cast<float>(Mathf::RoundToInt(increaseMiningRate * miningRate));
    bagSize += Mathf::RoundToInt(increaseBagSize * static_cast<float>(bagSize));

    // The miner takes no online-mode unit levels, so only the base part of the soldier Init.
    InitBase(newTeam);
    ai = std::make_unique<MinerAi>(this);

    if (IsOnFriendlyTeam()) {
        const int bagLevel = CampaignData::GetUpgradeLevel(CampaignData::U_MINER_BAG);
        const int pickLevel = CampaignData::GetUpgradeLevel(CampaignData::U_MINER_PICKAXE);
        const float bag = static_cast<float>(bagSize);
        bagSize = static_cast<int>(std::floor(bag + minerBagUpgradePercentagePerLevel * bag * static_cast<float>(bagLevel)));
        miningRate += miningRate * minerMiningRateUpgradePercentagePerLevel * static_cast<float>(pickLevel);
    } else if (team) {
        if (Level* level = Level::instance())
            for (const Level::UnitOverrides& o : level->enemyTeam.customUnits) {
                if (o.unit != Type::MINER) continue;
                bagSize = static_cast<int>(o.minerBagSizeMultiplier * static_cast<float>(bagSize));
                // Cut to a whole number as the level data expects: x1.5 gives 1, x2.5 gives 2, and
                // a multiplier below 1 gives 0 (that miner swings no more).
                miningRate = std::trunc(miningRate * o.minerMiningRateMultiplier);
            }
    }

    goldInBag = 0;
    targetMine = nullptr;
    HideOverlays();
}

void Miner::HideOverlays() {
    if (platform::GameObject* meter = goldCollectedBar.get()) meter->SetActive(false);
    if (platform::GameObject* hustle = hustleParticleEffect.get()) hustle->SetActive(false);
}

// ---------------------------------------------------------------- slots

void Miner::SetSlotsFromCampaignData(platform::SkeletonAnimation* s) {
    // The miner's own skin: the player's choice for a friendly miner, none for an enemy one.
    const Tarnfold::Skin* skin = GetCurrentSkin();
    if (!skin) return;
    const int pickLevel = CampaignData::GetUpgradeLevel(CampaignData::U_MINER_PICKAXE);
    const int bagLevel = CampaignData::GetUpgradeLevel(CampaignData::U_MINER_BAG);
    using Skinable = Tarnfold::Skin::SkinableUnit;
    if (auto weapon = SkinData::GetAttachment(Skinable::MINER, skin->name(), SLOT_WEAPON, pickLevel))
        SetSlot(s, SLOT_WEAPON, *weapon);
    if (auto bag = SkinData::GetAttachment(Skinable::MINER, skin->name(), SLOT_BAG, bagLevel)) SetSlot(s, SLOT_BAG, *bag);
}

void Miner::SetSlotsForSkinSelect(platform::Skeleton* s, const Tarnfold::Skin* skin, int level) {
    if (!skin) return;
    using Skinable = Tarnfold::Skin::SkinableUnit;
    if (auto weapon = SkinData::GetAttachment(Skinable::MINER, skin->name(), SLOT_WEAPON, level))
        SetSlot(s, SLOT_WEAPON, *weapon);
    if (auto bag = SkinData::GetAttachment(Skinable::MINER, skin->name(), SLOT_BAG, level)) SetSlot(s, SLOT_BAG, *bag);
}

// ---------------------------------------------------------------- queries

Vector3 Miner::SkeletonPosition() const {
    if (platform::SkeletonAnimation* sa = skeletonAnimation.get()) return sa->transform()->position();
    return transform()->position();
}

int Miner::Capacity() const {
    if (team)
        if (const auto* rush = team->GetSpellAs<MinerGoldRush>(ShopItem::MINER_GOLD_RUSH))
            return static_cast<int>(std::floor(static_cast<float>(bagSize) * (1.0f + rush->miningBagCapacityIncrease)));
    return bagSize;
}

bool Miner::IsBagFull() const { return goldInBag >= Capacity(); }

bool Miner::CanMine(const ::Mine* mine) const {
    if (!mine) return false;
    return Vector3::Distance(mine->transform()->position(), SkeletonPosition()) <= kMineReach;
}

bool Miner::IsMining() {
    platform::TrackEntry* e = Current(0);
    return e && TrackPlaysOneOf(0, mineAnimations) && e->AnimationTime() < kSwingEnd * e->animationEnd;
}

bool Miner::CanRun() {
    if (IsStunned() || IsDead()) return false;
    if (!Current(0)) return true;
    if (IsAttacking(false)) return false;
    if (!IsMining()) return true;
    // Mid-swing only a garrison order pulls a miner away, and never the one the player steers.
    return team && team->stance == Team::Stance::GARRISON && !IsUserControlled();
}

float Miner::SwingSpeed() const {
    float speed = miningRate;
    if (team) {
        if (const auto* rush = team->GetSpellAs<MinerGoldRush>(ShopItem::MINER_GOLD_RUSH))
            speed *= 1.0f + rush->miningSpeedIncrease;
        if (team->UnitSelected() == this) speed *= userControlledMiningMultiplier;
    }
    return speed;
}

// ---------------------------------------------------------------- steps

void Miner::UpdateDrag() {
    platform::Rigidbody2D* body = rigidbody2d.get();
    if (!body) return;
    const float since = Now() - lastRunCommand;
    float drag;
    if (since < 0.1f) {
        drag = IsBlocking() && blockingDrag != 0.0f ? blockingDrag : runningDrag;
        if (team && team->UnitSelected() == this) drag *= 0.75f;
    } else {
        drag = since > 1.0f ? staticDrag : stoppingDrag;
    }
    body->drag = drag;
}

void Miner::DoFixedUpdate() {
    Unit::DoFixedUpdate();
    if (!team) return;
    if (platform::GameObject* hustle = hustleParticleEffect.get()) {
        const bool rush = team->IsSpellActive(ShopItem::MINER_GOLD_RUSH);
        if (hustle->activeSelf() != rush) hustle->SetActive(rush);
        if (rush) Game::SetRenderLayer(hustle, transform()->position().y);
    }
    if (platform::GameObject* meter = goldCollectedBar.get()) {
        const bool selected = team->UnitSelected() == this;
        if (meter->activeSelf() != selected) meter->SetActive(selected);
        if (selected)
            if (platform::Image* fill = goldBar.get()) {
                const int capacity = Capacity();
                fill->SetFillAmount(capacity > 0 ? static_cast<float>(goldInBag) / static_cast<float>(capacity) : 0.0f);
            }
    }
    if (goldInBag > 0 && std::fabs(transform()->position().x - WallX(this)) <= kDropOff) DropOffGold();
}

void Miner::Kill(bool isHeadShot, int dir, bool isSpearHeadShot) {
    Unit::Kill(isHeadShot, dir, isSpearHeadShot);
    HideOverlays();
}

// ---------------------------------------------------------------- mining

void Miner::MineGold(::Mine* mine) {
    if (!mine) return;
    targetMine = mine;
    if (!IsUserControlled()) FaceDirection(static_cast<int>(Mathf::Sign(mine->transform()->position().x - transform()->position().x)));
    if (IsBagFull() || mineAnimations.empty()) return;

    const float speed = SwingSpeed();
    platform::TrackEntry* current = Current(0);
    // A swing under way keeps its animation (only its speed follows the rate): picking anew at
    // every order would restart the swing whenever the pick differed, and the pick would never
    // land. A new swing draws one of the set.
    const bool swinging = current && TrackPlaysOneOf(0, mineAnimations);
    const std::string& swing = swinging ? current->animation().name() : RandomOf(mineAnimations);
    if (swinging) current->timeScale = speed;

    if (swinging && current->AnimationTime() > kChainSwing * current->animationEnd && IsMining()) {
        // Near the end of a swing: the next one follows without a gap.
        if (current->next()) return;
        const std::string& next = RandomOf(mineAnimations);
        PlayAnimation(swing, false, speed, 0, false);
        PlayAnimation(next, false, speed, 0, true);
        return;
    }
    PlayAnimation(swing, false, speed, 0, false);
}

void Miner::Mine() {
    ::Mine* best = targetMine.get();
    if (!best) return;
    const Vector3 at = SkeletonPosition();
    float bestDistance = Vector3::Distance(best->transform()->position(), at);
    if (Game* game = Game::instance())
        for (const platform::Ref<::Mine>& ref : game->mines) {
            ::Mine* m = ref.get();
            if (!m || m == best) continue;
            const float d = Vector3::Distance(m->transform()->position(), at);
            if (d < bestDistance) {
                best = m;
                bestDistance = d;
            }
        }
    if (!CanMine(best)) return;

    PlaySound("PickAxe", 0.3f, true, 200, "DUCK3");
    const Vector3 p = transform()->position();
    if (AssetCache::GetEffectPrefab("Mine Spark")) {
        const Vector3 toMine = best->transform()->position() - p;
        const Vector3 spark = toMine.magnitude() > 0.0f ? p + toMine.normalized() * 0.8f : p;
        Game::SpawnEffect("Mine Spark", p.y - 1.0f, spark, "Stage");
    }

    // A bag filled beyond the normal capacity during a gold rush has no room once the rush is
    // over: such a hit takes nothing (asking for a negative amount would pour gold back).
    const int room = Capacity() - goldInBag;
    if (room <= 0) return;
    const int taken = best->ExtractGold(std::min(amountMinedPerHit, room));
    goldInBag += taken;

    // Tournament perk of the miner avatar: a tenth of a full bag at once, for the hit that
    // fills it (a hit that takes nothing fills nothing).
    if (taken > 0 && IsBagFull() && IsOnFriendlyTeam() && CampaignData::IsInTournamentMode() &&
        TournamentAvatarIs(Type::MINER)) {
        const int bonus = Mathf::RoundToInt(0.1f * static_cast<float>(goldInBag));
        team->gold += bonus;
        const platform::Bounds b = RendererBounds();
        ShowGoldIncomeLabel("GoldIncome", {b.center.x, b.center.y + b.extents.y / 1.8f, b.center.z},
                            "+" + std::to_string(bonus));
    }
}

void Miner::DropOffGold() {
    if (!team) return;
    const Vector3 p = transform()->position();
    if (AssetCache::GetEffectPrefab("Gold Drop Off"))
        Game::SpawnEffect("Gold Drop Off", p.y - 1.0f, {p.x, p.y + 0.5f, p.z}, "Stage");
    const int amount = goldInBag;
    team->gold += amount;
    PlaySound("CashGold", 0.4f, true, 200, "DUCK3");
    if (IsOnFriendlyTeam()) {
        const platform::Bounds b = RendererBounds();
        ShowGoldIncomeLabel("GoldIncome", {b.center.x, b.center.y + b.extents.y / 1.8f, b.center.z},
                            "+" + std::to_string(amount));
    }
    goldInBag = 0;
    if (IsUserControlled()) AchievementsData::Unlock(AchievementsData::AchievementType::DROP_OFF_GOLD);
}

// ---------------------------------------------------------------- MinerAi

Miner* MinerAi::miner() const { return dynamic_cast<Miner*>(unit.get()); }

void MinerAi::UpdateMineTarget() {
    Miner* m = miner();
    if (!m) return;
    if (::Mine* current = currentMine.get(); current && current->gold <= 0) currentMine = nullptr;
    if (currentMine && m->CanMine(currentMine.get())) return;

    Game* game = Game::instance();
    if (!game) return;
    const Vector3 p = m->transform()->position();
    ::Mine* chosen = nullptr;
    float chosenDistance = 0.0f;
    for (const platform::Ref<::Mine>& ref : game->mines) {
        ::Mine* mine = ref.get();
        if (!mine || !mine->HasGold()) continue;
        const Vector3 q = mine->transform()->position();
        const float d = Vector2::Distance({p.x, p.y}, {q.x, q.y});
        // A later mine wins unless it is more than 20 % farther than the one chosen before it.
        if (chosen && d >= 1.2f * chosenDistance) continue;
        if (!mine->HasSpaceForMiner(m)) continue;
        chosen = mine;
        chosenDistance = d;
    }
    if (chosen && !chosen->MinerAlreadyHasSpot(m) && chosen->ReserveSpotForMiner(m)) currentMine = chosen;
}

void MinerAi::RunToTarget(Unit* self, Vector2 goal, bool adjustYEarly) {
    if (!self) return;
    const Vector3 p = self->transform()->position();
    const float dx = goal.x - p.x;
    const float ySpeed = adjustYEarly || std::fabs(dx) < 7.0f ? self->runPower * (goal.y - p.y) : 0.0f;
    const float xSpeed = std::fabs(dx) > 0.5f ? self->runPower * Mathf::Sign(dx) : self->runPower * dx;
    self->Run(xSpeed, ySpeed, true);
}

void MinerAi::Update() {
    Miner* m = miner();
    if (!m || !m->team) return;
    Team* team = m->team;
    UpdateMineTarget();

    const float d = static_cast<float>(team->direction);
    const float x = m->transform()->position().x;
    // Home with a full bag, with gold close to the wall, and with gold when no mine is left to
    // fill the bag (else the last mine's partial bag would never be counted).
    const bool nothingToMine = !currentMine && team->stance != Team::Stance::GARRISON;
    if (m->IsBagFull() || (m->goldInBag > 0 && (std::fabs(x - WallX(m)) <= kHomeRun || nothingToMine))) {
        m->Run(-m->runPower * d, 0.0f, true);  // straight home, no depth change
        return;
    }

    if (isAbleToMine && currentMine && team->stance != Team::Stance::GARRISON) {
        UpdateMineTarget();
        if (::Mine* mine = currentMine.get()) {
            const Vector3 spot = mine->GetMiningSpotForMiner(m);
            if (Vector3::Distance(spot, m->transform()->position()) <= kAtSpot)
                m->MineGold(mine);
            else
                RunToTarget(m, {spot.x, spot.y}, false);
            return;
        }
    }

    // No mine to work, or garrisoned: a plain soldier (no block).
    UpdateTarget();
    Unit* t = target.get();
    if (CanAttack(t, m)) {
        m->Attack();
    } else if (InAgroRange(t, m)) {
        RunToTarget(m, GetTargetAttackSpot(t, m), false);
    } else if (!reachedWaypoint) {
        RunToTarget(m, waypoint, true);
        if (AtWaypoint(m, waypoint)) reachedWaypoint = true;
    }
}

bool Miner::ControlMine() {
    auto* brain = dynamic_cast<MinerAi*>(ai.get());
    ::Mine* mine = brain ? brain->currentMine.get() : nullptr;
    if (!mine) return false;
    MineGold(mine);
    return true;
}

const ::Mine* MinerAi::CurrentMine() const { return currentMine.get(); }
