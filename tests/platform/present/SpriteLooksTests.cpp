// The sprite look table: parsing, defaults and what bad data does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/App.h"
#include "platform/json/Json.h"
#include "platform/present/SpriteLooks.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

// Parses one small table that uses each optional key once, then reads it back through Find,
// skeletonSortingLayer and backdrop. The three entries go from partly filled to empty, so the test
// shows both the values read and the defaults that fill the gaps.
TEST(SpriteLooksTest, ReadsShapesColoursSizesAndTheBackdrop) {
    // The capture has to exist before Parse runs, or a warning logged while parsing would not be
    // counted below.
    LogCapture log;
    SpriteLooks t = SpriteLooks::Parse(R"({
        "sprites": {
            "Head": {"shape": "ellipse", "color": "ff8000"},
            "Flag": {"shape": "triangle", "color": "00ff0080", "size": [0.5, 2]},
            "Plain": {}
        },
        "skeletonSortingLayer": "Stage",
        "backdrop": [{"yMin": -3, "yMax": 1.5, "color": "102030"}]
    })", "test");
    EXPECT_EQ(log.Count("", LogLevel::Warning), 0);
    // All three names count towards the size, "Plain" included: an empty object is a valid entry,
    // not a bad one.
    ASSERT_EQ(t.size(), 3u);
    const SpriteLook& head = t.Find("Head");
    EXPECT_EQ(head.shape, SpriteShape::Ellipse);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(head.color.has_value());
    // The middle pair of "ff8000" is hex 80, which is 128, so green is 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(head.color->g, 128.0f / 255.0f);
    const SpriteLook& flag = t.Find("Flag");
    EXPECT_EQ(flag.shape, SpriteShape::Triangle);
    // An eight-digit colour carries alpha in its last pair: "00ff0080" ends in hex 80, so alpha is
    // 128 / 255.
    EXPECT_FLOAT_EQ(flag.color->a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(flag.size.x, 0.5f);
    EXPECT_FLOAT_EQ(flag.size.y, 2.0f);
    // The empty entry takes the rectangle and has no colour of its own, which leaves the colour to
    // the renderer in DrawColor.
    EXPECT_EQ(t.Find("Plain").shape, SpriteShape::Rect);
    EXPECT_FALSE(t.Find("Plain").color.has_value());
    EXPECT_EQ(t.skeletonSortingLayer(), "Stage");
    ASSERT_EQ(t.backdrop().size(), 1u);
    EXPECT_FLOAT_EQ(t.backdrop()[0].yMin, -3.0f);
    EXPECT_FLOAT_EQ(t.backdrop()[0].yMax, 1.5f);
}

// DrawColor multiplies the look's colour by the renderer's, channel by channel and alpha included.
// Here that is 1 * 0.5, 0.5 * 1, 1 * 0 and 1 * 0.5.
TEST(SpriteLooksTest, LookColoursAreTintedByTheRenderer) {
    SpriteLook pale;
    pale.color = Color(1, 0.5f, 1, 1);
    Color tinted = pale.DrawColor(Color(0.5f, 1, 0, 0.5f));
    EXPECT_FLOAT_EQ(tinted.r, 0.5f);
    EXPECT_FLOAT_EQ(tinted.g, 0.5f);
    EXPECT_FLOAT_EQ(tinted.b, 0.0f);
    EXPECT_FLOAT_EQ(tinted.a, 0.5f);
    // Without a colour of its own the look takes the renderer's.
    SpriteLook plain;
    Color c = plain.DrawColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(c.b, 0.3f);
    EXPECT_FLOAT_EQ(c.a, 0.4f);
}

// A key of the form "*_part" serves names that end in that part. Find tries the exact name first,
// then the text from the last underscore on, so "archer_torso" stays a triangle although "*_torso"
// would also match it.
TEST(SpriteLooksTest, SuffixEntriesCoverNamesWithoutTheirOwn) {
    SpriteLooks t = SpriteLooks::Parse(R"({"sprites": {
        "*_torso": {"shape": "ellipse"},
        "archer_torso": {"shape": "triangle"},
        "*_x": {"shape": "star"}}})", "test");
    EXPECT_EQ(t.Find("archer_torso").shape, SpriteShape::Triangle) << "its own entry first";
    EXPECT_EQ(t.Find("zombie_torso").shape, SpriteShape::Ellipse);
    EXPECT_EQ(t.Find("big_zombie_torso").shape, SpriteShape::Ellipse) << "by the last part";
    // Only the last part counts: "zombie_torso_x" looks for "*_x" and gets the star, even though
    // "_torso" stands in the middle of the name.
    EXPECT_EQ(t.Find("zombie_torso_x").shape, SpriteShape::Star);
    // Contains follows the same suffix rule as Find, so it is true for a name that has no entry of
    // its own.
    EXPECT_TRUE(t.Contains("zombie_torso"));
    // Names that only look alike keep the default.
    for (const char* name : {"torso", "_torso", "zombietorso", "zombie_torsos"}) {
        // "torso" and "zombietorso" have no underscore, "_torso" has nothing in front of it, and
        // "zombie_torsos" ends in another part. None of them may match "*_torso".
        EXPECT_FALSE(t.Contains(name)) << name;
        EXPECT_EQ(t.Find(name).shape, SpriteShape::Rect) << name;
    }
}

// Find gives back a usable default look for a name it does not know, so a caller can draw without
// checking first. A caller that must tell the two cases apart has to ask Contains.
TEST(SpriteLooksTest, UnknownNamesGetThePlainRectangle) {
    SpriteLooks empty;
    const SpriteLook& look = empty.Find("NoSuchSprite");
    EXPECT_EQ(look.shape, SpriteShape::Rect);
    EXPECT_FALSE(look.color.has_value());
    EXPECT_FLOAT_EQ(look.size.x, 1.0f);
    EXPECT_EQ(empty.skeletonSortingLayer(), "Default");
}

// One wrong field drops its whole entry, not just that field, while the other entries of the same
// table still load.
TEST(SpriteLooksTest, BadEntriesAreLoggedAndSkippedTheRestLoads) {
    struct Case {
        const char* what;
        const char* entry;
    };
    // Each case breaks one rule. "zz00zz" has the right length but wrong digits, "fff" has good
    // digits but the wrong length, and [0, 1] is a proper pair whose zero width is refused.
    const Case cases[] = {
        {"unknown shape", R"({"shape": "hexagon"})"},
        {"shape not text", R"({"shape": 3})"},
        {"colour not hex", R"({"color": "zz00zz"})"},
        {"colour of the wrong length", R"({"color": "fff"})"},
        {"zero size", R"({"size": [0, 1]})"},
        {"size not a pair", R"({"size": [1]})"},
        {"not an object", R"("rect")"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so an error logged by an earlier case cannot satisfy the
        // checks of this one.
        LogCapture log;
        // For the second case this gives {"sprites": {"Bad": {"shape": 3}, "Good": {"shape":
        // "star"}}}. The bad entry stands first in the text, so "Good" shows that loading goes on
        // after a failure.
        std::string text = std::string(R"({"sprites": {"Bad": )") + c.entry + R"(, "Good": {"shape": "star"}}})";
        SpriteLooks t = SpriteLooks::Parse(text, "looks.json");
        EXPECT_FALSE(t.Contains("Bad")) << c.what;
        // A dropped entry behaves like a name that was never in the table: Find falls back to the
        // rectangle.
        EXPECT_EQ(t.Find("Bad").shape, SpriteShape::Rect) << c.what;
        EXPECT_EQ(t.Find("Good").shape, SpriteShape::Star) << c.what;
        // The log has to name both the entry and the source name handed to Parse, so that whoever
        // edits the data can find the place.
        EXPECT_TRUE(log.Contains("Bad", LogLevel::Error)) << c.what;
        EXPECT_TRUE(log.Contains("looks.json", LogLevel::Error)) << c.what;
    }
}

// Load reports trouble through the log and an empty table. A caller always gets a table it can
// query, whether the file is absent, unreadable as JSON or of the wrong form.
TEST(SpriteLooksTest, BrokenOrMissingFilesGiveTheEmptyTable) {
    testing_support::TempDir dir;
    struct Case {
        const char* what;
        const char* text;  // null: no file at all
    };
    // The cases fail at successive stages: opening the file, parsing the text, the type of the
    // root, and the types of the values under "sprites" and "backdrop".
    const Case cases[] = {
        {"missing file", nullptr},
        {"not JSON", "{ this is not json"},
        {"not an object", "[1, 2, 3]"},
        {"sprites not an object", R"({"sprites": [], "backdrop": 4})"},
    };
    for (const Case& c : cases) {
        std::string path = dir.str() + "/looks.json";
        // The path is shared by the cases, so the file of the previous one must go first. Removing
        // a path that does not exist is not an error here.
        std::filesystem::remove(path);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load reads it.
        if (c.text) std::ofstream(path) << c.text;
        LogCapture log;
        SpriteLooks t = SpriteLooks::Load(path);
        EXPECT_EQ(t.size(), 0u) << c.what;
        EXPECT_TRUE(t.backdrop().empty()) << c.what;
        EXPECT_TRUE(log.Contains("", LogLevel::Error)) << c.what;
    }
}

// The first band lacks yMax, the second has a colour name where hex digits are needed, and the
// third is complete. Only the third is kept, and the other two log one error each.
TEST(SpriteLooksTest, BackdropBandsNeedBothEdgesAndAColour) {
    LogCapture log;
    SpriteLooks t = SpriteLooks::Parse(R"({"backdrop": [
        {"yMin": 0, "color": "ffffff"},
        {"yMin": 0, "yMax": 1, "color": "white"},
        {"yMin": 0, "yMax": 1, "color": "00ff00"}]})", "test");
    ASSERT_EQ(t.backdrop().size(), 1u);
    // The kept band was third in the text but has index 0, so skipped bands leave no gaps in the
    // list.
    EXPECT_FLOAT_EQ(t.backdrop()[0].color.g, 1.0f);
    EXPECT_EQ(log.Count("backdrop band", LogLevel::Error), 2);
}

// The accepted forms are six or eight hex digits in either case, without a leading "#". Anything
// else gives an empty optional.
TEST(SpriteLooksTest, HexColoursTable) {
    struct Case {
        const char* text;
        bool ok;
        Color expected;
    };
    // Six digits mean full alpha, so even "000000" is opaque black. "12345g" has the right length
    // and fails on its last character alone.
    const Case cases[] = {
        {"ff0000", true, Color(1, 0, 0, 1)},
        {"00FF0080", true, Color(0, 1, 0, 128.0f / 255.0f)},
        {"000000", true, Color(0, 0, 0, 1)},
        {"", false, {}},
        {"12345", false, {}},
        {"12345g", false, {}},
        {"#ff0000", false, {}},
    };
    for (const Case& c : cases) {
        auto parsed = SpriteLooks::ParseHexColor(c.text);
        // This must stop the test on a mismatch, since the lines below dereference the result.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        // The rejected texts carry only a placeholder colour, so there is nothing to compare for
        // them.
        if (!c.ok) continue;
        EXPECT_FLOAT_EQ(parsed->r, c.expected.r) << c.text;
        EXPECT_FLOAT_EQ(parsed->g, c.expected.g) << c.text;
        EXPECT_FLOAT_EQ(parsed->a, c.expected.a) << c.text;
    }
}

// Every soldier's body parts have a look, so no kind is drawn as plain white boxes.
TEST(SpriteLooksTest, TheShippedTableLoadsCleanlyAndCoversEverySoldiersBody) {
    LogCapture log;
    SpriteLooks t = SpriteLooks::Load(std::string(ASSETS_DIR) + "/Config/sprite_looks.json");
    EXPECT_EQ(log.Count("", LogLevel::Warning), 0);
    for (const char* name : {"Statue", "HealthBarFill", "sword", "StarEnemy"}) EXPECT_TRUE(t.Contains(name)) << name;
    EXPECT_FALSE(t.backdrop().empty());

    // Counts the attachments checked. Without it the test would pass on an empty folder or a
    // changed layout, where the loops below find nothing to check.
    int parts = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(ASSETS_DIR) + "/Skeletons")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto doc = Json::Parse(text.str(), entry.path().string());
        ASSERT_TRUE(doc.has_value()) << entry.path();
        const JsonValue* skins = doc->Find("skins");
        // Skeleton files without skins, and skins without attachments, are passed over rather than
        // failed.
        if (!skins) continue;
        for (const JsonValue& skin : skins->Elements()) {
            const JsonValue* slots = skin.Find("attachments");
            if (!slots) continue;
            for (const JsonMember& slot : slots->Members()) {
                // Comparing rfind(prefix, 0) with 0 is a starts-with test: "arm_left" passes,
                // "forearm_left" does not. Other slots, such as those for weapons, are not
                // required to have a look.
                bool body = slot.name == "torso" || slot.name == "head" || slot.name.rfind("arm_", 0) == 0 ||
                            slot.name.rfind("leg_", 0) == 0;
                if (!body) continue;
                for (const JsonMember& attachment : slot.value.Members()) {
                    // An attachment that names no sprite uses its own name as the sprite name, so
                    // that is the name looked up.
                    std::string sprite = attachment.value.Get("sprite").AsString(attachment.name);
                    EXPECT_TRUE(t.Contains(sprite)) << entry.path().filename() << ": " << slot.name << " " << sprite;
                    ++parts;
                }
            }
        }
    }
    EXPECT_GT(parts, 30);
}

}  // namespace
