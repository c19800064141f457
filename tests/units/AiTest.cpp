/*
 * Checks a unit's Ai through small battles built afresh in each test: spawn a unit, call Init with
 * a side, then query or drive its ai. Init comes first because the tests read the ai, its side and
 * its facing straight afterwards. Waypoint and turning rules are single tests, while target
 * distance and agro range run over tables of cases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/units/UnitTestSupport.h"
#include "tests/support/CaseNames.h"

namespace {

using testing_support::UnitTest;
using Type = Unit::Type;

using AiTest = UnitTest;

TEST_F(AiTest, ANewAiBelongsToItsUnitAndWaitsForAWaypoint) {
    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri");
    u->Init(friendly());
    Ai& ai = *u->ai;
    EXPECT_EQ(ai.unit.get(), u);
    EXPECT_FALSE(ai.target);
    EXPECT_TRUE(ai.reachedWaypoint);
    EXPECT_EQ(ai.waypoint, platform::Vector2(0, 0));
    EXPECT_FALSE(ai.IsInTheFormation());
    EXPECT_GE(ai.safetyOffset, 0.0f);
    EXPECT_LE(ai.safetyOffset, 3.0f);

    ai.SetWaypoint({3, -3});
    EXPECT_FALSE(ai.reachedWaypoint);
    EXPECT_EQ(ai.waypoint, platform::Vector2(3, -3));
    EXPECT_FALSE(Ai::AtWaypoint(u, ai.waypoint));
    // Arrival has a tolerance: 0.05 off in x still counts as being at the waypoint.
    u->transform()->SetPosition({3.05f, -3, 0});
    EXPECT_TRUE(Ai::AtWaypoint(u, ai.waypoint));
}

struct DistanceCase {
    const char* target;
    float weight;  // of the x gap
};

class AiDistanceTest : public UnitTest, public ::testing::WithParamInterface<DistanceCase> {};

// Depth counts 10 times from the unit's formation row; x counts by what the target is.
TEST_P(AiDistanceTest, WeighsTheGapByTheTargetsKind) {
    const DistanceCase c = GetParam();
    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri", {0, -3, 0});
    u->Init(friendly());
    // Unit and target both stand at y -3, so a depth gap taken from the unit's own position would
    // be 0. Moving the row to -3.5 makes it 0.5, which proves the row is what counts.
    u->ai->formationY = -3.5f;
    Unit* target = Spawn(c.target, {2, -3, 0});
    target->Init(enemy());
    // The depth part is 10 x 0.5 = 5 in every case. A statue adds 15 x 2 = 30, giving about 30.4;
    // an archer adds 2, giving about 5.4; a miner adds 6, giving about 7.8.
    const float dy = 10.0f * (-3.0f - -3.5f), dx = c.weight * 2.0f;
    EXPECT_FLOAT_EQ(u->ai->AiDistance(target, u), std::sqrt(dy * dy + dx * dx));
}

INSTANTIATE_TEST_SUITE_P(Ai, AiDistanceTest,
                         ::testing::Values(DistanceCase{"Statues/Statue", 15}, DistanceCase{"Units/Archer", 1},
                                           DistanceCase{"Units/Miner", 3}), testing_support::CaseIndexName());

struct AgroCase {
    bool friendlySide;
    float targetX;
    bool expected;
};

class AiAgroTest : public UnitTest, public ::testing::WithParamInterface<AgroCase> {};

TEST_P(AiAgroTest, AnythingLessThanFiveAheadOrBehindIsInRange) {
    const AgroCase c = GetParam();
    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri", {0, -3.5f, 0});
    u->Init(c.friendlySide ? friendly() : enemy());
    Unit* target = Spawn("Units/Zeduvuduri", {c.targetX, -3.5f, 0});
    EXPECT_EQ(u->ai->InAgroRange(target, u), c.expected);
    EXPECT_FALSE(u->ai->InAgroRange(nullptr, u));
}

// The limit is strict and applies only ahead: 4.9 is in range, 5.0 is not, yet 30 behind is. Ahead
// is +x for the friendly side and -x for the enemy, so the signs mirror.
INSTANTIATE_TEST_SUITE_P(Ai, AiAgroTest,
                         ::testing::Values(AgroCase{true, 4.9f, true}, AgroCase{true, 5.0f, false},
                                           AgroCase{true, -30.0f, true}, AgroCase{false, -4.9f, true},
                                           AgroCase{false, -5.0f, false}, AgroCase{false, 30.0f, true}), testing_support::CaseIndexName());

TEST_F(AiTest, FaceDirectionTurnsAtMostOncePerSecond) {
    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri");
    u->Init(friendly());
    // At 60 frames per second, 61 frames is just over the one-second limit.
    Frames(61);
    u->ai->FaceDirection(-1);
    EXPECT_FLOAT_EQ(u->directionFacing, -1.0f);
    // No time has passed since the last turn, so this call leaves the facing at -1.
    u->ai->FaceDirection(1);
    EXPECT_FLOAT_EQ(u->directionFacing, -1.0f);
    Frames(61);
    u->ai->FaceDirection(1);
    EXPECT_FLOAT_EQ(u->directionFacing, 1.0f);
    EXPECT_FLOAT_EQ(u->intendedRunDirection, 1.0f);
}

}  // namespace
