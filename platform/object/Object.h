#pragma once
// Object: the base of everything the engine owns and hands out by Ref<T> (game objects and
// their components). Destruction is deferred: Destroy marks, disables and queues the object;
// the engine frees it at the end of the frame, and from then on every Ref<T> to it reads null.
#include <cstdint>
#include <string>

#include "platform/handles/Ref.h"

namespace platform {

class GameObject;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId id() const { return id_; }
    // Destroy was called (or the object's owner is being destroyed); it is gone at frame end.
    bool IsDestroying() const { return destroying_; }
    // Monotonic creation number: the order in which objects were made.
    std::uint64_t creationOrder() const { return creationOrder_; }

    // Destroy at the end of this frame; with a delay, at the end of the frame in which that
    // much game time has passed. Accepts null.
    static void Destroy(Object* object, float delay = 0.0f);
    // Destroy now: destruction steps run at once and every Ref reads null on return.
    static void DestroyImmediate(Object* object);
    // Keep a root game object (or a component's root object) across scene loads.
    static void DontDestroyOnLoad(Object* object);

    // Liveness test of a plain pointer taken this frame (the engine's "destroyed equals null").
    static bool IsAlive(const Object* object) { return object && ObjectTable::Resolve(object->id_) == object; }

protected:
    Object();

private:
    friend class GameObject;
    friend class Component;
    friend class Lifecycle;
    ObjectId id_;
    std::uint64_t creationOrder_ = 0;
    bool destroying_ = false;
};

template <typename T>
Ref<T>::Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}

}  // namespace platform
