#include "core/Parabola2D.h"

namespace {

float Denominator(const platform::Vector2& A, const platform::Vector2& B, const platform::Vector2& C) {
    return (C.x - B.x) * (A.x - B.x) * (A.x - C.x);
}

}  // namespace

Parabola2D::Parabola2D(platform::Vector2 A, platform::Vector2 B, platform::Vector2 C) {
    float d = Denominator(A, B, C);
    if (d == 0.0f) {
        A.x += 0.00001f;
        B.x += 0.00002f;
        C.x += 0.00003f;
        d = Denominator(A, B, C);
    }
    a = (C.x * (A.y - B.y) + B.x * (C.y - A.y) + A.x * (B.y - C.y)) / d;
    b = -(C.x * C.x * (A.y - B.y) + B.x * B.x * (C.y - A.y) + A.x * A.x * (B.y - C.y)) / d;
    // The intercept's numerator is over the negated denominator of a and b, hence the sign:
    // without it f would miss the points whenever the intercept is not 0.
    c = -(B.x * C.x * (B.x - C.x) * A.y + A.x * A.x * (C.y * B.x - B.y * C.x) + A.x * (B.y * C.x * C.x - C.y * B.x * B.x)) / d;
    setMetadata();
    Length = platform::Vector2::Distance(A, C);
}

Parabola2D::Parabola2D(float a_, float b_, float c_, float length) : a(a_), b(b_), c(c_), Length(length) {
    setMetadata();
}

void Parabola2D::setMetadata() {
    float x = -b / (2.0f * a);
    E = platform::Vector2(x, a * x * x + b * x + c);
}
