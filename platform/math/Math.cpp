/*
 * Turns the maths value types into text and holds the damped spring step of Mathf. Floats pass
 * through AppendNumber, by way of Tuple or RectText; integer types go through IntTuple. ToString
 * gives fixed decimals, while the stream operators of the float types pass -1 for the shortest
 * exact text. SmoothDamp keeps nothing between calls except the velocity that the caller hands
 * back each time.
 */
#include "platform/math/Math.h"

#include <charconv>
#include <ostream>

namespace platform {
namespace {

// Fixed or shortest form, always with "." whatever the process locale.
void AppendNumber(std::string& out, float value, int decimals) {
    // The longest text asked for here is -FLT_MAX with 5 decimals: sign, 39 digits, point and
    // decimals make 46 characters, so it fits.
    char buffer[64];
    std::to_chars_result result = decimals < 0
                                      ? std::to_chars(buffer, buffer + sizeof buffer, value)
                                      : std::to_chars(buffer, buffer + sizeof buffer, value,
                                                      std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

// For example, prefix "RGBA", values 1, 0.5, 0, 1 and 3 decimals give "RGBA(1.000, 0.500, 0.000,
// 1.000)".
std::string Tuple(const char* prefix, std::initializer_list<float> values, int decimals) {
    std::string out = prefix;
    out += '(';
    bool first = true;
    for (float v : values) {
        if (!first) out += ", ";
        first = false;
        AppendNumber(out, v, decimals);
    }
    out += ')';
    return out;
}

std::string IntTuple(const char* prefix, std::initializer_list<int> values) {
    std::string out = prefix;
    out += '(';
    bool first = true;
    for (int v : values) {
        if (!first) out += ", ";
        first = false;
        out += std::to_string(v);
    }
    out += ')';
    return out;
}

std::string RectText(const Rect& r, int decimals) {
    std::string out = "(x:";
    AppendNumber(out, r.x, decimals);
    out += ", y:";
    AppendNumber(out, r.y, decimals);
    out += ", width:";
    AppendNumber(out, r.width, decimals);
    out += ", height:";
    AppendNumber(out, r.height, decimals);
    out += ')';
    return out;
}

}  // namespace

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // A zero or negative smoothTime becomes 0.0001, which keeps the division below finite (omega
    // is at most 20000).
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Padé approximation of exp(-x).
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Caps the gap at what maxSpeed covers in smoothTime: from 0 to 20 with maxSpeed 10 and
    // smoothTime 0.5, change is -5 and the working target becomes 5. An infinite maxSpeed leaves
    // the gap whole.
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    // Needs the old velocity, so it comes before the update below; result uses it too.
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Stop at the target instead of passing it.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        currentVelocity = 0.0f;
    }
    return result;
}

std::string Vector2::ToString() const { return Tuple("", {x, y}, 2); }
std::string Vector3::ToString() const { return Tuple("", {x, y, z}, 2); }
std::string Vector2Int::ToString() const { return IntTuple("", {x, y}); }
std::string Vector3Int::ToString() const { return IntTuple("", {x, y, z}); }
std::string Quaternion::ToString() const { return Tuple("", {x, y, z, w}, 5); }
std::string Color::ToString() const { return Tuple("RGBA", {r, g, b, a}, 3); }
std::string Color32::ToString() const { return IntTuple("RGBA", {r, g, b, a}); }

std::string Rect::ToString() const { return RectText(*this, 2); }

// Keeps digits that ToString rounds away: 0.126 stays 0.126 here but reads 0.13 there.
std::ostream& operator<<(std::ostream& out, const Vector2& v) { return out << Tuple("", {v.x, v.y}, -1); }
std::ostream& operator<<(std::ostream& out, const Vector3& v) { return out << Tuple("", {v.x, v.y, v.z}, -1); }
std::ostream& operator<<(std::ostream& out, const Vector2Int& v) { return out << v.ToString(); }
std::ostream& operator<<(std::ostream& out, const Vector3Int& v) { return out << v.ToString(); }
std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
    return out << Tuple("", {q.x, q.y, q.z, q.w}, -1);
}
std::ostream& operator<<(std::ostream& out, const Color& c) { return out << Tuple("RGBA", {c.r, c.g, c.b, c.a}, -1); }
std::ostream& operator<<(std::ostream& out, const Color32& c) { return out << c.ToString(); }
std::ostream& operator<<(std::ostream& out, const Rect& r) { return out << RectText(r, -1); }

}  // namespace platform
