#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/Level.h"
#include "battle/projectiles/Projectiles.h"
#include "platform/random/Random.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/UnitTestSupport.h"
#include "battle/Barricade.h"
#include "units/Minion.h"
#include "units/Olmira.h"
#include "battle/Statue.h"
#include "battle/TeamAi.h"
#include "units/Vorakel.h"
#include "units/Zeus.h"
#include "tests/support/CaseNames.h"
#include "tests/support/BattleSpies.h"
#include "tests/support/TournamentAvatars.h"

namespace {

using testing_support::Playing;
using testing_support::SetUpgrade;
using testing_support::UnitTest;
using Type = Unit::Type;

class CasterTest : public UnitTest {
protected:
    CasterTest() { MakeBattle(); }

    template <typename T>
    T* Make(const std::string& path, Team* team, float x = 0.0f, float y = -3.5f) {
        T* u = Spawn<T>(path, {x, y, 0.0f});
        u->Init(team);
        u->directionFacing = static_cast<float>(team->direction);
        // Soldiers never collide: the battle switches their colliders off every frame.
        if (u->collider2d) u->collider2d->SetEnabled(false);
        team->units.emplace_back(u);
        return u;
    }
    // An enemy swordsman facing the friendly side (blows land on its front).
    Unit* Foe(float x, float y = -3.5f) {
        Unit* u = Make<Unit>("Units/Zeduvuduri", enemy(), x, y);
        u->directionFacing = -1.0f;
        return u;
    }
    Barricade* MakeBarricade(float x) {
        Barricade* b = Spawn<Barricade>("Units/Barricade", {x, -3.5f, -3.5f});
        b->Init(nullptr);
        game->barricades.emplace_back(b);
        return b;
    }
    // Frames with the army's frame step for these units only.
    void Run(int frames, std::initializer_list<Unit*> units) {
        for (int i = 0; i < frames; ++i) {
            for (Unit* u : units) u->DoUpdate();
            Frames(1);
        }
    }
    // Game time past every cooldown, so a fresh caster may cast.
    void PassTheCooldowns() { Frames(60 * 7); }
    static float Lost(const Unit* u) { return u->maxHealth - u->health; }
};

// ---------------------------------------------------------------- the wizard's blast

struct BlastCase {
    bool friendlyWizard;
    int stunLevel;
    bool teamSelected;
    float unitDamage;       // per blasted unit
    float barricadeDamage;  // per barricade in reach
};

class VorakelBlastTest : public CasterTest, public ::testing::WithParamInterface<BlastCase> {};

// Five enemies in reach and in front: the first three of the list are stunned, thrown and hurt;
// every barricade in reach is hurt and not stunned. The upgrade raises the blast on both sides;
// the steered factor applies once (the base damage already applies it to units).
TEST_P(VorakelBlastTest, TheFirstThreeUnitsInFrontAreBlastedAndEveryBarricadeInReachIsHurt) {
    const BlastCase c = GetParam();
    SetUpgrade(CampaignData::U_VORAKEL_STUN, c.stunLevel);
    Team* own = c.friendlyWizard ? friendly() : enemy();
    Team* other = c.friendlyWizard ? enemy() : friendly();
    const float d = static_cast<float>(own->direction);
    Vorakel* v = Make<Vorakel>("Units/Vorakel", own);
    ASSERT_FLOAT_EQ(v->stunDamage, 10.0f);
    ASSERT_FLOAT_EQ(v->attackRange, 5.0f);
    if (c.teamSelected) own->SetUnitSelected(v);
    std::vector<Unit*> inFront;
    Unit* behind = Make<Unit>("Units/Zeduvuduri", other, -1.0f * d);
    for (float x : {2.0f, 1.0f, 3.0f, 1.5f, 2.5f}) {
        Unit* u = Make<Unit>("Units/Zeduvuduri", other, x * d);
        u->directionFacing = -d;
        inFront.push_back(u);
    }
    Unit* far = Make<Unit>("Units/Zeduvuduri", other, 6.0f * d);
    std::vector<Barricade*> barricades{MakeBarricade(2.0f * d), MakeBarricade(4.0f * d)};
    Barricade* outOfReach = MakeBarricade(5.5f * d);

    v->StunOpponents();
    Frames(3);

    for (int i = 0; i < 5; ++i) {
        Unit* u = inFront[static_cast<std::size_t>(i)];
        const bool blasted = i < 3;
        EXPECT_EQ(u->IsStunned(), blasted) << i;
        EXPECT_FLOAT_EQ(Lost(u), blasted ? c.unitDamage : 0.0f) << i;
        if (blasted) {
            EXPECT_NEAR(u->timeStunnedTill - platform::Time::time(), v->stunDuration, 0.1f) << i;
            EXPECT_GT(u->rigidbody2d->velocity().x * d, 0.1f) << i;  // thrown away from the wizard
        }
    }
    for (Unit* u : {behind, far}) EXPECT_FLOAT_EQ(Lost(u), 0.0f);
    for (Barricade* b : barricades) {
        EXPECT_FLOAT_EQ(Lost(b), c.barricadeDamage);
        EXPECT_FALSE(b->IsStunned());
    }
    EXPECT_FLOAT_EQ(Lost(outOfReach), 0.0f);
    EXPECT_TRUE(v->unitsToDamage.empty());
}

INSTANTIATE_TEST_SUITE_P(Vorakel, VorakelBlastTest,
                         ::testing::Values(BlastCase{true, 0, false, 10.0f, 10.0f},
                                           BlastCase{true, 2, false, 14.0f, 14.0f},
                                           // Both sides; a barricade faces the player's army, so
                                           // the enemy's blast strikes it in the back (x 2).
                                           BlastCase{false, 2, false, 14.0f, 28.0f},
                                           BlastCase{true, 0, true, 20.0f, 20.0f},  // x 2 once
                                           BlastCase{false, 1, true, 24.0f, 48.0f}), testing_support::CaseIndexName());

// The blast is the wizard's only attack, once per STUN_COOLDOWN; its "Cast" event blasts.
TEST_F(CasterTest, TheWizardsAttackCastsTheBlastOncePerCooldownAndItsCastEventBlasts) {
    PassTheCooldowns();
    Vorakel* v = Make<Vorakel>("Units/Vorakel", friendly());
    Unit* foe = Foe(2.0f);
    v->Attack();
    EXPECT_EQ(Playing(v), v->stunAnimation);
    EXPECT_FLOAT_EQ(v->lastStunCast, platform::Time::time());
    EXPECT_TRUE(v->IsAttacking(false));
    EXPECT_FALSE(v->CanAttack());
    Frames(60);  // "Cast" at 0.9 s
    EXPECT_TRUE(foe->IsStunned());
    EXPECT_FLOAT_EQ(Lost(foe), 10.0f);

    Run(60 * 2, {v});  // the cast is over, the cooldown is not
    const float stamped = v->lastStunCast;
    EXPECT_TRUE(v->CanAttack());
    EXPECT_NE(Playing(v), v->stunAnimation);
    v->Attack();
    EXPECT_FLOAT_EQ(v->lastStunCast, stamped);
    EXPECT_NE(Playing(v), v->stunAnimation);
    Run(60 * 4, {v});
    v->Attack();
    EXPECT_EQ(Playing(v), v->stunAnimation);
}

// The steered wizard does not turn toward its AI's target when it attacks; others do.
TEST_F(CasterTest, ASteeredWizardDoesNotTurnTowardItsTarget) {
    for (bool steered : {false, true}) {
        Vorakel* v = Make<Vorakel>("Units/Vorakel", friendly());
        Unit* foe = Foe(-3.0f);
        v->ai->target = platform::Ref<Unit>(foe);
        testing_support::Steer(steered ? v : nullptr);
        v->Attack();
        EXPECT_FLOAT_EQ(v->directionFacing, steered ? 1.0f : -1.0f) << steered;
        v->gameObject()->SetActive(false);
    }
}

// ---------------------------------------------------------------- summons

struct CapCase {
    bool friendlyWizard;
    int difficulty;
    int summonLevel;
    int cap;
};

class VorakelCapTest : public CasterTest, public ::testing::WithParamInterface<CapCase> {};

// Summoning as fast as it may, a wizard stops at its cap of living minions.
TEST_P(VorakelCapTest, AWizardStopsSummoningAtItsCap) {
    const CapCase c = GetParam();
    AssetCache::Init(false);
    CampaignData::difficulty = c.difficulty;
    SetUpgrade(CampaignData::U_VORAKEL_SUMMON, c.summonLevel);
    Team* own = c.friendlyWizard ? friendly() : enemy();
    Vorakel* v = Make<Vorakel>("Units/Vorakel", own);
    EXPECT_EQ(v->maxMinions, c.cap);
    for (int i = 0; i < 60 * 6 * (c.cap + 2); ++i) {
        v->CastSummon();
        Run(1, {v});
    }
    EXPECT_EQ(static_cast<int>(v->minions.size()), c.cap);
    EXPECT_EQ(own->NumberOfUnitsOfType(Type::MINION), c.cap);
    EXPECT_FALSE(v->CanSummon());

    // A minion's death frees a place.
    Unit* first = v->minions.front().get();
    first->Damage(first->maxHealth + 1.0f, 0.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    v->UpdateMinions();
    EXPECT_EQ(static_cast<int>(v->minions.size()), c.cap - 1);
    EXPECT_TRUE(v->CanSummon());
}

INSTANTIATE_TEST_SUITE_P(Vorakel, VorakelCapTest,
                         ::testing::Values(CapCase{false, 0, 0, 3}, CapCase{false, 1, 0, 4}, CapCase{false, 2, 3, 4},
                                           CapCase{true, 0, 0, 2}, CapCase{true, 2, 2, 4}), testing_support::CaseIndexName());

// A summoned minion stands one unit ahead of the wizard, counts toward its army's population and
// is a Minion with the plain Ai.
TEST_F(CasterTest, ASummonedMinionJoinsTheArmyOneUnitAheadOfTheWizard) {
    AssetCache::Init(false);
    RecordSounds();
    PassTheCooldowns();
    Vorakel* v = Make<Vorakel>("Units/Vorakel", enemy(), 5.0f, -3.2f);
    const int population = enemy()->population;
    v->CastSummon();
    EXPECT_EQ(Playing(v), v->summonAnimation);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "SummonMinion"), sounds.end());
    Frames(60);  // "Cast" at 0.8 s
    ASSERT_EQ(v->minions.size(), 1u);
    auto* m = dynamic_cast<Minion*>(v->minions[0].get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->team, enemy());
    EXPECT_EQ(typeid(*m->ai), typeid(Ai));
    EXPECT_FLOAT_EQ(m->transform()->position().x, 4.0f);
    EXPECT_FLOAT_EQ(m->transform()->position().y, -3.2f);
    EXPECT_EQ(enemy()->population, population + m->population);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "SpawnMinion"), sounds.end());
}

// A minion that went back to its pool and was built again for the other army no longer counts
// toward this wizard's cap.
TEST_F(CasterTest, AMinionRebuiltForTheOtherArmyLeavesTheWizardsList) {
    Vorakel* v = Make<Vorakel>("Units/Vorakel", friendly());
    Unit* kept = Make<Unit>("Units/Minion", friendly(), 1.0f);
    Unit* reused = Make<Unit>("Units/Minion", friendly(), 1.5f);
    v->minions = {platform::Ref<Unit>(kept), platform::Ref<Unit>(reused)};
    reused->Init(enemy());
    v->UpdateMinions();
    ASSERT_EQ(v->minions.size(), 1u);
    EXPECT_EQ(v->minions[0].get(), kept);
    EXPECT_TRUE(v->minionsToRemove.empty());
}

// Under the VORAKEL tournament avatar each summon adds two minions, even past the cap (tested
// only when the summon starts); the avatar's wizard also has twice its health.
TEST_F(CasterTest, UnderTheWizardAvatarEachSummonBringsTwoMinionsEvenPastTheCap) {
    AssetCache::Init(false);
    CampaignData::saveSlotIndex = CampaignData::TOURNAMENT_SAVE_SLOT;
    testing_support::UseAvatarOf(UnitTypes::VORAKEL);
    SetUpgrade(CampaignData::U_VORAKEL_SUMMON, 1);
    Vorakel* v = Make<Vorakel>("Units/Vorakel", friendly());
    EXPECT_FLOAT_EQ(v->maxHealth, 2.0f * 120.0f);
    EXPECT_FLOAT_EQ(v->health, v->maxHealth);
    ASSERT_EQ(v->maxMinions, 3);
    for (int i = 0; i < 60 * 30; ++i) {
        v->CastSummon();
        Run(1, {v});
    }
    EXPECT_EQ(v->minions.size(), 4u);
}

struct ReadinessCase {
    bool teamSelected;
    float seconds;
    float readiness;
};

class VorakelReadinessTest : public CasterTest, public ::testing::WithParamInterface<ReadinessCase> {};

// The summon is ready after 4 s for the army's steered wizard, after 5 s otherwise.
TEST_P(VorakelReadinessTest, SummonReadinessFillsOverItsCooldown) {
    const ReadinessCase c = GetParam();
    Vorakel* v = Make<Vorakel>("Units/Vorakel", friendly());
    if (c.teamSelected) friendly()->SetUnitSelected(v);
    v->lastSummonCast = platform::Time::time();
    Frames(static_cast<int>(c.seconds * 60.0f + 0.5f));
    EXPECT_NEAR(v->SummonCooldown(), c.readiness, 0.005f);
    EXPECT_GE(v->StunCooldown(), 0.0f);
    EXPECT_LE(v->StunCooldown(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Vorakel, VorakelReadinessTest,
                         ::testing::Values(ReadinessCase{true, 2.0f, 0.5f}, ReadinessCase{true, 4.0f, 1.0f},
                                           ReadinessCase{false, 4.0f, 0.8f}, ReadinessCase{false, 5.0f, 1.0f},
                                           ReadinessCase{false, 9.0f, 1.0f}), testing_support::CaseIndexName());

TEST_F(CasterTest, AReusedWizardStartsFromItsTemplateStunAndHealth) {
    Vorakel* v = Make<Vorakel>("Units/Vorakel", friendly());
    v->stunDuration = 9.0f;
    v->maxHealth = 999.0f;
    v->Init(enemy());
    EXPECT_FLOAT_EQ(v->stunDuration, 3.0f);
    EXPECT_FLOAT_EQ(v->maxHealth, 120.0f);
    EXPECT_NE(dynamic_cast<VorakelAi*>(v->ai.get()), nullptr);
}

struct ReachCase {
    float targetX;
    int column;
    bool agro;
    bool attack;
};

class CasterReachTest : public CasterTest, public ::testing::WithParamInterface<ReachCase> {};

// The casters' AIs measure reach in x only: agro within attackRange, attack within 80 % of the
// reach of their formation column; depth does not matter.
TEST_P(CasterReachTest, ReachIsInXOnly) {
    const ReachCase c = GetParam();
    for (const char* path : {"Units/Vorakel", "Units/Zeus"}) {
        Unit* u = Make<Unit>(path, friendly());
        u->attackRange = 5.0f;
        u->attackRangeSecondLine = 3.0f;
        u->ai->colInFormation = c.column;
        Unit* foe = Foe(c.targetX, -2.4f);
        EXPECT_EQ(u->ai->InAgroRange(foe, u), c.agro) << path << " " << c.targetX;
        EXPECT_EQ(u->ai->CanAttack(foe, u), c.attack) << path << " " << c.targetX;
        EXPECT_FALSE(u->ai->CanAttack(nullptr, u));
        u->gameObject()->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Casters, CasterReachTest,
                         ::testing::Values(ReachCase{3.9f, 0, true, true}, ReachCase{4.1f, 0, true, false},
                                           ReachCase{-3.9f, 0, true, true}, ReachCase{5.0f, 0, false, false},
                                           ReachCase{2.3f, 1, true, true}, ReachCase{2.5f, 1, true, false}), testing_support::CaseIndexName());

// ---------------------------------------------------------------- drag

struct DragCase {
    const char* path;
    bool running;
    bool blocking;
    bool teamSelected;
    float expected;  // from the template's drags
};

class CasterDragTest : public CasterTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(CasterDragTest, RunningDragFollowsTheCastersRules) {
    const DragCase c = GetParam();
    Unit* u = Make<Unit>(c.path, friendly());
    u->runningDrag = 0.3f;
    u->blockingDrag = 0.6f;
    u->stoppingDrag = 5.0f;
    u->staticDrag = 10.0f;
    if (c.teamSelected) friendly()->SetUnitSelected(u);
    if (c.blocking) u->blockTime = platform::Time::time();
    u->lastRunCommand = c.running ? platform::Time::time() : platform::Time::time() - 0.5f;
    u->skeletonAnimation->timeScale = 0.5f;  // no correction for the animation's speed
    u->UpdateDrag();
    EXPECT_FLOAT_EQ(u->rigidbody2d->drag, c.expected) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Casters, CasterDragTest,
    ::testing::Values(DragCase{"Units/Vorakel", true, false, false, 0.3f},
                      DragCase{"Units/Vorakel", true, false, true, 0.3f * 0.8f},
                      DragCase{"Units/Vorakel", true, true, false, 0.6f},
                      DragCase{"Units/Zeus", true, false, true, 0.3f * 0.8f},
                      DragCase{"Units/Minion", true, true, false, 0.3f},   // blocking changes nothing
                      DragCase{"Units/Minion", true, false, true, 0.3f},   // nor being steered
                      DragCase{"Units/Vorakel", false, false, false, 5.0f}), testing_support::CaseIndexName());

TEST_F(CasterTest, AFallingCasterSlidesFreelyThenStopsAndKeepsItsAnimationSpeed) {
    for (const char* path : {"Units/Vorakel", "Units/Minion", "Units/Zeus"}) {
        Unit* u = Make<Unit>(path, friendly());
        u->PlayAnimation(u->fallAnimations[0], false, 1.0f, 0, false);
        u->skeletonAnimation->timeScale = 0.5f;
        u->UpdateDrag();
        EXPECT_FLOAT_EQ(u->rigidbody2d->drag, 0.0f) << path;
        EXPECT_FLOAT_EQ(u->skeletonAnimation->timeScale, 0.5f) << path;
        u->skeletonAnimation->timeScale = 1.0f;
        Frames(54);  // 0.9 s of the 1.6 s fall
        u->UpdateDrag();
        EXPECT_FLOAT_EQ(u->rigidbody2d->drag, 4.0f) << path;
        u->gameObject()->SetActive(false);
    }
}

// ---------------------------------------------------------------- lightning

// With nobody in reach the bolt lands 4 units ahead at the middle of the strip and stuns nobody.
TEST_F(CasterTest, ALightningCastWithNoTargetLandsFourUnitsAheadAtMidHeight) {
    AssetCache::Init(false);
    PassTheCooldowns();
    Zeus* z = Make<Zeus>("Units/Zeus", friendly(), 1.0f);
    Unit* far = Foe(20.0f);
    Unit* behind = Foe(-2.0f);
    RecordSounds();
    z->Attack();
    EXPECT_EQ(Playing(z), z->stunAnimation);
    Frames(50);  // "Cast" at 0.7 s
    EXPECT_FALSE(far->IsStunned());
    EXPECT_FALSE(behind->IsStunned());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Stun"), sounds.end());
    const float mid = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2.0f;
    const std::string scorch =
        "ExplosionGroundScorch" + std::string(platform::Resources::kCloneSuffix) + "/ExplosionScorch";
    platform::GameObject* mark = platform::GameObject::Find(scorch);
    ASSERT_NE(mark, nullptr);
    const platform::Vector3 at = mark->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 5.0f);
    EXPECT_FLOAT_EQ(at.y, mid);
    EXPECT_FLOAT_EQ(at.z, mid);
}

// The bolt stuns the enemy in reach without a fall (its animation stands still), once per
// cooldown.
TEST_F(CasterTest, ALightningCastStunsItsTargetWithoutAFallOncePerCooldown) {
    RegisterProjectileComponents(platform::ComponentRegistry::Global());
    AssetCache::Init(false);
    PassTheCooldowns();
    Zeus* z = Make<Zeus>("Units/Zeus", friendly());
    z->stunDuration = 3.0f;
    Unit* foe = Foe(2.0f);
    z->ai->target = platform::Ref<Unit>(foe);
    z->Attack();
    Run(50, {z});
    EXPECT_TRUE(foe->IsStunned());
    EXPECT_FALSE(foe->IsFalling());
    EXPECT_FLOAT_EQ(foe->skeletonAnimation->timeScale, 0.0f);
    EXPECT_NEAR(foe->timeStunnedTill - z->lastStunCast, 0.7f + 3.0f, 0.05f);
    // The bolt, armed with the caster's damage, lands on the target and deals it.
    EXPECT_FLOAT_EQ(Lost(foe), z->attackDamage);

    const float cast = z->lastStunCast;
    Run(8, {z});  // 0.97 s: the 1 s cooldown is not over
    z->Attack();
    EXPECT_FLOAT_EQ(z->lastStunCast, cast);
    Run(10, {z});  // 1.13 s: the cooldown and the cast (90 % of 1.2 s) are over
    z->Attack();
    EXPECT_GT(z->lastStunCast, cast);
    EXPECT_FLOAT_EQ(z->StunCooldown(), 0.0f);
}

// ---------------------------------------------------------------- the healer

struct HealCase {
    float healAmount;
    bool steered;
    int healed;
};

class OlmiraHealTest : public CasterTest, public ::testing::WithParamInterface<HealCase> {};

// The heal is healAmount (x 1.5 for the player's healer), truncated, and it cures poison.
TEST_P(OlmiraHealTest, HitHealsTheTargetByTheTruncatedAmountAndCures) {
    const HealCase c = GetParam();
    Olmira* o = Make<Olmira>("Units/Olmira", friendly());
    o->healAmount = c.healAmount;
    Unit* ally = Make<Unit>("Units/Zeduvuduri", friendly(), 1.0f);
    ally->health = 10.0f;
    ally->Poison(5);
    if (c.steered) testing_support::Steer(o);
    o->ai->target = platform::Ref<Unit>(ally);
    o->Hit();
    EXPECT_FLOAT_EQ(ally->health, 10.0f + static_cast<float>(c.healed));
    EXPECT_FALSE(ally->IsPoisoned());
}

INSTANTIATE_TEST_SUITE_P(Olmira, OlmiraHealTest,
                         ::testing::Values(HealCase{40.0f, false, 40}, HealCase{40.0f, true, 60},
                                           HealCase{40.9f, false, 40}, HealCase{33.5f, true, 50}), testing_support::CaseIndexName());

// A heal never raises an ally who fell since the swing began.
TEST_F(CasterTest, AHealerNeverRaisesTheDead) {
    Olmira* o = Make<Olmira>("Units/Olmira", friendly());
    Unit* ally = Make<Unit>("Units/Zeduvuduri", friendly(), 1.0f);
    o->ai->target = platform::Ref<Unit>(ally);
    ally->Damage(ally->maxHealth + 5.0f, 0.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    ASSERT_TRUE(ally->IsDead());
    o->Hit();
    EXPECT_TRUE(ally->IsDead());
}

// Sampling its own army, the healer settles on the relatively most wounded ally in reach; a
// statue, an ally out of reach, an enemy or an unhurt ally is never its target.
TEST_F(CasterTest, TheHealersAiPicksTheMostWoundedAllyInReach) {
    platform::Random::InitState(5);
    Olmira* o = Make<Olmira>("Units/Olmira", friendly());
    ASSERT_FLOAT_EQ(o->attackRange, 4.0f);
    Statue* statue = Spawn<Statue>("Statues/Statue", {1.0f, -3.5f, 0.0f});
    statue->SetHealth(1000);
    statue->Init(friendly());
    statue->health = 1.0f;
    friendly()->units.emplace_back(statue);
    Unit* slightly = Make<Unit>("Units/Zeduvuduri", friendly(), 1.0f);
    slightly->health = slightly->maxHealth * 0.9f;
    Unit* badly = Make<Unit>("Units/Zeduvuduri", friendly(), -2.0f);
    badly->health = badly->maxHealth * 0.3f;
    Unit* far = Make<Unit>("Units/Zeduvuduri", friendly(), 4.5f);
    far->health = 1.0f;
    Unit* whole = Make<Unit>("Units/Zeduvuduri", friendly(), 0.5f);
    Unit* foe = Foe(1.0f);
    foe->health = 1.0f;

    for (int i = 0; i < 200; ++i) {
        o->ai->UpdateTarget();
        Unit* t = o->ai->target.get();
        EXPECT_TRUE(t == nullptr || t == slightly || t == badly) << (t ? t->transform()->position().x : 0.0f);
        (void)whole;
    }
    EXPECT_EQ(o->ai->target.get(), badly);

    // Healed to full, it is dropped.
    badly->health = badly->maxHealth;
    o->ai->UpdateTarget();
    EXPECT_NE(o->ai->target.get(), badly);
}

TEST_F(CasterTest, AHealerNeverTargetsAStatueHoweverWounded) {
    Olmira* o = Make<Olmira>("Units/Olmira", friendly());
    Statue* statue = Spawn<Statue>("Statues/Statue", {0.5f, -3.5f, 0.0f});
    statue->SetHealth(1000);
    statue->Init(friendly());
    statue->health = 1.0f;
    friendly()->units.emplace_back(statue);
    for (int i = 0; i < 100; ++i) o->ai->UpdateTarget();
    EXPECT_FALSE(o->ai->target);
}

// With no wounded ally in reach the healer keeps no target and never swings, even with an
// enemy in front of it.
TEST_F(CasterTest, AHealerWithNoWoundedAllyInReachNeverSwings) {
    Olmira* o = Make<Olmira>("Units/Olmira", friendly());
    Unit* whole = Make<Unit>("Units/Zeduvuduri", friendly(), 1.0f);
    Unit* farAway = Make<Unit>("Units/Zeduvuduri", friendly(), -9.0f);
    farAway->health = 10.0f;
    Foe(1.0f);
    EXPECT_FALSE(o->ai->CanAttack(whole, o));
    for (int i = 0; i < 60 * 3; ++i) {
        o->ai->Update();
        Frames(1);
        EXPECT_FALSE(o->IsAttacking(false));
        EXPECT_TRUE(o->ai->target.get() == nullptr) << i;
    }
}

TEST_F(CasterTest, TheHealersAiAttacksOnlyAWoundedAllyInReach) {
    Olmira* o = Make<Olmira>("Units/Olmira", friendly());
    Unit* ally = Make<Unit>("Units/Zeduvuduri", friendly(), 3.9f);
    Unit* foe = Foe(1.0f);
    foe->health = 1.0f;
    EXPECT_FALSE(o->ai->CanAttack(ally, o));  // unhurt
    ally->health = 10.0f;
    EXPECT_TRUE(o->ai->CanAttack(ally, o));
    EXPECT_FALSE(o->ai->CanAttack(foe, o));
    ally->transform()->SetPosition({4.1f, -3.5f, -3.5f});
    EXPECT_FALSE(o->ai->CanAttack(ally, o));
}

// The heal effect shows at most once a second and never within 1 s of the healer's Init; the
// swing itself always starts.
TEST_F(CasterTest, TheHealEffectWaitsASecondAfterInitAndBetweenShows) {
    AssetCache::Init(false);
    RecordSounds();
    Olmira* o = Make<Olmira>("Units/Olmira", friendly());
    o->Attack();
    EXPECT_EQ(Playing(o), o->attackAnimations[0]);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), o->strikeSound), 0);
    Frames(90);
    o->Attack();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), o->strikeSound), 1);
    EXPECT_FLOAT_EQ(o->lastHealEffectSpawn, platform::Time::time());
}

TEST_F(CasterTest, ADeadHealerHidesHerPictureUntilHerNextLife) {
    AssetCache::Init(false);
    Olmira* o = Make<Olmira>("Units/Olmira", friendly());
    // Her skeleton draws itself (it has no separate renderer).
    auto picture = [o] { return o->skeletonAnimation->enabled(); };
    ASSERT_TRUE(picture());
    o->Damage(o->maxHealth + 1.0f, 0.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_TRUE(o->IsDead());
    EXPECT_FALSE(picture());
    o->Init(friendly());
    EXPECT_TRUE(picture());
    EXPECT_NE(dynamic_cast<OlmiraAi*>(o->ai.get()), nullptr);
}

// ---------------------------------------------------------------- templates and battle

TEST_F(CasterTest, EveryCasterKindIsBuiltByItsArmyFromItsTemplate) {
    AssetCache::Init(false);
    log.Clear();
    for (Team* team : {friendly(), enemy()}) {
        Unit* v = team->BuildUnit(Type::VORAKEL, true, false, -1);
        Unit* m = team->BuildUnit(Type::MINION, true, false, -1);
        Unit* z = team->BuildUnit(Type::ZEUS, true, false, -1);
        Unit* o = team->BuildUnit(Type::OLMIRA, true, false, -1);
        ASSERT_NE(dynamic_cast<Vorakel*>(v), nullptr);
        ASSERT_NE(dynamic_cast<Minion*>(m), nullptr);
        ASSERT_NE(dynamic_cast<Zeus*>(z), nullptr);
        ASSERT_NE(dynamic_cast<Olmira*>(o), nullptr);
        EXPECT_NE(dynamic_cast<VorakelAi*>(v->ai.get()), nullptr);
        EXPECT_EQ(typeid(*m->ai), typeid(Ai));
        EXPECT_NE(dynamic_cast<ZeusAi*>(z->ai.get()), nullptr);
        EXPECT_NE(dynamic_cast<OlmiraAi*>(o->ai.get()), nullptr);
        for (Unit* u : {v, m, z, o}) EXPECT_FLOAT_EQ(u->health, u->maxHealth) << UnitTypes::Name(u->type);
        auto* wizard = static_cast<Vorakel*>(v);
        EXPECT_FALSE(wizard->stunAnimation.empty());
        EXPECT_FALSE(wizard->summonAnimation.empty());
        EXPECT_FALSE(static_cast<Zeus*>(z)->stunAnimation.empty());
    }
    for (const platform::LogLine& line : log.Lines())
        EXPECT_LT(line.level, platform::LogLevel::Error) << line.category << ": " << line.message;
}

// The cast animations the casters play exist and raise their "Cast" event.
TEST_F(CasterTest, TheCastAnimationsExistAndRaiseTheirCastEvent) {
    Vorakel* v = Spawn<Vorakel>("Units/Vorakel");
    Zeus* z = Spawn<Zeus>("Units/Zeus");
    const struct {
        Unit* unit;
        std::string animation;
    } casts[] = {{v, v->stunAnimation}, {v, v->summonAnimation}, {z, z->stunAnimation}};
    for (const auto& c : casts) {
        auto* sa = c.unit->gameObject()->GetComponentInChildren<platform::SkeletonAnimation>(true);
        ASSERT_TRUE(sa && sa->valid());
        const platform::Animation* a = sa->skeleton()->data().FindAnimation(c.animation);
        ASSERT_NE(a, nullptr) << c.animation;
        const bool casts = std::any_of(a->events().begin(), a->events().end(), [a](const platform::SkeletonEvent& e) {
            return e.name() == "Cast" && e.time < 0.9f * a->duration();
        });
        EXPECT_TRUE(casts) << c.animation;
    }
}

using CasterBattleTest = testing_support::BattleTest;

// Wizards, lightning casters, healers and minions fight a short battle: the wizards summon, the
// fighting hurts someone, and no error is logged.
TEST_F(CasterBattleTest, CastersFightAShortBattleWithoutErrors) {
    platform::Random::InitState(21);
    LoadBattle("Test/NoGold");
    StartBattle();
    Level::instance()->enemyAi.reset();
    std::vector<Unit*> all;
    for (Team* team : {&friendly(), &enemy()}) {
        for (Type t : {Type::ZEDUVUDURI, Type::ZEDUVUDURI, Type::VORAKEL, Type::ZEUS, Type::OLMIRA, Type::MINION}) {
            Unit* u = team->BuildUnit(t, true, false, -1);
            ASSERT_NE(u, nullptr) << UnitTypes::Name(t);
            all.push_back(u);
        }
        team->Attack();
    }
    Frames(60 * 30);
    int hurt = 0;
    for (Unit* u : all) hurt += u->health < u->maxHealth ? 1 : 0;
    EXPECT_GE(hurt, 2);
    EXPECT_GT(friendly().NumberOfUnitsOfType(Type::MINION) + enemy().NumberOfUnitsOfType(Type::MINION) +
                  friendly().unitsLost + enemy().unitsLost,
              2);
    for (const platform::LogLine& line : log.Lines())
        EXPECT_LT(line.level, platform::LogLevel::Error) << line.category << ": " << line.message;
}

}  // namespace
