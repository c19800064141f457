/*
 * Maps a curve type and a time to eased progress without keeping any state. Ease clamps the time
 * and then picks a formula. The power, exponential, circular and back families are written once as
 * an ease-in curve, and the Out and InOut templates derive the other two by mirroring it. Bounce
 * and elastic go the other way: their base formula is the out curve, and the in curve is its
 * mirror.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace platform {
namespace {

constexpr float kBack = 1.70158f;
constexpr float kPi = Mathf::PI;

// Four arcs of one parabola; 7.5625 is 2.75 squared, so the first reaches 1 at t = 1 / 2.75. Each
// later arc is centred by its subtraction and raised to touch 1 at both ends: the second has
// 7.5625 * (0.5 / 2.75)^2 = 0.25, plus 0.75.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float OutElastic(float t) {
    // The end is returned exactly because the formula at t = 1 still carries 2^-10 * 0.5, about
    // 0.0005 above 1.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    const float period = 0.3f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - period / 4.0f) * (2.0f * kPi) / period) + 1.0f;
}

// An in-out curve from an in curve: the first half eases in, the second mirrors it.
template <typename In>
float InOut(In in, float t) {
    return t < 0.5f ? in(2.0f * t) / 2.0f : 1.0f - in(2.0f - 2.0f * t) / 2.0f;
}
template <typename In>
float Out(In in, float t) {
    return 1.0f - in(1.0f - t);
}

float InPow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

}  // namespace

float Ease(EaseType type, float t) {
    // circ needs this: above 1 its square root would take a negative number.
    t = Mathf::Clamp01(t);
    auto sine = [](float x) { return 1.0f - std::cos(x * kPi / 2.0f); };
    // 2^-10 is about 0.001, so without the test the curve would not start at 0.
    auto expo = [](float x) { return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f)); };
    auto circ = [](float x) { return 1.0f - std::sqrt(1.0f - x * x); };
    // Negative while x is below 1.70158 / 2.70158, about 0.63, which is the pull backwards before
    // the move.
    auto back = [](float x) { return x * x * ((kBack + 1.0f) * x - kBack); };
    auto elastic = [](float x) { return 1.0f - OutElastic(1.0f - x); };
    auto bounce = [](float x) { return 1.0f - OutBounce(1.0f - x); };
    auto pow = [](int n) { return [n](float x) { return InPow(x, n); }; };
    switch (type) {
        case EaseType::Linear: return t;
        case EaseType::InSine: return sine(t);
        case EaseType::OutSine: return Out(sine, t);
        case EaseType::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case EaseType::InQuad: return pow(2)(t);
        case EaseType::OutQuad: return Out(pow(2), t);
        case EaseType::InOutQuad: return InOut(pow(2), t);
        case EaseType::InCubic: return pow(3)(t);
        case EaseType::OutCubic: return Out(pow(3), t);
        case EaseType::InOutCubic: return InOut(pow(3), t);
        case EaseType::InQuart: return pow(4)(t);
        case EaseType::OutQuart: return Out(pow(4), t);
        case EaseType::InOutQuart: return InOut(pow(4), t);
        case EaseType::InQuint: return pow(5)(t);
        case EaseType::OutQuint: return Out(pow(5), t);
        case EaseType::InOutQuint: return InOut(pow(5), t);
        case EaseType::InExpo: return t >= 1.0f ? 1.0f : expo(t);
        case EaseType::OutExpo: return t >= 1.0f ? 1.0f : Out(expo, t);
        case EaseType::InOutExpo: return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : InOut(expo, t);
        case EaseType::InCirc: return circ(t);
        case EaseType::OutCirc: return Out(circ, t);
        case EaseType::InOutCirc: return InOut(circ, t);
        case EaseType::InBack: return back(t);
        case EaseType::OutBack: return Out(back, t);
        case EaseType::InOutBack: return InOut(back, t);
        case EaseType::InElastic: return elastic(t);
        case EaseType::OutElastic: return OutElastic(t);
        case EaseType::InOutElastic: return InOut(elastic, t);
        case EaseType::InBounce: return bounce(t);
        case EaseType::OutBounce: return OutBounce(t);
        case EaseType::InOutBounce: return InOut(bounce, t);
    }
    return t;
}

}  // namespace platform
