#pragma once
// The two manager bases. A manager is a component on a scene object that other code reaches
// through a static, per-type registration:
//
//     class AudioPlayer : public Singleton<AudioPlayer> {
//     protected:
//         void Awake() override {
//             Singleton<AudioPlayer>::Awake();  // the base step first, always
//             ...                               // runs on a doomed duplicate too
//         }
//         void VisitFields(platform::FieldVisitor& v) override {
//             Singleton<AudioPlayer>::VisitFields(v);  // isDontDestroy first
//             ...
//         }
//     };
//
// Singleton<T>: the first instance wins; a later one destroys its whole game object (at the end
// of the frame). `instance()` never finds or creates one. `isDontDestroy` keeps a root object
// across scene loads; on a child object it is refused with a warning.
//
// FastSingleton<T>: `instanceSafe()` finds a live T in the loaded scenes or creates an object
// for it on demand.
//
// Registrations are Ref<T>, so a destroyed instance reads as absent everywhere. Main thread only.
#include <string>
#include <typeinfo>

#include "platform/event/Event.h"
#include "platform/handles/Ref.h"
#include "platform/json/Fields.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"

namespace detail {
// The type's name as the system spells it: the C++ name without our `` packaging
// namespace ("AudioPlayer", "ui::Foo" for a type in a nested namespace).
std::string SystemTypeName(const std::type_info& type);
// Keeps the object across scene loads when it is a root; otherwise warns and leaves it bound
// to its scene.
void KeepAcrossScenes(platform::GameObject* object, const std::string& typeName);
void WarnDuplicateFastSingleton(const std::string& typeName);
}  // namespace detail

template <typename T>
std::string SystemTypeName() {
    return detail::SystemTypeName(typeid(T));
}

template <typename T>
class Singleton : public platform::Component {
public:
    // The registered instance, or null. Never finds or creates one.
    static T* instance() { return s_instance.get(); }
    // Replaces the registration (null clears it).
    static void SetInstance(T* value) { s_instance = platform::Ref<T>(value); }
    // A registered instance is present and not destroyed.
    static bool s_InstanceExists() { return static_cast<bool>(s_instance); }
    // Raised each time an instance registers.
    static inline platform::Event<> InstanceSet;

    // Set on the manager's template: keep its object across scene loads (root objects only).
    bool isDontDestroy = false;

    void VisitFields(platform::FieldVisitor& v) override {
        platform::Component::VisitFields(v);
        v.Visit("isDontDestroy", isDontDestroy);
    }

    // Tests: forget the registration and the InstanceSet subscribers.
    static void ResetForTests() {
        s_instance.Reset();
        InstanceSet.Clear();
    }

protected:
    Singleton() = default;

    void Awake() override {
        if (s_instance && s_instance.get() != this) {
            // A manager of this type is already registered: this duplicate removes its whole
            // object, with every other component on it, at the end of the frame.
            platform::Object::Destroy(gameObject());
            return;
        }
        s_instance = platform::Ref<T>(static_cast<T*>(this));
        if (InstanceSet.HasHandlers()) InstanceSet.Emit();
        if (isDontDestroy) detail::KeepAcrossScenes(gameObject(), SystemTypeName<T>());
    }

    void OnDestroy() override {
        // A destroyed duplicate leaves the registration alone.
        if (s_instance.get() == this) s_instance.Reset();
    }

private:
    static inline platform::Ref<T> s_instance;
};

template <typename T>
class FastSingleton : public platform::Component {
public:
    // The registered instance; callers test it for presence (a destroyed one reads null).
    static inline platform::Ref<T> instance;

    // The instance, found among the live objects of the loaded scenes or created on a new
    // object named after T. Null only when no engine is running.
    static T* instanceSafe() {
        if (!_instantiated || !instance) {
            _instantiated = false;
            instance = platform::Ref<T>(platform::FindObjectOfType<T>());
        }
        if (!instance && platform::Engine::Current()) {
            // Its creation step runs inside AddComponent and registers it.
            platform::GameObject::Create(SystemTypeName<T>())->template AddComponent<T>();
        }
        if (instance) _instantiated = true;
        return instance.get();
    }

    static void ResetForTests() {
        instance.Reset();
        _instantiated = false;
    }

protected:
    FastSingleton() = default;

    void Awake() override {
        if (!instance) {
            instance = platform::Ref<T>(static_cast<T*>(this));
            _instantiated = true;
        } else if (instance.get() != this) {
            detail::WarnDuplicateFastSingleton(SystemTypeName<T>());
            platform::Object::Destroy(gameObject());
        }
    }

    void OnDestroy() override {
        // The registration itself stays; being destroyed, it reads as absent from now on.
        if (instance.get() == this) _instantiated = false;
    }

private:
    // An instance has been found, created or registered and not destroyed since.
    static inline bool _instantiated = false;
};
