/*
 * Connects a component to its owner and to the services of the running engine. Name and tag are
 * read from the game object, while enable changes, routines and delayed calls are passed to the
 * current engine's lifecycle, routine scheduler and timers, with this component as the owner they
 * are filed under. Without an owner or engine the calls fall back to empty results or do nothing.
 */
#include "platform/object/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/lifecycle/Lifecycle.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/routines/Routine.h"

namespace platform {

Component::~Component() = default;

const std::string& Component::name() const {
    // A static empty string gives the returned reference something that outlives the call when
    // there is no owner.
    static const std::string none;
    return gameObject_ ? gameObject_->name : none;
}

const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag : none;
}

bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->tag == t; }

void Component::ChangeEnabled(bool enabled) {
    // The switch is stored first, so the lifecycle sees the new value. An object being destroyed
    // keeps the value but triggers no enable or disable handling.
    enabled_ = enabled;
    if (IsDestroying()) return;
    if (Engine* e = Engine::Current()) e->lifecycle().EnabledChanged(this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns malloc memory, hence std::free as the deleter. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    // For platform::Transform the last :: is at 8, so the text from 10 on is Transform.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    Engine* e = Engine::Current();
    return e ? e->routines().Start(this, std::move(routine)) : RoutineHandle{};
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (Engine* e = Engine::Current()) e->routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (Engine* e = Engine::Current()) e->routines().StopAll(this);
}

void Component::Invoke(std::function<void()> call, float delay) {
    if (Engine* e = Engine::Current()) e->timers().After(this, delay, Clock::Game, std::move(call));
}

void Component::InvokeRepeating(std::function<void()> call, float delay, float rate) {
    if (Engine* e = Engine::Current()) e->timers().Every(this, delay, rate, Clock::Game, std::move(call));
}

void Component::CancelInvoke() {
    if (Engine* e = Engine::Current()) e->timers().CancelAll(this);
}

bool Component::IsInvoking() const {
    Engine* e = Engine::Current();
    return e && e->timers().HasAny(this);
}

}  // namespace platform
