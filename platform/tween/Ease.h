#pragma once
// Easing curves: pure functions of normalised time t in [0, 1] to progress, 0 at t = 0 and 1
// at t = 1 (Back and Elastic overshoot in between). The formulas are the usual Penner curves;
// Back uses the overshoot 1.70158, Elastic a period of 0.3.
namespace platform {

enum class EaseType {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// t outside [0, 1] is clamped.
float Ease(EaseType type, float t);

}  // namespace platform
