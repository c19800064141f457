/*
 * Runs values, delayed calls and timelines forward in time. The factories build a core, and Start
 * gives it an owner and puts it on the service's running list; handles share that core. In each
 * tween phase the service steps the cores on the list, which turns a frame delta into a position,
 * a loop number and finally a setter call. A sequence holds its parts as cores too, and places
 * them by position instead of letting the service step them. Stopping a tween only marks it; the
 * list is pruned at the end of the phase.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/render/Render.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace detail {

// Leftover below this is rounding of the summed frame deltas, not time still owed.
constexpr double kTimeEpsilon = 1e-9;

// State shared by the handles, the service and any sequence holding the tween. A subclass supplies
// Render, and Begin if it has a start value to read; Goto, Step and Finish do the timekeeping on
// top of them.
struct TweenCore {
    virtual ~TweenCore() = default;

    Ref<Object> owner;
    Ref<Object> target;
    // Kept apart from the references so that a tween made without an owner, which may run, differs
    // from one whose owner has gone, which must stop.
    bool hasOwner = false;
    bool hasTarget = false;
    Clock clock = Clock::Game;
    EaseType ease = EaseType::OutQuad;
    double delay = 0;
    double duration = 0;  // one loop
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    double elapsed = 0;
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool paused = false;
    bool nested = false;  // a part of a sequence
    std::function<void()> onStart, onUpdate, onComplete;

    // A destroyed owner or target counts from the moment Destroy marks it.
    bool Alive() const { return (!hasOwner || Live(owner)) && (!hasTarget || Live(target)); }
    static bool Live(const Ref<Object>& r) {
        const Object* o = r.get();
        return o && !o->IsDestroying();
    }
    bool Active() const { return !killed && !complete; }
    virtual double LoopDuration() const { return duration; }
    double Total() const {
        // The delay counts once, not per loop: delay 0.5 and three loops of 2 s give 6.5.
        return loops < 0 ? std::numeric_limits<double>::infinity() : delay + LoopDuration() * loops;
    }
    // Liveness is tested again before each callback, since the one before it may have destroyed
    // the owner or target.
    void Call(const std::function<void()>& f) const {
        if (f && Alive()) f();
    }

    // Reads start values at the first step.
    virtual void Begin() {}
    // Shows the tween at `loopTime` in [0, LoopDuration()] of loop number `loop`.
    virtual void Render(double loopTime, int loop) = 0;

    // Places the tween at `position` from its start (delay included).
    void Goto(double position) {
        if (position < delay || !Alive()) return;
        if (!started) {
            // Set before Begin and OnStart so that they run once, even if the callback reaches
            // Goto again.
            started = true;
            Begin();
            Call(onStart);
            if (!Alive()) return;
        }
        const double d = LoopDuration();
        const double local = position - delay;
        int loop = 0;
        double t = d;
        if (d > 0) {
            loop = static_cast<int>(std::floor(local / d));
            // The exact end belongs to the last loop: with d = 1 and three loops, local = 3 floors
            // to 3 and is shown as loop 2 at t = 1, while local = 2.25 is loop 2 at t = 0.25.
            if (loops >= 0 && loop >= loops) {
                loop = loops - 1;
            } else {
                t = local - loop * d;
            }
        } else if (loops > 0) {
            loop = loops - 1;
        }
        Render(t, loop);
        Call(onUpdate);
    }

    // Consumes time from `delta`, leaving what it did not need; true once complete.
    bool Step(double& delta) {
        const double total = Total();
        const double use = std::min(delta, total - elapsed);
        elapsed += use;
        delta -= use;
        // Ten steps of 0.1 add up to slightly less than 1, so without this snap a 1 s tween would
        // need another frame to complete. Assigning total also makes the comparison below exact.
        // An endless tween has an infinite total and never gets here.
        if (total - elapsed <= kTimeEpsilon) {
            delta = std::max(0.0, delta - (total - elapsed));
            elapsed = total;
        }
        Goto(elapsed);
        if (elapsed < total) return false;
        complete = true;
        return true;
    }

    // Kill(true): jump to the end (finite tweens), then OnComplete.
    void Finish() {
        if (!Active()) return;
        // An endless tween has no end to jump to, so it is left as it is and OnComplete is not
        // called.
        if (loops >= 0) {
            elapsed = Total();
            Goto(elapsed);
            complete = true;
            Call(onComplete);
        }
    }

    // The eased progress at loopTime, running backwards on the odd loops of a yoyo.
    float Progress(double loopTime, int loop) const {
        const double d = LoopDuration();
        float t = d > 0 ? static_cast<float>(loopTime / d) : 1.0f;
        // Time is flipped before easing, so the way back retraces the same curve. A yoyo of two
        // loops therefore ends on loop 1 with t = 1 - 1 = 0, at the start value.
        if (loopType == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
        return Ease(ease, t);
    }
};

// Interpolates anything with subtraction, addition and scaling by a float. The start comes from
// fixedFrom when that is set and otherwise from the getter, which must then be callable.
template <typename T>
struct ValueTween final : TweenCore {
    std::function<T()> getter;
    std::function<void(const T&)> setter;
    std::optional<T> fixedFrom;
    T from{};
    T to{};

    void Begin() override { from = fixedFrom ? *fixedFrom : getter(); }
    void Render(double loopTime, int loop) override {
        const float p = Progress(loopTime, loop);
        const T change = to - from;
        // Incremental loops stack: loop n runs from from + n * change.
        const float steps = loopType == LoopType::Incremental ? static_cast<float>(loop) + p : p;
        // From 0 to 10, halfway through loop 2 with p = 0.5, steps is 2.5 and the setter gets 25.
        setter(from + change * steps);
    }
};

// A delayed call or a sequence's callback: nothing to show, OnComplete is the call.
struct CallTween final : TweenCore {
    void Render(double, int) override {}
};

// Turns the sequence's own loop time into a local time for each part and calls the part's Goto.
// Parts hold absolute start times on one timeline, and end is the length of that timeline,
// including trailing intervals.
struct SequenceTween final : TweenCore {
    struct Part {
        double at = 0;
        std::shared_ptr<TweenCore> tween;
        bool doneThisLoop = false;
    };
    std::vector<Part> parts;
    double end = 0;
    double lastAppendAt = 0;
    int renderedLoop = -1;

    SequenceTween() { ease = EaseType::Linear; }
    double LoopDuration() const override { return end; }

    void Render(double loopTime, int loop) override {
        // When a 2 s loop is seen at 1.9 and then at 2.1, a part ending at 2.0 has not yet been
        // completed, so the old loop is rendered to its end before the flags are cleared.
        if (renderedLoop >= 0 && loop != renderedLoop) {
            // A new loop: finish the one left behind (its last parts and callbacks) first.
            RenderParts(ForwardTime(end, renderedLoop));
            for (Part& p : parts) p.doneThisLoop = false;
        }
        renderedLoop = loop;
        RenderParts(ForwardTime(loopTime, loop));
    }

    double ForwardTime(double loopTime, int loop) const {
        return loopType == LoopType::Yoyo && loop % 2 == 1 ? end - loopTime : loopTime;
    }

    void RenderParts(double time) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            Part& p = parts[i];
            TweenCore& t = *p.tween;
            if (t.killed || !t.Alive()) continue;
            double local = time - p.at;
            // A part not yet reached is left alone, so its start value is read only when its turn
            // comes, after earlier parts have moved things.
            if (local < 0 && !t.started) continue;
            const double total = t.Total();
            local = std::clamp(local, 0.0, total);
            t.elapsed = local;
            t.Goto(local);
            if (local >= total && !p.doneThisLoop) {
                p.doneThisLoop = true;
                t.Call(t.onComplete);
            }
        }
    }

    void Add(double at, std::shared_ptr<TweenCore> tween) {
        if (tween->loops < 0) {
            Log::Warning("tween", "a sequence part cannot loop forever; it plays once");
            tween->loops = 1;
        }
        // The service skips nested tweens and drops them from its list; from here on the sequence
        // holds the part.
        tween->nested = true;
        // The part's length is read once, so its delay, duration and loops must be set before it
        // is added.
        end = std::max(end, at + tween->Total());
        parts.push_back({at, std::move(tween), false});
    }
};

// Every running tween of the engine, stepped in the tween phase.
class TweenService final : public EngineService {
public:
    // Entries are added by Start and removed at the end of OnPhase alone, so callbacks may kill or
    // create tweens during a pass without shifting the indices.
    std::vector<std::shared_ptr<TweenCore>> running;

    void OnPhase(EnginePhase phase) override {
        if (phase != EnginePhase::Tweens) return;
        Engine* engine = Engine::Current();
        if (!engine) return;
        const TimeState& time = engine->time();
        const std::size_t n = running.size();  // tweens made during this pass start next frame
        for (std::size_t i = 0; i < n; ++i) {
            // A copy, because a callback that creates a tween can reallocate the vector.
            std::shared_ptr<TweenCore> t = running[i];
            if (!t->Active() || t->nested) continue;
            if (!t->Alive()) {
                t->killed = true;  // dropped with its owner: no more values, no callbacks
                continue;
            }
            if (t->paused) continue;
            double delta = t->clock == Clock::Real ? time.unscaledDeltaTime : time.deltaTime;
            if (t->Step(delta)) t->Call(t->onComplete);
        }
        std::erase_if(running, [](const std::shared_ptr<TweenCore>& t) { return !t->Active() || t->nested; });
    }
};

TweenService* Service() {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("tween", "tweens need a running engine");
        return nullptr;
    }
    return &engine->Service<TweenService>();
}

}  // namespace detail

using detail::TweenCore;

namespace {

template <typename Core>
std::shared_ptr<Core> Start(Object* owner, Object* target, std::shared_ptr<Core> core) {
    core->owner = owner;
    core->hasOwner = owner != nullptr;
    core->target = target;
    core->hasTarget = target != nullptr;
    // Without a service the core is returned all the same: the handle reads as active, but no
    // service steps the tween.
    if (detail::TweenService* s = detail::Service()) s->running.push_back(core);
    return core;
}

// Builds a tween whose target is also its owner. A null target gives an empty handle, on which the
// setters do nothing.
template <typename T, typename Target>
Tween MakeValueTween(Target* target, const T& endValue, float duration, std::function<T(Target&)> get,
                     std::function<void(Target&, const T&)> set) {
    if (!target) {
        Log::Error("tween", "a tween was asked for a null target");
        return {};
    }
    auto core = std::make_shared<detail::ValueTween<T>>();
    Ref<Target> ref(target);
    core->getter = [ref, get] { return ref ? get(*ref) : T{}; };
    core->setter = [ref, set](const T& v) {
        if (ref) set(*ref, v);
    };
    core->to = endValue;
    core->duration = std::max(0.0f, duration);
    return DOTween::Wrap(Start<detail::ValueTween<T>>(target, target, core));
}

}  // namespace

// --- Tween handle ---

bool Tween::IsActive() const {
    auto c = Core();
    return c && c->Active();
}
bool Tween::IsPlaying() const {
    auto c = Core();
    return c && c->Active() && !c->paused;
}
bool Tween::IsComplete() const {
    auto c = Core();
    return c && c->complete;
}
float Tween::Duration(bool includeLoops) const {
    auto c = Core();
    if (!c) return 0;
    if (!includeLoops) return static_cast<float>(c->LoopDuration());
    return c->loops < 0 ? -1.0f : static_cast<float>(c->Total());
}
float Tween::Elapsed() const {
    auto c = Core();
    return c ? static_cast<float>(c->elapsed) : 0.0f;
}

// Runs body with c as the core if the tween is active, then returns the handle. A comma in body
// must sit inside parentheses, or the preprocessor splits it into a second argument.
#define WITH_ACTIVE_CORE(body)              \
    if (auto c = Core(); c && c->Active()) { \
        body;                               \
    }                                       \
    return *this

Tween& Tween::SetEase(EaseType ease) { WITH_ACTIVE_CORE(c->ease = ease); }
Tween& Tween::SetDelay(float seconds) { WITH_ACTIVE_CORE(c->delay = std::max(0.0f, seconds)); }
Tween& Tween::SetLoops(int loops, LoopType type) {
    WITH_ACTIVE_CORE(c->loops = loops < 0 ? -1 : std::max(1, loops); c->loopType = type);
}
Tween& Tween::SetUpdate(Clock clock) { WITH_ACTIVE_CORE(c->clock = clock); }
Tween& Tween::SetOwner(Object* owner) { WITH_ACTIVE_CORE(c->owner = owner; c->hasOwner = owner != nullptr); }
Tween& Tween::OnStart(std::function<void()> call) { WITH_ACTIVE_CORE(c->onStart = std::move(call)); }
Tween& Tween::OnUpdate(std::function<void()> call) { WITH_ACTIVE_CORE(c->onUpdate = std::move(call)); }
Tween& Tween::OnComplete(std::function<void()> call) { WITH_ACTIVE_CORE(c->onComplete = std::move(call)); }

#undef WITH_ACTIVE_CORE

void Tween::Pause() {
    if (auto c = Core()) c->paused = true;
}
void Tween::Play() {
    if (auto c = Core()) c->paused = false;
}
void Tween::Kill(bool complete) {
    auto c = Core();
    if (!c || !c->Active()) return;
    // Finish must come first, because it does nothing once the tween is marked killed.
    if (complete) c->Finish();
    c->killed = true;
}

// --- Sequence ---

namespace {
std::shared_ptr<detail::SequenceTween> AsSequence(const std::shared_ptr<TweenCore>& c) {
    return std::dynamic_pointer_cast<detail::SequenceTween>(c);
}
// A part may join one sequence, before it has started, and not itself.
std::shared_ptr<TweenCore> Joinable(const std::shared_ptr<TweenCore>& seq, const Tween& part,
                                    const std::shared_ptr<TweenCore>& core) {
    // A sequence added to itself would render itself without end; a started part has already read
    // its start value.
    if (!core || !core->Active() || core->nested || core->started || core == seq) {
        Log::Error("tween", "a sequence takes only fresh tweens that belong to no other sequence");
        return nullptr;
    }
    (void)part;
    return core;
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    auto s = AsSequence(Core());
    if (!s || !s->Active()) return *this;
    if (auto c = Joinable(s, tween, tween.Core())) {
        // Taken before Add moves end: after parts of 1 s and 0.5 s, lastAppendAt is 1 and end is
        // 1.5, so a Join starts at 1.
        s->lastAppendAt = s->end;
        s->Add(s->end, c);
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    auto s = AsSequence(Core());
    if (!s || !s->Active()) return *this;
    if (auto c = Joinable(s, tween, tween.Core())) s->Add(s->lastAppendAt, c);
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const Tween& tween) {
    auto s = AsSequence(Core());
    if (!s || !s->Active()) return *this;
    if (auto c = Joinable(s, tween, tween.Core())) s->Add(std::max(0.0f, atPosition), c);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto s = AsSequence(Core()); s && s->Active()) {
        // The interval counts as an append: a Join after it starts together with the interval.
        s->lastAppendAt = s->end;
        s->end += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto s = AsSequence(Core()); s && s->Active()) {
        const double shift = std::max(0.0f, seconds);
        for (auto& p : s->parts) p.at += shift;
        s->end += shift;
        s->lastAppendAt += shift;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> call) {
    if (auto s = AsSequence(Core()); s && s->Active()) InsertCallback(static_cast<float>(s->end), std::move(call));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> call) {
    auto s = AsSequence(Core());
    if (!s || !s->Active()) return *this;
    // A zero-length part that is not put on the service's list. It takes the sequence's owner as
    // it is now, so SetOwner on the sequence has to come earlier to cover it.
    auto c = std::make_shared<detail::CallTween>();
    c->owner = s->owner;
    c->hasOwner = s->hasOwner;
    c->onComplete = std::move(call);
    s->Add(std::max(0.0f, atPosition), c);
    return *this;
}

// --- Factories ---

Tween DOTween::Wrap(std::shared_ptr<TweenCore> core) { return Tween(std::move(core)); }

// There is no target, so the tween depends on its owner alone, or runs until it ends or is killed
// when owner is null. Both functions must be callable, since an empty std::function throws when
// called.
Tween DOTween::To(Object* owner, std::function<float()> getter, std::function<void(float)> setter, float endValue,
                  float duration) {
    auto core = std::make_shared<detail::ValueTween<float>>();
    core->getter = std::move(getter);
    core->setter = [set = std::move(setter)](const float& v) { set(v); };
    core->to = endValue;
    core->duration = std::max(0.0f, duration);
    return Wrap(Start(owner, nullptr, core));
}

// An empty sequence has a length of 0 and completes at its first step, so parts must be added
// before the next tween phase.
Sequence DOTween::MakeSequence(Object* owner) {
    return Sequence(Start(owner, nullptr, std::make_shared<detail::SequenceTween>()));
}

int DOTween::Kill(const Object* object, bool complete) {
    detail::TweenService* s = detail::Service();
    if (!s || !object) return 0;
    const ObjectId id = object->id();
    int count = 0;
    // Finish can run callbacks that create tweens; the count taken here leaves those alone.
    const std::size_t n = s->running.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenCore> t = s->running[i];
        // Parts are skipped, so killing by the target of a part does not stop the sequence around
        // it.
        if (!t->Active() || t->nested) continue;
        if ((t->hasOwner && t->owner.Identity() == id) || (t->hasTarget && t->target.Identity() == id)) {
            if (complete) t->Finish();
            t->killed = true;
            ++count;
        }
    }
    return count;
}

int DOTween::KillAll(bool complete) {
    detail::TweenService* s = detail::Service();
    if (!s) return 0;
    int count = 0;
    const std::size_t n = s->running.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenCore> t = s->running[i];
        if (!t->Active() || t->nested) continue;
        if (complete) t->Finish();
        t->killed = true;
        ++count;
    }
    return count;
}

int DOTween::TweensCount(const Object* object) {
    detail::TweenService* s = detail::Service();
    if (!s) return 0;
    int count = 0;
    for (auto& t : s->running) {
        // A tween whose owner has gone stays listed until the next phase, so it is filtered out
        // here.
        if (!t->Active() || t->nested || !t->Alive()) continue;
        if (!object || (t->hasOwner && t->owner.Identity() == object->id()) ||
            (t->hasTarget && t->target.Identity() == object->id()))
            ++count;
    }
    return count;
}

Tween DOVirtual::Float(Object* owner, float from, float to, float duration, std::function<void(float)> onValue) {
    auto core = std::make_shared<detail::ValueTween<float>>();
    // With the start fixed, Begin does not call the getter, which stays empty here.
    core->fixedFrom = from;
    core->to = to;
    core->setter = [call = std::move(onValue)](const float& v) {
        if (call) call(v);
    };
    core->duration = std::max(0.0f, duration);
    return DOTween::Wrap(Start(owner, nullptr, core));
}

Tween DOVirtual::DelayedCall(Object* owner, float delay, std::function<void()> call, bool ignoreTimeScale) {
    auto core = std::make_shared<detail::CallTween>();
    // Duration stays 0, so the total equals the delay and OnComplete is the call. A delay of 0
    // still waits for the first step instead of calling at once.
    core->delay = std::max(0.0f, delay);
    core->onComplete = std::move(call);
    core->clock = ignoreTimeScale ? Clock::Real : Clock::Game;
    return DOTween::Wrap(Start(owner, nullptr, core));
}

Tween DOMove(Transform* target, const Vector3& endValue, float duration) {
    return MakeValueTween<Vector3, Transform>(
        target, endValue, duration, [](Transform& t) { return t.position(); },
        [](Transform& t, const Vector3& v) { t.SetPosition(v); });
}
Tween DOMoveX(Transform* target, float endValue, float duration) {
    return MakeValueTween<float, Transform>(
        target, endValue, duration, [](Transform& t) { return t.position().x; },
        [](Transform& t, const float& x) {
            // Reads the position afresh and replaces x alone, so DOMoveX and DOMoveY can run
            // together on one transform.
            Vector3 p = t.position();
            p.x = x;
            t.SetPosition(p);
        });
}
Tween DOMoveY(Transform* target, float endValue, float duration) {
    return MakeValueTween<float, Transform>(
        target, endValue, duration, [](Transform& t) { return t.position().y; },
        [](Transform& t, const float& y) {
            Vector3 p = t.position();
            p.y = y;
            t.SetPosition(p);
        });
}
Tween DOLocalMove(Transform* target, const Vector3& endValue, float duration) {
    return MakeValueTween<Vector3, Transform>(
        target, endValue, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); });
}
Tween DOScale(Transform* target, const Vector3& endValue, float duration) {
    return MakeValueTween<Vector3, Transform>(
        target, endValue, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, const Vector3& v) { t.SetLocalScale(v); });
}
Tween DOScale(Transform* target, float endValue, float duration) {
    return DOScale(target, Vector3(endValue, endValue, endValue), duration);
}
Tween DOAnchorPos(RectTransform* target, const Vector2& endValue, float duration) {
    return MakeValueTween<Vector2, RectTransform>(
        target, endValue, duration, [](RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, const Vector2& v) { r.anchoredPosition = v; });
}
Tween DOFade(Graphic* target, float endValue, float duration) {
    return MakeValueTween<float, Graphic>(
        target, endValue, duration, [](Graphic& g) { return g.color.a; }, [](Graphic& g, const float& a) { g.color.a = a; });
}
Tween DOFade(SpriteRenderer* target, float endValue, float duration) {
    return MakeValueTween<float, SpriteRenderer>(
        target, endValue, duration, [](SpriteRenderer& s) { return s.color.a; },
        [](SpriteRenderer& s, const float& a) { s.color.a = a; });
}
Tween DOFade(CanvasGroup* target, float endValue, float duration) {
    return MakeValueTween<float, CanvasGroup>(
        target, endValue, duration, [](CanvasGroup& g) { return g.alpha; },
        [](CanvasGroup& g, const float& a) { g.alpha = a; });
}
// The end colour's alpha counts too. If a DOFade runs on the same graphic, the tween created later
// wins, since the service steps the list in creation order.
Tween DOColor(Graphic* target, const Color& endValue, float duration) {
    return MakeValueTween<Color, Graphic>(
        target, endValue, duration, [](Graphic& g) { return g.color; }, [](Graphic& g, const Color& c) { g.color = c; });
}
Tween DOColor(SpriteRenderer* target, const Color& endValue, float duration) {
    return MakeValueTween<Color, SpriteRenderer>(
        target, endValue, duration, [](SpriteRenderer& s) { return s.color; },
        [](SpriteRenderer& s, const Color& c) { s.color = c; });
}
Tween DOFillAmount(Image* target, float endValue, float duration) {
    return MakeValueTween<float, Image>(
        target, endValue, duration, [](Image& i) { return i.fillAmount; },
        [](Image& i, const float& f) { i.fillAmount = f; });
}

}  // namespace platform
