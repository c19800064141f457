#pragma once
// The engine: clocks, scenes, lifecycle, routines, timers and the main-thread queue, stepped
// one frame at a time in a fixed order:
//   1 drain the main-thread queue
//   2 the physics steps owed by the elapsed game time, each: physics steps of components,
//     then the physics services (world step, trigger and contact events), then the routines
//     waiting for a physics step
//   3 start steps   4 frame steps
//   5 routines and delayed calls in game time, then those in real time
//   6 tween services   7 animation services   8 after-frame steps
//   9 end-of-frame destruction, then scene loads   10 presenter services
// Only one engine runs at a time (Engine::Current); tests make a fresh one per test.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/time/Time.h"

namespace platform {

class Lifecycle;
class RoutineScheduler;
class SceneManager;
class Timers;

enum class EnginePhase { Physics, Tweens, Animation, Present };

// A module with per-engine state that runs at fixed places in the frame (physics world,
// tweens, skeletons, audio, the presenter). Services run in creation order.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void OnPhase(EnginePhase) {}
};

namespace detail {
int NextServiceId();
// A small number per service type, given at the type's first lookup: services are found by
// index, without comparing type names (a frame looks services up thousands of times).
template <typename T>
int ServiceId() {
    static const int id = NextServiceId();
    return id;
}
}  // namespace detail

struct EngineConfig {
    double frameDelta = 1.0 / 60.0;  // real seconds per frame when stepping headless
    std::uint32_t seed = 1;          // seed of the shared random source
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current_.load(std::memory_order_acquire); }

    // One frame with the configured delta, or with the given real delta.
    void Step();
    void Step(double realDelta);
    void RunFrames(int frames);
    // Steps until the condition holds (checked after each frame) or maxFrames pass; returns
    // whether it held.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    const EngineConfig& config() const { return config_; }
    SceneManager& scenes() { return *scenes_; }
    Lifecycle& lifecycle() { return *lifecycle_; }
    RoutineScheduler& routines() { return *routines_; }
    Timers& timers() { return *timers_; }
    MainThreadQueue& dispatch() { return dispatch_; }

    // The service of type T, created on first use.
    template <typename T>
    T& Service() {
        if (T* s = FindService<T>()) return *s;
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        const auto id = static_cast<std::size_t>(detail::ServiceId<T>());
        services_.push_back({id, std::move(owned)});
        if (byId_.size() <= id) byId_.resize(id + 1, nullptr);
        byId_[id] = raw;
        return *raw;
    }
    template <typename T>
    T* FindService() const {
        const auto id = static_cast<std::size_t>(detail::ServiceId<T>());
        return id < byId_.size() ? static_cast<T*>(byId_[id]) : nullptr;
    }

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void RunPhase(EnginePhase phase);
    void PhysicsSteps();

    static std::atomic<Engine*> current_;
    EngineConfig config_;
    TimeState time_;
    MainThreadQueue dispatch_;
    std::unique_ptr<Lifecycle> lifecycle_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Timers> timers_;
    std::unique_ptr<SceneManager> scenes_;
    struct ServiceEntry {
        std::size_t id;
        std::unique_ptr<EngineService> service;
    };
    std::vector<ServiceEntry> services_;  // in creation order
    std::vector<EngineService*> byId_;    // by ServiceId; null where none was made
    bool quitRequested_ = false;
};

}  // namespace platform
