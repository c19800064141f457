#pragma once
// Rotations as unit quaternions (x, y, z, w), angles in degrees. Euler angles follow the
// engine's order: rotate about z first, then x, then y (q = qy * qx * qz). == compares the
// rotations by their dot product, so q and -q (the same rotation) are not equal, as in the
// engine.
#include <iosfwd>
#include <string>

#include "platform/assert/Assert.h"
#include "platform/math/Vector.h"

namespace platform {

struct Quaternion {
    // A default-constructed quaternion is the identity rotation (not the engine's all-zero
    // value, which rotates nothing sensibly).
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    float& operator[](int index) {
        CONTRACT_ASSERT(index >= 0 && index < 4, "a component index is 0..3");
        return index == 3 ? w : index == 2 ? z : index == 1 ? y : x;
    }
    float operator[](int index) const {
        CONTRACT_ASSERT(index >= 0 && index < 4, "a component index is 0..3");
        return index == 3 ? w : index == 2 ? z : index == 1 ? y : x;
    }

    // Degrees, applied z, then x, then y.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles of this rotation, each in [0, 360). x is read in [-90, 90] (stored as
    // [0, 90] or [270, 360)); at x = +-90 (gimbal lock) the whole turn about the vertical is
    // reported in y and z is 0.
    Vector3 eulerAngles() const;

    // A turn of angleDegrees about axis (any length); identity for a zero axis.
    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
    // The inverse of AngleAxis; angle in [0, 360], axis of unit length (right for identity).
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;
    // Rotation that turns `from` onto `to` (shortest turn); identity when either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Rotation whose forward (z) is `forward` and whose up lies in the plane of forward and
    // `upwards`. Identity for a zero forward; when forward and upwards are parallel the
    // shortest turn from the z axis to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The conjugate: rotations are unit quaternions.
    static constexpr Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    // Angle in degrees between two rotations, [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Unit length; identity when the length is (nearly) zero.
    static Quaternion Normalize(const Quaternion& q);
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    // Spherical interpolation along the shorter arc; Slerp clamps t to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Linear interpolation along the shorter arc, normalised; Lerp clamps t to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // "(x, y, z, w)" with five decimals, "." as decimal point.
    std::string ToString() const;
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Composition: (a * b) * v == a * (b * v), so b is applied first.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates a point (the rotation matrix of q applied to v).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    float x2 = q.x * 2.0f;
    float y2 = q.y * 2.0f;
    float z2 = q.z * 2.0f;
    float xx = q.x * x2;
    float yy = q.y * y2;
    float zz = q.z * z2;
    float xy = q.x * y2;
    float xz = q.x * z2;
    float yz = q.y * z2;
    float wx = q.w * x2;
    float wy = q.w * y2;
    float wz = q.w * z2;
    return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

constexpr Quaternion& operator*=(Quaternion& a, const Quaternion& b) { return a = a * b; }

// Same rotation to within about 0.16 degrees (dot above 1 - 1e-6).
constexpr bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 0.999999f; }
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Quaternion& q);

}  // namespace platform
