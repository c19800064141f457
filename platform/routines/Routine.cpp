#include "platform/routines/Routine.h"

#include <algorithm>
#include <cmath>
#include <cassert>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace platform {

// Clocks are sums of frame deltas and waits are given in single precision: a wait of k
// frames' worth must not slip a frame to rounding.
constexpr double kClockTolerance = 1e-6;

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.task) p.task->leaf = p.parent;
        return p.parent;
    }
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine", "a routine threw and was ended: %s", e.what());
    } catch (...) {
        Log::Error("routine", "a routine threw an unknown exception and was ended");
    }
    if (task) task->stopRequested = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    promise_type& child = handle_.promise();
    child.parent = caller;
    child.task = caller.promise().task;
    if (child.task) {
        child.task->leaf = handle_;
        child.task->wait = RoutineWait::Ready;
    }
    return handle_;
}

namespace detail {
void SetWait(Routine::Handle h, RoutineWait wait, double seconds, std::function<bool()> condition) {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    const TimeState* time = Engine::Current() ? &Engine::Current()->time() : nullptr;
    task->leaf = h;
    task->wait = wait;
    task->condition = std::move(condition);
    task->waitFrame = time ? time->frameCount : 0;
    if (wait == RoutineWait::GameSeconds) task->until = (time ? time->time : 0) + seconds;
    if (wait == RoutineWait::RealSeconds) task->until = (time ? time->unscaledTime : 0) + seconds;
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    if (owner && (!Object::IsAlive(owner) || owner->IsDestroying() || !owner->gameObject() ||
                  !owner->gameObject()->activeInHierarchy())) {
        Log::Warning("routine", "cannot start a routine on inactive or destroyed object '%s'",
                     owner->gameObject() ? owner->gameObject()->name.c_str() : "?");
        return {};
    }
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = Ref<Component>(owner);
    task->hasOwner = owner != nullptr;
    task->root = routine.Release();
    task->root.promise().task = task.get();
    task->leaf = task->root;
    RoutineTask& t = *task;
    ownerIds_.push_back(owner ? owner->id() : ObjectId{});
    tasks_.push_back(std::move(task));
    RoutineHandle handle{t.id};
    Resume(t);
    Collect();
    return handle;
}

void RoutineScheduler::Resume(RoutineTask& task) {
    if (task.finished || task.stopRequested || !task.leaf) return;
    task.running = true;
    task.wait = RoutineWait::Ready;
    task.condition = nullptr;
    ++depth_;
    task.leaf.resume();
    --depth_;
    task.running = false;
}

bool RoutineScheduler::OwnerGone(const RoutineTask& task) const {
    if (!task.hasOwner) return false;
    Component* c = task.owner.get();
    return !c || c->IsDestroying() || !c->gameObject() || !c->gameObject()->activeInHierarchy();
}

void RoutineScheduler::Destroy(RoutineTask& task) {
    if (task.root) {
        // Destroying the root destroys nested routines: they live in its frame's temporaries.
        task.root.destroy();
        task.root = {};
        task.leaf = {};
    }
    task.finished = true;
}

void RoutineScheduler::Collect() {
    if (depth_ > 0) return;  // a routine is running; its frames may be on the stack
    for (auto& t : tasks_)
        if ((t->finished || t->stopRequested) && !t->running) Destroy(*t);
    // Both lists close up in order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i]->finished && !tasks_[i]->running) continue;
        if (kept != i) {
            tasks_[kept] = std::move(tasks_[i]);
            ownerIds_[kept] = ownerIds_[i];
        }
        ++kept;
    }
    tasks_.resize(kept);
    ownerIds_.resize(kept);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& t : tasks_)
        if (t->id == handle.id) t->stopRequested = true;
    Collect();
}

void RoutineScheduler::StopAll(const Component* owner) {
    // A live owner's routines are those that carry its id. Outside a pass nothing waits to be
    // collected (every pass and every start collects as it ends), so without a match there is
    // nothing to do.
    if (!owner || !Object::IsAlive(owner)) return;
    const ObjectId id = owner->id();
    bool any = false;
    for (std::size_t i = 0; i < ownerIds_.size(); ++i)
        if (ownerIds_[i] == id) {
            tasks_[i]->stopRequested = true;
            any = true;
        }
    if (any) Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (auto& t : tasks_)
        if (t->id == handle.id) return !t->finished && !t->stopRequested;
    return false;
}

void RoutineScheduler::ResumeAfterPhysicsStep() {
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n && i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.stopRequested || t.wait != RoutineWait::PhysicsStep) continue;
        if (OwnerGone(t)) {
            t.stopRequested = true;
            continue;
        }
        Resume(t);
    }
    Collect();
}

void RoutineScheduler::ResumeFramePass(Clock clock) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    const TimeState& time = engine->time();
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n && i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.stopRequested) continue;
        bool due = false;
        switch (t.wait) {
            case RoutineWait::NextFrame:
                due = clock == Clock::Game && time.frameCount > t.waitFrame;
                break;
            case RoutineWait::GameSeconds:
                due = clock == Clock::Game && time.frameCount > t.waitFrame && time.time >= t.until - kClockTolerance;
                break;
            case RoutineWait::RealSeconds:
                due = clock == Clock::Real && time.frameCount > t.waitFrame && time.unscaledTime >= t.until - kClockTolerance;
                break;
            case RoutineWait::Until:
                due = clock == Clock::Game && t.condition && t.condition();
                break;
            case RoutineWait::While:
                due = clock == Clock::Game && (!t.condition || !t.condition());
                break;
            case RoutineWait::Ready:
            case RoutineWait::PhysicsStep:
                break;
        }
        if (!due) continue;
        if (OwnerGone(t)) {
            t.stopRequested = true;
            continue;
        }
        Resume(t);
    }
    Collect();
}

void RoutineScheduler::Clear() {
    for (auto& t : tasks_) Destroy(*t);
    tasks_.clear();
    ownerIds_.clear();
}

int Timers::Add(Object* owner, double delay, double interval, Clock clock, std::function<void()> call) {
    Engine* engine = Engine::Current();
    double now = 0;
    if (engine) now = clock == Clock::Game ? engine->time().time : engine->time().unscaledTime;
    int id = nextId_++;
    entries_.push_back(Entry{id, Ref<Object>(owner), owner != nullptr, now + std::max(0.0, delay), interval, clock,
                             std::move(call)});
    return id;
}

int Timers::After(Object* owner, double delay, Clock clock, std::function<void()> call) {
    return Add(owner, delay, -1, clock, std::move(call));
}

int Timers::Every(Object* owner, double delay, double interval, Clock clock, std::function<void()> call) {
    return Add(owner, delay, std::max(0.0, interval), clock, std::move(call));
}

void Timers::Cancel(int id) {
    for (auto& e : entries_)
        if (e.id == id) e.cancelled = true;
}

void Timers::CancelAll(const Object* owner) {
    for (auto& e : entries_)
        if (e.owned && e.owner.get() == owner) e.cancelled = true;
}

bool Timers::HasAny(const Object* owner) const {
    for (auto& e : entries_)
        if (!e.cancelled && e.owned && e.owner.get() == owner) return true;
    return false;
}

void Timers::Run(Clock clock) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    double now = clock == Clock::Game ? engine->time().time : engine->time().unscaledTime;
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].cancelled || entries_[i].clock != clock || now < entries_[i].due - kClockTolerance) continue;
        if (entries_[i].owned && !entries_[i].owner) {
            entries_[i].cancelled = true;
            continue;
        }
        // Copy the call: it may add entries and move the vector.
        std::function<void()> call = entries_[i].call;
        if (entries_[i].interval < 0) {
            entries_[i].cancelled = true;
        } else {
            double interval = entries_[i].interval;
            entries_[i].due = interval > 0 ? entries_[i].due + interval : now;
            // Keep the cadence but never owe more than one call per pass.
            if (entries_[i].due <= now + kClockTolerance && interval > 0)
                entries_[i].due += interval * std::max(0.0, std::floor((now - entries_[i].due) / interval) + 1);
        }
        try {
            call();
        } catch (const std::exception& e) {
            Log::Error("timers", "a delayed call threw: %s", e.what());
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
                   entries_.end());
}

}  // namespace platform
