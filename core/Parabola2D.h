#pragma once
// The parabola y = a·x² + b·x + c through three points, with its vertex E. Single precision,
// as the rest of the battlefield maths.
#include "platform/math/Vector.h"

class Parabola2D {
public:
    // Through A, B and C (c with the opposite sign of the true intercept, see the source).
    // When two x values are equal the x values are nudged apart once
    // (by 0.00001, 0.00002 and 0.00003), so the coefficients stay finite. Length is the
    // distance from A to C.
    Parabola2D(platform::Vector2 A, platform::Vector2 B, platform::Vector2 C);
    // From the coefficients and a chord length.
    Parabola2D(float a, float b, float c, float length);

    // Recomputes the vertex E from the current coefficients.
    void setMetadata();
    float f(float x) const { return a * x * x + b * x + c; }

    float a = 0;
    float b = 0;
    float c = 0;
    platform::Vector2 E;  // the vertex
    float Length = 0;
};
