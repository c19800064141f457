#pragma once
// Clocks of the running engine.
//   game time      scaled by the time scale; seconds since the engine started (not per scene)
//   real time      unscaled; runs during pauses
//   scene time     game time since the active scene was loaded
// Inside a physics step, deltaTime is the fixed step and time is the physics clock.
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
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float fixedTime();
    static float fixedDeltaTime();
    static float timeSinceLevelLoad();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static float maximumDeltaTime();
};

}  // namespace platform
