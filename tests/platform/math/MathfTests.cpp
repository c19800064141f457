/*
 * Fixes the exact behaviour of the scalar maths helpers, with weight on the edges: ties, negative
 * input, NaN, values too large for an int, reversed ranges and zero-length ranges. Most tests run
 * a table of inputs and expected results and compare with exact equality, so a change in the order
 * of float operations inside a helper can fail them. SmoothDamp is the exception: it carries
 * velocity from call to call and is checked for its course over many frames.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/math/Mathf.h"

namespace platform {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Mathf, RoundsHalfToEven) {
    struct Case {
        float in;
        int out;
    };
    // Ties go to the even neighbour, and the floats right beside a tie go to the nearer side.
    // Adding 0.5 and flooring would fail here: 0.49999997 + 0.5 rounds to 1 in float. It would
    // also fail for 8388609, just above 2^23, where floats have no fraction bits and the sum
    // rounds up to 8388610. Values beyond int saturate, and NaN gives 0.
    const Case cases[] = {
        {0.5f, 0},        {1.5f, 2},       {2.5f, 2},       {3.5f, 4},          {-0.5f, 0},
        {-1.5f, -2},      {-2.5f, -2},     {-3.5f, -4},     {2.4999998f, 2},    {2.5000002f, 3},
        {-2.5000002f, -3}, {0.49999997f, 0}, {7.0f, 7},      {-7.0f, -7},        {8388609.0f, 8388609},
        {1e10f, INT_MAX}, {-1e10f, INT_MIN}, {kNaN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out);
        // The NaN and 1e10 rows expect what the int conversion does, which says nothing about the
        // float result of Round.
        if (!std::isnan(c.in) && std::fabs(c.in) < 1e9f) {
            EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out));
        }
    }
    EXPECT_TRUE(std::signbit(Mathf::Round(-0.25f)));  // keeps the sign of a negative input
}

TEST(Mathf, FloorAndCeilToInt) {
    struct Case {
        float in;
        int floor;
        int ceil;
    };
    // Negative input shows that neither call truncates the wrong way: -1.5 floors to -2, and -0.1
    // floors to -1 but has ceiling 0. 3e9 is above INT_MAX, so both saturate.
    const Case cases[] = {
        {1.5f, 1, 2}, {-1.5f, -2, -1}, {2.0f, 2, 2}, {-0.1f, -1, 0}, {3e9f, INT_MAX, INT_MAX}, {kNaN, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
    }
}

TEST(Mathf, SignIsOneForZero) {
    struct Case {
        float in;
        float out;
    };
    // Negative zero compares equal to zero and so gives 1. -Epsilon is the negative float closest
    // to zero and must still give -1, which rules out a tolerance around zero.
    const Case cases[] = {
        {0.0f, 1.0f}, {-0.0f, 1.0f}, {3.0f, 1.0f}, {-3.0f, -1.0f}, {-Mathf::Epsilon, -1.0f}, {Mathf::Infinity, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::Sign(c.in), c.out);
    }
}

TEST(Mathf, Clamp) {
    struct Case {
        float value, min, max, out;
    };
    const Case cases[] = {
        {5.0f, 0.0f, 10.0f, 5.0f}, {-1.0f, 0.0f, 10.0f, 0.0f}, {11.0f, 0.0f, 10.0f, 10.0f},
        {0.0f, 0.0f, 0.0f, 0.0f},
        // min > max: below min gives min, else above max gives max.
        {5.0f, 10.0f, 0.0f, 10.0f}, {12.0f, 10.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::Clamp(c.value, c.min, c.max), c.out);
        // The rows hold whole numbers only, so the casts lose nothing and the int overload must
        // agree with the float one.
        EXPECT_EQ(Mathf::Clamp(static_cast<int>(c.value), static_cast<int>(c.min), static_cast<int>(c.max)),
                  static_cast<int>(c.out));
    }
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
    // Mixed argument types take the float overload instead of failing to choose.
    EXPECT_EQ(Mathf::Clamp(0.5f, 0, 1), 0.5f);
    // Choosing the int overload would cut 2.5 down to 2.
    EXPECT_EQ(Mathf::Max(2, 2.5f), 2.5f);
}

TEST(Mathf, MinMaxOfLists) {
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
    // An empty list gives 0 instead of reading a first element that does not exist.
    EXPECT_EQ(Mathf::Min(std::initializer_list<float>{}), 0.0f);
    EXPECT_EQ(Mathf::Max(std::initializer_list<int>{}), 0);
}

TEST(Mathf, MoveTowards) {
    struct Case {
        float current, target, maxDelta, out;
    };
    // When the gap is no larger than maxDelta the target itself is returned, so 0 to 10 by 20
    // gives 10. With maxDelta -1 the gap is always larger, so the value goes from 0 to -1 and has
    // no stopping point.
    const Case cases[] = {
        {0.0f, 10.0f, 3.0f, 3.0f},   {0.0f, 10.0f, 20.0f, 10.0f}, {10.0f, 0.0f, 3.0f, 7.0f},
        {5.0f, 5.0f, 1.0f, 5.0f},    {0.0f, 10.0f, 10.0f, 10.0f},
        {0.0f, 10.0f, -1.0f, -1.0f},  // a negative step moves away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
        EXPECT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.out);
    }
}

TEST(Mathf, InverseLerp) {
    struct Case {
        float a, b, value, out;
    };
    // The result is (value - a) / (b - a), clamped to 0..1. A reversed range works too: (2.5 - 10)
    // / (0 - 10) = 0.75. Equal ends give 0 rather than a division by zero.
    const Case cases[] = {
        {0.0f, 10.0f, 5.0f, 0.5f}, {10.0f, 0.0f, 2.5f, 0.75f}, {0.0f, 10.0f, -5.0f, 0.0f},
        {0.0f, 10.0f, 15.0f, 1.0f}, {3.0f, 3.0f, 7.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.value);
        EXPECT_EQ(Mathf::InverseLerp(c.a, c.b, c.value), c.out);
    }
}

TEST(Mathf, LerpClampsAndUnclampedExtrapolates) {
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    // The short way from 350 to 10 is +20, and half of that is added to 350. The result is not
    // wrapped back to 0.
    EXPECT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // The weight is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, times 10.
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 3.0f), 10.0f);
}

TEST(Mathf, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat takes off whole lengths rounded downwards, so -1 over 3 becomes -1 + 3 = 2, where
    // fmod would give -1. PingPong has a period of twice the length and runs back in the second
    // half: 4 over 3 is one past the top, so 2. At t = 3 Repeat is back at 0 while PingPong is at
    // its peak.
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f, 0.0f},  {1.0f, 3.0f, 1.0f, 1.0f},  {3.0f, 3.0f, 0.0f, 3.0f},
        {4.0f, 3.0f, 1.0f, 2.0f},  {7.0f, 3.0f, 1.0f, 1.0f},  {-1.0f, 3.0f, 2.0f, 1.0f},
        {-3.0f, 3.0f, 0.0f, 3.0f}, {6.0f, 3.0f, 0.0f, 0.0f},  {370.0f, 360.0f, 10.0f, 350.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " over " << c.length);
        EXPECT_EQ(Mathf::Repeat(c.t, c.length), c.repeat);
        EXPECT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong);
    }
}

TEST(Mathf, DeltaAngle) {
    struct Case {
        float current, target, out;
    };
    // The result lies above -180 and up to 180, so a half turn reads as +180 from either side. 0
    // to 181 is shorter backwards: 181 - 360 = -179.
    const Case cases[] = {
        {0.0f, 90.0f, 90.0f},   {0.0f, 270.0f, -90.0f}, {350.0f, 10.0f, 20.0f}, {10.0f, 350.0f, -20.0f},
        {0.0f, 180.0f, 180.0f}, {0.0f, -180.0f, 180.0f}, {0.0f, 181.0f, -179.0f}, {720.0f, 0.0f, 0.0f},
        {-90.0f, 90.0f, 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_EQ(Mathf::DeltaAngle(c.current, c.target), c.out);
    }
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 20.0f, 10.0f), 360.0f);
    // A step that covers the gap of 30 returns the target as it was given, 20, not the equal angle
    // 380.
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 20.0f, 45.0f), 20.0f);
}

TEST(Mathf, Approximately) {
    struct Case {
        float a, b;
        bool same;
    };
    // The tolerance grows with the larger magnitude, about one part in a million: near 1e6 it is
    // about 1, so 0.5 passes and 2 fails. Near zero only a few of the smallest float steps remain:
    // 1e-44 is about 7 of them and passes, 1e-43 is about 71 and fails.
    const Case cases[] = {
        {1.0f, 1.0000001f, true}, {1.0f, 1.00001f, false},     {0.0f, 0.0f, true},
        {0.0f, 1e-44f, true},     {0.0f, 1e-43f, false},       {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false}, {-5.0f, -5.000002f, true}, {-5.0f, 5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " ~ " << c.b);
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.same);
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.same);
    }
}

TEST(Mathf, Constants) {
    EXPECT_EQ(Mathf::PI, 3.14159274f);
    EXPECT_EQ(Mathf::Deg2Rad, 0.0174532924f);
    EXPECT_EQ(Mathf::Rad2Deg, 57.2957802f);
    // This is the smallest positive float, not std::numeric_limits<float>::epsilon(), so it is of
    // no use as a rounding tolerance.
    EXPECT_EQ(Mathf::Epsilon, 1.401298e-45f);
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
}

TEST(Mathf, SmoothDampSettlesWithoutOvershoot) {
    float position = 0.0f;
    float velocity = 0.0f;
    float previous = position;
    for (int frame = 0; frame < 240; ++frame) {
        // SmoothDamp updates velocity in place, so the same variable must be handed back each
        // frame. 240 frames of 1/60 s are 4 s, over 13 smoothing times of 0.3 s, enough to settle
        // within 1e-3.
        position = Mathf::SmoothDamp(position, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_GE(position, previous);
        ASSERT_LE(position, 10.0f);
        previous = position;
    }
    EXPECT_NEAR(position, 10.0f, 1e-3f);
    // A speed limit bounds each step.
    float limited = 0.0f;
    // The speed left from the first run would otherwise carry into this one.
    velocity = 0.0f;
    limited = Mathf::SmoothDamp(limited, 100.0f, velocity, 0.1f, 5.0f, 0.5f);
    EXPECT_GT(limited, 0.0f);
    EXPECT_LE(limited, 5.0f * 0.1f);  // never farther than maxSpeed * smoothTime from the start
    // A zero delta keeps the value and yields no NaN.
    velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(10.0f, 10.0f, velocity, 0.3f, 0.0f), 10.0f);
    // With no movement and no time passed, working out the speed as distance over time would be 0
    // / 0.
    EXPECT_FALSE(std::isnan(velocity));
}

}  // namespace
}  // namespace platform
