#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/BattleEffects.h"
#include "battle/projectiles/Arrow.h"
#include "battle/projectiles/Projectiles.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/scene/Scene.h"
#include "tests/support/CaseNames.h"
#include "tests/units/UnitTestSupport.h"
#include "units/Archer.h"
#include "units/CastleArcher.h"

namespace {

using platform::Vector3;

constexpr float kLane = -3.5f;

class ArcherTest : public testing_support::UnitTest {
protected:
    void SetUp() override {
        auto& registry = platform::ComponentRegistry::Global();
        RegisterProjectileComponents(registry);
        RegisterEffectComponents(registry);
        AssetCache::Init(false);
        MakeBattle();
        RecordSounds();
    }

    Archer* MakeArcher(Team* side, float x, float y = kLane) {
        auto* a = Spawn<Archer>("Units/Archer", {x, y, 0.0f});
        a->Init(side);
        a->directionFacing = static_cast<float>(side->direction);
        side->units.emplace_back(static_cast<Unit*>(a));
        return a;
    }
    Unit* Soldier(Team* side, float x, float y = kLane) {
        Unit* u = Spawn("Units/Zeduvuduri", {x, y, 0.0f});
        u->Init(side);
        u->directionFacing = static_cast<float>(side->direction);
        side->units.emplace_back(u);
        return u;
    }
    // One physics step of the archer's AI, then a frame with the army's frame steps.
    void AiStep(Archer* a) {
        a->ai->Update();
        Frames(1);
        a->DoUpdate();
        a->DoLateUpdate();
    }
    // Frames with the archer's own steps until its arrow leaves (at most `frames`).
    void FramesOf(Archer* a, int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            a->DoUpdate();
            a->DoLateUpdate();
        }
    }
    // A released, fully drawn bow aimed `aim` degrees up, facing right: the next Hit shoots.
    Arrow* ShootNow(Archer* a, float aim, float power = 1.0f) {
        a->currentAim = aim;
        a->targetAim = aim;
        a->drawPower = power;
        a->hasReleased = true;
        a->hasShot = false;
        a->directionToShootArrow = 1.0f;
        a->Hit();
        EXPECT_TRUE(a->hasShot);
        return nullptr;
    }
};

// The world the aim formula assumes: the arrows' speed and the engine's gravity, unscaled.
TEST_F(ArcherTest, TheArrowTemplateFliesTheParabolaTheAimFormulaAssumes) {
    EXPECT_FLOAT_EQ(platform::Physics2D::gravity().y, -9.81f);
    platform::GameObject* prefab = AssetCache::GetEffectPrefab("Arrow");
    ASSERT_NE(prefab, nullptr);
    EXPECT_FLOAT_EQ(prefab->GetComponent<Arrow>()->projectileSpeed, ArcherAi::ARROW_SPEED);
    auto* body = prefab->GetComponent<platform::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->gravityScale, 1.0f);
    EXPECT_FLOAT_EQ(body->drag, 0.0f);
    // Both the bow archer's aim reach (range + 2) and the wall archer's are within the
    // ballistic reach v^2 / g of a full draw.
    Archer* a = MakeArcher(friendly(), 0.0f);
    const float reach = ArcherAi::ARROW_SPEED * ArcherAi::ARROW_SPEED / 9.81f;
    EXPECT_LT(a->range + 2.0f, reach);
    EXPECT_LT(a->castleArcherRange + 2.0f, reach);
}

struct AimCase {
    float distance;
    bool able;
};

class AimAngleTest : public ArcherTest, public testing::WithParamInterface<AimCase> {};

// The angle lands a shot of speed 15 at the distance on the launch height (v^2 sin 2a / g).
TEST_P(AimAngleTest, ReachesTheDistanceOrSaysItCannot) {
    const AimCase c = GetParam();
    bool able = !c.able;
    const float angle = ArcherAi::AimAngle(c.distance, able, 15.0f);
    EXPECT_EQ(able, c.able);
    if (!c.able || c.distance == 0.0f) {
        EXPECT_EQ(angle, 0.0f);
        return;
    }
    EXPECT_LT(angle, 0.0f) << "negative for a positive distance";
    EXPECT_GT(angle, -45.0f) << "the low trajectory";
    const float a = -angle * platform::Mathf::Deg2Rad;
    EXPECT_NEAR(225.0f * std::sin(2.0f * a) / 9.81f, c.distance, 1e-3f * c.distance + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Distances, AimAngleTest,
                         testing::Values(AimCase{0.0f, true}, AimCase{1.0f, true}, AimCase{10.0f, true},
                                         AimCase{17.0f, true}, AimCase{22.0f, true}, AimCase{22.9f, true},
                                         AimCase{23.0f, false}, AimCase{40.0f, false}),
                         testing_support::CaseIndexName());

// The AI draws gradually (0.06 of the gap below half power, 0.2 above) and lets go on the
// step its draw passes 0.99, aimed by then.
TEST_F(ArcherTest, AnAiArcherReleasesItsFirstArrowOnTheStepTheDrawRulesGive) {
    int expected = 0;
    for (float p = 0.0f; p <= Archer::FULL_DRAW; ++expected) p += (p < 0.5f ? 0.06f : 0.2f) * (1.0f - p);
    ASSERT_EQ(expected, 30);

    Archer* a = MakeArcher(friendly(), 0.0f);
    Unit* target = Soldier(enemy(), 10.0f);
    a->ai->target = platform::Ref<Unit>(target);
    int released = 0;
    for (int step = 1; step <= 60 && !released; ++step) {
        AiStep(a);
        if (a->hasReleased) released = step;
        else EXPECT_FALSE(a->IsBowDrawn()) << "step " << step;
    }
    EXPECT_EQ(released, expected);
    EXPECT_GT(a->currentAim, 0.0f) << "aimed upward";
    EXPECT_EQ(friendly()->lastProjectileLaunchTime, 0.0f) << "the arrow leaves at the release's hit event";
    FramesOf(a, 6);
    EXPECT_TRUE(a->hasShot);
    EXPECT_GT(friendly()->lastProjectileLaunchTime, 0.0f);
}

TEST_F(ArcherTest, ATargetOutOfReachOrTooCloseIsNotShotAt) {
    Archer* a = MakeArcher(friendly(), 0.0f);
    Unit* target = Soldier(enemy(), 0.5f);
    a->ai->target = platform::Ref<Unit>(target);
    for (int i = 0; i < 60; ++i) AiStep(a);
    EXPECT_TRUE(a->IsBowDrawn()) << "it draws, but does not let go";
    EXPECT_FALSE(a->hasReleased);
    EXPECT_EQ(friendly()->lastProjectileLaunchTime, 0.0f) << "nearer than 0.8 in x";

    // Aimed at 14 away but running away at 12 per second: the lead (14 / 15 x 12) puts it
    // beyond the 22.9 a shot of speed 15 reaches.
    target->transform()->SetPosition({14.0f, kLane, 0.0f});
    for (int i = 0; i < 40; ++i) {
        target->rigidbody2d->SetVelocity({12.0f, 0.0f});
        a->ai->Update();
        EXPECT_FALSE(a->IsDrawingBowBack()) << "lowers its bow";
    }
}

TEST_F(ArcherTest, AWeakReleaseLowersTheBowWithoutAnArrow) {
    Archer* a = MakeArcher(friendly(), 0.0f);
    a->DrawBow(1.0f);  // 0.2
    ASSERT_TRUE(a->IsDrawingBowBack());
    ASSERT_LT(a->drawPower, Archer::MIN_RELEASE_POWER);
    a->ReleaseAttack();
    EXPECT_TRUE(a->hasReleased);
    EXPECT_TRUE(a->hasShot);
    EXPECT_EQ(a->drawPower, 0.0f);
    FramesOf(a, 90);
    EXPECT_EQ(friendly()->lastProjectileLaunchTime, 0.0f);
}

struct LandingCase {
    float distance;
};

class ArrowLandingTest : public ArcherTest, public testing::WithParamInterface<LandingCase> {};

// The arrow leaves at the aim angle with its random spread (within 10 %) and comes back down to
// its launch height where the ballistic formula puts a shot at that angle, less the one physics
// step of flight the integration loses (within 0.05); so the formula's own angle lands at the
// distance it was asked for, give or take the spread and that step.
TEST_P(ArrowLandingTest, TheArrowLandsWhereTheAimFormulaSays) {
    const float d = GetParam().distance;
    Archer* a = MakeArcher(friendly(), -10.0f);
    bool able = false;
    const float theta = -ArcherAi::AimAngle(d, able, ArcherAi::ARROW_SPEED);
    ASSERT_TRUE(able);
    ShootNow(a, theta);
    Arrow* arrow = nullptr;
    for (Arrow* x : platform::FindObjectsOfType<Arrow>())
        if (x->Inflictor() == a) arrow = x;
    ASSERT_NE(arrow, nullptr);
    const Vector3 start = arrow->transform()->position();
    const platform::Vector2 v0 = arrow->rigidbody2d->velocity();
    EXPECT_NEAR(v0.magnitude(), 15.0f, 1e-3f);
    const float launched = std::atan2(v0.y, v0.x) * platform::Mathf::Rad2Deg;
    EXPECT_GE(launched, 0.9f * theta - 1e-3f);
    EXPECT_LE(launched, 1.1f * theta + 1e-3f);

    Vector3 previous = start;
    float crossed = NAN;
    for (int i = 0; i < 400 && std::isnan(crossed); ++i) {
        Frames(1);
        const Vector3 p = arrow->transform()->position();
        if (p.y < start.y && previous.y >= start.y && p.x > start.x + 0.5f)
            crossed = previous.x + (p.x - previous.x) * (previous.y - start.y) / (previous.y - p.y);
        previous = p;
    }
    ASSERT_FALSE(std::isnan(crossed));
    const float r = launched * platform::Mathf::Deg2Rad;
    // The physics integrates velocity before position, so the arc comes down one 0.02 s step
    // early: short of the exact parabola by v.x x 0.02 (at most 0.3, less than the half width of
    // a body, so a shot at a target's chest still meets it).
    const float step = v0.x * 0.02f;
    EXPECT_NEAR(crossed - start.x, 225.0f * std::sin(2.0f * r) / 9.81f - step, 0.05f);
    EXPECT_NEAR(crossed - start.x, d, 0.1f * d + step + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Distances, ArrowLandingTest,
                         testing::Values(LandingCase{5.0f}, LandingCase{12.0f}, LandingCase{17.0f}, LandingCase{22.0f}),
                         testing_support::CaseIndexName());

TEST_F(ArcherTest, AHeadShotSticksInTheTarget) {
    Archer* a = MakeArcher(friendly(), 0.0f);
    Unit* target = Soldier(enemy(), 1.6f);
    target->collider2d->SetEnabled(false);
    const float before = target->health;
    FramesOf(a, 1);
    ShootNow(a, 0.0f);
    Arrow* arrow = nullptr;
    for (Arrow* x : platform::FindObjectsOfType<Arrow>())
        if (x->Inflictor() == a) arrow = x;
    ASSERT_NE(arrow, nullptr);
    for (int i = 0; i < 30 && !arrow->hasStopped; ++i) Frames(1);
    ASSERT_TRUE(arrow->hasStopped);
    EXPECT_FALSE(target->IsDead());
    EXPECT_FLOAT_EQ(before - target->health, 20.0f + a->headShotBonusDamage) << "the arrow and the head-shot bonus";
    ASSERT_NE(arrow->transform()->parent(), nullptr);
    EXPECT_EQ(arrow->transform()->parent()->gameObject(), target->gameObject()) << "stuck in the target";
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
}

struct DamageCase {
    bool friendlySide;
    bool castle;
    int peltharLevel;
    int castleLevel;
    int expected;
};

class ArcherDamageTest : public ArcherTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(ArcherDamageTest, UpgradesRaiseOnlyTheirOwnSidesArrows) {
    const DamageCase c = GetParam();
    testing_support::SetUpgrade(CampaignData::U_PELTHAR_ARROW, c.peltharLevel);
    testing_support::SetUpgrade(CampaignData::U_CASTLE_ARCHER, c.castleLevel);
    Archer* a = MakeArcher(c.friendlySide ? friendly() : enemy(), 0.0f);
    a->attackDamage = 10.0f;
    a->castleArcherAttackDamage = 20;
    a->isCastleArcher = c.castle;
    EXPECT_EQ(a->GetAttackDamage(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, ArcherDamageTest,
                         testing::Values(DamageCase{true, false, 2, 0, 16}, DamageCase{true, true, 0, 1, 26},
                                         DamageCase{true, false, 0, 3, 10}, DamageCase{false, true, 3, 3, 20},
                                         DamageCase{false, false, 3, 3, 10}),
                         testing_support::CaseIndexName());

struct GarrisonCase {
    int garrisoned;
    int active;
};

class CastleArcherTest : public ArcherTest, public testing::WithParamInterface<GarrisonCase> {};

// One wall archer per three soldiers behind the wall, rounded up, four at most.
TEST_P(CastleArcherTest, WallArchersBecomeActiveByTheGarrisonCount) {
    const GarrisonCase c = GetParam();
    ASSERT_NE(friendly()->castleArchers, nullptr);
    ASSERT_EQ(CastleArchers::Of(friendly())->archers.size(), 4u);
    for (int i = 0; i < c.garrisoned; ++i) Soldier(friendly(), -19.0f)->Garrison();
    Soldier(friendly(), -5.0f)->Garrison();  // garrisoned in front of the wall: does not count
    CastleArchers::Of(friendly())->FixedUpdate();
    int active = 0;
    for (auto& r : CastleArchers::Of(friendly())->archers) {
        Archer* a = r.get();
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isCastleArcher);
        EXPECT_FALSE(a->CanReceiveReflectDamage());
        if (a->isCastleArcherActivated) ++active;
    }
    EXPECT_EQ(active, c.active);
    for (std::size_t i = 0; i < CastleArchers::Of(friendly())->archers.size(); ++i) {
        Archer* a = CastleArchers::Of(friendly())->archers[i].get();
        const float post = static_cast<int>(i) < c.active ? -19.3f : -21.3f;
        EXPECT_NEAR(a->ai->waypoint.x, post + friendly()->GetXOffsetFromY(0, CastleArchers::RowY(static_cast<int>(i))) *
                                                  (static_cast<int>(i) < c.active ? 1.0f : 0.0f),
                    1e-4f);
        EXPECT_FLOAT_EQ(a->ai->waypoint.y, CastleArchers::RowY(static_cast<int>(i)));
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, CastleArcherTest,
                         testing::Values(GarrisonCase{0, 0}, GarrisonCase{1, 1}, GarrisonCase{3, 1}, GarrisonCase{4, 2},
                                         GarrisonCase{6, 2}, GarrisonCase{7, 3}, GarrisonCase{9, 3}, GarrisonCase{10, 4},
                                         GarrisonCase{14, 4}),
                         testing_support::CaseIndexName());

TEST_F(ArcherTest, WallArchersAreNoTargetsAndLeaveWithoutCostingTheArmy) {
    CastleArchers* wall = CastleArchers::Of(enemy());
    ASSERT_NE(wall, nullptr);
    for (auto& r : wall->archers)
        for (auto& u : enemy()->units) EXPECT_NE(u.get(), static_cast<Unit*>(r.get()));
    const int population = enemy()->population, lost = enemy()->unitsLost;
    std::vector<platform::Ref<Archer>> archers = wall->archers;
    wall->Remove();
    EXPECT_TRUE(wall->archers.empty());
    EXPECT_EQ(enemy()->population, population);
    EXPECT_EQ(enemy()->unitsLost, lost);
    Frames(1);
    for (auto& r : archers) EXPECT_TRUE(!r || !r->gameObject()->activeSelf());
}

TEST_F(ArcherTest, AnActivatedWallArcherWalksToItsPostAndShootsFromThere) {
    for (int i = 0; i < 3; ++i) Soldier(friendly(), -19.0f)->Garrison();
    Unit* target = Soldier(enemy(), -5.0f, CastleArchers::RowY(0));
    Archer* a = CastleArchers::Of(friendly())->archers[0].get();
    a->ai->target = platform::Ref<Unit>(target);
    bool shot = false;
    for (int i = 0; i < 600 && !shot; ++i) {
        CastleArchers::Of(friendly())->FixedUpdate();
        Frames(1);
        CastleArchers::Of(friendly())->Update();
        CastleArchers::Of(friendly())->LateUpdate();
        shot = friendly()->lastProjectileLaunchTime > 0.0f;
    }
    EXPECT_TRUE(shot);
    EXPECT_NEAR(a->transform()->position().x, -19.3f, 0.3f) << "from its post, one behind the wall";
}

}  // namespace
