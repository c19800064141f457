/*
 * Covers the float and integer vector types, from arithmetic and approximate equality to angles,
 * projection and text. Tables are mostly written with Vector3 and reused for Vector2 through the
 * implicit conversions, so both types are held to the same numbers. Results of calculations are
 * compared within a tolerance by a helper rather than with ==, whose own tolerance is one of the
 * things tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Vector.h"

namespace platform {
namespace {

// Vector2 results come through here too, converted to Vector3 with z = 0, so x and y are what is
// really compared for them.
void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual;
}

TEST(MathVector, NormalizingTinyVectorsGivesZero) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{1e-6f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{5e-6f, 5e-6f, 5e-6f}, {0.0f, 0.0f, 0.0f}},  // length 8.7e-6, still under 1e-5
        {{2e-5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{3.0f, 4.0f, 0.0f}, {0.6f, 0.8f, 0.0f}},
        {{0.0f, -7.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in);
        ExpectVectorNear(c.in.normalized(), c.out);
        // Normalize changes the vector itself while normalized() returns a result; both must use
        // the same cut-off for tiny lengths.
        Vector3 inPlace = c.in;
        inPlace.Normalize();
        ExpectVectorNear(inPlace, c.out);
        // Dropping z is harmless in this table: the only row with a z has length 7.1e-6 without
        // it, still below the cut-off, and so still gives zero.
        Vector2 flat(c.in.x, c.in.y);
        ExpectVectorNear(flat.normalized(), Vector2(c.out.x, c.out.y));
    }
}

TEST(MathVector, EqualityIsApproximate) {
    struct Case {
        Vector3 a;
        Vector3 b;
        bool equal;
    };
    // Equality compares the squared distance with a limit near 1e-10, not each component on its
    // own. A difference of 9e-6 in z gives 8.1e-11 and is equal, 1.1e-5 gives 1.2e-10 and is not.
    // In the last row 8e-6 in both x and y adds up to 1.28e-10.
    const Case cases[] = {
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}, true},
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.000001f}, true},
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.000009f}, true},
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.000011f}, false},
        {{0.0f, 0.0f, 0.0f}, {7e-6f, 7e-6f, 0.0f}, true},  // squared distance 9.8e-11
        {{0.0f, 0.0f, 0.0f}, {8e-6f, 8e-6f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        // Rows that differ in z have the same x and y, so their flat versions are equal even where
        // the 3D ones are not. The other rows have equal z and must give the 3D answer.
        EXPECT_EQ(Vector2(c.a.x, c.a.y) == Vector2(c.b.x, c.b.y), c.equal || c.a.z != c.b.z);
    }
}

TEST(MathVector, Arithmetic) {
    Vector3 a(1.0f, 2.0f, 3.0f);
    Vector3 b(4.0f, -5.0f, 6.0f);
    ExpectVectorNear(a + b, {5.0f, -3.0f, 9.0f});
    ExpectVectorNear(a - b, {-3.0f, 7.0f, -3.0f});
    ExpectVectorNear(-a, {-1.0f, -2.0f, -3.0f});
    ExpectVectorNear(a * 2.0f, 2.0f * a);
    ExpectVectorNear(b / 2.0f, {2.0f, -2.5f, 3.0f});
    // 1 * 4 - 2 * 5 + 3 * 6 = 12.
    EXPECT_EQ(Vector3::Dot(a, b), 12.0f);
    // This fixes the handedness: right cross up is forward, and swapping the operands flips the
    // sign.
    ExpectVectorNear(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    ExpectVectorNear(Vector3::Cross(Vector3::up, Vector3::right), Vector3::back);
    ExpectVectorNear(Vector3::Scale(a, b), {4.0f, -10.0f, 18.0f});
    ExpectVectorNear(Vector3::Min(a, b), {1.0f, -5.0f, 3.0f});
    ExpectVectorNear(Vector3::Max(a, b), {4.0f, 2.0f, 6.0f});
    EXPECT_EQ(Vector3::Distance(Vector3(1.0f, 1.0f, 1.0f), Vector3(4.0f, 5.0f, 1.0f)), 5.0f);
    Vector2 p(3.0f, 4.0f);
    EXPECT_EQ(p.magnitude(), 5.0f);
    EXPECT_EQ(p.sqrMagnitude(), 25.0f);
    ExpectVectorNear(p * Vector2(2.0f, 0.5f), Vector2(6.0f, 2.0f));  // component-wise
    p += Vector2::one;
    p *= 2.0f;
    // (3 + 1) * 2 = 8 and (4 + 1) * 2 = 10.
    ExpectVectorNear(p, Vector2(8.0f, 10.0f));
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(a[2], 3.0f);
}

TEST(MathVector, ConvertsBetweenTwoAndThreeDimensions) {
    // Both conversions happen without a cast. Going up sets z to 0 and going down drops z
    // silently, so passing a Vector3 where a Vector2 is taken loses depth with no error.
    Vector3 fromFlat = Vector2(1.5f, -2.0f);
    EXPECT_EQ(fromFlat.x, 1.5f);
    EXPECT_EQ(fromFlat.y, -2.0f);
    EXPECT_EQ(fromFlat.z, 0.0f);
    Vector2 flattened = Vector3(1.0f, 2.0f, 9.0f);
    EXPECT_EQ(flattened.x, 1.0f);
    EXPECT_EQ(flattened.y, 2.0f);
    EXPECT_EQ(Vector3(4.0f, 5.0f).z, 0.0f);
}

TEST(MathVector, LerpMoveTowardsClampMagnitude) {
    Vector3 a(0.0f, 0.0f, 0.0f);
    Vector3 b(10.0f, 0.0f, 0.0f);
    ExpectVectorNear(Vector3::Lerp(a, b, 0.25f), {2.5f, 0.0f, 0.0f});
    ExpectVectorNear(Vector3::Lerp(a, b, 1.5f), b);
    ExpectVectorNear(Vector3::LerpUnclamped(a, b, 1.5f), {15.0f, 0.0f, 0.0f});
    ExpectVectorNear(Vector2::Lerp(Vector2::zero, Vector2::one, -1.0f), Vector2::zero);

    struct Case {
        Vector3 current, target;
        float maxDelta;
        Vector3 out;
    };
    // The target (3, 4, 0) is 5 away, so a step of 1 covers a fifth of it: (0.6, 0.8, 0). Steps of
    // 5 and 9 both end exactly on the target. Equal points have no direction, and the row for them
    // guards against 0 / 0. A negative step moves away from the target.
    const Case moves[] = {
        {{0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}, 1.0f, {0.6f, 0.8f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}, 5.0f, {3.0f, 4.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}, 9.0f, {3.0f, 4.0f, 0.0f}},
        {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, {1.0f, 1.0f, 1.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, -1.0f, {0.0f, -1.0f, 0.0f}},
    };
    for (const Case& c : moves) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
        ExpectVectorNear(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.out);
        // The Vector3 rows convert to Vector2 here. That works because no row moves along z; a new
        // row that did would need its own 2D result.
        ExpectVectorNear(Vector2::MoveTowards(c.current, c.target, c.maxDelta), Vector2(c.out));
    }

    // Length 5 is cut to 2.5, so each component is halved and the direction stays.
    ExpectVectorNear(Vector3::ClampMagnitude({3.0f, 4.0f, 0.0f}, 2.5f), {1.5f, 2.0f, 0.0f});
    ExpectVectorNear(Vector3::ClampMagnitude({3.0f, 4.0f, 0.0f}, 6.0f), {3.0f, 4.0f, 0.0f});
    ExpectVectorNear(Vector2::ClampMagnitude({0.0f, -10.0f}, 1.0f), Vector2(0.0f, -1.0f));
}

TEST(MathVector, Angles) {
    struct Case {
        Vector2 from, to;
        float signedAngle;
    };
    // Counterclockwise is positive, and an exact half turn reads as +180. Lengths do not matter:
    // (2, 0) to (3, -3) is -45 just as for unit vectors.
    const Case cases[] = {
        {Vector2::right, Vector2::up, 90.0f},
        {Vector2::up, Vector2::right, -90.0f},
        {Vector2::right, Vector2::left, 180.0f},
        {Vector2::right, {1.0f, 1.0f}, 45.0f},
        {{2.0f, 0.0f}, {3.0f, -3.0f}, -45.0f},
        {Vector2::right, Vector2::right, 0.0f},
        {Vector2::zero, Vector2::up, 0.0f},  // no direction: no angle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.signedAngle, 1e-4f);
        // Angle has no sign, so the same table serves with the sign removed.
        EXPECT_NEAR(Vector2::Angle(c.from, c.to), std::fabs(c.signedAngle), 1e-4f);
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), std::fabs(c.signedAngle), 1e-4f);
    }
    // The axis decides the sign. right cross forward points down, against up, so the angle is
    // negative; with back in place of forward it points up and the angle is positive.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::back, Vector3::up), 90.0f, 1e-4f);
}

TEST(MathVector, ReflectAndProject) {
    // The result is v - 2 * dot(v, n) * n. Here the dot product is -1, so (1, -1) + 2 * (0, 1) =
    // (1, 1).
    ExpectVectorNear(Vector2::Reflect({1.0f, -1.0f}, Vector2::up), Vector2(1.0f, 1.0f));
    ExpectVectorNear(Vector3::Reflect({2.0f, 3.0f, 0.0f}, Vector3::left), {-2.0f, 3.0f, 0.0f});
    ExpectVectorNear(Vector2::Perpendicular(Vector2::right), Vector2::up);
    // The vector projected onto need not have unit length: 8 / 4 * (0, 2, 0) = (0, 4, 0). The
    // squared length is the divisor, so the zero vector below needs its own answer, which is zero.
    ExpectVectorNear(Vector3::Project({3.0f, 4.0f, 5.0f}, {0.0f, 2.0f, 0.0f}), {0.0f, 4.0f, 0.0f});
    ExpectVectorNear(Vector3::Project({3.0f, 4.0f, 5.0f}, Vector3::zero), Vector3::zero);
    // What is left after taking away the part along the normal.
    ExpectVectorNear(Vector3::ProjectOnPlane({3.0f, 4.0f, 5.0f}, Vector3::up), {3.0f, 0.0f, 5.0f});
}

TEST(MathVector, IntegerVectors) {
    EXPECT_EQ(Vector2Int::RoundToInt({2.5f, -3.5f}), Vector2Int(2, -4));  // half to even
    // -3.5 goes down to -4, the same value as above but by another rule; a plain cast to int would
    // give -3.
    EXPECT_EQ(Vector2Int::FloorToInt({2.5f, -3.5f}), Vector2Int(2, -4));
    EXPECT_EQ(Vector2Int::CeilToInt({2.5f, -3.5f}), Vector2Int(3, -3));
    EXPECT_EQ(Vector2Int(1, 2) + Vector2Int::one * 3, Vector2Int(4, 5));
    Vector2 asFloat = Vector2Int(3, 4);
    EXPECT_EQ(asFloat.magnitude(), 5.0f);
    // z is filled with 0 on the way up and dropped on the way down.
    EXPECT_EQ(Vector3Int(Vector2Int(1, 2)), Vector3Int(1, 2, 0));
    EXPECT_EQ(static_cast<Vector2Int>(Vector3Int(1, 2, 3)), Vector2Int(1, 2));
    // The ties go to the even numbers 0, 2 and 0.
    EXPECT_EQ(Vector3Int::RoundToInt({0.5f, 1.5f, -0.5f}), Vector3Int(0, 2, 0));
}

TEST(MathVector, TextUsesTwoDecimalsAndAPoint) {
    // The third decimal is rounded, not cut off: 0.126 prints as 0.13. Whole numbers are padded to
    // two decimals, and integer vectors print none.
    EXPECT_EQ(Vector3(1.0f, -2.5f, 0.126f).ToString(), "(1.00, -2.50, 0.13)");
    EXPECT_EQ(Vector2(0.5f, 3.0f).ToString(), "(0.50, 3.00)");
    EXPECT_EQ(Vector2Int(-1, 7).ToString(), "(-1, 7)");
}

}  // namespace
}  // namespace platform
