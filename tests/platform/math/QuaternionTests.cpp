/*
 * Checks rotations by building them from Euler angles, axis and angle, or directions, and then
 * seeing where they send known vectors. Since one rotation can have several Euler readings, and q
 * and -q turn vectors alike, the tests mostly compare effects on vectors and use components or ==
 * only where the sign matters too. Angles are in degrees. Products apply the right-hand factor
 * first, and the Euler, composition and look tests all rely on that order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Quaternion.h"

namespace platform {
namespace {

// The tolerance has no default because the tests need quite different ones, from 0 for an exact
// axis to 1e-3 near gimbal lock.
void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual;
}

// Compared by what they do to the axes (Quaternion::Angle reads 0 below about 0.16 degrees).
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float tolerance) {
    // Where the three axes land fixes the whole rotation. q and -q therefore pass as the same
    // here, which they do not under ==.
    for (const Vector3& probe : {Vector3::right, Vector3::up, Vector3::forward}) {
        ExpectVectorNear(actual * probe, expected * probe, tolerance);
    }
}

// Angles compared on the circle, so 359.9999 reads as close to 0.
float CircleDistance(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

TEST(MathQuaternion, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // Readings are brought into 0..360, so -80 reads as 280. A pitch of 120 becomes 180 - 120 = 60
    // with y and z each turned by 180. At pitch 90 the y and z turns share one axis and only their
    // difference is left: y 0, z 30 reads as y = -30, that is 330. At pitch 270 they add up
    // instead: 10 + 20 = 30.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 90.0f}, {0.0f, 0.0f, 90.0f}},
        {{0.0f, 0.0f, 270.0f}, {0.0f, 0.0f, 270.0f}},  // not -90: callers map it themselves
        {{0.0f, 0.0f, -90.0f}, {0.0f, 0.0f, 270.0f}},
        {{0.0f, 0.0f, 180.0f}, {0.0f, 0.0f, 180.0f}},
        {{0.0f, 200.0f, 0.0f}, {0.0f, 200.0f, 0.0f}},
        {{-30.0f, 0.0f, 0.0f}, {330.0f, 0.0f, 0.0f}},
        {{30.0f, 45.0f, 60.0f}, {30.0f, 45.0f, 60.0f}},
        {{10.0f, 200.0f, 300.0f}, {10.0f, 200.0f, 300.0f}},
        {{-80.0f, 135.0f, -45.0f}, {280.0f, 135.0f, 315.0f}},
        {{89.0f, 20.0f, 30.0f}, {89.0f, 20.0f, 30.0f}},
        {{360.0f, 720.0f, -360.0f}, {0.0f, 0.0f, 0.0f}},
        // Pitch beyond 90 reads as the equivalent rotation with pitch in [-90, 90].
        {{120.0f, 0.0f, 0.0f}, {60.0f, 180.0f, 180.0f}},
        // Gimbal lock: the turn about the vertical is reported in y, z is 0.
        {{90.0f, 30.0f, 0.0f}, {90.0f, 30.0f, 0.0f}},
        {{90.0f, 0.0f, 30.0f}, {90.0f, 330.0f, 0.0f}},
        {{-90.0f, 40.0f, 0.0f}, {270.0f, 40.0f, 0.0f}},
        {{270.0f, 10.0f, 20.0f}, {270.0f, 30.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler" << c.in);
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.eulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(e[axis], 0.0f) << e;
            // The bound is strict because CircleDistance below would accept 360 as 0. A tiny
            // negative angle that rounds up to 360 when wrapped is caught only here.
            EXPECT_LT(e[axis], 360.0f) << e;
            EXPECT_LT(CircleDistance(e[axis], c.out[axis]), 2e-3f) << e;
        }
        // Whatever the reading, it is the same rotation.
        ExpectSameRotation(Quaternion::Euler(e), q, 1e-5f);
    }
}

TEST(MathQuaternion, NearGimbalAnglesKeepTheRotation) {
    const Vector3 cases[] = {
        {89.9f, 30.0f, 10.0f}, {89.99f, -50.0f, 25.0f}, {-89.9f, 10.0f, 80.0f},
        {90.0f, 45.0f, 45.0f}, {-90.0f, 170.0f, -20.0f}, {89.999f, 0.0f, 90.0f},
    };
    for (const Vector3& in : cases) {
        SCOPED_TRACE(testing::Message() << "Euler" << in);
        Quaternion q = Quaternion::Euler(in);
        Vector3 e = q.eulerAngles();
        // Only pitch is compared with the input. Close to the lock, y and z can trade against each
        // other with hardly any change in the rotation, so they are checked together through the
        // rebuilt quaternion.
        EXPECT_LT(CircleDistance(e.x, in.x), 0.01f) << e;
        ExpectSameRotation(Quaternion::Euler(e), q, 1e-3f);  // within 0.06 degrees
    }
}

TEST(MathQuaternion, EulerAppliesZThenXThenY) {
    const Vector3 cases[] = {{30.0f, 45.0f, 60.0f}, {-70.0f, 10.0f, 200.0f}, {90.0f, 90.0f, 90.0f}, {0.0f, 0.0f, 33.0f}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(testing::Message() << "Euler" << e);
        // The rightmost factor acts first, which makes the order z, x, y. Comparing components
        // also pins the overall sign of Euler's result, which a comparison by effect would let
        // through.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) * Quaternion::AngleAxis(e.x, Vector3::right) *
                              Quaternion::AngleAxis(e.z, Vector3::forward);
        Quaternion q = Quaternion::Euler(e);
        EXPECT_NEAR(q.x, composed.x, 1e-6f);
        EXPECT_NEAR(q.y, composed.y, 1e-6f);
        EXPECT_NEAR(q.z, composed.z, 1e-6f);
        EXPECT_NEAR(q.w, composed.w, 1e-6f);
    }
}

TEST(MathQuaternion, RotatesVectors) {
    struct Case {
        Quaternion q;
        Vector3 in;
        Vector3 out;
    };
    // The 120 degree turn about (1, 1, 1) moves each axis on to the next, right to up, and shows
    // that AngleAxis takes an axis that is not of unit length. A zero axis gives no turn at all,
    // and a default-built Quaternion leaves vectors unchanged as well.
    const Case cases[] = {
        {Quaternion::Euler(0.0f, 0.0f, 90.0f), Vector3::right, Vector3::up},
        {Quaternion::Euler(0.0f, 0.0f, 270.0f), Vector3::right, Vector3::down},
        {Quaternion::Euler(90.0f, 0.0f, 0.0f), Vector3::up, Vector3::forward},
        {Quaternion::Euler(0.0f, 90.0f, 0.0f), Vector3::forward, Vector3::right},
        {Quaternion::Euler(0.0f, 180.0f, 0.0f), {1.0f, 2.0f, 0.0f}, {-1.0f, 2.0f, 0.0f}},  // facing flip
        {Quaternion::AngleAxis(180.0f, Vector3::up), Vector3::right, Vector3::left},
        {Quaternion::AngleAxis(120.0f, {1.0f, 1.0f, 1.0f}), Vector3::right, Vector3::up},
        {Quaternion::AngleAxis(45.0f, Vector3::zero), {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}},
        {Quaternion::identity, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}},
        {Quaternion(), {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q << " * " << c.in);
        ExpectVectorNear(c.q * c.in, c.out, 1e-6f);
        // The inverse has to lead back to the input, so each row tests both directions.
        ExpectVectorNear(Quaternion::Inverse(c.q) * c.out, c.in, 1e-6f);
    }
    // Composition applies the right-hand rotation first.
    Quaternion spin = Quaternion::Euler(0.0f, 0.0f, 90.0f);
    Quaternion turn = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    ExpectVectorNear((turn * spin) * Vector3::right, turn * (spin * Vector3::right), 1e-6f);
    // spin takes right to up, and up is the axis of turn, so it stays there.
    ExpectVectorNear((turn * spin) * Vector3::right, Vector3::up, 1e-6f);
    // In the other order turn first takes right to back, which lies on the axis of spin. The two
    // products differ, so the factors cannot be swapped.
    ExpectVectorNear((spin * turn) * Vector3::right, Vector3::back, 1e-6f);
}

TEST(MathQuaternion, AngleEqualityAndInverse) {
    Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::identity);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0.0f, 0.0f, 90.0f)), 90.0f, 1e-3f);
    // At 270 degrees w is cos(135) = -0.707, so the dot product with identity is negative. Angle
    // uses its size, 2 * acos(0.707) = 90, which is the short way round.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0.0f, 0.0f, 270.0f)), 90.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);

    struct Case {
        Quaternion a, b;
        bool equal;
    };
    // The dot product is the cosine of half the angle between the two. 0.1 degrees apart gives
    // about 1 - 3.8e-7 and counts as equal, 0.5 degrees gives about 1 - 9.5e-6 and does not. The
    // negated copy has a dot product of -1.
    const Case cases[] = {
        {q, q, true},
        {q, Quaternion::Euler(10.0f, 20.0f, 30.1f), true},   // within about 0.16 degrees
        {q, Quaternion::Euler(10.0f, 20.0f, 30.5f), false},
        {q, {-q.x, -q.y, -q.z, -q.w}, false},  // same rotation, opposite sign: compared by dot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(MathQuaternion, AngleAxisRoundTrip) {
    float angle = 0.0f;
    Vector3 axis;
    // The axis goes in with length 2 and must come back with length 1.
    Quaternion::AngleAxis(75.0f, {0.0f, 0.0f, 2.0f}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-3f);
    ExpectVectorNear(axis, Vector3::forward, 1e-5f);
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    // No turn means no axis of its own, so right is returned, and exactly, as the zero tolerance
    // demands. A caller can use it as a direction without a check for zero.
    ExpectVectorNear(axis, Vector3::right, 0.0f);
}

TEST(MathQuaternion, InterpolationAndRotateTowards) {
    Quaternion from = Quaternion::identity;
    Quaternion to = Quaternion::Euler(0.0f, 0.0f, 90.0f);
    EXPECT_TRUE(Quaternion::Slerp(from, to, 0.5f) == Quaternion::Euler(0.0f, 0.0f, 45.0f));
    // t is clamped to 1 here, while the unclamped form carries on along the same arc to 180.
    EXPECT_TRUE(Quaternion::Slerp(from, to, 2.0f) == to);
    EXPECT_TRUE(Quaternion::SlerpUnclamped(from, to, 2.0f) == Quaternion::Euler(0.0f, 0.0f, 180.0f));
    // Lerp agrees with Slerp at the midpoint by symmetry. At other values of t the two can differ
    // slightly, so 0.5 is not a sample that can be swapped freely.
    EXPECT_TRUE(Quaternion::Lerp(from, to, 0.5f) == Quaternion::Euler(0.0f, 0.0f, 45.0f));
    EXPECT_TRUE(Quaternion::Slerp(from, to, 0.0f) == from);
    // The shorter arc even when the target has the opposite sign.
    Quaternion flipped(-to.x, -to.y, -to.z, -to.w);
    // Measured with Angle, which reads the same for q and -q. With == the test would also depend
    // on which sign Slerp returns.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(from, flipped, 0.5f), Quaternion::Euler(0.0f, 0.0f, 45.0f)), 0.0f,
                1e-2f);

    Quaternion step = Quaternion::RotateTowards(from, to, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(from, step), 30.0f, 1e-2f);
    // A step of 120 is more than the 90 that remain, so it stops at the target.
    EXPECT_TRUE(Quaternion::RotateTowards(from, to, 120.0f) == to);
}

TEST(MathQuaternion, FromToAndLookRotation) {
    struct Case {
        Vector3 from, to;
    };
    // Opposite vectors have a zero cross product and so give no axis; some perpendicular one has
    // to be picked. The test therefore checks only where from lands, not which way it turned. The
    // row with (1, 2, 3) shows that neither input needs unit length.
    const Case cases[] = {
        {Vector3::right, Vector3::up},
        {Vector3::right, Vector3::left},  // opposite
        {Vector3::up, Vector3::down},
        {{1.0f, 2.0f, 3.0f}, {-2.0f, 0.5f, 1.0f}},
        {Vector3::forward, Vector3::forward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ExpectVectorNear(Quaternion::FromToRotation(c.from, c.to) * c.from.normalized(), c.to.normalized(), 1e-5f);
    }
    // A zero vector has no direction to turn from, so the result is no rotation.
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::zero, Vector3::up) == Quaternion::identity);

    EXPECT_TRUE(Quaternion::LookRotation(Vector3::forward) == Quaternion::identity);
    // LookRotation turns forward onto the given direction, and 90 degrees about up takes forward
    // to right.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::right) == Quaternion::Euler(0.0f, 90.0f, 0.0f));
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::back) == Quaternion::Euler(0.0f, 180.0f, 0.0f));
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero) == Quaternion::identity);
    Quaternion look = Quaternion::LookRotation({1.0f, 1.0f, 0.0f}, Vector3::up);
    ExpectVectorNear(look * Vector3::forward, Vector3(1.0f, 1.0f, 0.0f).normalized(), 1e-5f);
    // The right axis stays level although the view is pitched up by 45 degrees.
    EXPECT_NEAR(Vector3::Dot(look * Vector3::right, Vector3::up), 0.0f, 1e-5f);  // no roll
    // Forward along up: still faces forward.
    ExpectVectorNear(Quaternion::LookRotation(Vector3::up, Vector3::up) * Vector3::forward, Vector3::up, 1e-5f);
}

}  // namespace
}  // namespace platform
