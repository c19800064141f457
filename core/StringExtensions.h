#pragma once
// Text conversions shared by the remote-configuration loader, the profile and the menus.
// Text is UTF-8; "characters" in lengths are code points, so a cut never splits one.
// Numbers are read and written culture-invariant ("." as decimal point), whatever the locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/time/DateTime.h"

struct StringExtensions {
    // Every "," becomes "." first (so "1,5" reads 1.5), then the text must be one finite
    // number, blanks around it allowed. Anything else throws std::invalid_argument.
    static double ToDouble(std::string_view value);
    static float ToFloat(std::string_view value);
    // The quiet forms: nullopt instead of throwing.
    static std::optional<double> TryToDouble(std::string_view value);
    static std::optional<float> TryToFloat(std::string_view value);
    // The text is exactly one decimal int (an optional "-", digits, nothing around them); none
    // otherwise, also when out of range.
    static std::optional<int> ParseInt(std::string_view text);
    // The shortest text that reads back as the same double, "." as decimal point.
    static std::string FromDouble(double value);

    // Lower-cases the text, then upper-cases the first letter of every word (title case of
    // the invariant culture: "hello wORLD" -> "Hello World", "1st" -> "1St"). ASCII letters
    // only; other bytes are copied unchanged and count as part of a word.
    static std::string FirstCharToUpper(std::string_view input);
    // Splits at every run of non-word characters ("\W+", word characters being ASCII
    // [A-Za-z0-9_]), lower-cases and trims each segment and Base64-encodes it; empty segments are
    // dropped. Empty for an empty text.
    static std::vector<std::string> SplitWords(std::string_view input);

    // Every "{0}" of a format text replaced by the value (a value holding "{0}" is not read again).
    static std::string FillPlaceholder(std::string format, std::string_view value);

    static std::string Base64Encode(std::string_view text);
    // nullopt for text that is not Base64.
    static std::optional<std::string> Base64Decode(std::string_view text);

    // Split at ",", each segment trimmed; empty segments and repeats dropped, first occurrences in
    // order.
    static std::vector<std::string> ToList(std::string_view input);

    // MD5 of the UTF-8 bytes as 32 lowercase hexadecimal digits.
    static std::string MD5Hash(std::string_view text);
    // The same digest (the default text encoding is UTF-8).
    static std::string ComputeHash(std::string_view text);

    // Code points in a UTF-8 text, and its first `count` of them.
    static std::size_t CharacterCount(std::string_view text);
    static std::string_view FirstCharacters(std::string_view text, std::size_t count);

    // Longer than `length` characters: the first `length` characters + "..."; else unchanged.
    static std::string TruncateString(std::string_view str, int length);

    // `def` for an empty text or one that DateTime::Parse does not read.
    static platform::DateTime ConvertToDateTime(std::string_view str, platform::DateTime def);

    // Each text as a 32-bit integer; at the first that is not one, logs "Failed to cast " +
    // text + " to integer, quitting operation" and gives nullopt.
    static std::optional<std::vector<std::int32_t>> ToIntArray(const std::vector<std::string>& texts);

    // "#RRGGBB", "0xRRGGBBAA", ...: the prefixes removed, then red, green, blue bytes, and
    // alpha when exactly eight digits remain (else 1). Text with fewer than six hexadecimal
    // digits is logged and gives transparent black.
    static platform::Color ToColor(std::string_view hex);
};

struct Extension {
    // "RRGGBBAA" read as one hexadecimal 32-bit number and split from its most significant
    // byte (so six digits "RRGGBB" read as 00RRGGBB). Transparent black for an empty text;
    // text that is not such a number is logged and gives transparent black too.
    static platform::Color HexColorToColor(std::string_view text);
};
