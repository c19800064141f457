// Arrows in flight, their hits and where they end up; the lightning bolt's single hit; the
// turret beam's ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/AssetCache.h"
#include "battle/BattleEffects.h"
#include "battle/projectiles/Arrow.h"
#include "battle/projectiles/ArrowEffect.h"
#include "battle/projectiles/LazerBeam.h"
#include "battle/projectiles/LightningProjectile.h"
#include "battle/projectiles/Projectiles.h"
#include "core/SmallComponents.h"
#include "platform/time/Time.h"
#include "tests/units/UnitTestSupport.h"
#include "battle/Barricade.h"
#include "battle/Statue.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using testing_support::UnitTest;

// Drives real projectile objects through the frame loop and checks what they leave behind:
// position, health lost, parent transform and active state. The fixture builds the battle, places
// soldiers or barricades, then fills in an arrow and calls Init, which starts the flight; the
// tests step frames and read the result. Timing carries much of the meaning: frames are counted as
// sixtieths of a second, and a check often sits just before and just after a limit. Start
// positions and heights are chosen so that the arrow reaches its target within a few frames and
// meets it at a known part of the body.
constexpr float kFeet = -3.5f;  // the lane the soldiers stand on

class ProjectileTest : public UnitTest {
protected:
    // Component types are registered before the battle is made, so that they are known by the time
    // any template is instantiated.
    void SetUp() override {
        auto& registry = platform::ComponentRegistry::Global();
        RegisterProjectileComponents(registry);
        RegisterEffectComponents(registry);
        MakeBattle();
        RecordSounds();
    }

    // An arrow copy of a shipped template, not yet launched.
    Arrow* MakeArrow(const std::string& path = "Effects/Arrow") {
        // A failed load is recorded without leaving the helper, and a failed instantiation gives
        // null. Launch uses its arrow unchecked, so it needs a real one.
        const platform::Template* t = platform::Resources::Load(path);
        EXPECT_NE(t, nullptr) << path;
        GameObject* go = platform::Resources::Instantiate(t);
        return go ? go->GetComponent<Arrow>() : nullptr;
    }
    // Sets the per-shot fields and the position first and calls Init last, because Init starts the
    // flight from them. Power is fixed at 1; a test that needs another power calls Init itself.
    // Fields not set here, such as poisonAmount, keep what the test or the template gave them. A
    // null inflictor is a valid shot without an archer.
    Arrow* Launch(Arrow* arrow, Vector3 from, Vector3 direction, float launchY, Team* team, float damage,
                  Unit* inflictor = nullptr) {
        arrow->damage = damage;
        arrow->team = team;
        arrow->launchY = launchY;
        arrow->transform()->SetPosition(from);
        arrow->Init(direction, 1.0f, inflictor);
        return arrow;
    }
    // A swordsman of an army, in its unit list, with its body collider off as soldiers keep it.
    Unit* Soldier(Team* side, float x, float y = kFeet) {
        Unit* u = Spawn("Units/Zeduvuduri", {x, y, 0.0f});
        u->Init(side);
        u->directionFacing = side->direction;  // faces the enemy: arrows come from the front
        side->units.emplace_back(u);
        u->collider2d->SetEnabled(false);
        return u;
    }
    // Initialised with no team, so it belongs to neither army, and both sides' arrows can be tried
    // on it.
    Barricade* MakeBarricade(float x, float y = kFeet) {
        auto* b = Spawn<Barricade>("Units/Barricade", {x, y, 0.0f});
        b->Init(nullptr);
        return b;
    }
    // Rounds to the nearest frame instead of cutting off, since a float product such as 5.8 x 60
    // may fall just under 348 and lose a frame. This matters where a check is only a few frames
    // from a limit.
    void RealSeconds(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }
    // Steps frames until the arrow has stopped (at most `frames`); whether it did.
    bool UntilStopped(Arrow* arrow, int frames = 60) {
        return engine().RunUntil([arrow] { return arrow->hasStopped; }, frames);
    }
};

// ---------------------------------------------------------------- flight

TEST_F(ProjectileTest, ALaunchedArrowFliesTheBallisticArcLandsBelowItsLaneAndStops) {
    Arrow* arrow = MakeArrow();
    const Vector3 start{-10.0f, -2.5f, 0.0f};
    // The direction {1, 1, 0} has length 1.41, yet each velocity component is expected to be 15 /
    // 1.41, about 10.6: the direction gives only the heading, and power 1 gives a speed of 15.
    Launch(arrow, start, {1, 1, 0}, kFeet, friendly(), 20);
    auto* body = arrow->rigidbody2d.get();
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->velocity().x, 15.0f / std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(body->velocity().y, 15.0f / std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(arrow->transform()->eulerAngles().z, 45.0f, 0.01f) << "turned along its velocity at launch";

    bool sawDescentAngle = false;
    // The limit of 600 frames is 10 s, far beyond the flight of about 2.3 s, so a arrow that never
    // lands ends the loop and fails the check after it.
    for (int i = 0; i < 600 && !arrow->hasStopped; ++i) {
        Frames(1);
        // Waits for a clear fall, because near the top of the arc the angle is close to zero and
        // its sign would say little.
        if (!arrow->hasStopped && body->velocity().y < -3.0f) {
            float angle = arrow->transform()->eulerAngles().z;
            // Angles come back as 0 to 360, so one that points down reads as, say, 330 and becomes
            // -30 here.
            if (angle > 180.0f) angle -= 360.0f;
            EXPECT_LT(angle, 0.0f) << "points down on the way down";
            sawDescentAngle = true;
        }
    }
    ASSERT_TRUE(arrow->hasStopped);
    EXPECT_TRUE(sawDescentAngle);
    const Vector3 landed = arrow->transform()->position();
    EXPECT_LT(landed.y, kFeet);
    // The arrow comes down at about 11.5 units a second, or 0.23 in a 0.02 s physics step, so half
    // a unit allows for roughly two steps.
    EXPECT_GT(landed.y, kFeet - 0.5f) << "stops in the frame it passes its lane";
    // v = 15 at 45 degrees under g = 9.81 from 1 above the lane: about 23.9 to the right.
    const float v = 15.0f / std::sqrt(2.0f);
    // The positive root of the fall equation: v is about 10.6, so t = (10.6 + 11.5) / 9.81, about
    // 2.25 s. The tolerance of 0.6 on the distance covers nearly three physics steps of sideways
    // travel.
    const float t = (v + std::sqrt(v * v + 2.0f * 9.81f * 1.0f)) / 9.81f;
    EXPECT_NEAR(landed.x - start.x, v * t, 0.6f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(arrow->gameObject()->GetComponent<platform::BoxCollider2D>()->enabled());

    Frames(30);
    EXPECT_EQ(arrow->transform()->position(), landed) << "a landed arrow lies still";
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, ALandedArrowStaysSixRealSecondsAlsoWhilePausedThenLeaves) {
    // Launched level only 0.05 above its lane, the arrow drops past it in about 0.1 s, which keeps
    // the flight out of the timing.
    Arrow* arrow = Launch(MakeArrow(), {0, -3.45f, 0}, {1, 0, 0}, kFeet, friendly(), 20);
    ASSERT_TRUE(UntilStopped(arrow));
    platform::Time::SetTimeScale(0);  // real time runs on during a pause
    RealSeconds(5.8f);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    // Brings the total to 6.3 s after the stop, so the two checks enclose the 6 s limit.
    RealSeconds(0.5f);
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    // Zero means that no deactivation is pending.
    EXPECT_EQ(arrow->delayedCall, 0);
}

// A zero direction has no length to divide by, so the launch must give exactly zero speed and not
// an undefined one.
TEST_F(ProjectileTest, AZeroVectorLeavesTheArrowWithoutSpeed) {
    Arrow* arrow = Launch(MakeArrow(), {0, -2, 0}, {0, 0, 0}, kFeet, friendly(), 20);
    EXPECT_EQ(arrow->rigidbody2d->velocity(), platform::Vector2::zero);
}

// Launches the same copy twice, as a pooled arrow would be. If the second launch scaled the
// current size instead of the template's, the result would be the product of both lane scales. The
// z position is set to the lane's y, which gives the drawing depth.
TEST_F(ProjectileTest, ScaleFollowsTheLaneFromTheTemplateScaleEveryLaunch) {
    Arrow* arrow = MakeArrow();
    Launch(arrow, {0, 0, 0}, {1, 0, 0}, Game::BATTLEFIELD_TOP, friendly(), 1);
    EXPECT_NEAR(arrow->transform()->localScale().x, Game::TOP_SCALE, 1e-5);
    Launch(arrow, {0, 0, 0}, {1, 0, 0}, Game::BATTLEFIELD_BOTTOM, friendly(), 1);
    EXPECT_NEAR(arrow->transform()->localScale().x, Game::BOTTOM_SCALE, 1e-5) << "no stacking across launches";
    EXPECT_NEAR(arrow->transform()->position().z, Game::BATTLEFIELD_BOTTOM, 1e-5) << "depth from the lane";
}

// ---------------------------------------------------------------- who an arrow hits

struct HitCase {
    // Becomes part of the test's name, where only letters, digits and underscores are allowed;
    // hence 0_6 for 0.6.
    const char* name;
    bool enemyArrow;     // shot by the enemy army (else the friendly one)
    bool ownTeamTarget;  // the soldier is on the shooter's army
    // Moves the arrow's lane, not its path: with 0.6 launchY is -4.1 while the arrow still flies
    // through the body. A miss therefore comes from the lane rule and not from the geometry.
    float laneOffset;    // soldier's feet minus the arrow's launchY
    bool isTarget;       // the soldier is the archer's AI target
    bool behindWall;     // the soldier stands behind its own wall
    bool dead;
    bool expectHit;
};

class ArrowHitTest : public ProjectileTest, public ::testing::WithParamInterface<HitCase> {};

// Each case sends one arrow through a soldier's body and changes one or two of the conditions that
// decide a hit. Positions are mirrored by the shooter's direction, so the same steps serve both
// armies. The arrow starts one unit in front of the soldier and past the archer, so the archer is
// never in its way.
TEST_P(ArrowHitTest, SoldierHitRules) {
    const HitCase& c = GetParam();
    Team* shooterTeam = c.enemyArrow ? enemy() : friendly();
    Team* targetTeam = c.ownTeamTarget ? shooterTeam : shooterTeam->enemyTeam;
    // Friendly wall at -18.3, enemy wall at 18.3.
    const float x = c.behindWall ? (targetTeam == enemy() ? 19.5f : -19.5f) : (targetTeam == enemy() ? 5.0f : -5.0f);
    Unit* archer = Soldier(shooterTeam, c.enemyArrow ? 10.0f : -10.0f);
    Unit* soldier = Soldier(targetTeam, x);
    if (c.dead) soldier->health = 0;
    if (c.isTarget) archer->ai->target = platform::Ref<Unit>(soldier);
    // Read after the dead case has set health to 0, so that case expects it to stay at 0.
    const float before = soldier->health;

    const float d = static_cast<float>(shooterTeam->direction);
    const float launchY = kFeet - c.laneOffset;
    // Level flight through the middle of the body, from just outside it.
    Arrow* arrow = Launch(MakeArrow(), {x - 1.0f * d, kFeet + 0.6f, 0}, {d, 0.05f, 0}, launchY, shooterTeam, 20, archer);
    // Twelve frames are 0.2 s, or 3 units of flight, enough to cross the body. Returning in the
    // frame of the stop also lets the 0.3 s stay below be timed from the hit.
    UntilStopped(arrow, 12);

    if (c.expectHit) {
        ASSERT_TRUE(arrow->hasStopped);
        EXPECT_EQ(arrow->transform()->parent(), soldier->transform()) << "sticks into the soldier";
        EXPECT_FLOAT_EQ(before - soldier->health, 20.0f) << "a body shot: the arrow's damage";
        RealSeconds(0.25f);
        EXPECT_TRUE(arrow->gameObject()->activeSelf());
        RealSeconds(0.1f);
        EXPECT_FALSE(arrow->gameObject()->activeSelf()) << "0.3 s in a soldier";
        EXPECT_EQ(arrow->transform()->parent(), nullptr);
    } else {
        // An arrow that missed may still stop somewhere; what it must not do is stop attached to
        // something.
        EXPECT_FALSE(arrow->hasStopped && arrow->transform()->parent() != nullptr);
        EXPECT_FLOAT_EQ(soldier->health, before);
    }
}

// The offsets enclose two reaches: an ordinary enemy is hit at 0.35 but not at 0.6, while the
// archer's target is hit at 0.6 but not at 1.05. The flags after the name are enemyArrow and
// ownTeamTarget, then laneOffset, then isTarget, behindWall, dead and expectHit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowHitTest,
    ::testing::Values(HitCase{"enemy_on_lane", false, false, 0.0f, false, false, false, true},
                      HitCase{"enemy_arrow_on_lane", true, false, 0.0f, false, false, false, true},
                      HitCase{"own_team", false, true, 0.0f, false, false, false, false},
                      HitCase{"off_lane_0_6", false, false, 0.6f, false, false, false, false},
                      HitCase{"just_inside_0_35", false, false, 0.35f, false, false, false, true},
                      HitCase{"off_lane_but_the_archers_target", false, false, 0.6f, true, false, false, true},
                      HitCase{"archers_target_beyond_1", false, false, 1.05f, true, false, false, false},
                      HitCase{"behind_its_own_wall", false, false, 0.0f, false, true, false, false},
                      HitCase{"enemy_behind_its_wall_from_enemy_arrow", true, false, 0.0f, false, true, false, false},
                      HitCase{"dead", false, false, 0.0f, false, false, true, false}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// The top 45 % of a 1.2 high body starts 0.66 above the feet. A launch at 1.1 is a head shot and
// adds 30 to the 20, while the launches at 0.5 and 0.6 in the other tests stay body shots.
TEST_F(ProjectileTest, HeadShotAddsTheArchersBonusAndStillSticksWhenTheSoldierLives) {
    Unit* archer = Soldier(friendly(), -10.0f);
    archer->headShotBonusDamage = 30.0f;
    Unit* soldier = Soldier(enemy(), 5.0f);
    // The body box runs from the feet to 1.2 above; 1.1 up is in its top 45 %.
    Arrow* arrow = Launch(MakeArrow(), {4.0f, kFeet + 1.1f, 0}, {1, 0.05f, 0}, kFeet, friendly(), 20, archer);
    // Stops at 0.2 s, inside the 0.3 s an arrow stays in a soldier, so it can still be seen
    // attached.
    Frames(12);
    ASSERT_TRUE(arrow->hasStopped);
    EXPECT_FLOAT_EQ(soldier->maxHealth - soldier->health, 50.0f);
    EXPECT_EQ(arrow->transform()->parent(), soldier->transform());
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, AHeadShotThatKillsDoesNotStickAndLeavesAtOnce) {
    Unit* archer = Soldier(friendly(), -10.0f);
    Unit* soldier = Soldier(enemy(), 5.0f);
    soldier->health = 10.0f;
    Arrow* arrow = Launch(MakeArrow(), {4.0f, kFeet + 1.1f, 0}, {1, 0.05f, 0}, kFeet, friendly(), 20, archer);
    Frames(12);
    EXPECT_TRUE(soldier->IsDead());
    // Only 0.2 s have passed, too soon for the usual 0.3 s stay, so the arrow was put away by the
    // kill itself.
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    EXPECT_EQ(arrow->transform()->parent(), nullptr);
}

// The counterpart of the fatal head shot: the same 10 health, but a hit at 0.5 above the feet,
// below the head zone. Death alone does not keep an arrow from sticking.
TEST_F(ProjectileTest, ABodyShotThatKillsStillSticks) {
    Unit* soldier = Soldier(enemy(), 5.0f);
    soldier->health = 10.0f;
    Arrow* arrow = Launch(MakeArrow(), {4.0f, kFeet + 0.5f, 0}, {1, 0.05f, 0}, kFeet, friendly(), 20);
    Frames(12);
    EXPECT_TRUE(soldier->IsDead());
    EXPECT_EQ(arrow->transform()->parent(), soldier->transform());
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, BarricadesAreHitByBothSidesEvenFarOffTheLaneAndNeverByAHeadShot) {
    for (Team* side : {friendly(), enemy()}) {
        Barricade* barricade = MakeBarricade(0.0f);
        // Enough health to outlast even a shot with the bonus of 500, so a wrong bonus would show
        // as 520 damage and not as a destroyed barricade.
        barricade->health = barricade->maxHealth = 1000.0f;
        const float d = static_cast<float>(side->direction);
        barricade->directionFacing = -d;  // the arrow meets its front
        Unit* archer = Soldier(side, -10.0f * d);
        archer->headShotBonusDamage = 500.0f;
        // Lane 2 below the barricade's feet; the arrow meets the top of it.
        Arrow* arrow = Launch(MakeArrow(), {-1.5f * d, kFeet + 1.3f, 0}, {d, 0.05f, 0}, kFeet - 2.0f, side, 20, archer);
        Frames(15);
        EXPECT_TRUE(arrow->hasStopped) << side->direction;
        EXPECT_FLOAT_EQ(1000.0f - barricade->health, 20.0f) << "no head-shot bonus on a barricade";
        // The arrow sticks in the barricade as its child, so it goes first: destroying the
        // barricade destroys the arrow with it.
        EXPECT_EQ(arrow->transform()->parent(), barricade->transform());
        platform::Object::DestroyImmediate(arrow->gameObject());
        // Removed at once because the next pass sets up its own barricade at the same place.
        platform::Object::DestroyImmediate(barricade->gameObject());
    }
}

TEST_F(ProjectileTest, AnArrowInAStatueStaysSixSeconds) {
    Statue* statue = Spawn<Statue>("Statues/Statue", {13.0f, kFeet, 0.0f});
    statue->Init(enemy());
    const float before = statue->health;
    Arrow* arrow = Launch(MakeArrow(), {11.5f, kFeet + 1.0f, 0}, {1, 0.05f, 0}, kFeet, friendly(), 20);
    ASSERT_TRUE(UntilStopped(arrow));
    // Checks only that damage was done; the amount a statue takes is left open here.
    EXPECT_LT(statue->health, before);
    EXPECT_EQ(arrow->transform()->parent(), statue->transform());
    RealSeconds(5.8f);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    RealSeconds(0.4f);
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
}

// Sets the two fields on the copy before launching, as a template of that kind would carry them.
// The target is a soldier on purpose: the reduction applies to the arrow's damage as a whole, not
// just against statues.
TEST_F(ProjectileTest, PoisonAndReducedStatueDamageComeFromTheTemplate) {
    Unit* soldier = Soldier(enemy(), 5.0f);
    Arrow* arrow = MakeArrow();
    arrow->poisonAmount = 3;
    arrow->hasReducedDamageToStatue = true;
    Launch(arrow, {4.0f, kFeet + 0.5f, 0}, {1, 0.05f, 0}, kFeet, friendly(), 20);
    Frames(12);
    ASSERT_TRUE(arrow->hasStopped);
    EXPECT_FLOAT_EQ(soldier->maxHealth - soldier->health, 6.0f) << "20 x 0.3, whatever the target";
    EXPECT_EQ(soldier->poisonPerPeriod, 3);
}

// ---------------------------------------------------------------- pools

TEST_F(ProjectileTest, AStuckArrowGoesBackToItsPoolAndTheSameCopyComesOutNext) {
    // The cache has to be initialised before an effect is asked of it.
    AssetCache::Init(false);
    Unit* soldier = Soldier(enemy(), 5.0f);
    GameObject* go = AssetCache::GetEffect("Arrow");
    ASSERT_NE(go, nullptr);
    Arrow* arrow = Launch(go->GetComponent<Arrow>(), {4.0f, kFeet + 0.5f, 0}, {1, 0.05f, 0}, kFeet, friendly(), 20);
    Frames(12);
    ASSERT_EQ(arrow->transform()->parent(), soldier->transform());
    // With the 12 frames before it this makes 0.6 s, past the 0.3 s stay, so the arrow is inactive
    // and free to be handed out again.
    RealSeconds(0.4f);
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(AssetCache::GetEffect("Arrow"), go);
}

TEST_F(ProjectileTest, StuckArrowsLeaveAUnitThatGoesBackToItsPool) {
    Statue* statue = Spawn<Statue>("Statues/Statue", {13.0f, kFeet, 0.0f});
    statue->Init(enemy());
    Arrow* arrow = Launch(MakeArrow(), {11.5f, kFeet + 1.0f, 0}, {1, 0.05f, 0}, kFeet, friendly(), 20);
    Frames(12);
    ASSERT_EQ(arrow->transform()->parent(), statue->transform());
    // Comes 0.2 s into the test, long before the 6 s stay in a statue could end, so the arrow
    // leaves because of Remove and not by its own timer.
    statue->Remove();
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    EXPECT_EQ(arrow->transform()->parent(), nullptr);
    EXPECT_EQ(arrow->delayedCall, 0) << "its pending deactivation is dropped";
}

TEST_F(ProjectileTest, AnArrowTakenAgainWhileItsLastDeactivationIsPendingIsNotPutAwayMidFlight) {
    Statue* statue = Spawn<Statue>("Statues/Statue", {13.0f, kFeet, 0.0f});
    statue->Init(enemy());
    Arrow* arrow = Launch(MakeArrow(), {11.5f, kFeet + 1.0f, 0}, {1, 0.05f, 0}, kFeet, friendly(), 20);
    ASSERT_TRUE(UntilStopped(arrow));
    // Its carrier leaves play without passing its arrows on: the arrow is free for its pool while
    // the 6 s of its stop run.
    statue->gameObject()->SetActive(false);
    ASSERT_FALSE(arrow->gameObject()->activeInHierarchy());
    // Straight up at double power: about 6.4 s in the air.
    arrow->launchY = kFeet;
    arrow->transform()->SetPosition({-10.0f, 5.0f, 0});
    // Power 2 gives a speed of 30. From 8.5 above the lane the flight takes (30 + 32.7) / 9.81,
    // about 6.4 s. The check at 6.2 s thus falls after the old 6 s deactivation was due and before
    // the new landing.
    arrow->Init({0, 1, 0}, 2.0f, nullptr);
    RealSeconds(6.2f);
    EXPECT_TRUE(arrow->gameObject()->activeInHierarchy()) << "the last stop's deactivation was dropped";
    EXPECT_FALSE(arrow->hasStopped);
}

TEST_F(ProjectileTest, AFlameTrailOutlivesItsArrow) {
    AssetCache::Init(false);
    Unit* soldier = Soldier(enemy(), 5.0f);
    GameObject* flame = AssetCache::GetEffect("ArrowFlame");
    ASSERT_NE(flame, nullptr);
    Arrow* arrow = MakeArrow();
    arrow->hasEffect = true;
    arrow->ArrowEffect = platform::Ref<GameObject>(flame);
    // The flame is attached before the launch, so that it flies as the arrow's child and the hit
    // has something to detach.
    flame->transform()->SetParent(arrow->transform(), false);
    Launch(arrow, {4.0f, kFeet + 0.5f, 0}, {1, 0.05f, 0}, kFeet, friendly(), 20);
    Frames(12);
    ASSERT_TRUE(arrow->hasStopped);
    (void)soldier;
    EXPECT_FALSE(arrow->hasEffect);
    EXPECT_EQ(flame->transform()->parent(), nullptr) << "detached";
    EXPECT_TRUE(flame->activeSelf());
    // Emission stops on the flame and on its child while the object stays active, so what was
    // already emitted can run out.
    EXPECT_FALSE(flame->GetComponent<ArrowEffect>()->emitting);
    EXPECT_FALSE(flame->transform()->GetChild(0)->gameObject()->GetComponent<ArrowEffect>()->emitting);
    const float wait = flame->GetComponent<SetInActiveAfterTimeOnDemand>()->secondsToWait;
    // The time is read from the component, so the test follows the template; two more frames make
    // up for the cut-off fraction and the frame in which the timer fires.
    Frames(static_cast<int>(wait * 60.0f) + 2);
    EXPECT_FALSE(flame->activeSelf()) << "on its own timer";
}

// ---------------------------------------------------------------- lightning and beam

TEST_F(ProjectileTest, ALightningBoltDamagesOneEnemyOnceAndSkipsItsOwnArmy) {
    Unit* own = Soldier(friendly(), 2.0f);
    Unit* first = Soldier(enemy(), 4.0f);
    Unit* second = Soldier(enemy(), 4.6f);
    const platform::Template* t = platform::Resources::Load("Effects/LightningProjectile");
    ASSERT_NE(t, nullptr);
    GameObject* go = platform::Resources::Instantiate(t);
    auto* bolt = go->GetComponent<LightningProjectile>();
    bolt->launchY = kFeet;
    go->transform()->SetPosition({1.0f, kFeet + 0.6f, 0});
    bolt->Init(nullptr, friendly(), 25.0f);
    // The test sets the speed itself, after Init.
    go->GetComponent<platform::Rigidbody2D>()->SetVelocity({8.0f, 0.0f});
    Frames(40);
    EXPECT_TRUE(bolt->hasStopped);
    EXPECT_FLOAT_EQ(own->health, own->maxHealth);
    EXPECT_FLOAT_EQ(first->maxHealth - first->health, 25.0f);
    EXPECT_FLOAT_EQ(second->health, second->maxHealth) << "one unit per Init";
}

// Steps to 1.6, 2.6 and 3.1 s and compares health at each point, since the beam's light and its
// damage end at different times.
TEST_F(ProjectileTest, ABeamTicksUntilItsObjectGoesAtTwiceItsLifeEvenAfterItsLightIsOut) {
    Unit* target = Soldier(enemy(), 5.0f);
    // Large enough to survive every tick, and still small enough that a float holds whole-number
    // health exactly, which the remainder check at the end relies on.
    target->health = target->maxHealth = 100000.0f;
    const platform::Template* t = platform::Resources::Load("Effects/LazerBeam");
    ASSERT_NE(t, nullptr);
    GameObject* go = platform::Resources::Instantiate(t);
    auto* beam = go->GetComponent<LazerBeam>();
    beam->Init(target, 60.0f, friendly());
    Frames(1);
    ASSERT_TRUE(beam->lazerRenderer->enabled());

    Frames(95);  // 1.6 s
    EXPECT_FALSE(beam->lazerRenderer->enabled()) << "dark after lazerLifeTime";
    EXPECT_FALSE(beam->lazerRenderer2->enabled());
    const float atDark = target->health;
    EXPECT_LT(atDark, target->maxHealth);
    Frames(60);  // 2.6 s
    EXPECT_LT(target->health, atDark) << "still damaging";
    Frames(30);  // 3.1 s
    EXPECT_FALSE(go->activeSelf());
    // About 3 s of ticks, each 60 x 0.1; a tick needs more than 0.1 s since the last, which the
    // 0.02 s physics steps make 0.1 or 0.12 s.
    const float dealt = target->maxHealth - target->health;
    // 3 s hold 25 ticks at 0.12 s or 30 at 0.1 s, which is 150 to 180 damage. The bounds leave one
    // tick of room on either side.
    EXPECT_GE(dealt, 140.0f);
    EXPECT_LE(dealt, 186.0f);
    EXPECT_FLOAT_EQ(std::fmod(dealt, 6.0f), 0.0f) << "whole ticks of 6";
}

}  // namespace
