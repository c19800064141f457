/*
 * Pins down colour and rectangle arithmetic with hand-computed values. Most tests walk a table of
 * cases, with SCOPED_TRACE naming the failing row, and call both the clamped and unclamped, or
 * normal and inverted, form of an operation. Colours go through a per-channel comparison, because
 * Color's own == is approximate and is itself under test.
 */
#include <gtest/gtest.h>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace platform {
namespace {

// Streams the whole colour on a failure, so one wrong channel is seen next to the other three.
void ExpectColorNear(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << actual;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << actual;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << actual;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << actual;
}

TEST(MathColor, Lerp) {
    struct Case {
        Color a, b;
        float t;
        Color clamped, unclamped;
    };
    // Each channel is a + (b - a) * t, alpha included. Black to gray at t = 2 gives 0 + 0.5 * 2 =
    // 1, while the clamped form stops at gray. Alpha stays 1 there because both ends have alpha 1.
    const Case cases[] = {
        {Color::black, Color::white, 0.5f, Color::gray, Color::gray},
        {Color::red, Color::blue, 0.25f, {0.75f, 0.0f, 0.25f, 1.0f}, {0.75f, 0.0f, 0.25f, 1.0f}},
        {Color::white, Color::clear, 1.0f, Color::clear, Color::clear},
        {Color::black, Color::white, -1.0f, Color::black, {-1.0f, -1.0f, -1.0f, 1.0f}},
        {Color::black, Color::gray, 2.0f, Color::gray, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.t);
        ExpectColorNear(Color::Lerp(c.a, c.b, c.t), c.clamped);
        ExpectColorNear(Color::LerpUnclamped(c.a, c.b, c.t), c.unclamped);
    }
}

TEST(MathColor, OperatorsAndConstants) {
    ExpectColorNear(Color::white * 0.5f, {0.5f, 0.5f, 0.5f, 0.5f});
    // Addition does not clamp: the two alphas of 1 sum to 2.
    ExpectColorNear(Color::red + Color::green, {1.0f, 1.0f, 0.0f, 2.0f});
    ExpectColorNear(Color::yellow * Color(1.0f, 0.5f, 1.0f, 0.5f), {1.0f, 0.921568632f * 0.5f, 0.0156862754f, 0.5f});
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f), Color(0.2f, 0.4f, 0.6f, 1.0f));  // alpha defaults to 1
    EXPECT_TRUE(Color::gray == Color::grey);
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1.000001f) == Color::gray);  // approximate
    EXPECT_FALSE(Color(0.5f, 0.5f, 0.51f, 1.0f) == Color::gray);
    EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
    EXPECT_EQ(Color(0.1f, 0.7f, 0.3f).maxColorComponent(), 0.7f);
    EXPECT_EQ(Color::red.ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
}

TEST(MathColor, BytesRoundHalfToEvenAndClamp) {
    struct Case {
        float channel;
        std::uint8_t byte;
    };
    // The channel is scaled by 255 and then rounded, so 1.5 and 2.5 both become 2, where rounding
    // half up would give 3. Values outside 0..1 end at 0 or 255 instead of wrapping round in the
    // byte.
    const Case cases[] = {
        {0.0f, 0}, {1.0f, 255}, {0.5f, 128},  // 127.5 rounds to the even 128
        {1.5f / 255.0f, 2}, {2.5f / 255.0f, 2}, {-0.3f, 0}, {1.7f, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        Color32 bytes = Color(c.channel, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(bytes.r, c.byte);
        EXPECT_EQ(bytes.a, 255);
    }
    Color back = Color32(255, 0, 51, 255);
    ExpectColorNear(back, {1.0f, 0.0f, 0.2f, 1.0f});
    // Interpolating bytes drops the fraction: 127.5 becomes 127 here, though converting a Color
    // with 0.5 gives 128.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 100, 10, 255), 0.5f), Color32(127, 50, 5, 127));
}

TEST(MathRect, EdgesAndCentre) {
    Rect r(1.0f, 2.0f, 4.0f, 6.0f);
    EXPECT_EQ(r.xMin(), 1.0f);
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMin(), 2.0f);
    EXPECT_EQ(r.yMax(), 8.0f);
    EXPECT_EQ(r.center(), Vector2(3.0f, 5.0f));
    EXPECT_EQ(r.size(), Vector2(4.0f, 6.0f));
    EXPECT_EQ(Rect::MinMaxRect(1.0f, 2.0f, 5.0f, 8.0f), r);

    Rect moved = r;
    moved.SetXMin(0.0f);  // the far edge stays
    // xMax stays at 5, so moving xMin from 1 to 0 widens the rect from 4 to 5.
    EXPECT_EQ(moved, Rect(0.0f, 2.0f, 5.0f, 6.0f));
    moved.SetYMax(10.0f);
    EXPECT_EQ(moved, Rect(0.0f, 2.0f, 5.0f, 8.0f));
    moved.SetCenter({0.0f, 0.0f});
    // Centring keeps the size, so the corner lands at minus half of it: -5 / 2 and -8 / 2.
    EXPECT_EQ(moved, Rect(-2.5f, -4.0f, 5.0f, 8.0f));

    // x is 1 + 0.5 * 4 = 3 and y is 2 + 1 * 6 = 8.
    EXPECT_EQ(Rect::NormalizedToPoint(r, {0.5f, 1.0f}), Vector2(3.0f, 8.0f));
    // x is (2 - 1) / 4 = 0.25; y would be (20 - 2) / 6 = 3 and is clamped to 1.
    EXPECT_EQ(Rect::PointToNormalized(r, {2.0f, 20.0f}), Vector2(0.25f, 1.0f));
}

TEST(MathRect, ContainsIncludesMinimumEdgesOnly) {
    const Rect r(0.0f, 0.0f, 10.0f, 5.0f);
    struct Case {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {{5.0f, 2.0f}, true},   {{0.0f, 0.0f}, true},  {{10.0f, 2.0f}, false}, {{5.0f, 5.0f}, false},
        {{9.999f, 4.999f}, true}, {{-0.001f, 2.0f}, false}, {{5.0f, -1.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point);
        EXPECT_EQ(r.Contains(c.point), c.inside);
    }
    // A negative size puts the maximum edges below the minimum ones, so the plain test finds no
    // point inside. Passing true accepts the swapped edges, x 0..10 and y 0..5. The z of 7 plays
    // no part.
    const Rect inverted(10.0f, 5.0f, -10.0f, -5.0f);
    EXPECT_FALSE(inverted.Contains(Vector3(5.0f, 2.0f, 0.0f)));
    EXPECT_TRUE(inverted.Contains(Vector3(5.0f, 2.0f, 7.0f), true));
}

TEST(MathRect, Overlaps) {
    const Rect r(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case {
        Rect other;
        bool overlaps;
    };
    const Case cases[] = {
        {{5.0f, 5.0f, 10.0f, 10.0f}, true},   {{2.0f, 2.0f, 1.0f, 1.0f}, true},  // inside
        {{10.0f, 0.0f, 5.0f, 5.0f}, false},  // touching edge
        {{-5.0f, -5.0f, 5.0f, 5.0f}, false}, // touching corner
        {{-5.0f, 3.0f, 30.0f, 1.0f}, true},  // crossing
        {{20.0f, 20.0f, 1.0f, 1.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other);
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps);
        // Overlap must not depend on which rect is asked.
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps);
    }
    // Spans x 8..12 when read the right way round.
    const Rect inverted(12.0f, 5.0f, -4.0f, 1.0f);
    // Read as stored, the left edge 12 is already past r's right edge 10.
    EXPECT_FALSE(r.Overlaps(inverted));
    EXPECT_TRUE(r.Overlaps(inverted, true));
}

}  // namespace
}  // namespace platform
