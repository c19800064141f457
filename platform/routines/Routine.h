#pragma once
// Frame-stepped routines: C++20 coroutines owned by a component.
//
//     Routine Blink(Ref<Sprite> s) {
//         for (int i = 0; i < 3; ++i) {
//             co_await WaitForSeconds(0.5f);      // game time: stands still at time scale 0
//             co_await NextFrame();
//         }
//         co_await WaitForSecondsRealtime(1.0f);  // real time: runs during pauses
//         co_await OtherRoutine();                // nested: resumes when it finishes
//     }
//     component->StartCoroutine(Blink(...));
//
// A started routine runs at once up to its first wait. Waits resume in the frame's routine
// pass (game-time ones first, then real-time ones); WaitForFixedUpdate resumes after the
// next physics step. A routine ends when its body returns, when it is stopped, or when its
// component is destroyed or its object deactivated; it is then destroyed without resuming.
// Write routines as functions or member functions, never as capturing lambdas (the frame
// would outlive the captures).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/handles/Ref.h"

namespace platform {

class Component;
struct RoutineTask;

enum class RoutineWait : std::uint8_t { Ready, NextFrame, GameSeconds, RealSeconds, PhysicsStep, Until, While };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> parent;  // the routine awaiting this one, if nested
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a nested step of the caller.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies one started routine; 0 is none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
void SetWait(Routine::Handle h, RoutineWait wait, double seconds, std::function<bool()> condition);
}

// Awaitables. Each records its wait on the routine's task and suspends.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::NextFrame, 0, {}); }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::GameSeconds, seconds, {}); }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::RealSeconds, seconds, {}); }
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::PhysicsStep, 0, {}); }
    void await_resume() const noexcept {}
};

// Resumes in the first routine pass (this frame's included) in which the condition holds.
// Capture by reference in the condition (`[&x]`) or name the awaiter first
// (`WaitUntil w(...); co_await w;`): g++ 12 destroys a closure that captured by value twice
// when it is a temporary of the co_await expression.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) { detail::SetWait(h, RoutineWait::Until, 0, std::move(condition)); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    void await_suspend(Routine::Handle h) { detail::SetWait(h, RoutineWait::While, 0, std::move(condition)); }
    void await_resume() const noexcept {}
};

class RoutineScheduler;

// One started routine. Its wait lives in the scheduler's list beside it (RoutineScheduler::Wait).
struct RoutineTask {
    std::uint64_t id = 0;
    Ref<Component> owner;
    bool hasOwner = false;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // the innermost suspended routine
    std::function<bool()> condition;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    RoutineScheduler* scheduler = nullptr;
    std::size_t slot = 0;  // its index in the scheduler's lists
};

enum class Clock { Game, Real };

// Runs every started routine of the engine.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    // Starts the routine now (it runs up to its first wait). The owner may be null for
    // engine-level routines.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const { return tasks_.size(); }

    // Called by the engine at fixed places in the frame.
    void ResumeAfterPhysicsStep();
    void ResumeFramePass(Clock clock);
    void Clear();

private:
    friend class Routine;
    friend void detail::SetWait(Routine::Handle h, RoutineWait wait, double seconds, std::function<bool()> condition);
    friend struct Routine::FinalAwaiter;
    friend struct Routine::promise_type;

    // A task's wait, kept in a compact list beside the tasks so that a pass reads the tasks
    // themselves only where a wait is due.
    struct Wait {
        RoutineWait kind = RoutineWait::Ready;
        bool ended = false;          // finished or asked to stop: Collect looks at the task
        std::int64_t frame = 0;      // frame in which the wait began
        double until = 0;            // for timed waits, on the wait's clock
    };

    void Resume(RoutineTask& task);
    bool OwnerGone(const RoutineTask& task) const;
    void Destroy(RoutineTask& task);
    // Marks the task finished or asked to stop (the flag is set by the caller) for Collect.
    void NoteEnded(const RoutineTask& task) {
        waits_[task.slot].ended = true;
        collectPending_ = true;
    }
    void Collect();

    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    // Beside the tasks, index for index: their waits, and their owners' ids (null for none), so
    // stopping a component's routines reads one compact list instead of every task.
    std::vector<Wait> waits_;
    std::vector<ObjectId> ownerIds_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
    // Some task is marked ended and not yet collected; without one Collect has nothing to do.
    bool collectPending_ = false;
};

// Delayed and repeated calls, each with an optional owner whose death drops it.
class Timers {
public:
    // Returns an id for Cancel.
    int After(Object* owner, double delay, Clock clock, std::function<void()> call);
    // First call after `delay`, then every `interval` (at most once per frame pass).
    int Every(Object* owner, double delay, double interval, Clock clock, std::function<void()> call);
    void Cancel(int id);
    void CancelAll(const Object* owner);
    bool HasAny(const Object* owner) const;
    void Run(Clock clock);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        int id;
        Ref<Object> owner;
        bool owned;
        double due;
        double interval;  // < 0: once
        Clock clock;
        std::function<void()> call;
        bool cancelled = false;
    };
    int Add(Object* owner, double delay, double interval, Clock clock, std::function<void()> call);
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace platform
