/*
 * Owns the engine's parts and moves them through each frame. Step advances the clocks, then runs
 * the queue, physics, lifecycle, routines, timers and services in a fixed order, so later stages
 * see what earlier ones changed. Game time jumps by the clamped, scaled frame delta, and
 * PhysicsSteps brings physics time after it in fixed steps. An engine built while another is
 * current is complete but not installed, so the global clocks do not follow it.
 */
#include "platform/assert/Assert.h"
#include "platform/engine/Engine.h"

#include <cmath>

#include "platform/lifecycle/Lifecycle.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Scene.h"

namespace platform {

std::atomic<Engine*> Engine::current_{nullptr};

int detail::NextServiceId() {
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Engine::Engine(EngineConfig config) : config_(config) {
    Engine* expected = nullptr;
    bool installed = current_.compare_exchange_strong(expected, this);
    CONTRACT_ASSERT(installed, "only one engine runs at a time");
    if (!installed) Log::Error("engine", "a second engine was created while one runs; the new one is not current");
    if (installed) {
        Time::current_.store(&time_, std::memory_order_release);
        Time::Follow(&time_);
    }
    lifecycle_ = std::make_unique<Lifecycle>();
    routines_ = std::make_unique<RoutineScheduler>();
    timers_ = std::make_unique<Timers>();
    scenes_ = std::make_unique<SceneManager>();
    Random::InitState(config_.seed);
}

Engine::~Engine() {
    // Scenes go first, while routines, timers and services still exist for whatever the unloading
    // touches.
    scenes_->UnloadAll();
    routines_->Clear();
    timers_->Clear();
    // In creation order; one being destroyed is no longer found.
    for (ServiceEntry& s : services_) {
        byId_[s.id] = nullptr;
        s.service.reset();
    }
    services_.clear();
    scenes_.reset();
    lifecycle_.reset();
    Engine* self = this;
    // An engine that was never installed must leave the current one and its clocks alone.
    if (current_.compare_exchange_strong(self, nullptr)) {
        Time::current_.store(nullptr, std::memory_order_release);
        Time::Follow(nullptr);
    }
}

void Engine::Step() { Step(config_.frameDelta); }

void Engine::Step(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = realDelta;
    t.unscaledTime += realDelta;
    double previous = t.time;
    // With a maximum of 0.1 and scale 1, a stall of 0.5 seconds moves game time by 0.1 but
    // unscaled time by the full 0.5.
    t.time += std::min(realDelta, t.maximumDeltaTime) * t.timeScale;

    dispatch_.Drain();                                   // 1
    PhysicsSteps();                                      // 2
    // Taken after physics, which may have pulled game time back; computed earlier, it could exceed
    // the real advance.
    t.deltaTime = t.time - previous;
    lifecycle_->RunStarts();                             // 3
    lifecycle_->RunUpdates();                            // 4
    routines_->ResumeFramePass(Clock::Game);             // 5
    timers_->Run(Clock::Game);
    routines_->ResumeFramePass(Clock::Real);
    timers_->Run(Clock::Real);
    RunPhase(EnginePhase::Tweens);                       // 6
    RunPhase(EnginePhase::Animation);                    // 7
    lifecycle_->RunLateUpdates();                        // 8
    lifecycle_->RunEndOfFrameDestruction();              // 9
    scenes_->ProcessLoads();
    lifecycle_->RunEndOfFrameDestruction();
    RunPhase(EnginePhase::Present);                      // 10
}

void Engine::PhysicsSteps() {
    TimeState& t = time_;
    if (t.fixedDeltaTime <= 0) return;
    // With a maximum of 0.1 and steps of 0.02 this allows 5; the small addend keeps a quotient
    // just below 5 from becoming 4. A step longer than the maximum still gets one.
    const int maxSteps = std::max(1, (int)std::floor(t.maximumDeltaTime / t.fixedDeltaTime + 1e-9));
    int steps = 0;
    // The clocks game code reads follow this engine's only while it is the current one.
    const bool current = Time::current_.load(std::memory_order_relaxed) == &t;
    // A small tolerance keeps a step from being lost to rounding of the accumulated clocks.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) {
        // With the same figures at time scale 2, a 0.1 second frame from zero owes 10 steps: 5
        // run, then game time drops from 0.2 to 0.1 and the rest is never owed.
        if (steps == maxSteps) {
            // Overloaded: game time slows down to what physics could simulate.
            t.time = t.fixedTime;
            break;
        }
        t.fixedTime += t.fixedDeltaTime;
        ++t.physicsStepCount;
        ++steps;
        t.inFixedStep = true;
        if (current) Time::Follow(&t);
        lifecycle_->RunFixedUpdates();
        RunPhase(EnginePhase::Physics);
        routines_->ResumeAfterPhysicsStep();
        t.inFixedStep = false;
        if (current) Time::Follow(&t);
    }
}

void Engine::RunPhase(EnginePhase phase) {
    // The count is fixed first and entries are reached by index, because a service created during
    // the phase may move the vector; it waits for the next phase.
    std::size_t n = services_.size();
    for (std::size_t i = 0; i < n; ++i) services_[i].service->OnPhase(phase);
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

// The condition is not tested before the first frame, so a maxFrames of 0 gives false even if it
// already holds.
bool Engine::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        if (condition()) return true;
    }
    return false;
}

}  // namespace platform
