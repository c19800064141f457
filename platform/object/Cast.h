#pragma once
// ComponentCast<T>: what dynamic_cast<T*> gives, remembered per object type. A frame asks
// "is this component a T" thousands of times (GetComponent, contact receivers), and the
// answer never changes for a type: for one most-derived type the T inside it (if any) always
// lies at the same distance from its Component. The first question for a pair of types asks
// dynamic_cast; later ones read a small per-thread table. The answer is always dynamic_cast's.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace platform {

class Component;

namespace detail {

struct CastEntry {
    const std::type_info* from = nullptr;
    const void* to = nullptr;
    std::ptrdiff_t offset = 0;
};
inline constexpr std::ptrdiff_t kNoCast = PTRDIFF_MIN;
inline constexpr std::size_t kCastSlots = 1024;
inline thread_local CastEntry castCache[kCastSlots];
// One address per target type.
template <typename T>
inline const char castKey = 0;

}  // namespace detail

template <typename T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        const std::type_info* from = &typeid(*c);
        const void* to = &detail::castKey<T>;
        const auto h = (reinterpret_cast<std::uintptr_t>(from) >> 4) * 31u + (reinterpret_cast<std::uintptr_t>(to) >> 0);
        detail::CastEntry& e = detail::castCache[h % detail::kCastSlots];
        if (e.from == from && e.to == to)
            return e.offset == detail::kNoCast ? nullptr
                                               : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
        T* t = dynamic_cast<T*>(c);
        e.from = from;
        e.to = to;
        e.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::kNoCast;
        return t;
    }
}

}  // namespace platform
