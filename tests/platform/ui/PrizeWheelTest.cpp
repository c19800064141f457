/*
 * Checks how a roll picks a wheel piece by weight and how a spin runs over frames, from the choice
 * made at its start to the single report at its end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/ui/PrizeWheel.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::PrizeWheel;

class PrizeWheelTest : public testing_support::EngineTest {};

TEST_F(PrizeWheelTest, ARollPicksTheFirstPieceWhoseRunningWeightReachesIt) {
    auto* wheel = platform::GameObject::Create("Wheel")->AddComponent<PrizeWheel>();
    // The running weights are 25, 25, 40 and 100. Piece 1 shares its sum with piece 0, so no roll
    // lands on it.
    wheel->weights = {25, 0, 15, 60};
    struct Case {
        float roll;
        int piece;
    } cases[] = {{0, 0}, {25, 0}, {25.01f, 2}, {40, 2}, {40.5f, 3}, {100, 3}};
    for (const Case& c : cases) EXPECT_EQ(wheel->PieceFor(c.roll), c.piece) << c.roll;
    // With no positive weight there is no piece to give, although a roll of 0 would reach a
    // running weight of 0.
    wheel->weights = {0, -1};
    EXPECT_EQ(wheel->PieceFor(0), -1);
    EXPECT_EQ(wheel->Spin(), -1);
}

TEST_F(PrizeWheelTest, ASpinStopsOnItsPieceAfterItsTimeAndReportsItOnce) {
    auto* wheel = platform::GameObject::Create("Wheel")->AddComponent<PrizeWheel>();
    wheel->weights = {1, 1, 1, 1};
    wheel->spinSeconds = 2.0f;
    std::vector<int> ended;
    wheel->onSpinEnd = [&ended](int index) { ended.push_back(index); };
    platform::Random::InitState(5);
    const int chosen = wheel->Spin();
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(wheel->Spin(), -1);  // already turning
    Frames(60);
    EXPECT_TRUE(wheel->IsSpinning());
    EXPECT_TRUE(ended.empty());
    // The 2 s are 120 frames; one more leaves room for rounding.
    Frames(61);
    EXPECT_FALSE(wheel->IsSpinning());
    EXPECT_EQ(ended, std::vector<int>{chosen});
    EXPECT_FLOAT_EQ(wheel->angle(), 90.0f * static_cast<float>(chosen));
    Frames(30);
    EXPECT_EQ(ended.size(), 1u);
}

}  // namespace
