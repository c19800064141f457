// Damage to the unit and its death: blocks, blows in the back, skin perks, life steal, the floating
// numbers, kills and the achievements they count.
#include "battle/Unit.h"

#include <algorithm>

#include "battle/AssetCache.h"
#include "battle/BattleEffects.h"
#include "battle/Game.h"
#include "battle/HealthBar.h"
#include "battle/HealthTick.h"
#include "battle/Team.h"
#include "economy/AchievementsData.h"
#include "economy/MissionsGM.h"
#include "platform/log/Log.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"

using platform::Mathf;
using platform::Vector3;

namespace {

constexpr const char* kLog = "Unit";

}  // namespace

// ---------------------------------------------------------------- combat

// A struck statue or barricade chips: the shared stone particle system moves to the structure's
// x and y at the depth of its own renderer and throws one or two chips.
void Unit::ThrowStoneChips() {
    StoneParticleSystem* stones = StoneParticleSystem::instance();
    platform::ParticleSystem* chips = stones ? stones->particleSystem.get() : nullptr;
    if (!chips) return;
    const Vector3 p = transform()->position();
    const platform::Renderer* r = skeletonRenderer.get();
    if (!r) r = gameObject()->GetComponentInChildren<platform::Renderer>(true);
    // Without a renderer the chips use the depth of the structure's own transform.
    const float z = r ? r->transform()->position().z : p.z;
    chips->transform()->SetPosition({p.x, p.y, z});
    chips->Emit(platform::Random::Cosmetic().Range(1, 3));
}

platform::Bounds Unit::RendererBounds() const {
    const platform::Renderer* r = skeletonRenderer.get();
    if (!r) r = gameObject()->GetComponentInChildren<platform::Renderer>(true);
    if (r) return r->bounds();
    // With no renderer the box has no size, so numbers placed by its extents land on the unit's
    // position.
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
        // A type without a case of its own is shown as a normal number.
        default: return HealthTick::DisplayType::NORMAL;
    }
}
}  // namespace

void Unit::ShowHealthTick(const std::string& text, DAMAGE_TYPE displayType, float percentOfTotal, int direction,
                          const Vector3& position) {
    // A missing prefab only costs the number on screen; the damage or healing that asked for it
    // goes on.
    if (!AssetCache::GetEffectPrefab("HealthTick")) return;
    platform::GameObject* tick = AssetCache::GetEffect("HealthTick");
    HealthTick* number = tick ? tick->GetComponent<HealthTick>() : nullptr;
    if (!number) return;
    number->init(direction, position, text, DisplayTypeFromDamageType(displayType), percentOfTotal);
}

// The amount runs through the multipliers first, is shown, is then scaled for health, and only
// after that is taken off. Moving a step changes what the player reads or what perks are based on.
// A dead unit returns at once, so a death is handled and counted once.
void Unit::Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool, DAMAGE_TYPE damageType) {
    if (IsDead()) return;
    const Vector3 p = transform()->position();

    // Burn ticks and reflected damage arrive as FIRE and stay silent, so a burning unit does not
    // repeat its pain sound at every tick.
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
    // The factors multiply: a blow of 10 on a friendly unit, with a difficulty factor of 1.5 and
    // an inflictor multiplier of 2, becomes 30 before block and back are considered.
    if (game && IsOnFriendlyTeam()) amount *= game->difficultyModifers.damage;
    if (inflictor) amount *= inflictor->damageMultiplier;
    if (CanBlockAttack()) amount *= BLOCK_DAMAGE_FACTOR;
    // The direction is the way the blow travels. If it equals the way the unit faces, the blow
    // came from behind: a blow going right (1) on a unit facing right (1). Ticks of burn and
    // poison have no inflictor and never get this factor.
    if (inflictor && direction == directionFacing && type != Type::STATUE) {
        amount *= FROM_BEHIND_FACTOR;
        if (inflictor->IsUserControlled()) AchievementsData::Unlock(AchievementsData::AchievementType::DAMAGE_FROM_BEHIND);
    }
    if (type != Type::BARRICADE && IsTeamSteered(inflictor)) amount *= inflictor->userControlledDamageMultiplier;

    if (team) team->lastTeamDamagedTime = Now();
    lastDamagedTime = Now();

    // Only a NORMAL blow gets the bonus. Changing the type to CRIT affects nothing but the look of
    // the number, because the type is not read again after it is shown.
    if (damageType == DAMAGE_TYPE::NORMAL && inflictor && inflictor->SkinHas(&Tarnfold::Skin::hasBonusToZombie) && isZombie) {
        amount *= BONUS_TO_ZOMBIE_RATIO;
        damageType = DAMAGE_TYPE::CRIT;
    }

    const platform::Bounds bounds = RendererBounds();
    // The number starts somewhat below the top of the box: with a centre at y 2 and an extent of
    // 1.8 it appears at 3, under the top at 3.8. For a barricade it appears at the height of the
    // attacker instead.
    Vector3 at{bounds.center.x, bounds.center.y + bounds.extents.y / 1.8f, bounds.center.z};
    if (type == Type::BARRICADE && inflictor) {
        const Vector3 ip = inflictor->transform()->position();
        at = {bounds.center.x, ip.y, ip.z};
    }
    // The number is shown before the health scaling below, so it can differ from the health really
    // lost. The fraction is cut off: 12.9 reads as 12. A maxHealth of 0 passes a share of 0
    // instead of dividing.
    ShowHealthTick(std::to_string(static_cast<int>(amount)), damageType, maxHealth > 0.0f ? amount / maxHealth : 0.0f,
                   static_cast<int>(direction), at);

    if (inflictor && !IsStructure() && AssetCache::GetEffectPrefab("Blood"))
        if (platform::GameObject* blood = AssetCache::GetEffect("Blood")) blood->transform()->SetPosition(p);
    if (inflictor && IsStructure()) ThrowStoneChips();

    // Tougher units take less damage instead of holding more health: 10 with a health multiplier
    // of 2 takes 5, and an enemy team health modifier of 2 halves that again to 2.5. Reflection
    // and life steal below use this scaled amount.
    amount *= 1.0f / healthMutliplier;
    if (game && team && team == game->enemyTeam.get()) amount *= 1.0f / game->difficultyModifers.health;

    if (inflictor && CurrentSkinFieldHas(&Tarnfold::Skin::hasDamageReflect) && inflictor->CanReceiveReflectDamage()) {
        platform::Log::Info(kLog, "Damge reflect on: %s", std::string(UnitTypes::Name(inflictor->type)).c_str());
        // The reflected blow carries no inflictor, which keeps it from being reflected back and
        // forth between two units with this perk.
        inflictor->Damage(amount * SKIN_DAMAGE_REFLECT, direction, nullptr, false, false, DAMAGE_TYPE::FIRE);
    }
    // These calls only start the effects; burning takes its damage later, in StepBurn. A blow
    // without an inflictor starts none of them.
    if (inflictor && inflictor->CurrentSkinFieldHas(&Tarnfold::Skin::hasUserControlledBurn) && IsTeamSteered(inflictor)) Burn();
    if (inflictor && inflictor->CurrentSkinFieldHas(&Tarnfold::Skin::hasSlowWhenDamageEnemy)) Slow();
    if (inflictor && inflictor->CurrentSkinFieldHas(&Tarnfold::Skin::hasUserControlledFreeze) && inflictor->IsUserControlled()) Freeze();

    health -= amount;

    // The stolen life is collected in lifeStealed and not added to health here. Each blow is cut
    // to a whole number by itself, so a share below 1 adds nothing. An attacker at full health
    // collects none.
    if (inflictor && inflictor->SkinHas(&Tarnfold::Skin::hasLifeSteal) && inflictor->health < inflictor->maxHealth)
        inflictor->lifeStealed += static_cast<int>(amount * LIFESTEAL_RATIO);
    lastHealthChange = Now();

    // Credit needs an inflictor, so a death by a burn or poison tick counts for no achievement and
    // no mission.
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
        // This unlock also requires the sword upgrade to be at level 1 or higher.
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

// Health stops at maxHealth, but the number shows the whole amount: healing 10 at 95 of 100 gives
// 100 and still reads 10. An amount of 0 does nothing at all, so it does not cure poison either.
void Unit::Heal(int amount, bool canCure, bool) {
    if (amount == 0) return;
    health = std::min(health + static_cast<float>(amount), maxHealth);
    const platform::Bounds bounds = RendererBounds();
    Vector3 at{bounds.center.x, bounds.center.y + bounds.extents.y, bounds.center.z};
    if (Game* game = Game::instance()) {
        // Kept on screen, so a heal at the edge can still be read.
        if (platform::GameObject* left = game->screenEdgeLeft.get()) at.x = std::max(at.x, left->transform()->position().x + 0.4f);
        // The right edge has no margin, while the left keeps 0.4. It is applied last, so it wins
        // if the two limits ever cross.
        if (platform::GameObject* right = game->screenEdgeRight.get()) at.x = std::min(at.x, right->transform()->position().x);
    }
    ShowHealthTick(std::to_string(amount), DAMAGE_TYPE::HEALING, maxHealth > 0.0f ? static_cast<float>(amount) / maxHealth : 0.0f,
                   -static_cast<int>(directionFacing), at);
    lastHealthChange = Now();
    // With 0 per period no poison is left; without canCure the poison goes on after the healing.
    if (canCure) poisonPerPeriod = 0;
}

void Unit::StopAsDead() {
    hasBeenSlowed = false;
    slowStartTime = Mathf::NegativeInfinity;

    LeavePlay();

    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (sa && sa->state()) sa->state()->ClearTrack(1);
    // A frozen unit may stand at a time scale of 0 and a slowed one below 1. The scale is restored
    // and both flags are dropped so that the death animation can run at full speed.
    if (sa) sa->timeScale = 1.0f;
    hasBeenFrozen = false;
    if (rigidbody2d) rigidbody2d->drag = staticDrag;
}

void Unit::Kill(bool isHeadShot, int dir, bool isSpearHeadShot) {
    // This must come before the death animation is chosen, since it empties the overlay track that
    // would lie over the fall and restores the time scale.
    StopAsDead();
    platform::SkeletonAnimation* sa = skeletonAnimation.get();

    const bool headShot = isHeadShot || isSpearHeadShot;
    // A head shot without a sound of its own falls back to the ordinary death sound.
    PlaySound(headShot && !headShotDeathSound.empty() ? headShotDeathSound : deathSound, 1.5f, false, 100, "DUCK1");

    // The blow travels the way the unit faces when (dir is +1) differs from the mirroring.
    const bool fromBehind = sa && sa->skeleton() && ((dir == 1) != sa->skeleton()->flipX());
    // The choice goes from special to general: spear head shot, head shot, any death. An empty
    // list falls through to the next. A blow from behind uses the one front animation instead of a
    // random pick. For example, dir 1 with flipX false counts as from behind, and dir 1 with flipX
    // true does not.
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
        // The timers fire long after this call. The handle covers a unit that is gone by then, and
        // the stored life_ covers one whose life_ has changed since, which must not be stripped or
        // removed by its earlier death.
        const int life = life_;
        engine->timers().After(gameObject(), 0.5, platform::Clock::Real, [self, life] {
            if (Unit* u = self.get(); u && u->life_ == life)
                if (platform::Slot* s = u->SwooshSlot()) s->SetAttachment(nullptr);
        });
        // The body stays for 8 s after death, and the swoosh attachment is taken off already after
        // 0.5 s.
        engine->timers().After(gameObject(), 8.0, platform::Clock::Real, [self, life] {
            if (Unit* u = self.get(); u && u->life_ == life) u->Remove();
        });
    }
}
