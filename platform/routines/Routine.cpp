/*
 * Runs coroutines across frames and fires delayed calls. A started routine runs at once to its
 * first wait; SetWait notes what it waits for, and the frame or physics pass resumes it when that
 * is due. tasks_, waits_ and ownerIds_ are parallel lists under one index, which each task keeps
 * as its slot, so they must change together. Ending takes two steps: a task is first marked, then
 * Collect destroys it once no routine is running. Timers likewise marks entries and erases them
 * after its loop.
 */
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

// A nested routine that ends hands control straight to its caller within the same resume, so no
// frame is lost. The outermost one marks the task finished, but its frame is still in use here, so
// destroying it is left to Collect.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.task) p.task->leaf = p.parent;
        return p.parent;
    }
    if (p.task) {
        p.task->finished = true;
        p.task->scheduler->NoteEnded(*p.task);
    }
    return std::noop_coroutine();
}

// The exception is rethrown only to log it by type and goes no further. A throw in a nested
// routine marks the whole task to stop, so no later pass resumes it.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine", "a routine threw and was ended: %s", e.what());
    } catch (...) {
        Log::Error("routine", "a routine threw an unknown exception and was ended");
    }
    if (task) {
        task->stopRequested = true;
        task->scheduler->NoteEnded(*task);
    }
}

// Awaiting a routine starts it at once as part of the caller's task. It becomes the leaf, so the
// next resume goes to the innermost routine and not to the caller that waits for it.
std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    promise_type& child = handle_.promise();
    child.parent = caller;
    child.task = caller.promise().task;
    if (child.task) {
        child.task->leaf = handle_;
        child.task->scheduler->waits_[child.task->slot].kind = RoutineWait::Ready;
    }
    return handle_;
}

namespace detail {
void SetWait(Routine::Handle h, RoutineWait wait, double seconds, std::function<bool()> condition) {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    const TimeState* time = Engine::Current() ? &Engine::Current()->time() : nullptr;
    task->leaf = h;
    RoutineScheduler::Wait& w = task->scheduler->waits_[task->slot];
    w.kind = wait;
    task->condition = std::move(condition);
    // The passes want a later frame than this one, so a wait of 0 seconds made in frame 10 ends in
    // frame 11 at the earliest.
    w.frame = time ? time->frameCount : 0;
    // The end is fixed when the wait begins: 0.5 seconds from game time 2.0 gives 2.5, whatever
    // the frames in between.
    if (wait == RoutineWait::GameSeconds) w.until = (time ? time->time : 0) + seconds;
    if (wait == RoutineWait::RealSeconds) w.until = (time ? time->unscaledTime : 0) + seconds;
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    // A null owner is allowed and makes a routine tied to no object. A given owner must be alive
    // and active in the hierarchy, or an empty handle comes back.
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
    // Set before the first resume, because SetWait and nested routines find the task through the
    // promise.
    task->root.promise().task = task.get();
    task->leaf = task->root;
    task->scheduler = this;
    task->slot = tasks_.size();
    // Refers to the task itself, not to its place in the list, so it stays good when the routine
    // starts others and the list grows.
    RoutineTask& t = *task;
    ownerIds_.push_back(owner ? owner->id() : ObjectId{});
    waits_.emplace_back();
    tasks_.push_back(std::move(task));
    // Counted before the first resume, because the routine may call StopAll on its owner, which
    // takes a count of zero to mean there is nothing to stop.
    if (owner) ++owner->routineTasks_;
    // Taken now because a routine without a wait ends in Resume and is destroyed in Collect, after
    // which the task must not be read.
    RoutineHandle handle{t.id};
    Resume(t);
    Collect();
    return handle;
}

void RoutineScheduler::Resume(RoutineTask& task) {
    if (task.finished || task.stopRequested || !task.leaf) return;
    task.running = true;
    // The old wait is cleared before running, so a pass cannot take it for due again; a new wait
    // made by the routine replaces it.
    waits_[task.slot].kind = RoutineWait::Ready;
    task.condition = nullptr;
    // A routine may start another, so resumes nest. Collect does nothing until the outermost has
    // returned, which keeps the task valid for the lines after the resume.
    ++depth_;
    task.leaf.resume();
    --depth_;
    task.running = false;
}

// An inactive owner counts as gone, so a routine that falls due meanwhile is ended, not paused.
// Without an owner this is never true.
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
    // Also set for a task that was stopped early, since Collect drops only finished ones from the
    // lists.
    task.finished = true;
}

void RoutineScheduler::Collect() {
    if (depth_ > 0) return;  // a routine is running; its frames may be on the stack
    // Every task that finished or was asked to stop was marked ended when it did, so without
    // a mark there is nothing to destroy or drop.
    if (!collectPending_) return;
    collectPending_ = false;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (!waits_[i].ended) continue;
        RoutineTask& t = *tasks_[i];
        if ((t.finished || t.stopRequested) && !t.running) Destroy(t);
    }
    // The lists close up in order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (waits_[i].ended) {
            const RoutineTask& t = *tasks_[i];
            if (t.finished && !t.running) {
                // The owner's count falls only when the task leaves the lists. An owner that no
                // longer resolves has no count to correct.
                if (!ownerIds_[i].IsNull())
                    if (Object* o = ObjectTable::Resolve(ownerIds_[i])) --static_cast<Component*>(o)->routineTasks_;
                continue;
            }
            collectPending_ = true;  // still running: collected by a later pass
        }
        if (kept != i) {
            tasks_[kept] = std::move(tasks_[i]);
            // SetWait reaches the wait entry through the slot, so it must follow the move: with
            // tasks 0 to 3 and 1 dropped, 2 moves to 1 and 3 to 2.
            tasks_[kept]->slot = kept;
            waits_[kept] = waits_[i];
            ownerIds_[kept] = ownerIds_[i];
        }
        ++kept;
    }
    tasks_.resize(kept);
    waits_.resize(kept);
    ownerIds_.resize(kept);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& t : tasks_)
        if (t->id == handle.id) {
            // A routine that stops itself runs on to its next wait: it is only marked here, and
            // Collect holds off while it runs.
            t->stopRequested = true;
            NoteEnded(*t);
        }
    Collect();
}

void RoutineScheduler::StopAll(const Component* owner) {
    // A live owner's routines are those that carry its id. Outside a pass nothing waits to be
    // collected (every pass and every start collects as it ends), so without a match there is
    // nothing to do.
    // The owner's count of tasks says whether any carries its id.
    if (!owner || !Object::IsAlive(owner) || owner->routineTasks_ == 0) return;
    const ObjectId id = owner->id();
    bool any = false;
    for (std::size_t i = 0; i < ownerIds_.size(); ++i)
        if (ownerIds_[i] == id) {
            tasks_[i]->stopRequested = true;
            NoteEnded(*tasks_[i]);
            any = true;
        }
    if (any) Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    // A task marked to stop counts as ended at once, even while it is still in the list.
    for (auto& t : tasks_)
        if (t->id == handle.id) return !t->finished && !t->stopRequested;
    return false;
}

void RoutineScheduler::ResumeAfterPhysicsStep() {
    // Routines started during the pass lie beyond this count and wait for the next one. Ended
    // tasks are only marked inside the loop, so the index stays right until Collect.
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n && i < tasks_.size(); ++i) {
        if (waits_[i].kind != RoutineWait::PhysicsStep) continue;
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.stopRequested) continue;
        if (OwnerGone(t)) {
            t.stopRequested = true;
            NoteEnded(t);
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
        // Timed waits are judged from the compact list alone; the task is read once one is due.
        const Wait& w = waits_[i];
        bool due = false;
        switch (w.kind) {
            case RoutineWait::NextFrame:
                // Tied to the game clock so that the pass for the real clock does not resume it as
                // well.
                due = clock == Clock::Game && time.frameCount > w.frame;
                break;
            case RoutineWait::GameSeconds:
                // With an end at 2.5, a clock that has summed up to 2.4999995 is accepted and does
                // not cost another frame.
                due = clock == Clock::Game && time.frameCount > w.frame && time.time >= w.until - kClockTolerance;
                break;
            case RoutineWait::RealSeconds:
                due = clock == Clock::Real && time.frameCount > w.frame && time.unscaledTime >= w.until - kClockTolerance;
                break;
            case RoutineWait::Until:
            // Conditions are asked in the game pass only and have no frame test. With an empty
            // condition Until keeps waiting and While ends.
            case RoutineWait::While: {
                if (clock != Clock::Game) break;
                RoutineTask& t = *tasks_[i];
                if (t.finished || t.stopRequested) continue;
                // The condition may start or stop routines: `w` is not read after it.
                due = w.kind == RoutineWait::Until ? t.condition && t.condition() : !t.condition || !t.condition();
                break;
            }
            case RoutineWait::Ready:
            case RoutineWait::PhysicsStep:
                break;
        }
        if (!due) continue;
        RoutineTask& t = *tasks_[i];
        // Asked again for all kinds, as a condition may just have stopped its own routine.
        if (t.finished || t.stopRequested) continue;
        if (OwnerGone(t)) {
            t.stopRequested = true;
            NoteEnded(t);
            continue;
        }
        Resume(t);
    }
    Collect();
}

// Takes every task, ended or not, without looking at whether it runs, so it must not be called
// from inside a routine. Owners that outlive it get their counts back.
void RoutineScheduler::Clear() {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        Destroy(*tasks_[i]);
        if (!ownerIds_[i].IsNull())
            if (Object* o = ObjectTable::Resolve(ownerIds_[i])) --static_cast<Component*>(o)->routineTasks_;
    }
    tasks_.clear();
    waits_.clear();
    ownerIds_.clear();
    collectPending_ = false;
}

// A negative interval marks a call made once; zero or more repeats. A negative delay counts as
// zero, so the call is due at the next run of its clock.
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
    // Raised to at least zero, since a negative interval would turn the repeating call into a
    // single one.
    return Add(owner, delay, std::max(0.0, interval), clock, std::move(call));
}

void Timers::Cancel(int id) {
    // Only marked, because a call made by Run may cancel timers, and erasing here would shift the
    // entries under its loop.
    for (auto& e : entries_)
        if (e.id == id) e.cancelled = true;
}

void Timers::CancelAll(const Object* owner) {
    // The owned test keeps out entries that never had an owner, which would otherwise match a null
    // argument.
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
    // Calls added during this run are left for the next, even with no delay.
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].cancelled || entries_[i].clock != clock || now < entries_[i].due - kClockTolerance) continue;
        // The owner is gone, so the entry is dropped and its call is not made.
        if (entries_[i].owned && !entries_[i].owner) {
            entries_[i].cancelled = true;
            continue;
        }
        // Copy the call: it may add entries and move the vector.
        std::function<void()> call = entries_[i].call;
        if (entries_[i].interval < 0) {
            // Cancelled before the call, so a throw cannot make it fire twice.
            entries_[i].cancelled = true;
        } else {
            double interval = entries_[i].interval;
            // With interval 1, due 3.0 and now 5.5, due first becomes 4.0, then moves on by 2 to
            // 6.0: the calls missed at 4 and 5 are dropped. An interval of zero is due again at
            // each run.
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
