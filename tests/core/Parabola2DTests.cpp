/*
 * Checks a parabola built from three points or from its coefficients: the coefficients a, b and c,
 * the vertex E, the stored length and evaluation at an x.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Parabola2D.h"

using platform::Vector2;

namespace {

TEST(CoreParabola2D, ThroughThreePoints) {
    Parabola2D p({0, 0}, {1, 1}, {2, 4});
    EXPECT_FLOAT_EQ(p.a, 1);
    EXPECT_FLOAT_EQ(p.b, 0);
    EXPECT_FLOAT_EQ(p.c, 0);
    EXPECT_FLOAT_EQ(p.E.x, 0);
    EXPECT_FLOAT_EQ(p.E.y, 0);
    // The straight distance between the first and last points: (0,0) to (2,4) gives 4 + 16 = 20
    // under the root.
    EXPECT_FLOAT_EQ(p.Length, std::sqrt(20.0f));

    // An arc with a non-zero intercept passes through all three points.
    Parabola2D arc({-2, 0}, {0, 4}, {2, 0});
    EXPECT_FLOAT_EQ(arc.a, -1);
    EXPECT_FLOAT_EQ(arc.b, 0);
    EXPECT_FLOAT_EQ(arc.c, 4);
    EXPECT_FLOAT_EQ(arc.E.x, 0);
    EXPECT_FLOAT_EQ(arc.E.y, 4);
    // Works out to x² - 4x + 6, with no coefficient zero.
    Parabola2D skew({1, 3}, {2, 2}, {4, 6});
    for (Vector2 p : {Vector2(1, 3), Vector2(2, 2), Vector2(4, 6)}) EXPECT_NEAR(skew.f(p.x), p.y, 1e-4) << p.x;
}

TEST(CoreParabola2D, EqualXValuesStillGiveFiniteCoefficients) {
    // Equal x values make a difference of x zero, a divisor in the usual three-point solution.
    // Finite results are required, not particular ones.
    const Vector2 cases[][3] = {
        {{1, 1}, {1, 2}, {3, 5}},
        {{0, 0}, {2, 1}, {2, 3}},
        {{4, 4}, {4, 4}, {4, 4}},
    };
    for (const auto& pts : cases) {
        Parabola2D p(pts[0], pts[1], pts[2]);
        EXPECT_TRUE(std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.c))
            << pts[0].x << ", " << pts[1].x << ", " << pts[2].x << ": " << p.a << " " << p.b << " " << p.c;
    }
}

TEST(CoreParabola2D, FromCoefficients) {
    // This is (x - 1)², so the vertex is (1, 0) and f(3) is 4; the length is stored as given.
    Parabola2D p(1, -2, 1, 5);
    EXPECT_FLOAT_EQ(p.E.x, 1);
    EXPECT_FLOAT_EQ(p.E.y, 0);
    EXPECT_FLOAT_EQ(p.f(3), 4);
    EXPECT_FLOAT_EQ(p.Length, 5);
    p.b = 2;
    // Recomputes the vertex after the coefficient was edited directly: -b / 2a = -2 / 2 = -1.
    p.setMetadata();
    EXPECT_FLOAT_EQ(p.E.x, -1);
}

}  // namespace
