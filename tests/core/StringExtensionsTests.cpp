/*
 * Checks the text helpers against tables of input and expected output, mostly one table per
 * helper. Number, date and colour parsing get malformed text as well as good, because each helper
 * has its own way to fail: an exception, an empty optional, a caller's default or a transparent
 * colour. The log capture in the fixture lets tests count the errors that a failure writes.
 * Several tables hold non-ASCII text to pin down whether a helper works on characters or bytes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/StringExtensions.h"
#include "platform/log/Log.h"

using platform::Color;
using platform::DateTime;

namespace {

class CoreStringExtensions : public ::testing::Test {
protected:
    // Failures are logged on purpose here, so console output is off and the capture alone is
    // examined.
    CoreStringExtensions() { platform::Log::SetConsoleOutput(false); }
    platform::LogCapture log;
};

TEST_F(CoreStringExtensions, Numbers) {
    // Either a point or a comma may be the decimal separator, and surrounding spaces, a sign and
    // an exponent are accepted.
    const std::pair<const char*, double> good[] = {
        {"1.5", 1.5}, {"1,5", 1.5}, {" 2 ", 2}, {"-3e2", -300}, {"+0.25", 0.25}, {".5", 0.5},
    };
    for (const auto& [text, value] : good) {
        EXPECT_EQ(StringExtensions::ToDouble(text), value) << text;
        EXPECT_EQ(StringExtensions::ToFloat(text), static_cast<float>(value)) << text;
    }
    EXPECT_EQ(StringExtensions::ToFloat("0.1"), 0.1f) << "parsed straight to the nearest float";
    for (const char* bad : {"", "abc", "1.2.3", "1,2.3", "12px", "nan", "inf", "1e999"}) {
        EXPECT_THROW(StringExtensions::ToDouble(bad), std::invalid_argument) << bad;
        EXPECT_FALSE(StringExtensions::TryToDouble(bad).has_value()) << bad;
    }
    // FromDouble must write enough digits for the text to parse back to the identical double, so
    // the comparison is exact.
    for (double value : {0.1, 1767225600.123, -2.5e-8, 1e21})
        EXPECT_EQ(StringExtensions::ToDouble(StringExtensions::FromDouble(value)), value);
    EXPECT_EQ(StringExtensions::FromDouble(1767225660.5), "1767225660.5");
}

TEST_F(CoreStringExtensions, ParseIntTakesOnlyAWholeInt) {
    EXPECT_EQ(StringExtensions::ParseInt("42"), 42);
    EXPECT_EQ(StringExtensions::ParseInt("-7"), -7);
    EXPECT_EQ(StringExtensions::ParseInt("2147483647"), 2147483647);
    for (const char* bad : {"", " 1", "1 ", "+1", "1.5", "12px", "2147483648", "-"})
        EXPECT_FALSE(StringExtensions::ParseInt(bad).has_value()) << "'" << bad << "'";
}

TEST_F(CoreStringExtensions, TextShaping) {
    // A letter is capitalised after a space, hyphen, underscore or digit, so "1st" becomes "1St",
    // but not after an apostrophe. The other letters are lowered. An initial é stays as it is, and
    // the l after it is not taken for the start of a word.
    const std::pair<const char*, const char*> titles[] = {
        {"hello wORLD", "Hello World"}, {"it's a dog-eat-dog day", "It's A Dog-Eat-Dog Day"},
        {"1st place", "1St Place"},     {"snake_case", "Snake_Case"},
        {"élan vital", "élan Vital"},   {"", ""},
    };
    for (const auto& [in, out] : titles) EXPECT_EQ(StringExtensions::FirstCharToUpper(in), out) << in;

    // Items are trimmed, empty ones dropped, and a repeated item keeps its first position, so
    // "b,a,b" gives b, a.
    const std::pair<const char*, std::vector<std::string>> lists[] = {
        {" a , b ,, a ", {"a", "b"}}, {"", {}}, {"x", {"x"}}, {",,", {}}, {"b,a,b", {"b", "a"}},
    };
    for (const auto& [in, out] : lists) EXPECT_EQ(StringExtensions::ToList(in), out) << in;

    struct Truncate {
        const char* text;
        int length;
        const char* out;
    };
    // The length counts characters, not bytes: é takes two bytes in UTF-8, yet a length of 2 keeps
    // "hé". The dots come on top of that length and appear only when something was cut, so "abc"
    // at 3 is unchanged.
    const Truncate truncations[] = {
        {"abcdef", 3, "abc..."}, {"abc", 3, "abc"}, {"", 3, ""}, {"héllo", 2, "hé..."}, {"ab", 0, "..."},
    };
    for (const Truncate& t : truncations) EXPECT_EQ(StringExtensions::TruncateString(t.text, t.length), t.out) << t.text;
}

TEST_F(CoreStringExtensions, SplitWordsEncodesEachLowerCasedWord) {
    using V = std::vector<std::string>;
    const auto b64 = [](const char* s) { return StringExtensions::Base64Encode(s); };
    // A word is a run of ASCII letters, digits and underscores. The hyphen in "__a-B2" therefore
    // splits it in two while the underscores stay, and text without word characters gives an empty
    // list.
    const std::pair<const char*, V> cases[] = {
        {"Hello, World!!", {b64("hello"), b64("world")}},
        {"  __a-B2 ", {b64("__a"), b64("b2")}},
        {"!!!", {}},
        {"", {}},
        {"café", {b64("caf")}},  // word characters are ASCII only
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StringExtensions::SplitWords(in), out) << in;
}

TEST_F(CoreStringExtensions, EncodingsAndDigests) {
    EXPECT_EQ(StringExtensions::Base64Encode("hello"), "aGVsbG8=");
    // The encoding works on the UTF-8 bytes, so this one character becomes two bytes before it is
    // encoded.
    EXPECT_EQ(StringExtensions::Base64Encode("é"), "w6k=");
    EXPECT_EQ(StringExtensions::Base64Decode("aGVsbG8="), "hello");
    EXPECT_FALSE(StringExtensions::Base64Decode("not base64!").has_value());
    EXPECT_EQ(StringExtensions::MD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(StringExtensions::MD5Hash("hello"), "5d41402abc4b2a76b9719d911017c592");
    EXPECT_EQ(StringExtensions::ComputeHash("hello"), StringExtensions::MD5Hash("hello"));
}

TEST_F(CoreStringExtensions, ToIntArrayStopsAtTheFirstFailure) {
    // ToIntArray accepts a leading space or plus sign, both of which ParseInt refuses.
    EXPECT_EQ(StringExtensions::ToIntArray({"1", " -2", "+3", "2147483647"}),
              (std::vector<std::int32_t>{1, -2, 3, 2147483647}));
    // Two items are bad but a single error is logged, as the work ends at "x". The 1 already
    // converted is discarded with the rest.
    EXPECT_EQ(StringExtensions::ToIntArray({"1", "x", "y"}), std::nullopt);
    EXPECT_EQ(log.Count("Failed to cast", platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Failed to cast x to integer, quitting operation", platform::LogLevel::Error));
    EXPECT_EQ(StringExtensions::ToIntArray({"2147483648"}), std::nullopt);
    EXPECT_EQ(StringExtensions::ToIntArray({"1.5"}), std::nullopt);
}

TEST_F(CoreStringExtensions, Colours) {
    // Hex 80 is 128, and a channel is its byte divided by 255. The same expression is expected of
    // the helpers, so exact comparison works.
    const float half = 128 / 255.0f;
    // The prefix may be "#", "0x" or absent. Six digits give an alpha of 1, and with eight the
    // last pair is the alpha.
    const std::pair<const char*, Color> toColor[] = {
        {"#FF8000", {1, half, 0, 1}},
        {"ff8000", {1, half, 0, 1}},
        {"0xFF800080", {1, half, 0, half}},
        {"#00000000", {0, 0, 0, 0}},
        {"#FF800", {0, 0, 0, 0}},  // too short: logged
        {"#GG8000", {0, 0, 0, 0}},
    };
    for (const auto& [text, colour] : toColor) {
        Color c = StringExtensions::ToColor(text);
        EXPECT_EQ(c.r, colour.r) << text;
        EXPECT_EQ(c.g, colour.g) << text;
        EXPECT_EQ(c.b, colour.b) << text;
        EXPECT_EQ(c.a, colour.a) << text;
    }
    // "#00000000" yields the same colour as a failure but is valid, so only the two malformed rows
    // are counted.
    EXPECT_EQ(log.Count("ToColor", platform::LogLevel::Error), 2);

    // HexColorToColor reads the whole text as one 32-bit number laid out as red, green, blue,
    // alpha. Six digits therefore leave red at 0 and put the last pair in alpha, unlike ToColor. A
    // prefix, or a ninth digit that overflows 32 bits, gives all zeros.
    const std::pair<const char*, Color> hex[] = {
        {"", {0, 0, 0, 0}},
        {"FF000080", {1, 0, 0, half}},
        {"FFFFFF", {0, 1, 1, 1}},  // read as the number 00FFFFFF
        {"#FFFFFF", {0, 0, 0, 0}},
        {"0xFF", {0, 0, 0, 0}},
        {"1FFFFFFFF", {0, 0, 0, 0}},
    };
    for (const auto& [text, colour] : hex) {
        Color c = Extension::HexColorToColor(text);
        EXPECT_EQ(c.r, colour.r) << text;
        EXPECT_EQ(c.g, colour.g) << text;
        EXPECT_EQ(c.b, colour.b) << text;
        EXPECT_EQ(c.a, colour.a) << text;
    }
}

TEST_F(CoreStringExtensions, ConvertToDateTime) {
    const DateTime def(2000, 1, 1);
    // A space or a T may separate date and time, and a date alone means midnight. 30 February has
    // the right shape but is no real date, so it falls back to the default too.
    const std::pair<const char*, DateTime> cases[] = {
        {"2026-03-04 05:06:07", DateTime(2026, 3, 4, 5, 6, 7)},
        {"2026-03-04T05:06:07", DateTime(2026, 3, 4, 5, 6, 7)},
        {"2026-03-04", DateTime(2026, 3, 4)},
        {"", def},
        {"yesterday", def},
        {"2026-02-30 00:00:00", def},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(StringExtensions::ConvertToDateTime(text, def), expected) << text;
}

// Every "{0}" is filled; a value that itself holds "{0}" is not filled again.
TEST_F(CoreStringExtensions, FillPlaceholderFillsEveryPlaceholderOnce) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Loading: {0}", "3", "Loading: 3"},
        {"{0} and {0}", "x", "x and x"},
        {"no placeholder", "x", "no placeholder"},
        {"Kill {0}Enemy", "<b>{0}</b>", "Kill <b>{0}</b>Enemy"},
        {"{0}", "", ""},
    };
    for (const auto& [format, value, expected] : cases)
        EXPECT_EQ(StringExtensions::FillPlaceholder(format, value), expected) << format;
}

}  // namespace
