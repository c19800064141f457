#pragma once
// Animation and event names interned once: every skeleton and every caller gets the same id
// for the same text, so a frame compares small numbers instead of text. Id 0 is the empty name.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using NameId = std::uint32_t;

// The id of the text, made on first use.
NameId InternName(std::string_view name);
// The text of an id made by InternName (empty for an unknown id).
const std::string& NameText(NameId id);

}  // namespace platform
