/*
 * Implements the undead unit: plain swings, pounces, throws, summons and conversions, plus a
 * second life as a crawler. Attack and PounceAttack only start animations; Hit applies the effect,
 * choosing it from the zombie's flags and from what track 0 is playing. The two modes share this
 * code because UseAnimationLists swaps the current walk, attack, stand and death lists. Kill can
 * turn a first death into crawling instead of passing it to the base. A running conversion is held
 * by handle, and Init, DoUpdate and Kill all take part in closing it.
 */
#include "units/Zombie.h"

#include <cmath>

#include "battle/ArcherControls.h"
#include "battle/AssetCache.h"
#include "battle/EndlessDeadsData.h"
#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/projectiles/Arrow.h"
#include "economy/AchievementsData.h"
#include "economy/SupportFunc.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/routines/Routine.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "units/ZombieAi.h"
#include "units/ZombieConversionChannel.h"

using platform::Mathf;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr const char* kLog = "Zombie";


// Zero counts as positive, so the result is never 0 and a push or facing built from it cannot
// vanish.
float SignOf(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// The low ballistic angle in degrees that reaches `distance` at launch speed v under the world
// gravity; 0 when out of reach or at distance 0. Negative for a positive distance (gravity
// points down), as the archers' aim counts it.
float AimAngle(float distance, float v) {
    if (distance == 0.0f) return 0.0f;
    const float g = platform::Physics2D::gravity().y;
    // Turns negative beyond v * v / |g|. For speed 12 and a gravity of -10 that limit is 14.4
    // units.
    const float c = v * v * v * v - g * g * distance * distance;
    if (c < 0.0f) return 0.0f;
    // Adding the root in the denominator picks the flatter of the two possible arcs. Speed 12,
    // gravity -10 and distance 10 give c = 10736, then atan2(-100, 247.6), about -22 degrees.
    return std::atan2(g * distance, v * v + std::sqrt(c)) * Mathf::Rad2Deg;
}

// The speed the aim is calculated for. SpawnArrow does not pass it to the projectile, so a
// projectile flying at another speed would miss the aimed distance.
constexpr float THROW_SPEED = 12.0f;
constexpr float THROW_DEFAULT_ANGLE = 45.0f;

}  // namespace

void Zombie::ResetForTests() {
    // Zero means the shared timer is not armed yet, so the next zombie to step sets it without a
    // sound.
    nextZombieWalkingNoiseTime = 0.0f;
}

// ---------------------------------------------------------------- fields

void Zombie::VisitFields(platform::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Visit("isInCrawlMode", isInCrawlMode);
    v.Visit("transitionToCrawlModeAnimation", transitionToCrawlModeAnimation);
    v.Visit("crawlWalkAnimations", crawlWalkAnimations);
    v.Visit("crawlAttackAnimations", crawlAttackAnimations);
    v.Visit("crawlStandAnimations", crawlStandAnimations);
    v.Visit("crawlDeathAnimations", crawlDeathAnimations);
    v.Visit("normalWalkAnimations", normalWalkAnimations);
    v.Visit("normalAttackAnimations", normalAttackAnimations);
    v.Visit("normalStandAnimations", normalStandAnimations);
    v.Visit("normalDeathAnimations", normalDeathAnimations);
    v.Visit("canPounce", canPounce);
    v.Visit("pounceAttackDamage", pounceAttackDamage);
    v.Visit("pounceAttackAnimations", pounceAttackAnimations);
    v.Visit("POUNCE_ATTACK_COOLDOWN", POUNCE_ATTACK_COOLDOWN);
    v.Visit("pouncePower", pouncePower);
    v.Visit("isRiser", isRiser);
    v.Visit("isAlwaysCrawler", isAlwaysCrawler);
    v.Visit("riseAnimation", riseAnimation);
    v.Visit("crawlPower", crawlPower);
    v.Visit("baseWalkPower", baseWalkPower);
    v.Visit("walkPowerVariation", walkPowerVariation);
    v.Visit("runScalingFactor", runScalingFactor);
    v.Visit("isRangedZombie", isRangedZombie);
    v.Visit("zombieThrowAnimation", zombieThrowAnimation);
    v.Visit("isSummoner", isSummoner);
    v.Visit("summonAmount", summonAmount);
    v.Visit("summonCooldown", summonCooldown);
    v.Visit("summonMinCooldown", summonMinCooldown);
    v.Visit("numSummonsTillMinCooldown", numSummonsTillMinCooldown);
    v.Visit("isAbleToCrawl", isAbleToCrawl);
    v.Visit("isAbleToConvert", isAbleToConvert);
    v.Visit("convertCooldown", convertCooldown);
    v.Visit("isImmuneToHeadShots", isImmuneToHeadShots);
}

void Zombie::VisitState(platform::FieldVisitor& v) {
    Unit::VisitState(v);
    v.Visit("isInCrawlMode", isInCrawlMode);
    v.Visit("timeStartedCrawling", timeStartedCrawling);
    v.Visit("lastPounceAttack", lastPounceAttack);
    v.Visit("numberOfSummons", numberOfSummons);
    v.Visit("lastSummonTime", lastSummonTime);
    v.Visit("lastConvertEndTime", lastConvertEndTime);
    // Worked out on the spot and handed over as a local, so a value written back by the visitor
    // changes nothing in the zombie.
    bool channeling = currentConversionChannel && currentConversionChannel->IsChanneling();
    v.Visit("isChanneling", channeling);
}

// ---------------------------------------------------------------- initialisation and modes

void Zombie::Init(Team* newTeam) {
    // The AI changes the pounce power; every life starts from the template's.
    if (!hasOriginalZombieValues_) {
        hasOriginalZombieValues_ = true;
        originalPouncePower_ = pouncePower;
    }
    pouncePower = originalPouncePower_;
    // Must come before the handle is cleared, because FinishConversionChannel finds the running
    // channel through it.
    FinishConversionChannel();
    currentConversionChannel = nullptr;
    hasConversionChannel_ = false;
    InitBase(newTeam);
    // Gives each life its own number, so that the delayed call below can tell whether the zombie
    // has been set up again since it was scheduled.
    ++zombieLife_;

    isInCrawlMode = false;
    isZombie = true;
    // The previous life may have ended as a crawler, with the crawl lists still in place.
    UseAnimationLists(normalWalkAnimations, normalAttackAnimations, normalStandAnimations, normalDeathAnimations);
    if (platform::SkeletonAnimation* sa = skeletonAnimation.get()) sa->timeScale = 1.0f;
    hasBeenFrozen = false;
    freezeStartTime = Mathf::NegativeInfinity;
    hasBeenSlowed = false;
    slowStartTime = Mathf::NegativeInfinity;
    // Negative infinity makes the time since crawling began infinite, so the grace period in
    // Damage does not cover a fresh zombie.
    timeStartedCrawling = Mathf::NegativeInfinity;
    hasShot = false;
    hasPounceHit = false;
    // Spreads the run power evenly around the base: a base of 10 with a variation of 2 starts from
    // 8 and adds up to 4, giving 8 to 12.
    runPower = baseWalkPower - walkPowerVariation + platform::Random::value() * 2.0f * walkPowerVariation;
    ai = std::make_unique<ZombieAi>(this);

    // Hidden for a moment, so the first pose is not seen before the rise starts.
    if (platform::Renderer* r = skeletonRenderer.get()) r->SetEnabled(false);
    if (platform::Engine* engine = platform::Engine::Current()) {
        platform::Ref<Zombie> self(this);
        const int life = zombieLife_;
        engine->timers().After(gameObject(), 0.1, platform::Clock::Game, [self, life] {
            if (Zombie* z = self.get(); z && z->zombieLife_ == life) z->EnableRenderer();
        });
    }
    if (isRiser) PlayAnimation(riseAnimation, false, 1.0f, 0, false);
    // Has to follow the standing lists and the run power roll, since it replaces both. No crawl
    // start time is stamped here, so a born crawler gets no grace period.
    if (isAlwaysCrawler) SwitchToCrawl();
    numberOfSummons = 0;
    LoadDataPvp();
}

void Zombie::UseAnimationLists(const std::vector<std::string>& walk, const std::vector<std::string>& attack,
                               const std::vector<std::string>& stand, const std::vector<std::string>& death) {
    runAnimations = walk;
    attackAnimations = attack;
    standAnimations = stand;
    deathAnimations = death;
    // The lists above have just been replaced, so whatever ids were derived from the old ones must
    // be renewed.
    RefreshAnimationIds();
}

// Changes only mode, lists, run power and animation. Restoring health and starting the grace
// period is left to Kill.
void Zombie::SwitchToCrawl() {
    isInCrawlMode = true;
    UseAnimationLists(crawlWalkAnimations, crawlAttackAnimations, crawlStandAnimations, crawlDeathAnimations);
    runPower = crawlPower;
    PlayAnimation(transitionToCrawlModeAnimation, false, 1.0f, 0, false);
}

void Zombie::EnableRenderer() {
    if (platform::Renderer* r = skeletonRenderer.get()) r->SetEnabled(true);
}

bool Zombie::PlaysBefore(std::string_view name, float fraction) const {
    platform::TrackEntry* e = Current(0);
    // The fraction is taken of the animation's end time: with an end of 2 seconds and a fraction
    // of 0.97 this holds until 1.94. No entry or no name counts as not playing.
    return e && !name.empty() && e->animation().name() == name && e->AnimationTime() < fraction * e->animationEnd;
}

bool Zombie::PlaysOneOfBefore(const std::vector<std::string>& names, float fraction) const {
    platform::TrackEntry* e = Current(0);
    return e && TrackPlaysOneOf(0, names) && e->AnimationTime() < fraction * e->animationEnd;
}

// IsAttacking keeps the rise until 0.98, so for a short stretch the zombie no longer counts as
// rising but still as attacking.
bool Zombie::IsRising() const { return PlaysBefore(riseAnimation, 0.97f); }

// This cut-off steers several things at once: how long the body is pushed, whether Hit deals
// pounce damage, and how long the facing stays locked.
bool Zombie::IsInPounceAttack() const { return PlaysOneOfBefore(pounceAttackAnimations, 0.6f); }

bool Zombie::MustRunAtFullTimeScale() { return Unit::MustRunAtFullTimeScale() || IsInPounceAttack(); }

// ---------------------------------------------------------------- steps

void Zombie::DoFixedUpdate() {
    if (IsInPounceAttack()) {
        if (platform::Rigidbody2D* body = rigidbody2d.get()) {
            // Running drag is enforced only until the pounce strikes. The push on the next line
            // goes on until the pounce's cut-off either way.
            if (!hasPounceHit) body->drag = runningDrag;
            body->AddForce({pouncePower * SignOf(directionFacing), 0.0f});
        }
    }
    const float now = Now();
    // One timer serves all zombies, so a crowd makes no more walking noise than a single one.
    if (now > nextZombieWalkingNoiseTime) {
        // The first zombie to get here only arms the shared timer.
        if (nextZombieWalkingNoiseTime != 0.0f) PlaySound("DeadsWalking", 1.0f, false, 60, "DUCK2");
        // Draws the next pause at random, up to 20 seconds from now.
        nextZombieWalkingNoiseTime = now + platform::Random::value() * 20.0f;
    }
    Unit::DoFixedUpdate();
}

void Zombie::DoUpdate() {
    // The flag remembers that a channel was started even if its object is gone and the handle
    // gives null. Both cases end here, and clearing the flag makes the end time be stamped just
    // once per channel.
    if (hasConversionChannel_) {
        ConversionChannel* channel = currentConversionChannel.get();
        if (!channel || !channel->IsChanneling()) {
            currentConversionChannel = nullptr;
            hasConversionChannel_ = false;
            lastConvertEndTime = Now();
        }
    }
    Unit::DoUpdate();
}

// ---------------------------------------------------------------- combat

float Zombie::SummonWait() const {
    const float progress = numSummonsTillMinCooldown > 0
                               ? Mathf::Clamp01(static_cast<float>(numberOfSummons) /
                                                static_cast<float>(numSummonsTillMinCooldown))
                               : 1.0f;
    // The wait moves in a straight line from summonCooldown to summonMinCooldown. With 10, 4 and 6
    // summons to go, 3 summons give a progress of 0.5 and a wait of 7 seconds. A count of zero or
    // less uses the minimum from the start.
    return summonCooldown + progress * (summonMinCooldown - summonCooldown);
}

bool Zombie::CanAttack() {
    // PounceAttack asks CanAttack too, so a summoner's wait and a running channel hold back
    // pounces as well as attacks.
    if (isSummoner && Now() - lastSummonTime < SummonWait()) return false;
    if (currentConversionChannel && currentConversionChannel->IsChanneling()) return false;
    return Unit::CanAttack();
}

void Zombie::Attack() {
    if (!CanAttack()) return;
    RemoveAllArrows();
    if (isRangedZombie && !isInCrawlMode) {
        PlayAnimation(zombieThrowAnimation, false, 1.0f, 0, false);
        // Re-arms Hit for this throw. Hit sets the flag again, so further hit events of the same
        // animation have no effect.
        hasShot = false;
    } else {
        PlayAnimation(RandomOf(attackAnimations), false, 1.0f, 0, false);
    }
    // Only a computer-led zombie turns to its target; a steered one keeps the facing its player
    // chose.
    if (ai && !IsUserControlled())
        if (Unit* target = ai->target.get())
            directionFacing = SignOf(target->transform()->position().x - transform()->position().x);
}

void Zombie::Hit() {
    if (isRangedZombie) {
        if (hasShot) return;
        hasShot = true;
        // Order of preference for a ranged zombie: conversion when its cooldown has run out, then
        // summoning, and the plain throw last.
        if (isAbleToConvert && Now() - lastConvertEndTime > convertCooldown)
            Convert();
        else if (isSummoner)
            SpawnRiser();
        else
            SpawnArrow();
        return;
    }
    // Set by plain swings too, which does no harm: PounceAttack clears it before each leap and
    // DoFixedUpdate reads it only during one.
    hasPounceHit = true;
    // A hit that comes after the pounce's cut-off lands here as well and deals the plain attack
    // damage without a stun.
    if (!IsInPounceAttack()) {
        HitWithDamage(attackDamage);
        return;
    }
    if (Unit* struck = HitWithDamage(pounceAttackDamage)) struck->Stun(POUNCE_STUN_TIME, true, false);
}

void Zombie::PounceAttack() {
    // The pounce has its own cooldown on top of the attack rule. With a cooldown of 5 and a last
    // leap at 20, it stays blocked up to and including 25.
    if (!CanAttack() || Now() - lastPounceAttack <= POUNCE_ATTACK_COOLDOWN) return;
    hasPounceHit = false;
    PlayAnimation(RandomOf(pounceAttackAnimations), false, 1.0f, 0, false);
    lastPounceAttack = Now();
}

// The change to crawling and the rise from the ground count as attacking too, so whoever asks
// treats the zombie as busy during them. The argument is ignored.
bool Zombie::IsAttacking(bool) {
    if (!Current(0)) return false;
    return PlaysOneOfBefore(attackAnimations, 0.9f) || PlaysOneOfBefore(crawlAttackAnimations, 0.9f) ||
           PlaysBefore(transitionToCrawlModeAnimation, 0.9f) || PlaysBefore(riseAnimation, 0.98f) ||
           IsInPounceAttack();
}

bool Zombie::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() {
    if (!skeletonAnimation || !Current(0)) return false;
    // DoFixedUpdate pushes along the current facing at every step, so a turn in mid-leap would
    // reverse the force.
    if (IsInPounceAttack()) return true;
    return Unit::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections();
}

void Zombie::Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                    DAMAGE_TYPE damageType) {
    const float now = Now();
    // A zombie that has just dropped into crawling ignores all damage for CRAWL_GRACE_PERIOD, so
    // the blows that felled it cannot finish the crawler at once.
    if (now >= timeStartedCrawling && now - timeStartedCrawling < CRAWL_GRACE_PERIOD) return;
    // Kill denies the crawling life to head shots, so the flag is cleared before the damage is
    // passed on.
    if (isInCrawlMode || isImmuneToHeadShots) isHeadShot = false;
    // Both facts are taken before the blow, because the base call can change them. Comparing
    // before and after ties the unlock to the blow that really kills: not to later hits on a dead
    // zombie, nor to a fall into crawling.
    const bool wasAlive = !IsDead();
    const bool byTheSteeredUnit = inflictor && inflictor->IsUserControlled();
    Unit::Damage(amount, direction, inflictor, isHeadShot, isBlockable, damageType);
    if (wasAlive && IsDead() && type == Type::ZOMBIE_KAI && byTheSteeredUnit)
        AchievementsData::Unlock(AchievementsData::AchievementType::ENDLESS_DEAD_KILL_KAI_WITH_USER);
}

void Zombie::Kill(bool isHeadShot, int dir, bool isSpearHeadShot) {
    // Done before the choice below, so a zombie that drops into crawling also loses its running
    // conversion.
    FinishConversionChannel();
    // Works once per life, since SwitchToCrawl sets isInCrawlMode and the next Kill goes through.
    // Zombies that always crawl are in that mode from Init and die the first time. Returning early
    // also keeps this fall out of the kill count.
    if (!isInCrawlMode && isAbleToCrawl && !isHeadShot && !isSpearHeadShot) {
        // Not dead yet: it gets up again as a crawler.
        health = maxHealth;
        lastHealthChange = Now();
        timeStartedCrawling = Now();
        SwitchToCrawl();
        return;
    }
    // Every undead death for good counts into the endless run (of the mode being played), in
    // every mode and for either side.
    EndlessDeadsData::ForBattle().CountKill();
    Unit::Kill(isHeadShot, dir, isSpearHeadShot);
}

void Zombie::Stun(float t, bool shouldFall, bool) {
    // Leaders cannot be stunned by anyone. For the others the third argument is dropped and the
    // base gets false.
    if (SupportFunc::IsZombieLeader(type)) return;
    Unit::Stun(t, shouldFall, false);
}

// ---------------------------------------------------------------- ranged actions

Vector3 Zombie::ThrowStartPoint() const {
    const Vector3 p = transform()->position();
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    platform::Skeleton* skeleton = sa ? sa->skeleton() : nullptr;
    platform::Bone* hand = skeleton ? skeleton->FindBone("minerarm4") : nullptr;
    // Without a skeleton or the hand bone the throw starts at the zombie's own position.
    if (!hand) return p;
    const float scale = sa->transform()->localScale().x;
    const Vector2 at = hand->worldPosition();
    // The bone position knows nothing of the unit's mirroring, so x is flipped by the sign of the
    // unit's scale. A zombie at x 10 facing the mirrored way, with the bone at 2 and a skeleton
    // scale of 0.5, throws from 9.
    const float xSign = SignOf(transform()->localScale().x);
    return {p.x + at.x * scale * xSign, p.y + at.y * scale, p.z};
}

Vector2 Zombie::ThrowVector(float targetDistance) const {
    // The elevation above the horizontal, whichever way the zombie faces: the ballistic aim is
    // counted downward for a positive distance, so it is turned up here.
    const float elevation = targetDistance >= 0.0f ? -AimAngle(targetDistance, THROW_SPEED) : THROW_DEFAULT_ANGLE;
    // The throw is flattened at random to between 90 and 95 percent of the elevation: 45 degrees
    // becomes 40.5 to 42.75. A target out of reach has an elevation of 0 and gets a level throw.
    const float angle = elevation * (0.9f + 0.05f * platform::Random::value()) * Mathf::Deg2Rad;
    return {std::cos(angle) * directionFacing, std::sin(angle)};
}

void Zombie::SpawnArrow() {
    Unit* target = ai ? ai->target.get() : nullptr;
    // A real distance is never negative, so -1 marks a missing target and makes ThrowVector use
    // the default angle.
    const float distance = target ? std::fabs(target->transform()->position().x - transform()->position().x) : -1.0f;
    const Vector2 launch = ThrowVector(distance);
    platform::GameObject* guts = AssetCache::GetEffectPrefab("Guts") ? AssetCache::GetEffect("Guts") : nullptr;
    Arrow* arrow = guts ? guts->GetComponent<Arrow>() : nullptr;
    if (!arrow) {
        platform::Log::Warning(kLog, "no \"Guts\" projectile to throw; the throw of %s does nothing",
                               UnitTypes::Name(type));
        // The effect has already been fetched, so it is switched off rather than left lying in the
        // scene.
        if (guts) guts->SetActive(false);
        return;
    }
    arrow->damage = attackDamage;
    arrow->team = team;
    // The zombie's own y is used here, not that of the hand the projectile leaves from.
    arrow->launchY = transform()->position().y;
    guts->transform()->SetPosition(ThrowStartPoint());
    arrow->Init({launch.x, launch.y, 0.0f}, 1.0f, this);
    if (IsUserControlled()) ArcherControls::FollowProjectile(guts);
    if (team) team->lastProjectileLaunchTime = Now();
}

void Zombie::SpawnRiser() {
    const float x = transform()->position().x;
    for (int i = 0; i < summonAmount; ++i) {
        RiserSpawn(team, x, false, cfLevel);
        if (isSummoner) {
            // Counts risers, not casts: with a summonAmount of 3, a single cast moves SummonWait
            // three steps towards its minimum.
            ++numberOfSummons;
            lastSummonTime = Now();
        }
    }
}

Unit* Zombie::RiserSpawn(Team* team, float posX, bool insideFriendlyArmy, int level) {
    if (!team) return nullptr;
    Level* lvl = Level::instance();
    Unit* u = lvl ? lvl->SpawnUnit(Type::ZOMBIE_RISER, team, level)
                  : team->BuildUnit(Type::ZOMBIE_RISER, true, false, level);
    if (!u) return nullptr;
    Game* game = Game::instance();
    Team* friendly = game ? game->friendlyTeam.get() : nullptr;
    float x;
    if (team->IsFriendly()) {
        // On the friendly side the riser appears within 5 units to either side of posX, which the
        // other branch does not use.
        x = posX + 5.0f * platform::Random::insideUnitCircle().x;
    } else {
        float p = team->AverageMilitaryPositionX();
        if (Unit* front = team->mostForwardUnit.get()) p = front->transform()->position().x;
        // The 12-unit spread added below starts 6 units before the army's average position and so
        // is centred on it: an average of 20 gives 14 to 26.
        if (insideFriendlyArmy && friendly) p = friendly->AverageMilitaryPositionX() - 6.0f;
        x = p + 12.0f * platform::Random::value();
        // Keeps the riser from coming up behind the friendly wall: a position with a smaller x is
        // moved to the wall itself.
        if (friendly && friendly->wall) x = std::max(friendly->wall->transform()->position().x, x);
    }
    const Vector3 at = u->transform()->position();
    const float y = Game::BATTLEFIELD_TOP + (Game::BATTLEFIELD_BOTTOM - Game::BATTLEFIELD_TOP) * platform::Random::value();
    u->SetPosition({x, y, at.z});
    u->FaceDirection(-1);
    if (AssetCache::GetEffectPrefab("DirtRise"))
        if (platform::GameObject* dirt = AssetCache::GetEffect("DirtRise")) dirt->transform()->SetPosition({x, y + 0.1f, at.z + y - 0.1f});
    const Vector3 soundAt = lvl ? lvl->transform()->position() : Vector3{x, y, at.z};
    PlaySoundAt("DeadsRiseDirt", soundAt, 1.0f, false, 128, "DEFAULT");
    // Must follow SetPosition, as the knock-back measures its range from where the riser stands.
    if (Zombie* z = dynamic_cast<Zombie*>(u)) z->KnockBackAroundRise();
    return u;
}

void Zombie::KnockBackAroundRise() {
    Team* enemy = team ? team->enemyTeam : nullptr;
    if (!enemy) return;
    const Vector3 p = transform()->position();
    for (const platform::Ref<Unit>& ref : enemy->units) {
        Unit* u = ref.get();
        if (!u) continue;
        const Vector3 q = u->transform()->position();
        // The range is tested on each axis separately, so the area is a square around the riser
        // and not a circle.
        if (std::fabs(q.x - p.x) > RISE_KNOCK_BACK_RANGE || std::fabs(q.y - p.y) > RISE_KNOCK_BACK_RANGE) continue;
        // The blow may kill the victim and take it out of the list: hold it by handle.
        platform::Ref<Unit> victim(u);
        u->Damage(attackDamage, SignOf(q.x - p.x), this, false, true, DAMAGE_TYPE::NORMAL);
        if (Unit* v = victim.get()) v->Stun(RISE_KNOCK_BACK_STUN, true, false);
        // Only the first unit found in range is struck. Leaving at once also means the loop never
        // continues over a list that the blow may have changed.
        return;
    }
}

void Zombie::Convert() {
    Unit* target = ai ? ai->target.get() : nullptr;
    if (!target || target->type == Type::STATUE) return;
    platform::GameObject* effect =
        AssetCache::GetEffectPrefab("ConversionChannel") ? AssetCache::GetEffect("ConversionChannel") : nullptr;
    ConversionChannel* channel = effect ? effect->GetComponent<ConversionChannel>() : nullptr;
    if (!channel) {
        platform::Log::Warning(kLog, "no \"ConversionChannel\" effect; %s converts nothing", UnitTypes::Name(type));
        if (effect) effect->SetActive(false);
        return;
    }
    channel->ChannelStart(this, target);
    currentConversionChannel = channel;
    // Lets DoUpdate notice the end of this channel and start the conversion cooldown from then.
    hasConversionChannel_ = true;
}

void Zombie::FinishConversionChannel() {
    // Handle and flag stay as they are. After a Kill, the next DoUpdate sees the channel has
    // stopped, clears them and stamps the end time; Init clears them itself.
    if (ConversionChannel* channel = currentConversionChannel.get(); channel && channel->IsChanneling())
        channel->ChannelFinish();
}
