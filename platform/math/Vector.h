/*
 * Plain value types for float and integer vectors in two and three dimensions, with their
 * operators and geometry helpers written inline. The float types hold the maths: magnitude feeds
 * normalized and Distance, Dot and Cross feed the angle, reflection and projection helpers, and
 * the free operators build new values from components. The integer types cover exact grid
 * arithmetic and widen to the float types when a float result is needed. Nothing here keeps shared
 * state, so calls need no set order; only the order of declarations matters, since Vector2 and
 * Vector3 refer to each other.
 */
#pragma once
// 2D and 3D vectors with the engine's semantics: == is approximate (squared distance below
// 1e-10), normalising a vector of length <= 1e-5 gives zero, angles are in degrees, and
// Vector2 <-> Vector3 convert implicitly (z dropped / z = 0).
#include <cmath>
#include <iosfwd>
#include <string>

#include "platform/assert/Assert.h"
#include "platform/math/Mathf.h"

namespace platform {

// Vector2's converting constructor names Vector3 before it is defined. A declaration is enough for
// a reference parameter; the constructor body has to wait until Vector3's members are known.
struct Vector3;

namespace detail {
// Squared distance under which two vectors compare equal (1e-5 squared, as a float).
inline constexpr float kVectorEqualSqr = 9.99999944e-11f;
// Below this product of squared lengths an angle is taken as 0.
inline constexpr float kAngleEpsilonSqr = 1e-15f;
// Vectors no longer than this have no dependable direction, and dividing by such a length would
// blow rounding noise up to unit size.
inline constexpr float kNormalizeEpsilon = 1e-5f;
}  // namespace detail

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z.
    constexpr Vector2(const Vector3& v);

    // The constants are only declared here because the struct is still incomplete inside its own
    // body; the constexpr definitions follow below, once the type is complete.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    // Handy start value for a running Min, as any finite component replaces it; negativeInfinity
    // plays the same part for Max.
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    float& operator[](int index) {
        CONTRACT_ASSERT(index >= 0 && index < 2, "a component index is 0..1");
        // Anything other than 1 selects x, so if execution continues past a failed assertion the
        // result still refers to a real component.
        return index == 1 ? y : x;
    }
    float operator[](int index) const {
        CONTRACT_ASSERT(index >= 0 && index < 2, "a component index is 0..1");
        return index == 1 ? y : x;
    }

    // Needs no square root, so it is constexpr and suits comparing lengths: compare it with the
    // limit squared, for example 25 against 5 * 5 for (3, 4).
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    Vector2 normalized() const;
    // Follows the same length threshold as normalized(), so a very short vector becomes zero in
    // place instead of keeping its direction.
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is (nearly) zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Counter-clockwise positive, in degrees, [-180, 180].
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(const Vector2& vector, float maxLength);
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may be neither input: Min of (1, 5) and (3, 2) is (1, 2).
    // Folding points through Min and Max gives the corners of their bounding box.
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }

    // "(x, y)" with two decimals, "." as decimal point.
    std::string ToString() const;
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Lets a two-value initialiser make a vector in the z = 0 plane, the same result as converting
    // from Vector2.
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // z = 0.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;
    static const Vector3 positiveInfinity;
    static const Vector3 negativeInfinity;

    float& operator[](int index) {
        CONTRACT_ASSERT(index >= 0 && index < 3, "a component index is 0..2");
        // Index 2 is z, 1 is y, and what remains falls to x.
        return index == 2 ? z : index == 1 ? y : x;
    }
    float operator[](int index) const {
        CONTRACT_ASSERT(index >= 0 && index < 3, "a component index is 0..2");
        return index == 2 ? z : index == 1 ? y : x;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 normalized() const;
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The result is perpendicular to both inputs and swapping them flips its sign. Right (1, 0, 0)
    // crossed with up (0, 1, 0) leaves only a.x * b.y = 1 in z, which is forward. Parallel inputs
    // give zero, up to rounding.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is (nearly) zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle signed by which side of the plane normal to `axis` the turn goes.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    static Vector3 ClampMagnitude(const Vector3& vector, float maxLength);
    // The component-wise product of two Vector3 is spelled Scale, as Vector3 has no operator* of
    // its own for two vectors.
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
    // Zero when onNormal is zero.
    static Vector3 Project(const Vector3& vector, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal);

    // "(x, y, z)" with two decimals, "." as decimal point.
    std::string ToString() const;
};

// Placed after Vector3 because it reads v.x and v.y. It is not explicit, so passing a Vector3
// where a Vector2 is expected loses z without a cast.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

// inline gives one shared object however many sources include the header, and constexpr makes the
// values usable in constant expressions, with no start-up order to worry about.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

// Vector2 arithmetic. Vector2 * Vector2 and / are component-wise, as the engine has them.
constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
// Divisors are not checked: a zero component in b gives infinity, or NaN for 0 / 0, in that
// component only.
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
// The compound forms compute the complete result before assigning it, so b may be the same object
// as a: in v /= v both components are read before either is overwritten.
constexpr Vector2& operator+=(Vector2& a, const Vector2& b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, const Vector2& b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, const Vector2& b) { return a = a * b; }
constexpr Vector2& operator/=(Vector2& a, const Vector2& b) { return a = a / b; }
constexpr Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
// d is taken by value, which makes v /= v.x work: (4, 2) becomes (1, 0.5), with the old x dividing
// both components.
constexpr Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
// A gap of 0.000005 on one axis squares to 2.5e-11 and counts as equal; 0.00002 squares to 4e-10
// and does not. The relation is not transitive, since small gaps add up, so it cannot back a hash
// key. Infinite or NaN components never compare equal, not even to themselves, because inf - inf
// is NaN and the test fails.
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return dx * dx + dy * dy < detail::kVectorEqualSqr;
}
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

// Adding or subtracting a Vector2 and a Vector3 directly is ambiguous, as either overload needs
// one conversion. Convert one side explicitly to choose whether z is kept.
constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
constexpr Vector3& operator+=(Vector3& a, const Vector3& b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, const Vector3& b) { return a = a - b; }
constexpr Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
constexpr Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
// Same tolerance as in 2D, applied to the whole distance and not per axis: gaps of 0.000008 on two
// axes sum to 1.28e-10 and already count as different.
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < detail::kVectorEqualSqr;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

// (3, 4) has length 5 and gives (0.6, 0.8). A NaN length fails the comparison too and yields zero,
// so callers must be ready for a zero result and not assume unit length.
inline Vector2 Vector2::normalized() const {
    float length = magnitude();
    if (length > detail::kNormalizeEpsilon) return *this / length;
    return zero;
}

inline float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

inline float Vector2::Angle(const Vector2& from, const Vector2& to) {
    // One root over the product of the squared lengths gives |from| * |to|, the divisor that turns
    // the dot product into a cosine.
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // Leaves before the division, which for a zero vector would be 0 / 0.
    if (denominator < detail::kAngleEpsilonSqr) return 0.0f;
    // Rounding can push the quotient of parallel vectors just past 1, where an arc cosine is NaN;
    // the clamp keeps it in the valid domain. For (1, 0) and (0, 1) the cosine is 0, which becomes
    // 90 degrees.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(cosine) * Mathf::Rad2Deg;
}

inline float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    // The factor is the z part of the 3D cross product, positive for a counter-clockwise turn.
    // From (1, 0) to (0, 1) it is 1, giving 90; with the arguments swapped it is -1, giving -90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

constexpr Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
    // Limits the result to the segment between a and b: with a = (0, 10), b = (10, 20), t = 0.25
    // gives (2.5, 12.5), while t = 1.5 is treated as 1 and ends at b.
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Extrapolates when t lies outside 0..1: from (0, 10) to (10, 20), t = 1.5 gives (15, 25).
constexpr Vector2 Vector2::LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Moves along the straight line by at most maxDistanceDelta without overshooting. From (0, 0)
// towards (3, 4) with a step of 1 the result is (0.6, 0.8); a negative step of -1 moves away from
// the target, to (-0.6, -0.8).
inline Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    float dx = target.x - current.x;
    float dy = target.y - current.y;
    float sqrDistance = dx * dx + dy * dy;
    // Returning target itself makes arrival exact, so repeated calls settle there. The zero test
    // prevents a division by zero below, and the sign test is needed because squaring would make a
    // step of -5 look like one that reaches the target.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    float distance = std::sqrt(sqrDistance);
    return {current.x + dx / distance * maxDistanceDelta, current.y + dy / distance * maxDistanceDelta};
}

// Shortens but never lengthens: (3, 4) limited to 2 becomes (1.2, 1.6), and a shorter vector comes
// back unchanged. maxLength is expected to be non-negative, since squaring drops its sign.
inline Vector2 Vector2::ClampMagnitude(const Vector2& vector, float maxLength) {
    float sqrLength = vector.sqrMagnitude();
    // The root is taken only when clamping is needed. A zero vector cannot pass this test, so the
    // division below has a non-zero length.
    if (sqrLength > maxLength * maxLength) {
        float length = std::sqrt(sqrLength);
        return {vector.x / length * maxLength, vector.y / length * maxLength};
    }
    return vector;
}

// Mirrors the direction at the line whose normal is inNormal, which must have unit length. (1, -1)
// with normal (0, 1) has dot -1 and factor 2, giving (1, 1); a normal of (0, 2) would give (1, 7)
// instead.
constexpr Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
}

inline Vector3 Vector3::normalized() const {
    float length = magnitude();
    if (length > detail::kNormalizeEpsilon) return *this / length;
    return zero;
}

inline float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

inline float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < detail::kAngleEpsilonSqr) return 0.0f;
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(cosine) * Mathf::Rad2Deg;
}

inline float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The sign says whether the cross product points along axis or against it; the length of axis
    // does not change the angle. Right to up gives 90 about forward and -90 about back.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

constexpr Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

constexpr Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

inline Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    float dx = target.x - current.x;
    float dy = target.y - current.y;
    float dz = target.z - current.z;
    float sqrDistance = dx * dx + dy * dy + dz * dz;
    // The same arrival rule as in 2D: exact hit when the step covers the distance, and a negative
    // step never snaps to the target.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    float distance = std::sqrt(sqrDistance);
    return {current.x + dx / distance * maxDistanceDelta, current.y + dy / distance * maxDistanceDelta,
            current.z + dz / distance * maxDistanceDelta};
}

inline Vector3 Vector3::ClampMagnitude(const Vector3& vector, float maxLength) {
    float sqrLength = vector.sqrMagnitude();
    if (sqrLength > maxLength * maxLength) {
        float length = std::sqrt(sqrLength);
        return {vector.x / length * maxLength, vector.y / length * maxLength, vector.z / length * maxLength};
    }
    return vector;
}

constexpr Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y,
            factor * inNormal.z + inDirection.z};
}

// Dividing by the squared length of onNormal removes the need for a unit vector: (2, 3, 0) onto
// (2, 0, 0) has dot 4 and squared length 4, giving (2, 0, 0).
inline Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal) {
    float sqrLength = Dot(onNormal, onNormal);
    if (sqrLength < Mathf::Epsilon) return zero;
    float dot = Dot(vector, onNormal);
    return {onNormal.x * dot / sqrLength, onNormal.y * dot / sqrLength, onNormal.z * dot / sqrLength};
}

// Removes the part along the normal and keeps the rest: (2, 3, 0) on the plane with normal (0, 1,
// 0) leaves (2, 0, 0). With a zero normal Project returns zero, so the vector comes back
// unchanged.
inline Vector3 Vector3::ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) {
    return vector - Project(vector, planeNormal);
}

// Integer grid vectors (cells, pixel sizes). Exact equality. Convert implicitly to the float
// vectors.
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    // Exact for components up to 16777216 in size; beyond that a float can no longer hold each
    // integer. There is no conversion back, so the caller picks floor, ceil or round.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    static const Vector2Int zero;
    static const Vector2Int one;
    static const Vector2Int up;
    static const Vector2Int down;
    static const Vector2Int left;
    static const Vector2Int right;

    // The sum is formed in int, so it has to fit: with a 32-bit int, two components of 32767 give
    // 2147352578, just inside the range. magnitude() sums in int as well and has the same limit.
    constexpr int sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(static_cast<float>(x * x + y * y)); }

    static Vector2Int FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    // Half to even, like Mathf::RoundToInt.
    static Vector2Int RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

    // Compares the integers themselves, without the tolerance of the float vectors, and C++20
    // derives != from it. As an exact match it is preferred over converting both sides to Vector2.
    friend constexpr bool operator==(const Vector2Int&, const Vector2Int&) = default;
    std::string ToString() const;
};

struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
    // Widening from 2D loses nothing, so it is implicit and puts the cell in the z = 0 layer.
    constexpr Vector3Int(const Vector2Int& v) : x(v.x), y(v.y), z(0) {}
    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    // Drops z; explicit, as the engine has it.
    constexpr explicit operator Vector2Int() const { return {x, y}; }

    static const Vector3Int zero;
    static const Vector3Int one;

    // Three squares share one int here, so with a 32-bit int components up to 26754 in size are
    // sure to fit.
    constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(static_cast<float>(x * x + y * y + z * z)); }

    static Vector3Int FloorToInt(const Vector3& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(const Vector3& v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
    static Vector3Int RoundToInt(const Vector3& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }

    friend constexpr bool operator==(const Vector3Int&, const Vector3Int&) = default;
    std::string ToString() const;
};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};
inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};

// Integer vectors have no division operator: (3, 5) / 2 converts to Vector2 first and yields (1.5,
// 2.5). Use one of the ToInt helpers to return to cells.
constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2Int operator-(const Vector2Int& a) { return {-a.x, -a.y}; }
constexpr Vector2Int operator*(const Vector2Int& a, int d) { return {a.x * d, a.y * d}; }
constexpr Vector2Int operator*(int d, const Vector2Int& a) { return {a.x * d, a.y * d}; }
constexpr Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3Int operator-(const Vector3Int& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3Int operator*(const Vector3Int& a, int d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3Int operator*(int d, const Vector3Int& a) { return {a.x * d, a.y * d, a.z * d}; }

// Full precision (shortest round-trip form) for logs and test messages.
std::ostream& operator<<(std::ostream& out, const Vector2& v);
std::ostream& operator<<(std::ostream& out, const Vector3& v);
// Without overloads of their own the integer vectors would convert and print as float vectors,
// losing exact digits for large values.
std::ostream& operator<<(std::ostream& out, const Vector2Int& v);
std::ostream& operator<<(std::ostream& out, const Vector3Int& v);

}  // namespace platform
