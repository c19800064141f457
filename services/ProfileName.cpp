/*
 * Decides which names a player may enter and prepares names for labels. Check and ForDisplay both
 * walk the text one UTF-8 sequence at a time through Decode and put each code point to Allowed.
 * Check stops at the first problem, while ForDisplay drops what it cannot show and goes on. Both
 * measure bytes, not characters, against the length limits.
 */
#include "services/ProfileName.h"

#include <cstdint>

#include "platform/ui/Text.h"

namespace {

// The length of the UTF-8 sequence starting at `at` and its code point; 0 for a malformed one.
int Decode(std::string_view s, std::size_t at, std::uint32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte (0x80 to 0xBF) cannot start a sequence and gives 0.
    int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Keeps the loop below from reading past the end when a sequence is cut short.
    if (n == 0 || at + static_cast<std::size_t>(n) > s.size()) return 0;
    cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; i < n; ++i) {
        const unsigned char k = static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
        if ((k >> 6) != 0x2) return 0;
        // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (k & 0x3F);
    }
    // The smallest code point for each length, indexed by n. It refuses overlong forms: C0 AF
    // decodes to 0x2F, below the 0x80 that two bytes require.
    static const std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool Allowed(std::uint32_t cp) {
    if (cp < 0x80) {
        const char c = static_cast<char>(cp);
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
               c == '-' || c == '.' || c == '\'';
    }
    if (cp < 0xA0) return false;                    // C1 controls
    if (cp == 0xAD) return false;                   // soft hyphen
    if (cp >= 0x200B && cp <= 0x200F) return false;  // zero widths, direction marks
    if (cp >= 0x2028 && cp <= 0x202E) return false;  // line breaks, embeddings, overrides
    if (cp >= 0x2060 && cp <= 0x206F) return false;  // isolates and invisible operators
    if (cp == 0xFEFF || (cp >= 0xFFF0 && cp <= 0xFFFF)) return false;
    return true;
}

}  // namespace

ProfileName::Problem ProfileName::Check(std::string_view name) {
    // Tested before the length, since an empty name is also too short, and front() and back()
    // below need at least one byte.
    if (name.empty()) return Problem::EMPTY;
    if (name.size() < static_cast<std::size_t>(kMinLength)) return Problem::TOO_SHORT;
    if (name.size() > static_cast<std::size_t>(kMaxLength)) return Problem::TOO_LONG;
    if (name.front() == ' ' || name.back() == ' ') return Problem::BLANK_AT_END;
    for (std::size_t at = 0; at < name.size();) {
        std::uint32_t cp = 0;
        const int n = Decode(name, at, cp);
        // A malformed sequence must end the walk here: with n at 0 the position would not advance.
        if (n == 0 || !Allowed(cp)) return Problem::BAD_CHARACTER;
        at += static_cast<std::size_t>(n);
    }
    return Problem::NONE;
}

const char* ProfileName::Message(Problem problem) {
    switch (problem) {
        case Problem::NONE: return "";
        case Problem::EMPTY: return "Username cannot be empty!!!";
        case Problem::TOO_SHORT: return "Username needs at least 3 letters";
        case Problem::TOO_LONG: return "Username can have at most 25 letters";
        case Problem::BLANK_AT_END: return "Username cannot start or end with a space";
        case Problem::BAD_CHARACTER: return "Use letters, digits, spaces and _ - . ' only";
    }
    return "";
}

std::string ProfileName::ForDisplay(std::string_view name) {
    std::string out;
    for (std::size_t at = 0; at < name.size();) {
        std::uint32_t cp = 0;
        const int n = Decode(name, at, cp);
        if (n == 0) {
            // Skips a single byte, so decoding resumes at the next byte that can start a sequence.
            ++at;
            continue;
        }
        std::string piece;
        // Characters such as '<' are refused on entry but kept here; control characters leave the
        // piece empty.
        if (cp >= 0x20 && Allowed(cp))
            piece = std::string(name.substr(at, static_cast<std::size_t>(n)));
        else if (cp >= 0x20 && cp < 0x7F)
            piece = std::string(1, static_cast<char>(cp));  // other printable ASCII shows as it is
        at += static_cast<std::size_t>(n);
        // Tested with the whole sequence before appending, so no character is split: 24 bytes plus
        // a two-byte letter stops at 24. The limit applies before escaping, so the returned text
        // can be longer.
        if (out.size() + piece.size() > static_cast<std::size_t>(kMaxLength)) break;
        out += piece;
    }
    // Labels read markup: the name shows as typed, never as markup.
    return platform::Text::EscapeMarkup(out);
}
