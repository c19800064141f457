#pragma once
// Clocks of the running engine.
//   game time      scaled by the time scale; seconds since the engine started (not per scene)
//   real time      unscaled; runs during pauses
//   scene time     game time since the active scene was loaded
// Inside a physics step, deltaTime is the fixed step and time is the physics clock.
#include <atomic>
#include <cstdint>

namespace platform {

struct TimeState {
    double time = 0;               // game time at the start of this frame
    double deltaTime = 0;          // scaled frame delta, capped at maximumDeltaTime
    double unscaledTime = 0;       // real time
    double unscaledDeltaTime = 0;  // real frame delta
    double fixedTime = 0;          // game time of the last physics step
    double timeScale = 1;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 0.3333;
    double sceneLoadTime = 0;      // game time when the active scene was loaded
    std::int64_t frameCount = 0;
    std::int64_t physicsStepCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

class Time {
public:
    static float time() { return (float)*now_; }
    static double timeAsDouble() { return *now_; }
    static float deltaTime() { return (float)*delta_; }
    static float unscaledTime() { return (float)state().unscaledTime; }
    static double unscaledTimeAsDouble() { return state().unscaledTime; }
    static float unscaledDeltaTime() { return (float)state().unscaledDeltaTime; }
    static float realtimeSinceStartup() { return (float)state().unscaledTime; }
    static float fixedTime() { return (float)state().fixedTime; }
    static float fixedDeltaTime() { return (float)state().fixedDeltaTime; }
    static float timeSinceLevelLoad() { return (float)(timeAsDouble() - state().sceneLoadTime); }
    static float timeScale() { return (float)state().timeScale; }
    static void SetTimeScale(float scale);
    static std::int64_t frameCount() { return state().frameCount; }
    static int targetFrameRate() { return state().targetFrameRate; }
    static void SetTargetFrameRate(int fps);
    static float maximumDeltaTime() { return (float)state().maximumDeltaTime; }

private:
    friend class Engine;
    // The running engine's clocks (Engine sets and clears them), read inline: game code asks
    // for the time many times a frame.
    static const TimeState& state() {
        const TimeState* s = current_.load(std::memory_order_acquire);
        return s ? *s : idle_;
    }
    static inline const TimeState idle_{};
    static inline std::atomic<const TimeState*> current_{nullptr};
    // The clock that time() and deltaTime() read: the running engine's frame clock, its
    // physics clock while it is inside a physics step (the engine switches them where it sets
    // inFixedStep), the idle one without an engine. Plain pointers into the state, so a read is
    // one load through them, and a value written into the state is read at once. Main thread
    // only, like the rest of the engine.
    static inline const double* now_ = &idle_.time;
    static inline const double* delta_ = &idle_.deltaTime;
    static void Follow(const TimeState* state) {
        const TimeState& s = state ? *state : idle_;
        now_ = s.inFixedStep ? &s.fixedTime : &s.time;
        delta_ = s.inFixedStep ? &s.fixedDeltaTime : &s.deltaTime;
    }
};

}  // namespace platform
