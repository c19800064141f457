#pragma once
// Callback<Args...>: a function together with the object it was bound for, so stored callbacks
// can be dropped instead of called once their owner is gone (an advert's reward callback whose
// screen has closed). The target is one of:
//   none           a free function or a lambda bound for nobody
//   plain target   any other object (identity only; its lifetime is the caller's business)
//   engine object  a game object or component, held as Ref<Object>, so it reads as gone once
//                  destroyed
//
// DelegateExtensions::IsNull / IsNotNull test a callback before it is invoked.
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/handles/Ref.h"
#include "platform/object/Object.h"

template <typename... Args>
class Callback {
public:
    enum class TargetKind { None, Plain, EngineObject };
    using Function = std::function<void(Args...)>;

    // Absent.
    Callback() = default;
    Callback(std::nullptr_t) {}

    // Bound for nobody.
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Callback> && std::is_invocable_v<F&, Args...>)
    Callback(F&& function) : function_(std::forward<F>(function)) {}

    // Bound for an engine object (a component or a game object).
    template <typename F>
        requires std::is_invocable_v<F&, Args...>
    Callback(platform::Object* owner, F&& function)
        : function_(std::forward<F>(function)), owner_(owner), kind_(owner ? TargetKind::EngineObject : TargetKind::None) {}

    // Bound for any other object.
    template <typename F>
        requires std::is_invocable_v<F&, Args...>
    static Callback WithTarget(const void* target, F&& function) {
        Callback c(std::forward<F>(function));
        if (target) {
            c.target_ = target;
            c.kind_ = TargetKind::Plain;
        }
        return c;
    }

    // A function is present (whatever its target).
    explicit operator bool() const { return static_cast<bool>(function_); }
    TargetKind targetKind() const { return kind_; }
    // The plain target, or the engine object while it lives; null otherwise.
    const void* target() const {
        switch (kind_) {
            case TargetKind::Plain: return target_;
            case TargetKind::EngineObject: return owner_.get();
            case TargetKind::None: break;
        }
        return nullptr;
    }
    bool TargetDestroyed() const { return kind_ == TargetKind::EngineObject && !owner_; }

    // Calls the function when it is present and its engine target, if any, still lives.
    // Returns whether it was called.
    bool Invoke(Args... args) const {
        if (!function_ || TargetDestroyed()) return false;
        function_(std::forward<Args>(args)...);
        return true;
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    void Reset() { *this = Callback(); }

private:
    Function function_;
    platform::Ref<platform::Object> owner_;
    const void* target_ = nullptr;
    TargetKind kind_ = TargetKind::None;
};

struct DelegateExtensions {
    // True when the callback is absent, has no target object, or its target is an engine
    // object that has been destroyed.
    template <typename... Args>
    static bool IsNull(const Callback<Args...>& callback) {
        return !callback || callback.targetKind() == Callback<Args...>::TargetKind::None || callback.TargetDestroyed();
    }
    // The callback itself when IsNull is false, else an absent one:
    //     DelegateExtensions::IsNotNull(onReward).Invoke(amount);
    template <typename... Args>
    static Callback<Args...> IsNotNull(const Callback<Args...>& callback) {
        return IsNull(callback) ? Callback<Args...>() : callback;
    }
};
