#pragma once
// Member names of the game's enumerations, which stored records, server arguments and
// analytics events carry as text. Each enumeration keeps its names in one array indexed by
// value; these two helpers read it.
#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace enum_text {

// The name of `value`, or "" for a value outside the table.
template <typename E, std::size_t N>
const char* Name(const std::array<const char*, N>& names, E value) {
    auto i = static_cast<long long>(value);
    return i >= 0 && static_cast<std::size_t>(i) < N ? names[static_cast<std::size_t>(i)] : "";
}

// A member name exactly as written (letter case included); with `allowNumber`, also a member
// number in decimal. Anything else gives false and leaves `out` unchanged.
template <typename E, std::size_t N>
bool Parse(const std::array<const char*, N>& names, std::string_view text, E& out, bool allowNumber = false) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    }
    if (allowNumber && !text.empty()) {
        long long n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec == std::errc() && end == text.data() + text.size() && n >= 0 && static_cast<std::size_t>(n) < N) {
            out = static_cast<E>(n);
            return true;
        }
    }
    return false;
}

}  // namespace enum_text
