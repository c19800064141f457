#pragma once
// Scalar maths with the engine's rules: single precision, Sign(0) == 1, rounding half to even,
// clamped Lerp, angles in degrees. Transcendental functions go through double and back, so a
// result is the correctly rounded float of the double result.
#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace platform {

namespace detail {
// Any mix of arithmetic types with at least one floating type: the float overload applies (as a
// call like Clamp(f, 0, 1) would pick the float overload in the engine's language).
template <typename... T>
concept MixedFloatArgs = (std::is_arithmetic_v<T> && ...) && (std::is_floating_point_v<T> || ...) &&
                         !(std::is_same_v<T, float> && ...);
}  // namespace detail

struct Mathf {
    Mathf() = delete;

    static constexpr float PI = 3.14159274f;
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;
    // The smallest positive (denormal) float.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float f) { return std::fabs(f); }
    // Abs(INT_MIN) stays INT_MIN (wraps) instead of overflowing.
    static constexpr int Abs(int v) { return v < 0 ? static_cast<int>(0u - static_cast<unsigned>(v)) : v; }

    // With a NaN the second argument wins, as the plain comparison gives.
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // Lists: an empty list gives 0.
    static constexpr float Min(std::initializer_list<float> values) { return Fold(values, false); }
    static constexpr int Min(std::initializer_list<int> values) { return Fold(values, false); }
    static constexpr float Max(std::initializer_list<float> values) { return Fold(values, true); }
    static constexpr int Max(std::initializer_list<int> values) { return Fold(values, true); }

    // When min > max, a value below min gives min and one above max gives max.
    static constexpr float Clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr int Clamp(int value, int min, int max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr float Clamp01(float value) {
        if (value < 0.0f) return 0.0f;
        if (value > 1.0f) return 1.0f;
        return value;
    }

    template <typename A, typename B>
        requires detail::MixedFloatArgs<A, B>
    static constexpr float Min(A a, B b) { return Min(static_cast<float>(a), static_cast<float>(b)); }
    template <typename A, typename B>
        requires detail::MixedFloatArgs<A, B>
    static constexpr float Max(A a, B b) { return Max(static_cast<float>(a), static_cast<float>(b)); }
    template <typename V, typename A, typename B>
        requires detail::MixedFloatArgs<V, A, B>
    static constexpr float Clamp(V value, A min, B max) {
        return Clamp(static_cast<float>(value), static_cast<float>(min), static_cast<float>(max));
    }

    // t is clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Lerp along the shorter way round, in degrees.
    static float LerpAngle(float a, float b, float t) {
        float delta = Repeat(b - a, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return a + delta * Clamp01(t);
    }
    // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        if (a != b) return Clamp01((value - a) / (b - a));
        return 0.0f;
    }
    // A negative maxDelta moves away from the target.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
    // Hermite ease between from and to; t clamped.
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // Critically damped spring towards target. currentVelocity is carried by the caller between
    // calls; deltaTime in seconds (the caller passes the frame delta). Never overshoots.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float deltaTime) {
        return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
    }

    // 1 for zero and positive values (also -0), -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }
    static float Exp(float p) { return static_cast<float>(std::exp(static_cast<double>(p))); }
    static float Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
    static float Log(float f, float base) {
        return static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(base)));
    }
    static float Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }
    static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
    static float Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
    static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    static float Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
    static float Atan2(float y, float x) {
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    }

    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Half to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2. Independent of the FPU rounding mode.
    static float Round(float f) {
        float r = std::floor(f);
        float frac = f - r;  // exact: r and f share the same binade or f is integral
        if (frac > 0.5f || (frac == 0.5f && std::fmod(r, 2.0f) != 0.0f)) r += 1.0f;
        return r == 0.0f ? std::copysign(0.0f, f) : r;
    }
    // The int conversions saturate at the int range and map NaN to 0 (as phone CPUs convert),
    // rather than leaving an out-of-range value undefined.
    static int FloorToInt(float f) { return ToInt(Floor(f)); }
    static int CeilToInt(float f) { return ToInt(Ceil(f)); }
    static int RoundToInt(float f) { return ToInt(Round(f)); }

    // |a - b| below a millionth of the larger magnitude, or below 8 denormal epsilons near zero.
    static bool Approximately(float a, float b) {
        return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // t wrapped into [0, length].
    static float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }
    // t bounced between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference target - current in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }

    static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

private:
    template <typename T>
    static constexpr T Fold(std::initializer_list<T> values, bool takeMax) {
        if (values.size() == 0) return T{};
        T best = *values.begin();
        for (T v : values) {
            if (takeMax ? v > best : v < best) best = v;
        }
        return best;
    }
    static int ToInt(float integral) {
        if (std::isnan(integral)) return 0;
        if (integral >= 2147483648.0f) return INT_MAX;
        if (integral < -2147483648.0f) return INT_MIN;
        return static_cast<int>(integral);
    }
};

}  // namespace platform
