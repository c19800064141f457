#include "platform/time/Time.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace platform {
namespace {
const TimeState kIdle{};
const TimeState& state() {
    Engine* e = Engine::Current();
    return e ? e->time() : kIdle;
}
}  // namespace

float Time::time() { return (float)timeAsDouble(); }
double Time::timeAsDouble() {
    const TimeState& s = state();
    return s.inFixedStep ? s.fixedTime : s.time;
}
float Time::deltaTime() {
    const TimeState& s = state();
    return (float)(s.inFixedStep ? s.fixedDeltaTime : s.deltaTime);
}
float Time::unscaledTime() { return (float)state().unscaledTime; }
double Time::unscaledTimeAsDouble() { return state().unscaledTime; }
float Time::unscaledDeltaTime() { return (float)state().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return (float)state().unscaledTime; }
float Time::fixedTime() { return (float)state().fixedTime; }
float Time::fixedDeltaTime() { return (float)state().fixedDeltaTime; }
float Time::timeSinceLevelLoad() {
    const TimeState& s = state();
    return (float)(timeAsDouble() - s.sceneLoadTime);
}
float Time::timeScale() { return (float)state().timeScale; }
void Time::SetTimeScale(float scale) {
    Engine* e = Engine::Current();
    if (!e) return;
    if (!(scale >= 0.0f)) {
        Log::Warning("time", "time scale %f is not allowed; kept %f", scale, e->time().timeScale);
        return;
    }
    e->time().timeScale = scale;
}
std::int64_t Time::frameCount() { return state().frameCount; }
int Time::targetFrameRate() { return state().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) {
    if (Engine* e = Engine::Current()) e->time().targetFrameRate = fps;
}
float Time::maximumDeltaTime() { return (float)state().maximumDeltaTime; }

}  // namespace platform
