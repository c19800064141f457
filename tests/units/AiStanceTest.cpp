#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/Formation.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/BattleSpies.h"
#include "battle/Ai.h"
#include "tests/support/CaseNames.h"

using platform::Vector3;
using Type = UnitTypes::Type;

namespace {

class AiStanceTest : public testing_support::BattleTest {
protected:
    void SetUp() override {
        LoadBattle("Level1");
        StartBattle();
    }
    float CastleX(Team& team) { return team.castle->transform()->position().x; }
    float WallX(Team& team) { return team.wall->transform()->position().x; }
    // A unit of the army standing `ahead` in front of its castle at depth y.
    Unit* Build(Team& team, Type type, float ahead, float y = -3.5f) {
        Unit* u = team.BuildUnit(type, true, false, -1);
        EXPECT_NE(u, nullptr);
        if (u) u->SetPosition({CastleX(team) + ahead * team.direction, y, 0});
        return u;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f)); }
};

// Every soldier but the giants retreats behind the wall; the giants hold in front of it.
TEST_F(AiStanceTest, InGarrisonTheSoldiersGoBehindTheirWall) {
    Team& team = friendly();
    std::vector<Unit*> soldiers;
    for (int i = 0; i < 3; ++i) soldiers.push_back(Build(team, Type::ZEDUVUDURI, 10.0f, -3.0f - 0.5f * i));
    Unit* giant = Build(team, Type::GIANT, 10.0f);
    team.Garrison();
    Seconds(12);
    for (Unit* u : soldiers) {
        EXPECT_LT(u->transform()->position().x, WallX(team)) << "soldier " << u->id;
        EXPECT_TRUE(u->ai->NeedsToRunAway());
        EXPECT_TRUE(u->IsGarrisoned());
    }
    EXPECT_FALSE(giant->ai->NeedsToRunAway()) << "giants never retreat into the castle";
    EXPECT_GT(giant->transform()->position().x, WallX(team));
}

TEST_F(AiStanceTest, InDefendTheArmyHoldsTheDefendPosition) {
    Team& team = friendly();
    std::vector<Unit*> soldiers;
    for (int i = 0; i < 2; ++i) soldiers.push_back(Build(team, Type::ZEDUVUDURI, 4.0f, -3.0f - i));
    ASSERT_EQ(team.stance, Team::Stance::DEFEND);
    Seconds(25);
    for (Unit* u : soldiers) {
        const Vector3 p = u->transform()->position();
        EXPECT_NEAR(p.x, u->ai->waypoint.x, 0.3f);
        EXPECT_NEAR(p.y, u->ai->waypoint.y, 0.3f);
        // The front column stands at the defend position, shifted by the slant of its row.
        EXPECT_NEAR(u->ai->waypoint.x, team.GetDefendPositionX() + team.GetXOffsetFromY(0, u->ai->formationY), 1e-4f);
        EXPECT_TRUE(u->ai->IsInTheFormation());
        EXPECT_FLOAT_EQ(u->directionFacing, 1.0f);
    }
}

struct RetreatCase {
    float ahead;          // of the castle
    bool wasRetreating;   // at the last test
    bool retreats;
};

class AiDefendRetreatTest : public AiStanceTest, public ::testing::WithParamInterface<RetreatCase> {};

// More than 21 ahead of the castle a defender retreats, and keeps retreating until 17.
TEST_P(AiDefendRetreatTest, RetreatsBeyondTwentyOneWithFourOfHysteresis) {
    const RetreatCase c = GetParam();
    for (Team* team : {&friendly(), &enemy()}) {
        team->Defend();
        Unit* u = Build(*team, Type::ZEDUVUDURI, c.ahead);
        u->ai->neededToRunAway = c.wasRetreating;
        EXPECT_EQ(u->ai->NeedsToRunAway(), c.retreats) << "direction " << team->direction;
        EXPECT_EQ(u->ai->neededToRunAway, c.retreats);
        EXPECT_EQ(u->ai->InAgroRange(u, u), !c.retreats) << "a retreating unit pursues nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Ai, AiDefendRetreatTest,
                         ::testing::Values(RetreatCase{20.9f, false, false}, RetreatCase{21.1f, false, true},
                                           RetreatCase{17.5f, false, false}, RetreatCase{17.5f, true, true},
                                           RetreatCase{16.9f, true, false}, RetreatCase{30.0f, true, true}), testing_support::CaseIndexName());

TEST_F(AiStanceTest, InAttackTheArmyAdvancesAndEngages) {
    Unit* attacker = Build(friendly(), Type::ZEDUVUDURI, 20.0f);
    Unit* defender = Build(enemy(), Type::ZEDUVUDURI, 15.0f);
    const float startX = attacker->transform()->position().x;
    friendly().Attack();
    bool engaged = false;
    for (int i = 0; i < 20 * 60 && !engaged; ++i) {
        Frames(1);
        engaged = attacker->IsAttacking(false) && attacker->ai->target.get() == defender;
    }
    EXPECT_TRUE(engaged);
    EXPECT_GT(attacker->transform()->position().x, startX + 15.0f);
    EXPECT_FALSE(attacker->ai->NeedsToRunAway()) << "the attack stance never retreats";
}

struct AttackRetreatCase {
    bool steered;        // the player steers the unit
    bool wasRetreating;  // the hysteresis flag before the ask
    bool retreatingAfter;
};

class AiAttackRetreatTest : public AiStanceTest, public ::testing::WithParamInterface<AttackRetreatCase> {};

// Attacking, nobody retreats: the flag of an earlier retreat clears, except on the unit the
// player steers, whose flag is left as it was (it decides nothing there).
TEST_P(AiAttackRetreatTest, AnAttackEndsARetreatUnlessThePlayerSteersTheUnit) {
    const AttackRetreatCase c = GetParam();
    Unit* u = Build(friendly(), Type::ZEDUVUDURI, 30.0f);
    friendly().Attack();
    testing_support::Steer(c.steered ? u : nullptr);
    u->ai->neededToRunAway = c.wasRetreating;
    EXPECT_FALSE(u->ai->NeedsToRunAway());
    EXPECT_EQ(u->ai->neededToRunAway, c.retreatingAfter);
    // The same through the army's physics steps, where the brain asks within its own step.
    u->ai->neededToRunAway = c.wasRetreating;
    Frames(3);
    EXPECT_EQ(u->ai->neededToRunAway, c.retreatingAfter);
    testing_support::Steer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ai, AiAttackRetreatTest,
                         ::testing::Values(AttackRetreatCase{false, false, false}, AttackRetreatCase{false, true, false},
                                           AttackRetreatCase{true, false, false}, AttackRetreatCase{true, true, true}),
                         testing_support::CaseIndexName());

struct SwitchCase {
    float targetAhead;     // x gap to the current target, same depth
    float candidateAhead;  // x gap to the other enemy soldier
    bool switches;
};

class AiTargetSwitchTest : public AiStanceTest, public ::testing::WithParamInterface<SwitchCase> {};

// A target in agro range (less than 5 ahead) is kept unless another is more than 1.2 times
// nearer; one out of range gives way to anything nearer.
TEST_P(AiTargetSwitchTest, TakesANearerEnemyByTheAgroRule) {
    const SwitchCase c = GetParam();
    Unit* u = Build(friendly(), Type::ZEDUVUDURI, 10.0f);
    const float x = u->transform()->position().x;
    Unit* current = Build(enemy(), Type::ZEDUVUDURI, 0.0f);
    Unit* candidate = Build(enemy(), Type::ZEDUVUDURI, 0.0f);
    current->SetPosition({x + c.targetAhead, -3.5f, 0});
    candidate->SetPosition({x + c.candidateAhead, -3.5f, 0});
    u->ai->formationY = -3.5f;
    u->ai->target = platform::Ref<Unit>(current);
    for (int i = 0; i < 200; ++i) u->ai->UpdateTarget();
    EXPECT_EQ(u->ai->target.get(), c.switches ? candidate : current);

    // A dead target is dropped at once.
    u->ai->target.get()->health = 0;
    Unit* dead = u->ai->target.get();
    u->ai->UpdateTarget();
    EXPECT_NE(u->ai->target.get(), dead);
}

INSTANTIATE_TEST_SUITE_P(Ai, AiTargetSwitchTest,
                         ::testing::Values(SwitchCase{4.0f, 3.5f, false}, SwitchCase{4.0f, 3.0f, true},
                                           SwitchCase{6.0f, 5.5f, true}, SwitchCase{6.0f, 6.5f, false},
                                           SwitchCase{-4.0f, -3.5f, false}, SwitchCase{-6.0f, -5.5f, false}), testing_support::CaseIndexName());

struct StrikeCase {
    float ahead;     // of the striker's castle (its wall stands 2.7 ahead)
    float reachGap;  // x gap to the target in units of the striker's reach
    float dy;        // depth gap
    float targetVx;  // the target's x speed, seen from the striker (+ moves away)
    bool strikes;
};

class AiStrikeTest : public AiStanceTest, public ::testing::WithParamInterface<StrikeCase> {};

// 80 % of the reach against a still or approaching target, 25 % against one escaping faster
// than 1; the same row only; never from behind the own wall.
TEST_P(AiStrikeTest, StrikesWithinTheShareOfItsReach) {
    const StrikeCase c = GetParam();
    for (Team* team : {&friendly(), &enemy()}) {
        const float d = static_cast<float>(team->direction);
        Unit* u = Build(*team, Type::ZEDUVUDURI, c.ahead);
        u->ai->colInFormation = 0;
        const float reach = u->attackRange * u->attackRangeMultiplier;
        Unit* t = Build(*team->enemyTeam, Type::ZEDUVUDURI, 0.0f);
        const Vector3 p = u->transform()->position();
        t->SetPosition({p.x + c.reachGap * reach * d, p.y + c.dy, 0});
        t->rigidbody2d->SetVelocity({c.targetVx * d, 0});
        EXPECT_EQ(u->ai->CanAttack(t, u), c.strikes) << "direction " << team->direction;
    }
}

INSTANTIATE_TEST_SUITE_P(Ai, AiStrikeTest,
                         ::testing::Values(StrikeCase{10, 0.75f, 0, 0, true}, StrikeCase{10, 0.85f, 0, 0, false},
                                           StrikeCase{10, 0.75f, 0, -2, true}, StrikeCase{10, 0.3f, 0, 2, false},
                                           StrikeCase{10, 0.2f, 0, 2, true}, StrikeCase{10, 0.3f, 0, 0.9f, true},
                                           StrikeCase{10, 0.5f, 0.25f, 0, false}, StrikeCase{1, 0.5f, 0, 0, false}), testing_support::CaseIndexName());

TEST_F(AiStanceTest, AFrozenUnitDecidesNothing) {
    Unit* u = Build(friendly(), Type::ZEDUVUDURI, 10.0f);
    Build(enemy(), Type::ZEDUVUDURI, 50.0f);
    u->hasBeenFrozen = true;
    const float blockTime = u->blockTime;
    for (int i = 0; i < 50; ++i) u->ai->Update();
    EXPECT_FALSE(u->ai->target);
    EXPECT_FALSE(u->ai->IsInTheFormation());
    EXPECT_EQ(u->blockTime, blockTime);
}

}  // namespace
