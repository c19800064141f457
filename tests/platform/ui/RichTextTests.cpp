// Label markup: which tags are markup and which show as typed, the styles of nested spans, the
// text without markup, and escaping outside text so it shows literally.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Gives #rrggbbaa from channels in 0 to 1. Adding 0.5 before the cast rounds to the nearest byte,
// so 128 / 255 comes back as 80 even if the float product falls just below 128. The nine
// characters and the end mark fit the 16 bytes.
std::string Hex(const Color& c) {
    auto byte = [](float v) { return static_cast<unsigned>(v * 255.0f + 0.5f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

// Spans as "STYLE:text" joined by '|'; STYLE lists b, i, the colour and =size when set.
std::string Describe(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const TextSpan& s : spans) {
        // Holds from the second span on, since even a plain span adds its ':'.
        if (!out.empty()) out += '|';
        if (s.bold) out += 'b';
        if (s.italic) out += 'i';
        if (s.color) out += Hex(*s.color);
        // A size of 0 stands for none set, so nothing is printed for it.
        if (s.size) out += '=' + std::to_string(s.size);
        out += ':' + s.text;
    }
    return out;
}

TEST(RichTextTest, OnlyWellFormedClosedTagsAreMarkup) {
    struct Case {
        const char* what;
        const char* markup;
        const char* spans;
    };
    // The crossed row, traced: the closing b ends the bold pair, which leaves the i inside it
    // without an end, so that opening becomes text; the later closing i then finds no opening and
    // is text too, outside the bold. A pair with nothing inside gives no span, hence the empty
    // string in the last row.
    const Case cases[] = {
        {"no markup", "Kill 5 Enemy", ":Kill 5 Enemy"},
        {"the missions' title", "Kill <color=yellow><b>5</b></color> Enemy",
         ":Kill |b#ffff00ff:5|: Enemy"},
        {"nested styles add up", "<b>a<i>b<size=30>c</size></i>d</b>", "b:a|bi:b|bi=30:c|b:d"},
        {"the inner colour wins", "<color=red>a<color=#0000FF>b</color>c</color>",
         "#ff0000ff:a|#0000ffff:b|#ff0000ff:c"},
        {"hex with alpha", "<color=#00ff0080>x</color>", "#00ff0080:x"},
        {"named colours are the engine's", "<color=green>g</color><color=lime>l</color><color=gray>y</color>",
         "#008000ff:g|#00ff00ff:l|#808080ff:y"},
        {"an unknown tag", "<u>x</u>", ":<u>x</u>"},
        {"an unknown colour", "<color=pink>x</color>", ":<color=pink>x</color>"},
        {"a bad hex colour", "<color=#12345>x</color>", ":<color=#12345>x</color>"},
        {"a size that is no number", "<size=big>x</size>", ":<size=big>x</size>"},
        {"a size of zero", "<size=0>x</size>", ":<size=0>x</size>"},
        {"spaces in a tag", "<color = red>x</color>", ":<color = red>x</color>"},
        {"upper case tag names", "<B>x</B>", ":<B>x</B>"},
        {"never closed", "<b>x", ":<b>x"},
        {"closed, never opened", "x</b>", ":x</b>"},
        {"a closing tag of another kind", "<b>x</i>", ":<b>x</i>"},
        {"crossed: the outer pair holds, the inner opening shows", "<b><i>x</b></i>", "b:<i>x|:</i>"},
        {"an unclosed tag inside a pair shows", "<b>a<i>b</b>", "b:a<i>b"},
        {"a lone '<' before a tag", "<<b>x</b> 1 < 2 > 0", ":<|b:x|: 1 < 2 > 0"},
        {"a '<' never ended", "a <b", ":a <b"},
        {"markup only", "<b></b>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(ParseRichText(c.markup)), c.spans) << c.what;
}

TEST(RichTextTest, EveryColourNameOfTheEngineIsKnown) {
    const char* names[] = {"black", "blue",   "green",   "grey",   "gray",  "red",     "white",
                           "yellow", "orange", "purple",  "cyan",   "magenta", "brown", "lime",
                           "navy",  "olive",  "silver", "teal",   "maroon", "aqua",  "fuchsia",
                           "darkblue", "lightblue"};
    for (const char* name : names) EXPECT_TRUE(ParseMarkupColor(name).has_value()) << name;
    EXPECT_EQ(Hex(*ParseMarkupColor("orange")), "#ffa500ff");
    EXPECT_EQ(Hex(*ParseMarkupColor("lightblue")), "#add8e6ff");
    // Names match by exact case. The hex value below has the right length and fails on its last
    // digit; the table above covers a wrong length.
    EXPECT_FALSE(ParseMarkupColor("Yellow").has_value());
    EXPECT_FALSE(ParseMarkupColor("#12345g").has_value());
}

TEST(RichTextTest, PlainTextDropsTheMarkupUnlessRichTextIsOff) {
    Text t;
    t.text = "Kill <color=yellow><b>5</b></color> Enemy <u>!</u>";
    EXPECT_EQ(t.PlainText(), "Kill 5 Enemy <u>!</u>");
    t.supportRichText = false;
    EXPECT_EQ(t.PlainText(), t.text);

    // preferredWidth measures what is shown.
    Text::SetMeasure([](std::string_view s, int) { return 10.0f * static_cast<float>(s.size()); });
    t.supportRichText = true;
    t.text = "<b>abc</b>\n<color=red>abcde</color>";
    // The wider line has five visible characters at 10 each. Counting its tags would give 240, and
    // measuring both lines as one would give more than 50.
    EXPECT_FLOAT_EQ(t.preferredWidth(), 50.0f);
    // The measure is static and shared by every Text, so it is put back to none before other tests
    // measure.
    Text::SetMeasure({});
}

TEST(RichTextTest, TemplatesMayTurnRichTextOff) {
    Text t;
    // Checked before reading, so the false below is known to come from the JSON.
    EXPECT_TRUE(t.supportRichText);
    std::optional<JsonValue> fields = Json::Parse(R"({"text": "<b>x</b>", "supportRichText": false})");
    ASSERT_TRUE(fields.has_value());
    JsonReader reader(*fields);
    t.VisitFields(reader);
    EXPECT_FALSE(t.supportRichText);
    EXPECT_EQ(t.PlainText(), "<b>x</b>");
    JsonWriter writer;
    t.VisitFields(writer);
    // The fallback is true, so a field left out of the output fails the check as well.
    EXPECT_FALSE(writer.Result().Get("supportRichText").AsBool(true));
}

TEST(RichTextTest, EscapedTextShowsItsCharactersAndNoStyle) {
    const std::string name = "<color=red>x</color><b>";
    const std::string escaped = Text::EscapeMarkup(name);
    const std::vector<TextSpan> spans = ParseRichText(escaped);
    // Stops here on any other count, since spans[0] is read next.
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_FALSE(spans[0].color.has_value());
    EXPECT_FALSE(spans[0].bold);
    EXPECT_EQ(spans[0].text, escaped);
    // What is shown is the name with an invisible mark after each '<'.
    std::string shown = spans[0].text;
    // The mark is three bytes in UTF-8, and one mark is erased per pass until find meets none. The
    // name has three '<', so three marks go.
    for (std::size_t at; (at = shown.find("\xE2\x80\x8C")) != std::string::npos;) shown.erase(at, 3);
    EXPECT_EQ(shown, name);
    EXPECT_EQ(Text::EscapeMarkup(escaped), escaped) << "escaping twice changes nothing more";
    EXPECT_EQ(Text::EscapeMarkup("no tags"), "no tags");
    // An escaped name inside the game's own markup keeps the markup around it.
    EXPECT_EQ(Describe(ParseRichText("<b>" + Text::EscapeMarkup("<i>") + "</b>")), "b:" + Text::EscapeMarkup("<i>"));
}

}  // namespace
