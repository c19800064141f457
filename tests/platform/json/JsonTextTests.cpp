// JSON text: writing (exact number and string text, compact and pretty forms), parsing, and
// the document type's reads and equality.
#include <gtest/gtest.h>

#include "tests/support/CommaLocale.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

// A fresh value is null and takes its shape from its first use: a name in brackets makes it an
// object, Append makes it an array. Empty containers have no such first use, so they are made
// explicitly.
JsonValue Sample() {
    JsonValue v;
    v["a"] = 1;
    v["b"].Append(1);
    v["b"].Append(2);
    v["c"] = JsonValue::MakeObject();
    v["d"] = JsonValue::MakeArray();
    v["e"] = "x";
    v["f"] = nullptr;
    v["g"] = true;
    return v;
}

TEST(JsonDump, CompactFormHasNoWhitespace) {
    EXPECT_EQ(Json::Dump(Sample()), R"({"a":1,"b":[1,2],"c":{},"d":[],"e":"x","f":null,"g":true})");
}

TEST(JsonDump, PrettyFormIndentsFourSpaces) {
    // Empty objects and arrays stay on one line even in the pretty form, and no newline follows
    // the last brace.
    const char* expected = R"({
    "a": 1,
    "b": [
        1,
        2
    ],
    "c": {},
    "d": [],
    "e": "x",
    "f": null,
    "g": true
})";
    EXPECT_EQ(Json::Dump(Sample(), true), expected);
}

TEST(JsonDump, NumberText) {
    struct Case {
        JsonValue value;
        const char* text;
    };
    // A value remembers whether it came from a float or a double: 0.1f gives 0.1, but the same
    // number widened to double first needs 0.10000000149011612. Whole numbers lose their decimal
    // point, except negative zero, which would otherwise lose its sign on reading. The largest
    // uint64 does not fit a signed 64-bit integer and comes out as the nearest double,
    // 18446744073709551616.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {16777216.0f, "16777216"},
        {-0.0f, "-0.0"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {-7, "-7"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551616"},
    };
    for (const Case& c : cases) EXPECT_EQ(Json::Dump(c.value), c.text) << c.text;
}

// JSON has no notation for NaN or infinity. Writing 0 keeps the document parseable and the array
// positions intact, and the warning tells that a value was lost.
TEST(JsonDump, NonFiniteNumbersAreWrittenAsZeroWithAWarning) {
    LogCapture log;
    JsonValue v;
    v.Append(std::numeric_limits<float>::quiet_NaN());
    v.Append(std::numeric_limits<double>::infinity());
    v.Append(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(Json::Dump(v), "[0,0,0]");
    EXPECT_TRUE(log.Contains("NaN or infinite", LogLevel::Warning));
}

// Shortest text must read back as the very same bits, for floats and for doubles.
TEST(JsonDump, FloatingNumbersRoundTripExactly) {
    // The fixed seed repeats the same floats on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, unlike random values, reach all exponents, denormals included. Patterns
        // that are NaN or infinite are skipped, since they are written as 0 and cannot round trip.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(f)) continue;
        const std::string text = Json::Dump(JsonValue(f));
        const std::optional<JsonValue> back = Json::Parse(text);
        ASSERT_TRUE(back) << text;
        // Compares the bits because == would accept 0.0 in place of -0.0.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back->AsFloat()), std::bit_cast<std::uint32_t>(f)) << text;
    }
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = (static_cast<std::uint64_t>(rng()) << 32) | rng();
        const double d = std::bit_cast<double>(bits);
        if (!std::isfinite(d)) continue;
        const std::string text = Json::Dump(JsonValue(d));
        const std::optional<JsonValue> back = Json::Parse(text);
        ASSERT_TRUE(back) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back->AsDouble()), bits) << text;
    }
}

TEST(JsonDump, StringsAreEscaped) {
    struct Case {
        std::string value;
        const char* text;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"q\"b\\s/", R"("q\"b\\s/")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\x01\x1f\x00", 3), R"("\u0001\u001f\u0000")"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},  // é € 😀 pass through
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Json::Dump(JsonValue(c.value)), c.text);
        const std::optional<JsonValue> back = Json::Parse(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(back->AsString(), c.value);
    }
}

TEST(JsonDump, InvalidUtf8IsReplacedSoTheTextStillParses) {
    LogCapture log;
    // In order: a byte that cannot occur in UTF-8, a two-byte sequence cut short, an encoded
    // surrogate and a four-byte sequence missing its last byte. The first literal is split because
    // the hex escape would otherwise swallow the b.
    for (const std::string bad : {"a\xFF" "b", "\xC3", "\xED\xA0\x80", "\xF0\x9F\x98"}) {
        const std::string text = Json::Dump(JsonValue(bad));
        const std::optional<JsonValue> back = Json::Parse(text);
        ASSERT_TRUE(back) << text;
        // These three bytes are U+FFFD, the replacement character.
        EXPECT_NE(back->AsString().find("\xEF\xBF\xBD"), std::string::npos);
    }
    EXPECT_TRUE(log.Contains("invalid UTF-8", LogLevel::Warning));
}

// C library number functions follow the process locale. With a decimal comma, 0.5 would be written
// as 0,5, which inside an array reads as two elements, so both writing and reading are checked
// under such a locale.
TEST(JsonDump, NumberTextIgnoresTheProcessLocale) {
    testing_support::CommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no locale with a comma decimal separator available";
    JsonValue v;
    v.Append(0.5f);
    v.Append(-2.25);
    v.Append(1.5e-7);
    v.Append(1234567);
    EXPECT_EQ(Json::Dump(v), "[0.5,-2.25,1.5e-07,1234567]");
    const std::optional<JsonValue> back = Json::Parse("[0.5,-2.25,1.5e-07,3.4028235e+38]");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->At(0)->AsFloat(), 0.5f);
    EXPECT_EQ(back->At(1)->AsDouble(), -2.25);
    EXPECT_EQ(back->At(2)->AsDouble(), 1.5e-7);
    EXPECT_EQ(back->At(3)->AsFloat(), std::numeric_limits<float>::max());
}

TEST(JsonParse, MalformedTextGivesNulloptAndALogLine) {
    // An unclosed run this long could exhaust the stack of a recursive parser, so it must be
    // turned away by the depth limit.
    const std::string deep(100000, '[');
    // The brackets balance, so nothing but the depth of 513 can be the reason for refusal. The
    // check after the loop shows that 512 levels are still accepted.
    const std::string tooDeep = std::string(513, '[') + std::string(513, ']');
    const std::string cases[] = {"",          "   ",         "{",           R"({"a":})", "[1,2",    "nul",
                                 R"({"a":1}x)", R"({'a':1})", "\"\xFF\"",     "[1,]",    "01",      "NaN",
                                 "\"a\nb\"",  deep,          tooDeep};
    for (const std::string& text : cases) {
        LogCapture log;
        // The second argument names the source of the text and turns up in the log line.
        EXPECT_FALSE(Json::Parse(text, "Levels/Broken")) << text.substr(0, 20);
        EXPECT_TRUE(log.Contains("Levels/Broken is not valid JSON", LogLevel::Warning)) << text.substr(0, 20);
    }
    const std::string deepButAllowed = std::string(512, '[') + std::string(512, ']');
    EXPECT_TRUE(Json::Parse(deepButAllowed));
}

TEST(JsonParse, KeepsMemberOrderAndNumberKinds) {
    // The names are out of alphabetical order to show that members are not sorted. A fraction or
    // an exponent makes a number a double, even for the whole value 1e2, which is written back as
    // 100. So does an integer too large for int64, which then rounds to 18446744073709551616.
    const std::optional<JsonValue> v =
        Json::Parse(R"( {"z": 1, "a": 2.5, "m": "x", "big": 18446744073709551615, "neg": -3, "e": 1e2} )");
    ASSERT_TRUE(v);
    std::vector<std::string> names;
    for (const JsonMember& m : v->Members()) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "m", "big", "neg", "e"}));
    EXPECT_TRUE(v->Get("z").IsInteger());
    EXPECT_TRUE(v->Get("neg").IsInteger());
    EXPECT_EQ(v->Get("neg").AsInt(), -3);
    EXPECT_EQ(v->Get("a").NumberKind(), JsonNumberKind::Double);
    EXPECT_EQ(v->Get("e").NumberKind(), JsonNumberKind::Double);
    EXPECT_EQ(v->Get("big").NumberKind(), JsonNumberKind::Double);
    EXPECT_EQ(v->Get("big").AsDouble(), 18446744073709551615.0);
    EXPECT_EQ(Json::Dump(*v), R"({"z":1,"a":2.5,"m":"x","big":18446744073709551616,"neg":-3,"e":100})");
}

TEST(JsonParse, RepeatedMemberKeepsFirstPlaceAndLastValue) {
    LogCapture log;
    const std::optional<JsonValue> v = Json::Parse(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(v);
    // The later 3 replaces the 1 in place, so a still comes before b.
    EXPECT_EQ(Json::Dump(*v), R"({"a":3,"b":2})");
    EXPECT_TRUE(log.Contains("duplicate member \"a\"", LogLevel::Warning));
}

TEST(JsonValue, TypedReadsAndDefaults) {
    const std::optional<JsonValue> v = Json::Parse(
        R"({"i":7,"f":2.9,"n":-2.9,"huge":1e20,"s":"text","b":true,"o":{"x":{"y":5}},"a":[10,20]})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Get("i").AsInt(), 7);
    EXPECT_EQ(v->Get("f").AsInt(), 2);
    EXPECT_EQ(v->Get("n").AsInt(), -2);
    // Unlike a record field, which keeps its default when a number is out of range, a direct read
    // clamps to the limit of the type asked for.
    EXPECT_EQ(v->Get("huge").AsInt(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(v->Get("huge").AsInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(v->Get("i").AsFloat(), 7.0f);
    EXPECT_EQ(v->Get("f").AsFloat(), 2.9f);
    // A read of the wrong type returns the default passed in, with no conversion between numbers
    // and strings.
    EXPECT_EQ(v->Get("s").AsInt(-1), -1);
    EXPECT_EQ(v->Get("i").AsString("def"), "def");
    EXPECT_EQ(v->Get("s").AsString(), "text");
    EXPECT_EQ(v->Get("i").AsBool(true), true);
    EXPECT_EQ(v->Get("b").AsBool(), true);
    EXPECT_EQ(v->Get("o").Get("x").Get("y").AsInt(), 5);
    // Get on an absent member still gives a value that can be asked further, so a chain of reads
    // needs no checks and ends in the default. Find and At return a null pointer instead, which
    // lets a caller tell absent from present.
    EXPECT_EQ(v->Get("missing").Get("x").AsInt(42), 42);
    EXPECT_EQ(v->Find("missing"), nullptr);
    EXPECT_EQ(v->Get("s").Find("x"), nullptr);
    EXPECT_EQ(v->Get("a").Size(), 2u);
    EXPECT_EQ(v->Get("a").At(1)->AsInt(), 20);
    EXPECT_EQ(v->Get("a").At(2), nullptr);
    EXPECT_EQ(v->Get("o").Size(), 1u);
    EXPECT_EQ(v->Get("s").Size(), 0u);
}

TEST(JsonValue, Building) {
    JsonValue v;
    v["n"] = 1;
    v["n"] = 2;  // same member
    v.Set("s", "x");
    // Set on an existing member replaces its value without moving it, so n stays ahead of s.
    v.Set("n", 3);
    // The new member becomes an array because it is indexed by a number, and index 2 gives it
    // three elements.
    v["list"][2] = true;  // grows with nulls
    EXPECT_EQ(Json::Dump(v), R"({"n":3,"s":"x","list":[null,null,true]})");
    EXPECT_TRUE(v.Remove("s"));
    EXPECT_FALSE(v.Remove("s"));
    EXPECT_EQ(Json::Dump(v), R"({"n":3,"list":[null,null,true]})");
}

TEST(JsonValue, Equality) {
    const auto parse = [](const char* text) { return *Json::Parse(text); };
    EXPECT_EQ(JsonValue(1), JsonValue(1.0));
    EXPECT_NE(JsonValue(1), JsonValue(1.5));
    // The parsed 0.1 is a double, and the two are equal only once it is narrowed to float. The
    // next line compares two doubles, where the rounding left over from the float makes them
    // differ.
    EXPECT_EQ(JsonValue(0.1f), parse("0.1"));  // a float compares as float
    EXPECT_NE(JsonValue(0.1), JsonValue(static_cast<double>(0.1f)));
    EXPECT_NE(JsonValue(1), JsonValue("1"));
    EXPECT_NE(JsonValue(true), JsonValue(1));
    // Member order does not matter between objects, while element order does between arrays.
    EXPECT_EQ(parse(R"({"a":1,"b":[1,{"c":null}]})"), parse(R"({"b":[1,{"c":null}],"a":1})"));
    EXPECT_NE(parse(R"({"a":1})"), parse(R"({"a":1,"b":2})"));
    EXPECT_NE(parse("[1,2]"), parse("[2,1]"));
    EXPECT_EQ(JsonValue(), JsonValue(nullptr));
}

TEST(JsonValue, DumpThenParseGivesAnEqualValue) {
    const std::optional<JsonValue> v =
        Json::Parse(R"({"a":[1,2.5,-0.0,"x",{"b":null}],"c":{"d":true,"e":"\u00e9\n"},"f":[],"g":{}})");
    ASSERT_TRUE(v);
    for (bool pretty : {false, true}) {
        const std::optional<JsonValue> back = Json::Parse(Json::Dump(*v, pretty));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, *v);
        // Equality ignores the order of members, so the texts are compared as well to show that
        // the order survived.
        EXPECT_EQ(Json::Dump(*back), Json::Dump(*v));
    }
}

}  // namespace
}  // namespace platform
