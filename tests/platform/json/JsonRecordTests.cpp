// Records to and from JSON through their field list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

// Enums travel as their numbers, so these values are part of the JSON format: Garrison is written
// as 2.
enum class Stance { Defend = 0, Attack = 1, Garrison = 2 };

struct Inner {
    std::int32_t x = 1;
    std::string name = "a";
    // One list serves both directions: a writer reads the members through the references and a
    // reader assigns to them. The string is the JSON name, and the order of the calls is the order
    // in the output.
    void VisitFields(FieldVisitor& v) {
        v.Visit("x", x);
        v.Visit("name", name);
    }
    bool operator==(const Inner&) const = default;
};

// Covers the kinds of field the visitor handles, nested records and lists of lists included.
// Several defaults are deliberately not zero, so a field that kept its default can be told from
// one that was reset to zero.
struct Outer {
    std::int32_t level = 1;
    float speed = 0.5f;
    double precise = 0.25;
    std::int64_t big = 5;
    bool flag = false;
    std::string title = "t";
    Stance stance = Stance::Defend;
    std::uint8_t small = 3;
    Inner inner;
    std::vector<std::int32_t> ints;
    std::vector<float> floats;
    // The elements of vector<bool> are proxies and not bool objects, so they cannot be bound to a
    // bool reference as the elements of the other lists can.
    std::vector<bool> bools;
    std::vector<Inner> inners;
    std::vector<std::vector<std::int32_t>> grid;
    // A member left out here would be missing from the JSON without any error, though the
    // defaulted comparison would still include it.
    void VisitFields(FieldVisitor& v) {
        v.Visit("level", level);
        v.Visit("speed", speed);
        v.Visit("precise", precise);
        v.Visit("big", big);
        v.Visit("flag", flag);
        v.Visit("title", title);
        v.Visit("stance", stance);
        v.Visit("small", small);
        v.Visit("inner", inner);
        v.Visit("ints", ints);
        v.Visit("floats", floats);
        v.Visit("bools", bools);
        v.Visit("inners", inners);
        v.Visit("grid", grid);
    }
    bool operator==(const Outer&) const = default;
};

// Values picked to expose lossy steps: range limits, an integer that a double would round, a quote
// and a non-ASCII letter in the title, and an empty list between two filled ones.
Outer Filled() {
    Outer o;
    o.level = -42;
    o.speed = 0.1f;
    o.precise = 1.0 / 3.0;
    o.big = 9007199254740993;  // not representable as a double
    o.flag = true;
    o.title = "Quote \" and \u00e9";
    o.stance = Stance::Garrison;
    o.small = 250;
    o.inner = {7, "seven"};
    o.ints = {3, -1, 2147483647};
    // In order: a value with no exact binary form, the largest finite float, negative zero and the
    // smallest denormal.
    o.floats = {0.1f, 3.4028235e38f, -0.0f, 1e-45f};
    o.bools = {true, false, true};
    o.inners = {{1, "one"}, {2, "two"}};
    o.grid = {{1, 2}, {}, {3}};
    return o;
}

TEST(JsonRecord, WritesEveryFieldInDeclarationOrder) {
    EXPECT_EQ(Json::ToJson(Outer{}),
              R"({"level":1,"speed":0.5,"precise":0.25,"big":5,"flag":false,"title":"t","stance":0,"small":3,)"
              R"("inner":{"x":1,"name":"a"},"ints":[],"floats":[],"bools":[],"inners":[],"grid":[]})");
    // Each floating number gets the shortest text that reads back to the same value in its own
    // type, so the float 0.1f gives 0.1 and not the longer digits of its double value. Negative
    // zero keeps a decimal point and its sign.
    EXPECT_EQ(Json::ToJson(Filled()),
              R"({"level":-42,"speed":0.1,"precise":0.3333333333333333,"big":9007199254740993,"flag":true,)"
              R"("title":"Quote \" and é","stance":2,"small":250,"inner":{"x":7,"name":"seven"},)"
              R"("ints":[3,-1,2147483647],"floats":[0.1,3.4028235e+38,-0.0,1e-45],"bools":[true,false,true],)"
              R"("inners":[{"x":1,"name":"one"},{"x":2,"name":"two"}],"grid":[[1,2],[],[3]]})");
}

TEST(JsonRecord, NestedRecordsAndVectorsRoundTrip) {
    const Outer original = Filled();
    for (bool pretty : {false, true}) {
        Outer back;
        ASSERT_TRUE(Json::FromJson(Json::ToJson(original, pretty), back));
        EXPECT_EQ(back, original);
        // The comparison above treats -0.0 and 0.0 as equal, so the sign needs a check of its own.
        EXPECT_TRUE(std::signbit(back.floats[2]));
    }
    // The same round trip without text in between, so a failure here points at the conversion and
    // not at the writer or parser.
    Outer fromValue;
    ASSERT_TRUE(Json::FromValue(Json::ToValue(original), fromValue));
    EXPECT_EQ(fromValue, original);
}

TEST(JsonRecord, AbsentFieldsKeepTheirDefaults) {
    Outer o = Filled();
    // Reading fills an existing record in place. The nested object is merged as well: inner has
    // only a name in the text, so its x stays 7.
    ASSERT_TRUE(Json::FromJson(R"({"level":7,"inner":{"name":"b"}})", o));
    Outer expected = Filled();
    expected.level = 7;
    expected.inner.name = "b";
    EXPECT_EQ(o, expected);

    Outer empty;
    ASSERT_TRUE(Json::FromJson("{}", empty));
    EXPECT_EQ(empty, Outer{});
}

TEST(JsonRecord, WrongTypesKeepDefaultsAndAreReported) {
    const std::optional<JsonValue> doc = Json::Parse(
        R"({"level":"x","speed":true,"precise":null,"big":"9","flag":1,"title":5,"stance":"Attack","small":[],)"
        R"("inner":[1],"ints":{"a":1},"floats":[1,"two",3],"bools":[true,0],)"
        R"("inners":[{"x":"bad","name":"ok"},7],"grid":[[1,"q"],5]})");
    ASSERT_TRUE(doc);
    Outer o;
    std::vector<std::string> problems;
    // Wrong types do not make the read fail. The result is still true, and the details come back
    // in the problem list.
    ASSERT_TRUE(Json::FromValue(*doc, o, &problems));

    Outer expected;
    // A bad list element keeps its place, so later elements do not shift: "two" becomes 0.0
    // between 1 and 3. In inners, the bad x of the first element leaves the default 1 beside the
    // name "ok", while the 7 becomes a whole default record.
    expected.floats = {1.0f, 0.0f, 3.0f};
    expected.bools = {true, false};
    expected.inners = {{1, "ok"}, {}};
    expected.grid = {{1, 0}, {}};
    EXPECT_EQ(o, expected);
    // Each problem names the path to the value, with list positions in brackets and members after
    // a dot. Enum names are refused too: stance wants a number, so "Attack" is reported.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "level: expected number",
                            "speed: expected number",
                            "precise: expected number",
                            "big: expected number",
                            "flag: expected boolean",
                            "title: expected string",
                            "stance: expected number",
                            "small: expected number",
                            "inner: expected object",
                            "ints: expected array",
                            "floats[1]: expected number",
                            "bools[1]: expected boolean",
                            "inners[0].x: expected number",
                            "inners[1]: expected object",
                            "grid[0][1]: expected number",
                            "grid[1]: expected array",
                        }));
}

TEST(JsonRecord, NumberConversions) {
    struct Case {
        const char* text;
        std::int32_t level;
        std::int64_t big;
        float speed;
        double precise;
        bool problem;
    };
    // Supplies the expected values for the fields a case does not mention or must leave alone.
    const Outer d;
    // Fractions are cut toward zero, so 2.9 gives 2 and -7.9 gives -7. Loss of precision is
    // accepted silently: 16777217 lies between two floats and becomes 16777216. An integer outside
    // the field's range is neither clamped nor wrapped: 2147483648 is one above the int32 maximum,
    // so level keeps its default and a problem is reported.
    const Case cases[] = {
        {R"({"level":2.9,"big":-7.9})", 2, -7, d.speed, d.precise, false},
        {R"({"level":-2.9,"big":1e18})", -2, 1000000000000000000, d.speed, d.precise, false},
        {R"({"level":2147483647,"big":-9223372036854775808})", 2147483647, INT64_MIN, d.speed, d.precise, false},
        {R"({"speed":3,"precise":-4})", d.level, d.big, 3.0f, -4.0, false},
        {R"({"speed":16777217,"precise":9007199254740993})", d.level, d.big, 16777216.0f, 9007199254740992.0, false},
        {R"({"level":2147483648})", d.level, d.big, d.speed, d.precise, true},
        {R"({"level":-3e9})", d.level, d.big, d.speed, d.precise, true},
        {R"({"big":1e19})", d.level, d.big, d.speed, d.precise, true},
    };
    for (const Case& c : cases) {
        Outer o;
        std::vector<std::string> problems;
        ASSERT_TRUE(Json::FromValue(*Json::Parse(c.text), o, &problems)) << c.text;
        EXPECT_EQ(o.level, c.level) << c.text;
        EXPECT_EQ(o.big, c.big) << c.text;
        EXPECT_EQ(o.speed, c.speed) << c.text;
        EXPECT_EQ(o.precise, c.precise) << c.text;
        EXPECT_EQ(!problems.empty(), c.problem) << c.text;
        if (c.problem) {
            EXPECT_NE(problems[0].find("out of range"), std::string::npos) << problems[0];
        }
    }
}

TEST(JsonRecord, VisitedPathsFindUnknownMembers) {
    const std::optional<JsonValue> doc = Json::Parse(
        R"({"level":2,"extra":1,"inner":{"x":3,"bogus":{"deep":1}},"inners":[{"x":1},{"zzz":0,"name":"n"}],)"
        R"("ints":[1,2],"grid":[[1]],"unknownList":[{"a":1}]})");
    ASSERT_TRUE(doc);
    Outer o;
    std::vector<std::string> visited;
    // The reader notes the path of each field it is asked for. The null argument stands where the
    // problem list would go, as this test looks just at the paths.
    JsonReader reader(*doc, nullptr, &visited);
    o.VisitFields(reader);
    // Unknown members are those of the document whose path was not visited. One is listed once at
    // its top: inner.bogus appears without its child deep, and unknownList without its elements.
    EXPECT_EQ(Json::UnknownMembers(*doc, visited),
              (std::vector<std::string>{"extra", "inner.bogus", "inners[1].zzz", "unknownList"}));
}

// Valid JSON that is not an object is refused like broken text. The record starts out filled, so a
// read that cleared it before failing would be caught.
TEST(JsonRecord, MalformedOrNonObjectTextKeepsDefaults) {
    for (const char* text : {"{\"level\":", "", "[1,2]", "5", "null"}) {
        // Created anew for each text, so a line logged for one case cannot satisfy the next.
        LogCapture log;
        Outer o = Filled();
        EXPECT_FALSE(Json::FromJson(text, o)) << text;
        EXPECT_EQ(o, Filled()) << text;
        EXPECT_FALSE(log.Lines().empty()) << text;
    }
}

// A bare list is wrapped in an object with the single member Datas. An empty list still writes
// that member, which the reader needs to tell an empty list from a refusal.
TEST(JsonWrapped, WritesDatasArray) {
    const std::vector<Inner> values = {{1, "one"}, {2, "two"}};
    EXPECT_EQ(Json::ToJsonWrapped(values), R"({"Datas":[{"x":1,"name":"one"},{"x":2,"name":"two"}]})");
    EXPECT_EQ(Json::ToJsonWrapped(std::vector<Inner>{}), R"({"Datas":[]})");
    EXPECT_EQ(Json::ToJsonWrapped(std::vector<float>{0.1f, 2.0f}), R"({"Datas":[0.1,2]})");
    EXPECT_EQ(*Json::FromJsonWrapped<Inner>(Json::ToJsonWrapped(values, true)), values);
}

// A refusal is nullopt, distinct from an empty list. Empty text is the one refusal here that logs
// nothing.
TEST(JsonWrapped, ReadsOrRefuses) {
    struct Case {
        const char* text;
        std::optional<std::vector<Inner>> expected;
        bool logged;
    };
    // Unknown members are ignored and absent fields take the defaults of Inner, so {"x":5} reads
    // as {5, "a"}. A wrong element such as 3 turns into a default record instead of spoiling the
    // list. The name is matched by case, so "datas" does not count.
    const Case cases[] = {
        {R"({"Datas":[]})", std::vector<Inner>{}, false},
        {R"({"Datas":[{"x":5},{"name":"b","other":1}],"more":0})", std::vector<Inner>{{5, "a"}, {1, "b"}}, false},
        {R"({"Datas":[3,{"x":2}]})", std::vector<Inner>{{}, {2, "a"}}, false},
        {"", std::nullopt, false},
        {"{}", std::nullopt, true},
        {R"({"datas":[]})", std::nullopt, true},
        {R"({"Datas":{}})", std::nullopt, true},
        {"[]", std::nullopt, true},
        {R"({"Datas":[)", std::nullopt, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(Json::FromJsonWrapped<Inner>(c.text), c.expected) << c.text;
        EXPECT_EQ(!log.Lines().empty(), c.logged) << c.text;
    }
}

}  // namespace
}  // namespace platform
