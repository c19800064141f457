/*
 * Checks how skeleton JSON becomes SkeletonData: the values read from a good file, the caching of
 * loads, and the messages for bad input. The fixture writes the soldier file before each test body
 * runs, and the expected numbers here come straight from that text, so the two must change
 * together. Load goes by name through the data folder, while Parse takes the text itself and can
 * hand its warnings back in a list. Failures are judged both by a null result and by what reached
 * the log, which is why the loops clear the log before each load.
 */
#include <gtest/gtest.h>

#include "tests/platform/skeleton/SkeletonTestSupport.h"

namespace skeleton_test {
namespace {

class SkeletonDataTest : public SkeletonFixture {};

TEST_F(SkeletonDataTest, LoadsBonesSlotsSkinsEventsAndAnimations) {
    auto data = Soldier();
    // The ASSERT forms leave the test on failure, so the pointer checks made with them must come
    // before the first dereference; EXPECT would carry on into a null pointer.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name(), "Soldier");

    ASSERT_EQ(data->bones().size(), 4u);
    const BoneData* hand = data->FindBone("hand");
    ASSERT_NE(hand, nullptr);
    // Indexes follow the order in the file: root 0, hip 1, arm 2, hand 3. A parent is stored as
    // such an index, with -1 for a bone that has none.
    EXPECT_EQ(hand->index, 3);
    EXPECT_EQ(hand->parent, data->FindBoneIndex("arm"));
    EXPECT_EQ(data->bones()[0].parent, -1);
    EXPECT_FLOAT_EQ(hand->y, 0.25f);
    EXPECT_FLOAT_EQ(hand->rotation, 30.0f);
    EXPECT_FLOAT_EQ(hand->scaleX, 2.0f);
    // The file gives the hand a scaleX of 2 and no scaleY, so this covers the default of 1.
    EXPECT_FLOAT_EQ(hand->scaleY, 1.0f);

    const SlotData* weapon = data->FindSlot("weapon");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->bone, 3);
    EXPECT_EQ(weapon->attachmentName, "sword");
    // The file's colour is "ff000080", read as red, green, blue, alpha in hex pairs: 0x80 is 128,
    // hence 128/255. The helm slot has no colour or attachment and falls back to white and an
    // empty name.
    EXPECT_EQ(weapon->color, Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_EQ(data->FindSlot("helm")->attachmentName, "");
    EXPECT_EQ(data->FindSlot("helm")->color, Color::white);

    ASSERT_EQ(data->skins().size(), 3u);
    ASSERT_EQ(data->defaultSkin(), data->FindSkin("default"));
    const Skin& base = *data->defaultSkin();
    const Attachment* body = base.GetAttachment(data->FindSlotIndex("body"), "body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->type, AttachmentType::Region);
    EXPECT_EQ(body->sprite, "Units/Body");
    EXPECT_FLOAT_EQ(body->height, 2.0f);
    // Attachments are looked up by slot index plus name. The same name may exist in several skins,
    // which is how "sword" can give a different sprite in "gold" further down.
    const Attachment* sword = base.GetAttachment(weapon->index, "sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_FLOAT_EQ(sword->x, 0.25f);
    EXPECT_FLOAT_EQ(sword->rotation, 45.0f);
    EXPECT_EQ(sword->sprite, "sword");  // defaults to the attachment's name
    const Attachment* hitbox = base.GetAttachment(data->FindSlotIndex("body"), "hitbox");
    ASSERT_NE(hitbox, nullptr);
    EXPECT_EQ(hitbox->type, AttachmentType::BoundingBox);
    // Vertices stay a flat list of x, y pairs, here the three points (0, 0), (1, 0) and (1, 2).
    EXPECT_EQ(hitbox->vertices, (std::vector<float>{0, 0, 1, 0, 1, 2}));
    EXPECT_EQ(base.GetAttachment(0, "StarEnemy")->type, AttachmentType::Point);
    // The two are "sword" and "spear". The count covers the skin it is asked of, so the sword in
    // "gold" does not add to it.
    EXPECT_EQ(base.AttachmentsForSlot(weapon->index).size(), 2u);
    EXPECT_EQ(data->FindSkin("gold")->GetAttachment(weapon->index, "sword")->sprite, "GoldSword");

    // Definitions give defaults to their keys; an event used without one is defined empty.
    EXPECT_EQ(data->FindEvent("Hit")->intValue, 1);
    EXPECT_EQ(data->FindEvent("Sound")->stringValue, "Step");
    ASSERT_NE(data->FindEvent("Greet"), nullptr);
    EXPECT_EQ(data->FindEvent("Greet")->floatValue, 0.0f);

    const Animation* run = data->FindAnimation("Run");
    ASSERT_NE(run, nullptr);
    EXPECT_FLOAT_EQ(run->duration(), 0.5f);
    // The file lists the event at 0.375 before the one at 0.125, so the order seen here can only
    // come from sorting. The earlier one gives just its time and takes "Step" and 1 from the
    // definition of Sound; the later one overrides both with "Step2" and 0.5.
    ASSERT_EQ(run->events().size(), 2u);  // sorted by time
    EXPECT_FLOAT_EQ(run->events()[0].time, 0.125f);
    EXPECT_EQ(run->events()[0].stringValue, "Step");
    EXPECT_FLOAT_EQ(run->events()[0].floatValue, 1.0f);
    EXPECT_EQ(run->events()[1].stringValue, "Step2");
    EXPECT_FLOAT_EQ(run->events()[1].floatValue, 0.5f);
    // The key's own 3 wins over the default of 1 that the definition of Hit supplies.
    EXPECT_EQ(data->FindAnimation("Attack")->events()[0].intValue, 3);
    // Names are interned once: the same text has the same id in every skeleton and caller.
    EXPECT_EQ(run->nameId(), InternName("Run"));
    EXPECT_NE(run->nameId(), data->FindAnimation("Attack")->nameId());
    EXPECT_EQ(run->events()[0].nameId(), InternName(run->events()[0].name()));
    EXPECT_EQ(data->FindEvent("Greet")->nameId, InternName("Greet"));
    EXPECT_EQ(NameText(run->nameId()), "Run");
    EXPECT_EQ(InternName(""), 0u);
    ASSERT_EQ(run->timelines().size(), 1u);
    EXPECT_EQ(run->timelines()[0].type, TimelineType::Rotate);
    EXPECT_EQ(run->timelines()[0].boneIndex, data->FindBoneIndex("arm"));
    EXPECT_EQ(run->timelines()[0].keys.size(), 3u);
    // The 2 is the index of the arm bone. Run only rotates the arm, so asking for a scale timeline
    // on the same bone must fail.
    EXPECT_TRUE(run->HasTimeline(TimelineType::Rotate, 2));
    EXPECT_FALSE(run->HasTimeline(TimelineType::Scale, 2));
    // Without a duration, the last key or event sets it.
    EXPECT_FLOAT_EQ(data->FindAnimation("Wave")->duration(), 0.75f);
    EXPECT_EQ(data->FindAnimation("Wave")->timelines()[0].keys[1].curve, CurveType::Stepped);
    EXPECT_EQ(data->FindAnimation("Fly"), nullptr);
}

TEST_F(SkeletonDataTest, CachedByFileSoAnotherDataFolderIsReadAfresh) {
    auto first = Soldier();
    // This compares the shared pointers, not the contents: a second load of the same file must
    // return the very same object.
    EXPECT_EQ(Soldier(), first);

    testing_support::TempDir other;
    WriteFile(other.path() / "Skeletons" / "Soldier.json", R"({"bones": [{"name": "only"}]})");
    // The name stays "Soldier" and only the folder changes, so a cache keyed by name alone would
    // return the four-bone skeleton again. Holding the first pointer keeps that object alive, so
    // the new one cannot reuse its address and spoil the comparison.
    Application::SetDataPath(other.str());
    auto second = Soldier();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->bones().size(), 1u);
}

TEST_F(SkeletonDataTest, MissingOrMalformedDataGivesNullAndSaysWhy) {
    struct Case {
        const char* label;
        const char* text;  // null: no file at all
        const char* logged;
    };
    // The expected texts are fragments of the logged error. Many start with the path to the faulty
    // value, with indexes counted from 0: in "keys out of order", rotate[1] is the key at 0.25
    // that follows one at 0.5.
    const Case cases[] = {
        {"missing file", nullptr, "not found"},
        {"not JSON", "{\"bones\": [", "not valid JSON"},
        {"not an object", "[1, 2]", "the document is not an object"},
        {"bones not an array", R"({"bones": {"name": "root"}})", "bones: expected an array"},
        {"bone without a name", R"({"bones": [{"x": 1}]})", "bones[0].name: expected a name"},
        {"duplicate bone", R"({"bones": [{"name": "a"}, {"name": "a"}]})", "a second bone named 'a'"},
        {"parent listed later", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
         "bones[0].parent: 'b' is not a bone listed before it"},
        {"number as text", R"({"bones": [{"name": "a", "x": "1"}]})", "bones[0].x: expected a number"},
        {"slot on no bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})",
         "slots[0].bone: 'b' is not a bone"},
        {"bad colour", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})",
         "slots[0].color: expected a colour"},
        {"skin of no slot", R"({"skins": [{"name": "default", "attachments": {"s": {"x": {}}}}]})",
         "skins[0].attachments.s: 's' is not a slot"},
        {"unknown attachment type",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": [{"name": "default", "attachments": {"s": {"x": {"type": "mesh"}}}}]})",
         "'mesh' is not region, boundingbox or point"},
        {"odd vertex list",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": [{"name": "default", "attachments": {"s": {"box": {"type": "boundingbox", "vertices": [1, 2, 3]}}}}]})",
         "vertices: expected x, y pairs"},
        {"animation of no bone", R"({"animations": [{"name": "Run", "bones": {"leg": {"rotate": []}}}]})",
         "animations[0].bones.leg: 'leg' is not a bone"},
        {"keys out of order",
         R"({"bones": [{"name": "a"}], "animations": [{"name": "Run", "bones": {"a": {"rotate":
             [{"time": 0.5, "value": 1}, {"time": 0.25, "value": 2}]}}}]})",
         "rotate[1].time: before the key above"},
        {"unknown curve",
         R"({"bones": [{"name": "a"}], "animations": [{"name": "Run", "bones": {"a": {"scale":
             [{"time": 0, "x": 1, "y": 1, "curve": "bezier"}]}}}]})",
         "'bezier' is not linear or stepped"},
        {"event without a name", R"({"animations": [{"name": "Run", "events": [{"time": 0.5}]}]})",
         "animations[0].events[0].name: expected a name"},
        {"duplicate animation", R"({"animations": [{"name": "Run"}, {"name": "Run"}]})",
         "a second animation named 'Run'"},
        {"mix of no animation", R"({"animations": [{"name": "Run"}], "mixes": [{"from": "Run", "to": "Fly"}]})",
         "mixes[0].to: 'Fly' is not an animation"},
    };
    // The loop variable has to be a reference, because the case number is worked out below from
    // its address within the array.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        // A separate name for each case (Broken0, Broken1 and so on) keeps an earlier case's file
        // or cached result from answering for a later one. The first case writes no file, so its
        // name leads nowhere.
        std::string name = std::string("Broken") + std::to_string(&c - cases);
        if (c.text) WriteSkeleton(name, c.text);
        EXPECT_EQ(SkeletonData::Load(name), nullptr);
        EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << "log lacks: " << c.logged;
        // The error must also name the skeleton, so that a reader of the log can tell which file
        // to mend.
        EXPECT_TRUE(log.Contains(name, LogLevel::Error));
    }
    // These names are refused for their form, before it matters whether a file exists:
    // "a/../Soldier" would normalise to the good soldier file and must still give null.
    for (const char* unsafe : {"", "../Soldier", "/Soldier", "a/../Soldier", "a\\b"}) {
        SCOPED_TRACE(unsafe);
        log.Clear();
        EXPECT_EQ(SkeletonData::Load(unsafe), nullptr);
        EXPECT_TRUE(log.Contains("not a plain relative path", LogLevel::Error));
    }
}

TEST_F(SkeletonDataTest, UnknownKeysWarnWithoutFailingTheLoad) {
    const char* text = R"({"fps": 30, "bones": [{"name": "root", "colour": 1}],
        "animations": [{"name": "Run", "loop": true, "bones": {"root": {"rotate": [{"time": 0, "angle": 5}]}}}]})";
    std::vector<std::string> warnings;
    auto data = SkeletonData::Parse(text, "Loose", &warnings);
    ASSERT_NE(data, nullptr);
    // The whole list is compared, so the order of the warnings and the absence of extra ones count
    // too. The unknown "angle" leaves its rotate key without a value, and the load still succeeds.
    EXPECT_EQ(warnings, (std::vector<std::string>{"fps: unknown key", "bones[0].colour: unknown key",
                                                  "animations[0].loop: unknown key",
                                                  "animations[0].bones.root.rotate[0].angle: unknown key"}));

    // Without a list they go to the log, naming the data.
    ASSERT_NE(SkeletonData::Parse(text, "Loose"), nullptr);
    EXPECT_TRUE(log.Contains("skeleton data 'Loose': fps: unknown key", LogLevel::Warning));
}

}  // namespace
}  // namespace skeleton_test
