/*
 * Writes the time scale and target frame rate into the current engine's clock state; without an
 * engine both calls do nothing.
 */
#include "platform/time/Time.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace platform {

void Time::SetTimeScale(float scale) {
    Engine* e = Engine::Current();
    if (!e) return;
    // Written as a negation so that NaN is refused along with negatives; zero passes.
    if (!(scale >= 0.0f)) {
        Log::Warning("time", "time scale %f is not allowed; kept %f", scale, e->time().timeScale);
        return;
    }
    e->time().timeScale = scale;
}

void Time::SetTargetFrameRate(int fps) {
    if (Engine* e = Engine::Current()) e->time().targetFrameRate = fps;
}

}  // namespace platform
