/*
 * Adds arithmetic, interpolation and conversion both ways between the two colour types. The
 * conversions are implicit, so a Color32 can be passed to the operators that take a Color and is
 * then computed in floats. Each type names the other, so Color's constructor from bytes is only
 * declared in the class and defined once Color32 is complete. The Lerp functions clamp t and leave
 * the work to LerpUnclamped.
 */
#pragma once
// Colours: Color holds float channels (nominally 0..1, not clamped), Color32 holds bytes.
// Converting to Color32 clamps and rounds half to even; == on Color is approximate, like the
// vectors.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/assert/Assert.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

namespace platform {

struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    // Alpha defaults to opaque here but to 0 in Color(), so Color(0, 0, 0) is black and Color() is
    // clear.
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Each byte / 255.
    constexpr Color(const Color32& c);

    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;  // the engine's warm yellow, not pure (1, 1, 0)
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    float& operator[](int index) {
        CONTRACT_ASSERT(index >= 0 && index < 4, "a component index is 0..3");
        // Any index other than 1 to 3 lands on r, so the assertion above is the only range check.
        return index == 3 ? a : index == 2 ? b : index == 1 ? g : r;
    }
    float operator[](int index) const {
        CONTRACT_ASSERT(index >= 0 && index < 4, "a component index is 0..3");
        return index == 3 ? a : index == 2 ? b : index == 1 ? g : r;
    }

    // Perceived brightness (Rec. 601 weights).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    // t clamped to [0, 1].
    static constexpr Color Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Alpha is blended too. Outside 0..1 it extrapolates: from 0.2 to 0.6 at t = 1.5 gives 0.8.
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }

    // "RGBA(r, g, b, a)" with three decimals, "." as decimal point.
    std::string ToString() const;
};

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to [0, 1], times 255, rounded half to even.
    Color32(const Color& c)
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    // t clamped; channels are truncated towards zero, as the engine does.
    static Color32 Lerp(const Color32& a, const Color32& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Color32 LerpUnclamped(const Color32& a, const Color32& b, float t) {
        return {Channel(a.r, b.r, t), Channel(a.g, b.g, t), Channel(a.b, b.b, t), Channel(a.a, b.a, t)};
    }

    // Exact, byte for byte, unlike == on Color.
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
    // "RGBA(r, g, b, a)".
    std::string ToString() const;

private:
    // Clamping first keeps the product in 0..255, so the cast cannot wrap: 2.0 gives 255, and 0.5
    // gives 127.5, rounded to 128.
    static std::uint8_t ToByte(float channel) {
        return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f));
    }
    // The difference is an int, so falling channels work: 200 to 100 at 0.25 gives 175. With t =
    // 1.5, 200 to 250 gives 275, which wraps to 19.
    static std::uint8_t Channel(std::uint8_t from, std::uint8_t to, float t) {
        // Wraps like a byte cast when an unclamped t leaves 0..255.
        return static_cast<std::uint8_t>(static_cast<int>(from + (to - from) * t));
    }
};

// Maps 0 to 0 and 255 to 1. ToByte brings each value back to the byte it came from.
constexpr Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// Green is 235/255 and blue 4/255, so as a Color32 this is (255, 235, 4, 255).
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// Channel-wise; Color * Color tints.
constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
// Nothing is clamped, and alpha takes part: white minus white is clear, not black.
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Scales alpha as well, so halving a colour also halves its opacity.
constexpr Color operator*(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
constexpr Color operator*(float f, const Color& c) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
constexpr Color operator/(const Color& c, float f) { return {c.r / f, c.g / f, c.b / f, c.a / f}; }
constexpr Color& operator+=(Color& x, const Color& y) { return x = x + y; }
constexpr Color& operator-=(Color& x, const Color& y) { return x = x - y; }
constexpr Color& operator*=(Color& x, const Color& y) { return x = x * y; }
constexpr Color& operator*=(Color& c, float f) { return c = c * f; }
constexpr Color& operator/=(Color& c, float f) { return c = c / f; }
// Compares the squared distance over all four channels with a limit, so it is not transitive: two
// colours can each equal a third but not each other. A NaN channel makes a colour unequal even to
// itself.
constexpr bool operator==(const Color& x, const Color& y) {
    float dr = x.r - y.r;
    float dg = x.g - y.g;
    float db = x.b - y.b;
    float da = x.a - y.a;
    return dr * dr + dg * dg + db * db + da * da < detail::kVectorEqualSqr;
}
constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }

std::ostream& operator<<(std::ostream& out, const Color& c);
std::ostream& operator<<(std::ostream& out, const Color32& c);

}  // namespace platform
