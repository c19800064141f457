#include "core/StringExtensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "platform/crypto/Crypto.h"
#include "platform/log/Log.h"

namespace {

// Spelled out instead of std::isspace, which depends on the C locale and is undefined for negative
// char values such as UTF-8 bytes on signed-char platforms.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Without the cast, a signed char would hold these bytes as negative numbers and the comparison
// would never be true.
bool IsNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
// The "\w" class of the word splitter: ASCII letters, digits and underscore.
bool IsWordChar(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The number text as the parser wants it: trimmed, "," read as ".", one leading "+" dropped.
std::string NumberText(std::string_view value) {
    std::string text(Trim(value));
    // Commas are not treated as thousands separators: "1,234" reads as 1.234, while "1,234.5"
    // becomes "1.234.5" and is rejected by the parser's end check.
    std::replace(text.begin(), text.end(), ',', '.');
    // std::from_chars takes a leading "-" but no "+". A doubled sign such as "+-5" keeps its plus
    // and therefore fails to parse, instead of reading as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.erase(0, 1);
    return text;
}

template <typename F>
std::optional<F> ParseFloating(std::string_view value) {
    std::string text = NumberText(value);
    if (text.empty()) return std::nullopt;
    F out{};
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, out, std::chars_format::general);
    // The end check refuses trailing text such as "1.5x"; isfinite is needed because from_chars
    // also accepts "inf" and "nan". Exponents are allowed, so "1e3" gives 1000.
    if (error != std::errc() || end != last || !std::isfinite(out)) return std::nullopt;
    return out;
}

// More lenient than StringExtensions::ParseInt: " +7 " gives 7 here and nullopt there. A lone "+"
// is kept and fails in from_chars, as does a value outside 32 bits.
std::optional<std::int32_t> ParseInt32(std::string_view value) {
    std::string_view text = Trim(value);
    if (text.size() > 1 && text[0] == '+' && IsAsciiDigit(text[1])) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int32_t out = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 10);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return out;
}

// Two hexadecimal digits as a byte.
std::optional<std::uint8_t> HexByte(std::string_view text) {
    std::uint8_t out = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    // The end check catches a bad second digit: "1G" parses as 1 but stops before the "G".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return out;
}

// Erases matches in place, putting nothing in their stead. `what` must not be empty, because an
// empty match would be found at the same position forever.
void ReplaceAll(std::string& text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

}  // namespace

std::optional<double> StringExtensions::TryToDouble(std::string_view value) { return ParseFloating<double>(value); }

std::optional<float> StringExtensions::TryToFloat(std::string_view value) { return ParseFloating<float>(value); }

std::optional<int> StringExtensions::ParseInt(std::string_view text) {
    int value = 0;
    // from_chars skips no blanks and takes no "+", so " 5" and "+5" fail here; "5 " fails on the
    // end check below.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

double StringExtensions::ToDouble(std::string_view value) {
    if (auto parsed = TryToDouble(value)) return *parsed;
    throw std::invalid_argument("Input string was not in a correct format: '" + std::string(value) + "'");
}

float StringExtensions::ToFloat(std::string_view value) {
    if (auto parsed = TryToFloat(value)) return *parsed;
    throw std::invalid_argument("Input string was not in a correct format: '" + std::string(value) + "'");
}

std::string StringExtensions::FromDouble(double value) {
    char buffer[64];
    // The shortest form of a double takes at most 24 characters, so the buffer suffices. to_chars
    // writes no terminator, which is why the string is built from `end`.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string StringExtensions::FirstCharToUpper(std::string_view input) {
    std::string out = AsciiLower(input);
    std::size_t i = 0;
    while (i < out.size()) {
        char c = out[i];
        // A digit does not open a word, so in "1st" the "s" counts as the first letter; inside a
        // word it is skipped, and "a1b" becomes "A1b".
        if (!IsAsciiLetter(c) && !IsNonAscii(c)) {
            ++i;  // outside a word
            continue;
        }
        // The subtraction relies on the lower-casing above. A word that opens with a non-ASCII
        // byte gets no capital at all, since its later letters are already the rest of the word.
        if (IsAsciiLetter(c)) out[i] = static_cast<char>(c - 'a' + 'A');
        ++i;
        // The rest of the word: letters, digits and apostrophes ("it's").
        while (i < out.size() && (IsAsciiLetter(out[i]) || IsNonAscii(out[i]) || IsAsciiDigit(out[i]) || out[i] == '\''))
            ++i;
    }
    return out;
}

std::vector<std::string> StringExtensions::SplitWords(std::string_view input) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < input.size()) {
        while (i < input.size() && !IsWordChar(input[i])) ++i;
        std::size_t start = i;
        while (i < input.size() && IsWordChar(input[i])) ++i;
        std::string_view segment = Trim(input.substr(start, i - start));
        // Happens when non-word characters run to the end of the text: "Hi!" yields "aGk=" (Base64
        // of "hi") and then one empty segment.
        if (segment.empty()) continue;
        words.push_back(Base64Encode(AsciiLower(segment)));
    }
    return words;
}

std::string StringExtensions::Base64Encode(std::string_view text) { return platform::Crypto::Base64Encode(text); }

std::optional<std::string> StringExtensions::Base64Decode(std::string_view text) {
    return platform::Crypto::Base64Decode(text);
}

std::vector<std::string> StringExtensions::ToList(std::string_view input) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // With "<=", a text ending in a comma gets one last round on an empty segment, which is
    // dropped. The final round sets start to size + 1 and so ends the loop. "a, b,a," gives "a"
    // and "b".
    while (start <= input.size()) {
        std::size_t comma = input.find(',', start);
        if (comma == std::string_view::npos) comma = input.size();
        std::string_view segment = Trim(input.substr(start, comma - start));
        if (!segment.empty() && std::find(out.begin(), out.end(), segment) == out.end()) out.emplace_back(segment);
        start = comma + 1;
    }
    return out;
}

std::string StringExtensions::MD5Hash(std::string_view text) { return platform::Crypto::Md5Hex(text); }

std::string StringExtensions::ComputeHash(std::string_view text) { return platform::Crypto::Md5Hex(text); }

std::size_t StringExtensions::CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // UTF-8 continuation bytes have 10 as their top two bits, so counting the others counts
        // code points: "é" is two bytes but adds one.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
    }));
}

std::string_view StringExtensions::FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Cuts only at the first byte of the next code point, so the last kept one stays whole:
        // two characters of "aéb" are three bytes. The result is a view into `text` and must not
        // outlive its buffer.
        if (seen == count) return text.substr(0, i);
        ++seen;
    }
    return text;
}

std::string StringExtensions::TruncateString(std::string_view str, int length) {
    // A negative length counts as 0, which turns a non-empty text into just "...". The dots come
    // on top of the limit, so the result can be length + 3 characters long.
    auto limit = static_cast<std::size_t>(std::max(length, 0));
    if (CharacterCount(str) <= limit) return std::string(str);
    return std::string(FirstCharacters(str, limit)) + "...";
}

platform::DateTime StringExtensions::ConvertToDateTime(std::string_view str, platform::DateTime def) {
    if (str.empty()) return def;
    return platform::DateTime::Parse(str).value_or(def);
}

// All or nothing: values already converted are discarded at the first failure. An empty list gives
// an empty vector, not nullopt.
std::optional<std::vector<std::int32_t>> StringExtensions::ToIntArray(const std::vector<std::string>& texts) {
    std::vector<std::int32_t> out;
    out.reserve(texts.size());
    for (const std::string& text : texts) {
        std::optional<std::int32_t> value = ParseInt32(text);
        if (!value) {
            platform::Log::Error("core", "Failed to cast %s to integer, quitting operation", text.c_str());
            return std::nullopt;
        }
        out.push_back(*value);
    }
    return out;
}

platform::Color StringExtensions::ToColor(std::string_view hex) {
    std::string digits(hex);
    ReplaceAll(digits, "0x");
    ReplaceAll(digits, "#");
    std::optional<std::uint8_t> r, g, b;
    // Opaque unless exactly eight digits remain; with seven, or more than eight, the extra ones
    // are ignored. "0xFF8000" gives 255, 128, 0 and alpha 255.
    std::optional<std::uint8_t> a = std::uint8_t{255};
    if (digits.size() >= 6) {
        std::string_view d(digits);
        r = HexByte(d.substr(0, 2));
        g = HexByte(d.substr(2, 2));
        b = HexByte(d.substr(4, 2));
        if (digits.size() == 8) a = HexByte(d.substr(6, 2));
    }
    // Short text leaves r, g and b unset, so it ends in the same branch as a bad digit.
    if (!r || !g || !b || !a) {
        // A string_view need not be null-terminated, so the length is passed as the precision,
        // which printf-style formats expect as an int.
        platform::Log::Error("core", "ToColor: '%.*s' is not a hexadecimal colour", static_cast<int>(hex.size()),
                             hex.data());
        return platform::Color::clear;
    }
    return platform::Color(platform::Color32(*r, *g, *b, *a));
}

platform::Color Extension::HexColorToColor(std::string_view text) {
    if (text.empty()) return platform::Color(0, 0, 0, 0);
    std::string_view digits = Trim(text);
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // Prefixes are not removed here, unlike in ToColor: "#" fails at once and "0x" stops at the
    // "x". A value above 32 bits is reported as an error, and blank-only text is caught by the
    // empty check.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        platform::Log::Error("core", "HexColorToColor: '%.*s' is not a hexadecimal colour",
                             static_cast<int>(text.size()), text.data());
        return platform::Color(0, 0, 0, 0);
    }
    // Each cast keeps the low byte of the shifted value: "FF000080" gives red 255, green 0, blue
    // 0, alpha 128.
    return platform::Color(platform::Color32(static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                             static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)));
}

std::string StringExtensions::FillPlaceholder(std::string format, std::string_view value) {
    // The search resumes behind the inserted value, so a value containing "{0}" cannot cause an
    // endless loop. With "ab", "{0}-{0}" becomes "ab-{0}", and the search goes on from index 2.
    for (std::size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", at + value.size()))
        format.replace(at, 3, value);
    return format;
}
