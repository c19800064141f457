#pragma once
// Tweens: values driven over time (positions, scales, alphas, any float), delayed calls and
// sequences of them. The tween service steps every running tween in the engine's tween phase,
// after the frame's routines.
//
// Time. A tween runs on the game clock (scaled deltaTime: frozen at time scale 0) or on the
// real clock (unscaled, SetUpdate(Clock::Real)). Each step consumes time and passes on the
// leftover, so a sequence's parts follow each other without drift: a sequence of 0.5 s parts
// ends exactly when its summed duration has elapsed, whatever the frame delta.
//
// First frame. A tween made during frame N before the tween phase (in a step, a routine, or
// between frames) is stepped in frame N's tween phase with frame N's whole delta: after one
// 1/60 s frame a 1 s linear tween stands at 1/60. Start values are read at that first step (so
// changes made earlier in the frame count). A tween made inside the tween phase (a completion
// callback) starts in the next frame.
//
// Lifetimes. Each tween has an owner (by default its target); when the owner or the target
// is destroyed the tween is dropped: no further values, and its callbacks are never called.
// Kill stops a tween without calling OnComplete.
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/object/Object.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Ease.h"

namespace platform {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class SpriteRenderer;
class Transform;

namespace detail {
struct TweenCore;
}

enum class LoopType {
    Restart,      // each loop starts again from the start value
    Yoyo,         // odd loops run backwards
    Incremental,  // each loop continues from where the last ended
};

// A handle to a tween; it reads as inactive once the tween completes or is killed (and keeps
// answering IsComplete after that). Setters return the handle for chaining and do nothing on
// an inactive tween.
class Tween {
public:
    Tween() = default;

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // One loop's length, or all loops (and the delay) with includeLoops; infinite loops: -1.
    float Duration(bool includeLoops = true) const;
    // Time consumed so far, delay included.
    float Elapsed() const;

    Tween& SetEase(EaseType ease);  // default OutQuad for tweeners; sequences are linear
    Tween& SetDelay(float seconds);
    // loops -1 repeats forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(Clock clock);
    // True runs on real time, independent of the time scale.
    Tween& SetUpdate(bool independentOfTimeScale) { return SetUpdate(independentOfTimeScale ? Clock::Real : Clock::Game); }
    Tween& SetOwner(Object* owner);
    Tween& OnStart(std::function<void()> call);
    Tween& OnUpdate(std::function<void()> call);
    Tween& OnComplete(std::function<void()> call);

    void Pause();
    void Play();
    // Stops the tween; with complete, it first jumps to its end and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

protected:
    friend class Sequence;
    friend class DOTween;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    const std::shared_ptr<detail::TweenCore>& Core() const { return core_; }
    std::shared_ptr<detail::TweenCore> core_;
};

// Parts placed on a timeline: Append puts a part after everything so far, Join starts it with
// the last appended part, Insert at a given time. A part added to a sequence is no longer
// stepped on its own; its clock and its own loops are the sequence's business (its delay
// shifts it inside the sequence). Parts' callbacks run once per sequence loop as they are
// passed, unless their owner is gone.
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atPosition, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> call);
    Sequence& InsertCallback(float atPosition, std::function<void()> call);

private:
    friend class DOTween;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
};

// Making, finding and killing tweens.
class DOTween {
public:
    DOTween() = delete;

    // Any value through a getter and a setter, owned by `owner`.
    static Tween To(Object* owner, std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    static Sequence MakeSequence(Object* owner = nullptr);
    // Stops every tween whose owner or target is `object`; returns how many.
    static int Kill(const Object* object, bool complete = false);
    static int KillAll(bool complete = false);
    // Running tweens (parts of sequences not counted) with this owner or target; all with null.
    static int TweensCount(const Object* object = nullptr);

    // Internal: a handle for a tween the module has made.
    static Tween Wrap(std::shared_ptr<detail::TweenCore> core);
};

// Virtual tweens: a float from..to given to a callback, and calls after a delay.
class DOVirtual {
public:
    DOVirtual() = delete;
    static Tween Float(Object* owner, float from, float to, float duration, std::function<void(float)> onValue);
    // As the tweening library does, delayed calls run on real time unless told otherwise.
    static Tween DelayedCall(Object* owner, float delay, std::function<void()> call, bool ignoreTimeScale = true);
};

// Target tweens; the target is also the owner.
Tween DOMove(Transform* target, const Vector3& endValue, float duration);
Tween DOMoveX(Transform* target, float endValue, float duration);
Tween DOMoveY(Transform* target, float endValue, float duration);
Tween DOLocalMove(Transform* target, const Vector3& endValue, float duration);
Tween DOScale(Transform* target, const Vector3& endValue, float duration);
Tween DOScale(Transform* target, float endValue, float duration);
Tween DOAnchorPos(RectTransform* target, const Vector2& endValue, float duration);
// Alpha of a graphic's colour (Text, Image), a sprite's colour, or a canvas group.
Tween DOFade(Graphic* target, float endValue, float duration);
Tween DOFade(SpriteRenderer* target, float endValue, float duration);
Tween DOFade(CanvasGroup* target, float endValue, float duration);
Tween DOColor(Graphic* target, const Color& endValue, float duration);
Tween DOColor(SpriteRenderer* target, const Color& endValue, float duration);
Tween DOFillAmount(Image* target, float endValue, float duration);

}  // namespace platform
