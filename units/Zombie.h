#pragma once
// Zombie: every undead soldier. The kinds (ZOMBIE, ZOMBIE_RISER, ZOMBIE_TANK, ZOMBIE_THROWER,
// ZOMBIE_RUNNER, ZOMBIE_RISER_CRAWLER, ZOMBIE_KAI, ZOMBIE_LEADER, ZOMBIE_TANK_LEADER,
// ZOMBIE_TANK_SUMMON, ZOMBIE_RIDER) share this class and differ by their templates' flags and
// numbers, plus a few rules tied to the type (leaders shrug off stuns, Kai ignore barricades).
//
// A zombie lives upright; the first killing blow that is not a head shot lays it down as a
// crawler at full health, the second kills it for good. Melee zombies pounce; a ranged zombie's
// throw either starts a conversion channel (ZombieConversionChannel.h), raises risers or hurls
// guts. Its Ai (ZombieAi.h) never retreats, keeps no formation and marches on the enemy statue.
#include <functional>
#include <string>
#include <vector>

#include "battle/Unit.h"
#include "platform/handles/Ref.h"

class ConversionChannel;
class Team;

class Zombie : public Unit {
public:
    // One timer shared by all zombies for the walking noise; it survives battles.
    static inline float nextZombieWalkingNoiseTime = 0.0f;
    // Back to the start-up statics.
    static void ResetForTests();

    static constexpr float CRAWL_GRACE_PERIOD = 1.5f;  // s of ignored damage after getting up
    static constexpr float POUNCE_STUN_TIME = 1.5f;    // s a pounce hit stuns its victim
    static constexpr float RISE_KNOCK_BACK_RANGE = 1.0f;
    static constexpr float RISE_KNOCK_BACK_STUN = 1.5f;

    // ---- template fields, in declaration order ----
    bool isInCrawlMode = false;
    std::string transitionToCrawlModeAnimation = "Zombie-Deathinto-Crawl";
    std::vector<std::string> crawlWalkAnimations{"Zombie-Crawl"};
    std::vector<std::string> crawlAttackAnimations{"Zombie-Crawler-Attack1", "Zombie-Crawler-Attack2"};
    std::vector<std::string> crawlStandAnimations{"Zombie-Stand"};
    std::vector<std::string> crawlDeathAnimations{"Zombie-Crawl-Death"};
    std::vector<std::string> normalWalkAnimations{"Zombie-Walk"};
    std::vector<std::string> normalAttackAnimations{"Zombie-Crawler-Attack1", "Zombie-Crawler-Attack2"};
    std::vector<std::string> normalStandAnimations{"Zombie-Crawl"};
    std::vector<std::string> normalDeathAnimations{"Zombie-Deathinto-Crawl"};
    // Damage within CRAWL_GRACE_PERIOD after this time is ignored. Stamped when a killing blow
    // lays the zombie down, so the fall into crawl mode is not cut short; minus infinity from
    // every Init until then.
    float timeStartedCrawling = 0.0f;
    bool canPounce = true;
    float pounceAttackDamage = 20.0f;
    std::vector<std::string> pounceAttackAnimations{"Zombie-Pounce"};
    bool hasPounceHit = false;
    float lastPounceAttack = 0.0f;
    float POUNCE_ATTACK_COOLDOWN = 10.0f;  // s between pounces
    float pouncePower = 5.0f;              // forward force per physics step while pouncing
    bool isRiser = true;
    bool isAlwaysCrawler = false;
    std::string riseAnimation = "Zombie-Rise-Up";
    float crawlPower = 20.0f;
    float baseWalkPower = 60.0f;
    float walkPowerVariation = 5.0f;
    float runScalingFactor = 1.0f;
    bool isRangedZombie = false;
    std::string zombieThrowAnimation = "Zombie-Attack2";
    bool hasShot = false;
    bool isSummoner = false;
    float lastSummonTime = 0.0f;
    int summonAmount = 1;
    float summonCooldown = 5.0f;
    float summonMinCooldown = 2.0f;
    int numberOfSummons = 0;
    int numSummonsTillMinCooldown = 20;
    bool isAbleToCrawl = true;
    bool isAbleToConvert = false;
    platform::Ref<ConversionChannel> currentConversionChannel;
    float convertCooldown = 10.0f;
    float lastConvertEndTime = 0.0f;
    bool isImmuneToHeadShots = false;

    std::string TypeName() const override { return "Zombie"; }
    void AddKindAnimationLists(std::vector<const std::vector<std::string>*>& lists) const override {
        lists.insert(lists.end(), {&pounceAttackAnimations, &crawlAttackAnimations});
    }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // ---- overridden operations of Unit ----
    void Init(Team* team) override;
    void SetToSetupPose() override {}
    void SetSlots(platform::SkeletonAnimation*) override {}
    void SetSlot(platform::Skeleton*, std::string_view, std::string_view) override {}
    using Unit::SetSlot;
    bool MustRunAtFullTimeScale() override;
    void DoFixedUpdate() override;
    float GetRunModifier() override { return runScalingFactor * runPower; }
    void DoUpdate() override;
    bool CanAttack() override;
    void Attack() override;
    void Hit() override;
    bool CanBePushed() override { return !IsRising(); }
    void Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                DAMAGE_TYPE damageType) override;
    void Kill(bool isHeadShot, int dir, bool isSpearHeadShot) override;
    bool IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() override;
    bool IsAttacking(bool checkIfCloseToFinishing) override;
    void Stun(float t, bool shouldFall, bool isLightning) override;
    void SetSlotsFromCampaignData(platform::SkeletonAnimation*) override {}

    // ---- its own operations ----
    void SwitchToCrawl();
    // Called by the level's riser spawn on the risen zombie: the first enemy within 1 unit is
    // struck and knocked down.
    void KnockBackAroundRise();
    void EnableRenderer();
    void PounceAttack();
    bool IsInPounceAttack() const;
    bool IsRising() const;
    void Convert();
    void SpawnRiser();
    // Throws the guts (a pooled "Guts" projectile).
    void SpawnArrow();
    // The seconds a summoner waits between summons: summonCooldown at first, falling evenly to
    // summonMinCooldown after numSummonsTillMinCooldown summons.
    float SummonWait() const;
    // The throw: where the guts leave the hand, and the launch vector for a target at
    // `targetDistance` in x (negative: no target, the 45 degree lob).
    platform::Vector3 ThrowStartPoint() const;
    platform::Vector2 ThrowVector(float targetDistance) const;

    // The riser rule: rises a ZOMBIE_RISER for `team` near posX.
    static Unit* RiserSpawn(Team* team, float posX, bool insideFriendlyArmy, int level);

private:
    // The current track-0 entry plays `name` and is before `fraction` of its end.
    bool PlaysBefore(std::string_view name, float fraction) const;
    bool PlaysOneOfBefore(const std::vector<std::string>& names, float fraction) const;
    void UseAnimationLists(const std::vector<std::string>& walk, const std::vector<std::string>& attack,
                           const std::vector<std::string>& stand, const std::vector<std::string>& death);
    void FinishConversionChannel();

    bool hasOriginalZombieValues_ = false;
    float originalPouncePower_ = 5.0f;
    bool hasConversionChannel_ = false;  // currentConversionChannel was set and not yet noticed
    int zombieLife_ = 0;                 // counts Inits, so a delayed call of an earlier life is dropped
};
