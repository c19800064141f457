#pragma once
// Ref<T>: a non-owning handle to an engine object. It is a generational id {slot, generation}
// resolved through the object table, so it reads as null once its object has been destroyed,
// and a slot reused by a later object never makes an old handle point at the newcomer.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/assert/Assert.h"

namespace platform {

class Object;

struct ObjectId {
    // The slot's place in the table in bytes (its index times the slot size), so a resolve
    // adds it to the table without scaling; slot() is the index.
    std::uint32_t offset = 0;
    std::uint32_t generation = 0;  // 0 is the null id
    static constexpr std::uint32_t kSlotBytes = 16;
    std::uint32_t slot() const { return offset / kSlotBytes; }
    bool IsNull() const { return generation == 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
    friend auto operator<=>(const ObjectId&, const ObjectId&) = default;
};

// The table every handle resolves through. Slots are reused; a slot's generation moves on when
// its object leaves, so the next object there has a new one. Resolving is inline: a frame
// resolves handles hundreds of thousands of times.
class ObjectTable {
public:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = kUnusedGeneration;
    };
    // The generation of slot 0, which no id names but the null one (generation 0).
    static constexpr std::uint32_t kUnusedGeneration = 0xFFFFFFFFu;

    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    // No bounds check: every id is either made by Register, whose slot stays in the table (the
    // table never shrinks), or the null id, whose slot 0 is never used and never has generation
    // 0, so it resolves to null (before the first registration through the one empty slot below).
    // A generation that matches is that of the object registered there, which is still there:
    // the generation moves on as it leaves. Callers' null tests fold into the generation test.
    static Object* Resolve(ObjectId id) {
        const Slot& s = At(id);
        if (s.generation != id.generation) return nullptr;
        Object* object = s.object;
        if (!object) __builtin_unreachable();
        return object;
    }
    // Asks the processor to fetch the id's slot ahead of a Resolve (no effect on any result).
    static void PrefetchSlot(ObjectId id) { __builtin_prefetch(&At(id)); }
    // Number of live registrations (for leak checks in engine tests).
    static std::size_t LiveCount();

private:
    static const Slot& At(ObjectId id) {
        return *reinterpret_cast<const Slot*>(reinterpret_cast<const char*>(slots_) + id.offset);
    }
    // The table's slots as last published by Register (the storage moves when it grows);
    // until then the null slot alone.
    static const Slot noSlots_[1];
    static const Slot* slots_;
};

static_assert(sizeof(ObjectTable::Slot) == ObjectId::kSlotBytes);

inline const ObjectTable::Slot ObjectTable::noSlots_[1]{};
inline const ObjectTable::Slot* ObjectTable::slots_ = ObjectTable::noSlots_;

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object);
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The object, or nullptr once it has been destroyed.
    T* get() const { return static_cast<T*>(ObjectTable::Resolve(id_)); }
    // Reaching through a null or destroyed handle is a broken contract: test it first.
    T* operator->() const {
        T* object = get();
        CONTRACT_ASSERT(object, "Ref: reached through a null or destroyed handle");
        return object;
    }
    T& operator*() const {
        T* object = get();
        CONTRACT_ASSERT(object, "Ref: reached through a null or destroyed handle");
        return *object;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool IsNull() const { return get() == nullptr; }

    // A handle to a derived type when the object is one, else a null handle.
    template <typename U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }

    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return Ptr() == other.Ptr();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* object) const { return get() == object; }

    // Identity that ignores liveness: two handles taken of one object stay equal after it dies.
    ObjectId Identity() const { return id_; }

private:
    template <typename>
    friend class Ref;
    const void* Ptr() const { return static_cast<const void*>(ObjectTable::Resolve(id_)); }
    ObjectId id_;
};

}  // namespace platform

template <typename T>
struct std::hash<platform::Ref<T>> {
    std::size_t operator()(const platform::Ref<T>& r) const noexcept {
        return (std::size_t(r.Identity().slot()) << 32) ^ r.Identity().generation;
    }
};
