// The undead: getting up as a crawler, the grace after it, head shots, stuns, pounces, throws,
// summons, the conversion channel and their Ai's choices; then every kind in a short battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "battle/Level.h"
#include "battle/projectiles/Arrow.h"
#include "economy/AchievementsData.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/UnitTestSupport.h"
#include "battle/Barricade.h"
#include "battle/TeamAi.h"
#include "units/Zombie.h"
#include "units/ZombieAi.h"
#include "units/ZombieConversionChannel.h"
#include "tests/support/CaseNames.h"
#include "battle/EndlessDeadsData.h"
#include "tests/support/BattleSpies.h"

namespace {

using Type = Unit::Type;
using DT = Unit::DAMAGE_TYPE;

// Shared ground for the undead tests. The battle is made without a running level loop of orders:
// the tests place zombies and soldiers by hand, call the method under test directly, and move the
// clock on with Seconds when a result takes time.
class DeadsTest : public testing_support::UnitTest {
protected:
    void SetUp() override {
        MakeBattle();
        RecordSounds();
    }
    // Converts seconds to frames at 60 per second. The added 0.5 rounds to the nearest frame, so a
    // float product just under a whole number does not lose one: Seconds(1.6f) gives 96.5, cut to
    // 96 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // A zombie of a shipped template on a side, in its army's list, facing +1.
    Zombie* MakeZombie(const std::string& kind, Team* side, float x, float y = -3.5f) {
        // Init gives the zombie its side before the side lists it, so whatever reads the army's
        // list finds a unit that already has its team. A failed spawn returns null and leaves the
        // list untouched.
        Zombie* z = Spawn<Zombie>("Units/" + kind, {x, y, 0.0f});
        if (!z) return nullptr;
        z->Init(side);
        z->directionFacing = 1.0f;
        side->units.emplace_back(z);
        return z;
    }
    // Faces -1 by default, against the +1 of MakeZombie, so a soldier placed to the right of a
    // zombie looks at it. Tests that put the soldier on the left pass the other facing.
    Unit* Soldier(Team* side, float x, float y = -3.5f, float facing = -1.0f) {
        Unit* u = Spawn("Units/Zeduvuduri", {x, y, 0.0f});
        u->Init(side);
        u->directionFacing = facing;
        side->units.emplace_back(u);
        return u;
    }
    // Compares addresses without reading through u, so the question can be asked about a unit that
    // has just died and left its army.
    static bool InArmy(Team* side, Unit* u) {
        for (auto& r : side->units)
            if (r.get() == u) return true;
        return false;
    }

    // The endless run's kills, as the undead count them.
    static int Kills() { return EndlessDeadsData::Deads()._zombiesKilled(); }
};

// ---------------------------------------------------------------- initialisation

struct InitCase {
    const char* kind;
    bool rises;
    bool crawls;  // starts in crawl mode
};

// The base fixture is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class DeadsInitTest : public DeadsTest, public ::testing::WithParamInterface<InitCase> {};

// The three animation sets and the run power must switch together with the crawl flag. The test
// compares them with the crawl or normal originals, so a mode change that forgets one of them
// shows up here.
TEST_P(DeadsInitTest, StartsUprightOrCrawlingAndRisesFromTheGround) {
    const InitCase c = GetParam();
    Zombie* z = MakeZombie(c.kind, enemy(), 0.0f);
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->isZombie);
    EXPECT_TRUE(dynamic_cast<ZombieAi*>(z->ai.get()));
    EXPECT_EQ(z->isInCrawlMode, c.crawls);
    if (c.crawls) {
        EXPECT_EQ(z->runAnimations, z->crawlWalkAnimations);
        EXPECT_EQ(z->attackAnimations, z->crawlAttackAnimations);
        EXPECT_FLOAT_EQ(z->runPower, z->crawlPower);
    } else {
        EXPECT_EQ(z->runAnimations, z->normalWalkAnimations);
        EXPECT_EQ(z->standAnimations, z->normalStandAnimations);
        EXPECT_EQ(z->DeathAnimations(), z->normalDeathAnimations);
        // An upright zombie's power may lie anywhere within the variation around its base value,
        // so the test can check only the two bounds. A crawler has one fixed power, compared
        // exactly above.
        EXPECT_GE(z->runPower, z->baseWalkPower - z->walkPowerVariation);
        EXPECT_LE(z->runPower, z->baseWalkPower + z->walkPowerVariation);
    }
    EXPECT_FLOAT_EQ(z->GetRunModifier(), z->runScalingFactor * z->runPower);
    // A riser that is not thrown straight into crawling is rising, and cannot be pushed.
    const bool rising = c.rises && !c.crawls;
    EXPECT_EQ(z->IsRising(), rising);
    EXPECT_EQ(z->CanBePushed(), !rising);
    if (rising) {
        Seconds(1.6f);  // the rise lasts 1.5 s
        EXPECT_FALSE(z->IsRising());
        EXPECT_TRUE(z->CanBePushed());
    }
}

// ZombieRiserCrawler sets both flags: rising is then true && !true, which is false, so it is
// expected to be pushable from its first frame although it is a riser.
INSTANTIATE_TEST_SUITE_P(Kinds, DeadsInitTest,
                         ::testing::Values(InitCase{"Zombie", false, false}, InitCase{"ZombieRiser", true, false},
                                           InitCase{"ZombieRiserCrawler", true, true},
                                           InitCase{"ZombieTank", false, false}), testing_support::CaseIndexName());

// Units are used again, so Init must undo what the previous life left behind. The test spoils
// three things a life can change, calls Init a second time on the same object and looks for the
// starting values.
TEST_F(DeadsTest, EveryLifeStartsUprightWithTheTemplatesPouncePower) {
    Zombie* z = MakeZombie("Zombie", enemy(), 0.0f);
    // Read after the first Init and before the value is spoilt, so the test needs no number of its
    // own for the template.
    const float templatePower = z->pouncePower;
    z->SwitchToCrawl();
    z->pouncePower = 999.0f;
    z->numberOfSummons = 7;
    z->Init(enemy());
    EXPECT_FALSE(z->isInCrawlMode);
    EXPECT_EQ(z->runAnimations, z->normalWalkAnimations);
    EXPECT_FLOAT_EQ(z->pouncePower, templatePower);
    EXPECT_EQ(z->numberOfSummons, 0);
}

// ---------------------------------------------------------------- getting up and dying

TEST_F(DeadsTest, APlainKillingBlowLaysItDownAtFullHealthAndCountsNothing) {
    // Follows one zombie through both of its deaths. The fourth argument of Damage is the head
    // shot flag; it is false here, which is what lets the zombie go down into crawl mode instead
    // of dying.
    Zombie* z = MakeZombie("Zombie", enemy(), 0.0f);
    Unit* s = Soldier(friendly(), -1.0f, -3.5f, 1.0f);
    z->directionFacing = -1.0f;
    z->Damage(10000.0f, 1.0f, s, false, true, DT::NORMAL);
    EXPECT_FALSE(z->IsDead());
    EXPECT_FLOAT_EQ(z->health, z->maxHealth);
    EXPECT_TRUE(z->isInCrawlMode);
    EXPECT_EQ(z->runAnimations, z->crawlWalkAnimations);
    EXPECT_FLOAT_EQ(z->runPower, z->crawlPower);
    EXPECT_TRUE(z->IsAttacking(false));  // the fall into crawl mode plays
    EXPECT_EQ(Kills(), 0);
    EXPECT_TRUE(InArmy(enemy(), z));

    // Blows during the fall are ignored for 1.5 s.
    Seconds(1.0f);
    // One second into the fall is inside the 1.5 s grace, so even a blow far above its health must
    // leave the crawler at full health.
    z->Damage(10000.0f, 1.0f, s, false, true, DT::NORMAL);
    EXPECT_FLOAT_EQ(z->health, z->maxHealth);

    // Then the crawler dies for good, head shot or not, and the kill counts.
    Seconds(0.6f);
    // 1.0 s and 0.6 s make 1.6 s since the fall, just past the grace of 1.5 s. A crawler has no
    // second fall, so this blow leads to death, the kill count and removal from the army.
    z->Damage(10000.0f, 1.0f, s, true, true, DT::NORMAL);
    EXPECT_TRUE(z->IsDead());
    EXPECT_EQ(Kills(), 1);
    EXPECT_FALSE(InArmy(enemy(), z));
}

struct KillCase {
    const char* kind;
    bool headShot;
    // Drives all three checks at once: a zombie that does not die for good must be alive, in crawl
    // mode and missing from the kill count.
    bool diesForGood;
};

class DeadsKillTest : public DeadsTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(DeadsKillTest, AKillingBlowOnAnUprightZombie) {
    const KillCase c = GetParam();
    Zombie* z = MakeZombie(c.kind, enemy(), 0.0f);
    Unit* s = Soldier(friendly(), -1.0f, -3.5f, 1.0f);
    z->Damage(100000.0f, -1.0f, s, c.headShot, true, DT::NORMAL);
    EXPECT_EQ(z->IsDead(), c.diesForGood);
    EXPECT_EQ(z->isInCrawlMode, !c.diesForGood);
    EXPECT_EQ(Kills(), c.diesForGood ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeadsKillTest,
    ::testing::Values(KillCase{"Zombie", true, true},            // a head shot kills at once
                      KillCase{"Zombie", false, false},          // a plain blow lays it down
                      KillCase{"ZombieTank", true, false},       // immune to head shots
                      KillCase{"ZombieTankLeader", false, true}  // cannot crawl
                      ), testing_support::CaseIndexName());

// The achievement must hang on the real death and not on the fall into crawl mode. The same blow
// is therefore struck twice, and the unlock is checked after each.
TEST_F(DeadsTest, KillingAKaiWithTheSteeredUnitUnlocksItsAchievement) {
    Zombie* kai = MakeZombie("ZombieKai", enemy(), 0.0f);
    Unit* s = Soldier(friendly(), -1.0f, -3.5f, 1.0f);
    // The unlocks are static and outlive a test, so one left over from earlier would make the
    // first check fail.
    AchievementsData::ResetForTests();
    testing_support::Steer(s);
    kai->Damage(100000.0f, -1.0f, s, false, true, DT::NORMAL);  // gets up as a crawler: not a kill
    EXPECT_FALSE(AchievementsData::IsUnlocked("ENDLESS_DEAD_KILL_KAI_WITH_USER"));
    // Waits out the 1.5 s in which a fallen zombie ignores blows; without it the second blow would
    // do nothing and the Kai would live.
    Seconds(1.6f);
    kai->Damage(100000.0f, -1.0f, s, false, true, DT::NORMAL);
    EXPECT_TRUE(kai->IsDead());
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_KILL_KAI_WITH_USER"));
}

// ---------------------------------------------------------------- stuns

class DeadsStunTest : public DeadsTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(DeadsStunTest, LeadersShrugOffStunsOthersFall) {
    const auto [kind, stunned] = GetParam();
    Zombie* z = MakeZombie(kind, enemy(), 0.0f);
    Seconds(0.1f);
    z->Stun(2.0f, true, true);
    EXPECT_EQ(z->IsStunned(), stunned);
    // Never the lightning freeze of the skeleton.
    EXPECT_FLOAT_EQ(z->skeletonAnimation->timeScale, 1.0f);
}

// Immunity is not limited to the kinds with Leader in their name: the summoning tank and the rider
// refuse the stun as well, while the plain zombie and the runner fall.
INSTANTIATE_TEST_SUITE_P(Kinds, DeadsStunTest,
                         ::testing::Values(std::tuple{"Zombie", true}, std::tuple{"ZombieRunner", true},
                                           std::tuple{"ZombieLeader", false}, std::tuple{"ZombieTankLeader", false},
                                           std::tuple{"ZombieTankSummon", false}, std::tuple{"ZombieRider", false}));

// ---------------------------------------------------------------- summoning

TEST_F(DeadsTest, TheSummonWaitFallsFromFiveToTwoSecondsOverTwentySummons) {
    Zombie* z = MakeZombie("ZombieTankSummon", enemy(), 0.0f);
    // The values lie on a line that loses 0.15 s per summon and stops at 2 s: 10 summons give 5 -
    // 1.5 = 3.5, 20 give 5 - 3 = 2, and 35, which would fall below zero, stays at 2.
    const std::pair<int, float> cases[] = {{0, 5.0f}, {1, 4.85f}, {10, 3.5f}, {20, 2.0f}, {35, 2.0f}};
    for (const auto& [summons, wait] : cases) {
        z->numberOfSummons = summons;
        EXPECT_NEAR(z->SummonWait(), wait, 1e-5f) << summons << " summons";
    }
    // Moves the clock on far enough that now - 5.1 is still a time after zero.
    Seconds(6.0f);
    const float now = platform::Time::time();
    // The loop above left the count at 35, where the wait is 2 s; 4.9 s would then be long enough
    // and the next check would fail.
    z->numberOfSummons = 0;
    z->lastSummonTime = now - 4.9f;
    EXPECT_FALSE(z->CanAttack());
    z->lastSummonTime = now - 5.1f;
    EXPECT_TRUE(z->CanAttack());
    // The 21st summon waits only 2 s.
    z->numberOfSummons = 20;
    // The same 2.1 s would be refused at a count of 0, where 5 s are needed, so this shows that
    // CanAttack uses the shortened wait.
    z->lastSummonTime = now - 2.1f;
    EXPECT_TRUE(z->CanAttack());
    z->lastSummonTime = now - 1.9f;
    EXPECT_FALSE(z->CanAttack());
}

// ---------------------------------------------------------------- the rise's knock-back

TEST_F(DeadsTest, ARisingZombieKnocksDownTheFirstEnemyWithinOneUnit) {
    // First means first in the army's list, not nearest. The soldier at (0.6, -3.2) is about 0.67
    // away and the one at -0.5 is nearer, yet the one listed earlier takes the blow. Both are
    // within one unit, so the order of these lines decides the outcome.
    Unit* far = Soldier(friendly(), 3.0f);
    Unit* first = Soldier(friendly(), 0.6f, -3.2f);
    Unit* second = Soldier(friendly(), -0.5f);
    Seconds(0.1f);
    Zombie* z = MakeZombie("ZombieRiser", enemy(), 0.0f);
    z->KnockBackAroundRise();
    EXPECT_FLOAT_EQ(first->health, first->maxHealth - z->attackDamage);
    EXPECT_TRUE(first->IsStunned());
    // No frame has run since the knock-back, so the whole 1.5 s of the stun must still be ahead.
    EXPECT_NEAR(first->timeStunnedTill - platform::Time::time(), 1.5f, 1e-4f);
    for (Unit* u : {far, second}) {
        EXPECT_FLOAT_EQ(u->health, u->maxHealth);
        EXPECT_FALSE(u->IsStunned());
    }
}

// ---------------------------------------------------------------- pounce

TEST_F(DeadsTest, APounceStrikesWithItsOwnDamageAndStunsForOneAndAHalfSeconds) {
    Zombie* z = MakeZombie("Zombie", enemy(), 0.0f);
    Unit* victim = Soldier(friendly(), 1.0f, -3.5f, -1.0f);
    // Puts the last pounce far in the past, so the cooldown cannot hold this one back at the start
    // of the battle's clock.
    z->lastPounceAttack = -100.0f;
    z->PounceAttack();
    ASSERT_TRUE(z->IsInPounceAttack());
    EXPECT_TRUE(z->MustRunAtFullTimeScale());
    EXPECT_TRUE(z->IsAtEndOfAttackAnimationAndSoCanNotChangeDirections());
    // The pounce's own time stamp serves as the zero point for the stun below, and later as proof
    // that a refused pounce changes nothing.
    const float started = z->lastPounceAttack;
    // The strike lands 0.65 s into the pounce.
    Seconds(0.7f);
    // 0.7 s is 42 frames and the strike is due at frame 39, so the blow has landed with a few
    // frames to spare.
    EXPECT_TRUE(z->hasPounceHit);
    EXPECT_FLOAT_EQ(victim->health, victim->maxHealth - z->pounceAttackDamage);
    EXPECT_TRUE(victim->IsStunned());
    // The stun counts from the strike and not from the leap: 0.65 + 1.5 = 2.15 s after the start.
    // The tolerance of 0.05 s allows for three frames.
    EXPECT_NEAR(victim->timeStunnedTill - started, 0.65f + 1.5f, 0.05f);
    // The next pounce waits for the cooldown.
    Seconds(0.6f);
    z->PounceAttack();
    EXPECT_FALSE(z->IsInPounceAttack());
    // A refused pounce must keep the old stamp. If each try renewed it, a zombie that kept trying
    // would never get through its cooldown.
    EXPECT_FLOAT_EQ(z->lastPounceAttack, started);
}

TEST_F(DeadsTest, TheAiPouncesWhenTheVictimIsThreeUnitsAhead) {
    Zombie* z = MakeZombie("Zombie", friendly(), 0.0f);
    z->lastPounceAttack = -100.0f;
    Seconds(0.1f);
    // The melee attack spot lies 0.7 x reach short of the victim: the landing is at 3.
    const float landing = 3.0f;
    // Places the victim so that its attack spot falls on x = 3: the 0.7 x reach added here is what
    // the Ai takes off again.
    Unit* victim = Soldier(enemy(), landing + 0.7f * z->attackRange, -3.5f);
    z->ai->target = platform::Ref<Unit>(victim);
    z->ai->Update();
    EXPECT_TRUE(z->IsInPounceAttack());
    // The leap is scaled to the distance from the zombie to the landing, here 3 units from x = 0,
    // so pouncePower is overwritten by the Ai and no longer holds the template's value.
    EXPECT_NEAR(z->pouncePower, landing * ZombieAi::POUNCE_POWER_PER_UNIT, 1e-3f);

    // Too far: no pounce.
    enemy()->units.clear();
    Zombie* other = MakeZombie("Zombie", friendly(), 0.0f, -4.0f);
    other->lastPounceAttack = -100.0f;
    Unit* distant = Soldier(enemy(), 6.0f, -4.0f);
    other->ai->target = platform::Ref<Unit>(distant);
    other->ai->Update();
    EXPECT_FALSE(other->IsInPounceAttack());
}

// ---------------------------------------------------------------- the throw

struct ThrowCase {
    // Sign only: 1 throws to the right, -1 to the left.
    float facing;
    float distance;  // negative: no target
};

class DeadsThrowTest : public DeadsTest, public ::testing::WithParamInterface<ThrowCase> {};

// The guts always leave upward, toward the way the thrower faces: at 45 degrees without a
// target, at the low ballistic angle for speed 12 with one, 90 % to 95 % of it.
TEST_P(DeadsThrowTest, GutsAreThrownUpwardTowardTheFacing) {
    const ThrowCase c = GetParam();
    Zombie* z = MakeZombie("ZombieThrower", enemy(), 0.0f);
    z->directionFacing = c.facing;
    float expected = 45.0f;
    if (c.distance >= 0.0f) {
        const float g = std::fabs(platform::Physics2D::gravity().y);
        const float v = 12.0f;
        // The lower of the two angles that reach a point at the same height with speed v. The root
        // is real only while g * distance is at most v * v = 144, so a case at distance 12 needs a
        // gravity of 12 or less.
        expected = std::atan((v * v - std::sqrt(v * v * v * v - g * g * c.distance * c.distance)) / (g * c.distance)) *
                   platform::Mathf::Rad2Deg;
    }
    // The fraction of the angle varies from throw to throw, so one sample proves little. Without a
    // target each of the twenty must lie between 0.9 x 45 = 40.5 and 0.95 x 45 = 42.75 degrees.
    for (int i = 0; i < 20; ++i) {
        const platform::Vector2 launch = z->ThrowVector(c.distance);
        EXPECT_GT(launch.y, 0.0f);
        EXPECT_EQ(launch.x > 0.0f, c.facing > 0.0f);
        // Taking the size of x measures a throw to the left from the ground just like one to the
        // right; otherwise atan2 would give angles above 90 degrees.
        const float elevation = std::atan2(launch.y, std::fabs(launch.x)) * platform::Mathf::Rad2Deg;
        EXPECT_GE(elevation, 0.9f * expected - 1e-3f);
        EXPECT_LE(elevation, 0.95f * expected + 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Facings, DeadsThrowTest,
                         ::testing::Values(ThrowCase{1.0f, -1.0f}, ThrowCase{-1.0f, -1.0f}, ThrowCase{1.0f, 5.0f},
                                           ThrowCase{-1.0f, 5.0f}, ThrowCase{-1.0f, 12.0f}), testing_support::CaseIndexName());

TEST_F(DeadsTest, TheThrowLeavesFromTheThrowingHand) {
    Zombie* z = MakeZombie("ZombieThrower", enemy(), 2.0f);
    Seconds(0.2f);
    const platform::Vector3 p = z->transform()->position();
    const platform::Vector3 hand = z->ThrowStartPoint();
    // Checks only that the hand is off the body's centre line, not on which side, since that
    // depends on the pose.
    EXPECT_NE(hand.x, p.x);
    EXPECT_GT(hand.y, p.y + 0.3f);  // up at the hand, not at the feet
    EXPECT_FLOAT_EQ(hand.z, p.z);
}

// ---------------------------------------------------------------- the conversion channel

class ConversionChannelTest : public DeadsTest {
protected:
    // The sprite renderer goes on first, so it is already on the object when the channel component
    // is added.
    ConversionChannel* MakeChannel() {
        platform::GameObject* go = platform::GameObject::Create("ConversionChannel");
        go->AddComponent<platform::SpriteRenderer>();
        return go->AddComponent<ConversionChannel>();
    }
};

// Follows a channel through flight, hold and end. Distances and times are measured from the
// channel's own start point and hold time, so the test does not depend on the exact frame of
// arrival.
TEST_F(ConversionChannelTest, FliesToTheVictimThenHoldsItForFiveSeconds) {
    Zombie* caster = MakeZombie("ZombieLeader", enemy(), 0.0f);
    Unit* victim = Soldier(friendly(), -3.0f);
    Seconds(0.1f);
    ConversionChannel* channel = MakeChannel();
    channel->ChannelStart(caster, victim);
    EXPECT_EQ(channel->transform()->position(), caster->transform()->position());
    const platform::Vector3 start = channel->startChannelPosition;
    const platform::Vector3 goal = channel->TargetPosition();
    EXPECT_FLOAT_EQ(goal.x, victim->collider2d->bounds().center.x);
    EXPECT_FLOAT_EQ(goal.y, victim->boxCollider2d->bounds().center.y);

    // One unit per second toward the victim.
    Seconds(1.0f);
    const platform::Vector3 at = channel->transform()->position();
    // At one unit per second the distance flown equals the flight time. The position is one step
    // behind t, hence the frame time taken off; 0.02 is a little more than one frame's flight of
    // 1/60.
    EXPECT_NEAR((at - start).magnitude(), channel->t - platform::Time::deltaTime(), 0.02f);
    EXPECT_LT(at.x, start.x);
    EXPECT_FALSE(channel->hasStartedReaping);
    EXPECT_FALSE(victim->IsBeingReaped());

    // Past the victim (about 3 units away) the hold starts, on top of its collider.
    Seconds(2.5f);
    // 1.0 s and 2.5 s of flight make 3.5 s, enough for the roughly 3 units to the victim, and
    // leave most of the hold still to run.
    ASSERT_TRUE(channel->hasStartedReaping);
    EXPECT_TRUE(victim->IsBeingReaped());
    EXPECT_FLOAT_EQ(channel->transform()->position().y, victim->boxCollider2d->bounds().max().y);
    const float reached = channel->timeConverted;

    // Runs up to just before the end, with a limit of 600 frames so that a stopped channel cannot
    // hang the test. The 0.2 s after it then carries the hold from 4.9 s across its 5 s limit.
    engine().RunUntil([&] { return platform::Time::time() - reached >= 4.9f; }, 60 * 10);
    EXPECT_TRUE(channel->IsChanneling());
    EXPECT_TRUE(victim->IsBeingReaped());
    Seconds(0.2f);
    EXPECT_GT(platform::Time::time() - reached, 5.0f);
    EXPECT_FALSE(channel->IsChanneling());
    EXPECT_FALSE(victim->IsBeingReaped());
}

TEST_F(ConversionChannelTest, AVictimDyingInFlightEndsTheChannelAtOnceAndIsNeverHeld) {
    Zombie* caster = MakeZombie("ZombieLeader", enemy(), 0.0f);
    Unit* victim = Soldier(friendly(), -3.0f);
    ConversionChannel* channel = MakeChannel();
    channel->ChannelStart(caster, victim);
    // Half a second covers half a unit of about three, so the victim dies well before the channel
    // arrives.
    Seconds(0.5f);
    victim->Damage(100000.0f, 1.0f, nullptr, false, false, DT::NORMAL);
    Frames(1);
    EXPECT_FALSE(channel->IsChanneling());
    EXPECT_FALSE(victim->IsBeingReaped());
}

// A victim killed while held goes back to its pool; the soldier later built from that copy must
// not start its life held (driven forward, unable to steer or block).
TEST_F(ConversionChannelTest, AVictimKilledWhileHeldIsReleased) {
    Zombie* caster = MakeZombie("ZombieLeader", enemy(), 0.0f);
    Unit* victim = Soldier(friendly(), -1.0f);
    ConversionChannel* channel = MakeChannel();
    channel->ChannelStart(caster, victim);
    // The flight over one unit takes about a second, so the hold is some half a second old. With 5
    // s to run it cannot have ended by itself, and the release checked below must come from the
    // death.
    Seconds(1.5f);
    ASSERT_TRUE(victim->IsBeingReaped());
    victim->Damage(100000.0f, 1.0f, nullptr, false, false, DT::NORMAL);
    Frames(1);
    EXPECT_FALSE(channel->IsChanneling());
    EXPECT_FALSE(victim->IsBeingReaped());
}

// ---------------------------------------------------------------- the Ai

class DeadsAiTest : public DeadsTest {
protected:
    Barricade* MakeBarricade(float x) {
        Barricade* b = Spawn<Barricade>("Units/Barricade", {x, -3.0f, 0.0f});
        // Given no team, so how the zombies treat it cannot come from its belonging to an enemy
        // army.
        b->Init(nullptr);
        return b;
    }
};

TEST_F(DeadsAiTest, KaiIgnoreBarricadesOthersStrikeThemAtAnyDepth) {
    // With the barricade at 2.0 the striking point is at 2.0 - 1.5 = 0.5, and the zombies at 0.1
    // are 0.4 from it. Both stand on the same spot, so only their kind can make the answers
    // differ.
    Barricade* barricade = MakeBarricade(2.0f);
    // 1.5 short of the barricade is its striking point: these stand 0.4 from it, 2 below.
    Zombie* plain = MakeZombie("Zombie", friendly(), 0.1f, -4.7f);
    Zombie* kai = MakeZombie("ZombieKai", friendly(), 0.1f, -4.7f);
    EXPECT_TRUE(plain->ai->InAgroRange(barricade, plain));
    EXPECT_TRUE(plain->ai->CanAttack(barricade, plain));
    EXPECT_FALSE(kai->ai->InAgroRange(barricade, kai));
    EXPECT_FALSE(kai->ai->CanAttack(barricade, kai));
}

TEST_F(DeadsAiTest, MeleeZombiesNeedTheVictimsRowASummonerDoesNot) {
    Zombie* plain = MakeZombie("Zombie", friendly(), 0.0f);
    Unit* near = Soldier(enemy(), 0.6f, -3.0f);  // in reach, half a unit off the row
    EXPECT_FALSE(plain->ai->CanAttack(near, plain));
    // Changes the row alone: x stays at 0.6 while the gap in y shrinks from 0.5 to 0.05, so the
    // new answer can come only from the row.
    near->transform()->SetPosition({0.6f, -3.45f, 0.0f});
    EXPECT_TRUE(plain->ai->CanAttack(near, plain));

    Zombie* summoner = MakeZombie("ZombieTankSummon", friendly(), 0.0f);
    // Five units away and a full unit off the row, which would rule out a melee zombie on both
    // counts.
    Unit* distant = Soldier(enemy(), 5.0f, -2.5f);
    EXPECT_TRUE(summoner->ai->CanAttack(distant, summoner));
    EXPECT_FALSE(plain->ai->NeedsToRunAway());
}

TEST_F(DeadsAiTest, RunnersAndKaiHuntArchersAndMiners) {
    // All three stand on the same spot and come from the same template; only the type is changed
    // afterwards, so a difference in AiDistance can come from nothing but the type.
    Unit* sword = Soldier(enemy(), 5.0f);
    Unit* archer = Soldier(enemy(), 5.0f);
    archer->type = Type::ARCHER;
    Unit* miner = Soldier(enemy(), 5.0f);
    miner->type = Type::MINER;
    for (const char* kind : {"ZombieRunner", "ZombieKai"}) {
        Zombie* z = MakeZombie(kind, friendly(), 0.0f);
        z->ai->formationY = -3.5f;
        EXPECT_LT(z->ai->AiDistance(archer, z), z->ai->AiDistance(sword, z)) << kind;
        EXPECT_LT(z->ai->AiDistance(miner, z), z->ai->AiDistance(sword, z)) << kind;
        // Each unit of distance along x weighs 20, so the swordsman 5 units away scores 100. With
        // formationY set to the victims' own row, depth adds nothing. A lower score is the
        // preferred target.
        EXPECT_NEAR(z->ai->AiDistance(sword, z), 20.0f * 5.0f, 1e-3f) << kind;
    }
    Zombie* plain = MakeZombie("Zombie", friendly(), 0.0f);
    plain->ai->formationY = -3.5f;
    EXPECT_FLOAT_EQ(plain->ai->AiDistance(archer, plain), plain->ai->AiDistance(sword, plain));
}

TEST_F(DeadsAiTest, AThrowerStaysWhereItIsOnceInRange) {
    Zombie* z = MakeZombie("ZombieThrower", friendly(), 0.0f);
    // The first soldier stands 4.5 away and must be within range for the stay to be tested, so a
    // template with a shorter range stops the test here.
    ASSERT_GT(z->attackRange, 5.0f);
    Unit* inRange = Soldier(enemy(), 4.5f, -3.0f);
    // Staying applies to x only: the thrower keeps its own x of 0 but still takes the row of its
    // victim, -3.
    const platform::Vector2 stay = z->ai->GetTargetAttackSpot(inRange, z);
    EXPECT_FLOAT_EQ(stay.x, 0.0f);
    EXPECT_FLOAT_EQ(stay.y, -3.0f);
    Unit* far = Soldier(enemy(), z->attackRange + 4.0f, -3.0f);
    // Out of range it does walk up, to a spot three units short of the victim: (range + 4) - 3 =
    // range + 1.
    EXPECT_FLOAT_EQ(z->ai->GetTargetAttackSpot(far, z).x, z->attackRange + 1.0f);
    // Its agro reach is 70 % of its range.
    EXPECT_TRUE(z->ai->InAgroRange(inRange, z));
    EXPECT_FALSE(z->ai->InAgroRange(far, z));
}

// ---------------------------------------------------------------- the walking noise

TEST_F(DeadsTest, TheFirstZombieArmsTheSharedWalkingNoiseTimer) {
    // Two zombies share one static timer, so the army makes one noise and not one per zombie.
    // Either of them may play it when it is due, and doing so sets the next time for both.
    Zombie* a = MakeZombie("Zombie", enemy(), 0.0f);
    Zombie* b = MakeZombie("Zombie", enemy(), 1.0f);
    Seconds(0.5f);
    // Drops what was heard while the zombies were placed, so the counts below cover just the calls
    // made here.
    sounds.clear();
    a->DoFixedUpdate();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "DeadsWalking"), 0);
    const float armed = Zombie::nextZombieWalkingNoiseTime;
    EXPECT_GE(armed, platform::Time::time());
    EXPECT_LE(armed, platform::Time::time() + 20.0f);
    // Makes the noise due by hand. b comes first, plays it and arms the timer again; a then finds
    // the time in the future and stays silent, which leaves exactly one.
    Zombie::nextZombieWalkingNoiseTime = platform::Time::time() - 0.01f;
    b->DoFixedUpdate();
    a->DoFixedUpdate();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "DeadsWalking"), 1);
}

// ---------------------------------------------------------------- in battle

class DeadsBattleTest : public testing_support::BattleTest {
protected:
    void SetUp() override {
        // Seeded before the battle loads, so random draws made while loading repeat from run to
        // run too.
        platform::Random::InitState(11);
        LoadBattle("Test/NoGold");
        StartBattle();
        // Removes the enemy's Ai once the battle has started, so it gives no orders and builds
        // nothing, and the undead come from the tests' own calls. Here enemy() and friendly() are
        // references, where DeadsTest has pointers.
        Level::instance()->enemyAi.reset();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(DeadsBattleTest, EveryKindIsBuiltFromItsTemplateAndFights) {
    const Type kinds[] = {Type::ZOMBIE,        Type::ZOMBIE_RISER,       Type::ZOMBIE_TANK,
                          Type::ZOMBIE_THROWER, Type::ZOMBIE_RUNNER,     Type::ZOMBIE_RISER_CRAWLER,
                          Type::ZOMBIE_KAI,    Type::ZOMBIE_LEADER,      Type::ZOMBIE_TANK_LEADER,
                          Type::ZOMBIE_TANK_SUMMON, Type::ZOMBIE_RIDER};
    // Held as Refs because units may die and go during the long battle; the counting loops below
    // test each one before use.
    std::vector<platform::Ref<Unit>> undead;
    for (Type kind : kinds) {
        Unit* u = enemy().BuildUnit(kind, true, false, -1);
        ASSERT_NE(u, nullptr) << UnitTypes::Name(kind);
        EXPECT_EQ(u->type, kind);
        ASSERT_TRUE(dynamic_cast<Zombie*>(u)) << UnitTypes::Name(kind);
        EXPECT_TRUE(dynamic_cast<ZombieAi*>(u->ai.get())) << UnitTypes::Name(kind);
        undead.emplace_back(u);
    }
    std::vector<platform::Ref<Unit>> defenders;
    for (int i = 0; i < 8; ++i) defenders.emplace_back(friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1));
    friendly().Attack();
    // Errors logged while the armies were built are dropped here; the check below covers the 25 s
    // of fighting.
    log.Clear();
    Seconds(25.0f);
    EXPECT_FALSE(log.Contains("", platform::LogLevel::Error)) << [&] {
        // Gathers the error lines for the failure message. Gtest evaluates what is streamed after
        // a check only when that check fails, so a passing run does not pay for it.
        std::string all;
        for (const auto& l : log.Lines())
            if (l.level >= platform::LogLevel::Error) all += l.message + "\n";
        return all;
    }();
    // The armies met: blows were struck on both sides.
    int hurtDefenders = 0, hurtUndead = 0;
    for (auto& r : defenders)
        if (r && (r->IsDead() || r->health < r->maxHealth)) ++hurtDefenders;
    // Crawl mode counts as hurt because a zombie laid down gets back its full health: by health
    // alone, one struck down once would look untouched.
    for (auto& r : undead)
        if (r && (r->IsDead() || r->health < r->maxHealth || static_cast<Zombie*>(r.get())->isInCrawlMode)) ++hurtUndead;
    EXPECT_GT(hurtDefenders, 0);
    EXPECT_GT(hurtUndead, 0);
}

TEST_F(DeadsBattleTest, ASummonRaisesItsAmountOfRisersForItsArmyAtItsLevel) {
    auto* z = static_cast<Zombie*>(enemy().BuildUnit(Type::ZOMBIE_TANK_SUMMON, true, false, -1));
    ASSERT_NE(z, nullptr);
    z->cfLevel = 3;
    // Searches the army afresh at each call, so it can be used both before and after the summon.
    auto risers = [this] {
        std::vector<Unit*> found;
        for (auto& u : enemy().units)
            if (u && u->type == Type::ZOMBIE_RISER) found.push_back(u.get());
        return found;
    };
    // Makes sure that the risers counted below all come from the one SpawnRiser call.
    ASSERT_TRUE(risers().empty());
    z->SpawnRiser();
    ASSERT_EQ(static_cast<int>(risers().size()), z->summonAmount);
    for (Unit* riser : risers()) {
        EXPECT_EQ(riser->team, &enemy());
        EXPECT_EQ(riser->cfLevel, 3);
    }
    // The count goes up by one for each riser and not for each call, so a summoner that raises
    // several at once reaches its shortest wait in fewer casts.
    EXPECT_EQ(z->numberOfSummons, z->summonAmount);
    EXPECT_FLOAT_EQ(z->lastSummonTime, platform::Time::time());
}

TEST_F(DeadsBattleTest, AThrowerHurlsGutsAtItsTarget) {
    Unit* thrower = enemy().BuildUnit(Type::ZOMBIE_THROWER, true, false, -1);
    ASSERT_NE(thrower, nullptr);
    thrower->transform()->SetPosition({2.0f, -3.5f, 0.0f});
    Unit* s = friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    s->transform()->SetPosition({-2.0f, -3.5f, 0.0f});
    // The stun of 100 s outlasts the 20 s limit of the search below, so the target cannot walk out
    // of place.
    s->Stun(100.0f, false, false);  // stands still as the target
    Arrow* guts = nullptr;
    engine().RunUntil(
        [&] {
            // Asked again in each frame: while there is no prefab the search for projectiles is
            // put off to a later frame.
            platform::GameObject* prefab = AssetCache::GetEffectPrefab("Guts");
            if (!prefab) return false;
            // Inactive objects are passed over, and the inflictor must be this thrower, so an
            // arrow from elsewhere is not taken for the guts.
            for (Arrow* a : platform::FindObjectsOfType<Arrow>())
                if (a->gameObject()->activeInHierarchy() && a->Inflictor() == thrower) guts = a;
            return guts != nullptr;
        },
        60 * 20);
    ASSERT_NE(guts, nullptr);
    // A test for the beginning of the name: rfind from position 0 can match only there, so a copy
    // with something added after Guts still passes.
    EXPECT_EQ(guts->gameObject()->name.rfind("Guts", 0), 0u);
    EXPECT_FLOAT_EQ(guts->damage, thrower->attackDamage);
    EXPECT_EQ(guts->team, &enemy());
    EXPECT_GT(enemy().lastProjectileLaunchTime, 0.0f);
}

TEST_F(DeadsBattleTest, AConverterHoldsItsVictimAndWaitsOutItsCooldown) {
    auto* leader = static_cast<Zombie*>(enemy().BuildUnit(Type::ZOMBIE_LEADER, true, false, -1));
    ASSERT_NE(leader, nullptr);
    Unit* s = friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    leader->lastConvertEndTime = -100.0f;
    // A statue is never converted.
    leader->ai->target = platform::Ref<Unit>(enemy().enemyTeam->unitStatue.get());
    leader->Convert();
    EXPECT_FALSE(leader->currentConversionChannel);

    leader->ai->target = platform::Ref<Unit>(s);
    leader->Convert();
    // Kept as a plain pointer so the channel can still be asked after the leader has let go of its
    // own reference to it.
    ConversionChannel* channel = leader->currentConversionChannel.get();
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->IsChanneling());
    EXPECT_EQ(channel->caster.get(), leader);
    EXPECT_EQ(channel->target.get(), s);
    EXPECT_FALSE(leader->CanAttack());

    // The channel ends with its victim; the caster notices in its next frame and waits out its
    // cooldown from then.
    s->Damage(100000.0f, 1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    // Two frames, because the end travels in two steps: the channel sees that its victim is dead,
    // then the caster sees that its channel has ended and stamps lastConvertEndTime.
    Frames(2);
    EXPECT_FALSE(channel->IsChanneling());
    EXPECT_FALSE(leader->currentConversionChannel);
    EXPECT_NEAR(leader->lastConvertEndTime, platform::Time::time(), 0.05f);
    Unit* next = friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    leader->ai->target = platform::Ref<Unit>(next);
    leader->hasShot = false;
    leader->Hit();  // the cooldown runs: the throw raises no channel (and throws guts instead)
    EXPECT_FALSE(leader->currentConversionChannel);

    // The caster's death ends a running channel.
    leader->lastConvertEndTime = -100.0f;
    leader->Convert();
    channel = leader->currentConversionChannel.get();
    ASSERT_NE(channel, nullptr);
    leader->Kill(true, 1, false);
    // No frame has run since Kill, so the channel must be ended by the caster's death itself and
    // not by a later update.
    EXPECT_FALSE(channel->IsChanneling());
    EXPECT_FALSE(next->IsBeingReaped());
}

}  // namespace
