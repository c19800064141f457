/*
 * Covers the path of a template from a JSON file to live objects: loading and caching by path,
 * refusing bad paths and malformed files, instantiating with fields, links and placement, and
 * dumping the result back to JSON. Most tests write a template through the fixture, instantiate it
 * and inspect the objects, the shared Events() list or the captured log. Since the log and the
 * event list accumulate, tests that check several steps clear them in between. A Template is
 * shared by its copies, so several checks compare pointers or data to show that it stays the same.
 */
#include <gtest/gtest.h>

#include "platform/scene/Dump.h"
#include "platform/scene/Scene.h"
#include "tests/platform/resources/ResourcesTestSupport.h"

namespace resources_test {
namespace {

using ResourcesTest = TemplateFixture;

// Holds one field of each kind the tests read back: numbers, a string, a list, a vector, single
// links and a list of links. Links are paths from the object that holds the component: "." is that
// object itself and "Body/Eye" its grandchild. The dump test also relies on the order in which the
// fields are written here.
const char* kMine = R"({
  "name": "TestMine", "tag": "Building", "layer": 3,
  "components": [
    {"type": "Transform", "fields": {"localPosition": {"x": 1, "y": 2, "z": 0},
                                     "localEulerAngles": {"x": 0, "y": 0, "z": 90},
                                     "localScale": {"x": 2, "y": 2, "z": 1}}},
    {"type": "TestMine", "fields": {"gold": 7, "speed": 1.25, "label": "gold mine", "levels": [1, 2, 3],
                                "offset": {"x": 0.5, "y": 0, "z": 0},
                                "body": "Body", "sensor": "Body/Eye", "owner": ".",
                                "points": ["Body", "Body/Eye"]}}
  ],
  "children": [
    {"name": "Body", "components": [{"type": "TestProbe", "fields": {"id": "body"}}],
     "children": [{"name": "Eye", "components": [{"type": "TestProbe", "fields": {"id": "eye", "hp": 3}}]}]}
  ]
})";

// The values recorded by Awake itself matter most here: reading the fields after Instantiate
// returns could not tell whether they were set before or after the hook ran.
TEST_F(ResourcesTest, AwakeSeesTemplateFieldsAndResolvedLinks) {
    GameObject* go = Resources::Instantiate(Make("Buildings/TestMine", kMine));
    ASSERT_NE(go, nullptr);
    TestMine* mine = go->GetComponent<TestMine>();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->goldSeenInAwake, 7);
    EXPECT_TRUE(mine->bodySeenInAwake);
    // Building the copy must not run Awake a second time, for instance once on creation and again
    // after the fields are set.
    EXPECT_EQ(mine->timesAwake, 1);
    EXPECT_FLOAT_EQ(mine->speed, 1.25f);
    EXPECT_EQ(mine->label, "gold mine");
    EXPECT_EQ(mine->levels, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(mine->offset.x, 0.5f);

    Transform* body = go->transform()->Find("Body");
    Transform* eye = go->transform()->Find("Body/Eye");
    ASSERT_TRUE(body && eye);
    // The links are typed: body resolves to a Transform, sensor to the TestProbe on the object its
    // path names, and owner to the GameObject.
    EXPECT_EQ(mine->body.get(), body);
    EXPECT_EQ(mine->sensor.get(), eye->gameObject()->GetComponent<TestProbe>());
    EXPECT_EQ(mine->owner.get(), go);
    ASSERT_EQ(mine->points.size(), 2u);
    EXPECT_EQ(mine->points[0].get(), body);
    EXPECT_EQ(mine->points[1].get(), eye);
    EXPECT_EQ(eye->gameObject()->GetComponent<TestProbe>()->hp, 3);
}

TEST_F(ResourcesTest, ObjectPropertiesDefaultsAndPlacement) {
    const Template* t = Make("Buildings/TestMine", kMine);
    GameObject* go = Resources::Instantiate(t);
    ASSERT_NE(go, nullptr);
    // The suffix is added to the template's name, and StripCloneSuffix gives that name back.
    EXPECT_EQ(go->name, "TestMine (Clone)");
    EXPECT_EQ(Resources::StripCloneSuffix(go->name), "TestMine");
    EXPECT_EQ(go->tag, "Building");
    EXPECT_EQ(go->layer, 3);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 0));
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 1));
    // Body states no tag and gets the default; the root's "Building" is not passed down to
    // children.
    EXPECT_EQ(go->transform()->Find("Body")->gameObject()->tag, "Untagged");

    // A template without a name takes the last part of its path; a child without one is
    // "GameObject"; missing components keep in-class defaults.
    GameObject* bare = Resources::Instantiate(Make("Effects/Spark", R"({"children": [{}],
        "components": [{"type": "TestMine"}]})"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->name, "Spark (Clone)");
    EXPECT_EQ(bare->transform()->GetChild(0)->gameObject()->name, "GameObject");
    // The TestMine entry has no fields at all, so these are the values from the class itself.
    EXPECT_EQ(bare->GetComponent<TestMine>()->gold, 1);
    EXPECT_EQ(bare->GetComponent<TestMine>()->label, "mine");

    // World pose overload, under a moved parent: the root lands at the given world point,
    // and OnEnable already sees it there.
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition(Vector3(10, 0, 0));
    // The position argument replaces the template's own localPosition of (1, 2, 0) and is read as
    // a world point, even though a parent is given.
    GameObject* placed = Resources::Instantiate(t, Vector3(3, 4, 0), Quaternion::identity, holder->transform());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->parent(), holder->transform());
    EXPECT_EQ(placed->transform()->position(), Vector3(3, 4, 0));
    // The holder is at x = 10, so world x = 3 becomes local 3 - 10 = -7; y and z are unchanged
    // because the holder has 0 there.
    EXPECT_EQ(placed->transform()->localPosition(), Vector3(-7, 4, 0));
    EXPECT_EQ(placed->GetComponent<TestMine>()->positionSeenInOnEnable, Vector3(3, 4, 0));
    // Local-pose overload under a parent keeps the template's local position.
    GameObject* local = Resources::Instantiate(t, holder->transform());
    // Here the template's (1, 2, 0) counts as local: 10 + 1 = 11 and 0 + 2 = 2.
    EXPECT_EQ(local->transform()->position(), Vector3(11, 2, 0));
}

// The tree mixes two components on one object, a grandchild, an inactive child and a disabled
// component, so that one event list settles the order for all of them.
TEST_F(ResourcesTest, HooksRunInTreeOrderAfterTheWholeCopyIsBuilt) {
    const Template* t = Make("Tree", R"({"name": "A", "components": [
        {"type": "TestProbe", "fields": {"id": "a1"}}, {"type": "TestProbe", "fields": {"id": "a2"}}],
      "children": [
        {"name": "B", "components": [{"type": "TestProbe", "fields": {"id": "b"}}],
         "children": [{"name": "C", "components": [{"type": "TestProbe", "fields": {"id": "c"}}]}]},
        {"name": "Off", "active": false, "components": [{"type": "TestProbe", "fields": {"id": "off"}}]},
        {"name": "D", "components": [{"type": "TestProbe", "enabled": false, "fields": {"id": "d-disabled"}},
                                     {"type": "TestProbe", "fields": {"id": "d"}}]}]})");
    GameObject* go = Resources::Instantiate(t);
    ASSERT_NE(go, nullptr);
    // The walk is depth first: A, B, then B's child C, then D. Awake and OnEnable run as a pair
    // for one component before the next one starts. The disabled probe gets Awake but no OnEnable,
    // and the inactive Off gets neither.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake a1", "OnEnable a1", "Awake a2", "OnEnable a2", "Awake b",
                                                  "OnEnable b", "Awake c", "OnEnable c", "Awake d-disabled",
                                                  "Awake d", "OnEnable d"}));
    GameObject* off = go->transform()->Find("Off")->gameObject();
    EXPECT_FALSE(off->activeSelf());
    Events().clear();
    // The hooks withheld from the inactive object run on its first activation, Awake included.
    off->SetActive(true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake off", "OnEnable off"}));
    // Index 0 is the disabled probe, because GetComponents keeps the order of the template.
    EXPECT_FALSE(go->transform()->Find("D")->gameObject()->GetComponents<TestProbe>()[0]->enabled());
}

// A fault in one component or field costs only that part. In the second component gold and colour
// are wrong, yet speed, which comes after them, is still applied.
TEST_F(ResourcesTest, UnknownTypesFieldsAndBadValuesAreLoggedOncePerTemplate) {
    const Template* t = Make("Units/Odd", R"({"name": "Odd", "components": [
        {"type": "Catapult", "fields": {"range": 4}},
        {"type": "TestMine", "fields": {"gold": "lots", "colour": "red", "speed": 2}}]})");
    // Two components remain on the object: its Transform and TestMine, with Catapult left out.
    GameObject* go = Resources::Instantiate(t);
    ASSERT_NE(go, nullptr);
    // The unknown component is skipped, the rest is built; a mistyped value keeps its default.
    EXPECT_EQ(go->components().size(), 2u);
    TestMine* mine = go->GetComponent<TestMine>();
    ASSERT_NE(mine, nullptr);
    // "lots" is not a number, so gold stays at the 1 set in the class.
    EXPECT_EQ(mine->gold, 1);
    EXPECT_FLOAT_EQ(mine->speed, 2.0f);

    struct Case {
        const char* text;
        LogLevel level;
    };
    // The levels differ by what is lost: an unknown component drops out as an error, while an
    // unknown field or a mistyped value is a warning.
    for (const Case& c : {Case{"unknown component type 'Catapult'", LogLevel::Error}, Case{"'colour'", LogLevel::Warning},
                          Case{"gold: expected number", LogLevel::Warning}}) {
        // A count of exactly 1 catches a report that is missing as well as one that is repeated.
        EXPECT_EQ(log.Count(c.text, c.level), 1) << c.text;
        EXPECT_TRUE(log.Contains("Units/Odd")) << c.text;
    }
    // Further copies (a pool's) do not repeat the report.
    Resources::Instantiate(t);
    // Two copies exist by now, and the counts are still those of the first.
    EXPECT_EQ(log.Count("Catapult"), 1);
    EXPECT_EQ(log.Count("'colour'"), 1);
}

// Covers a path that matches no object and a path to an object that lacks the component the link
// needs. Both leave the link null, but with different messages, and the object is still created.
TEST_F(ResourcesTest, BrokenLinksAreLoggedAndStayNull) {
    const Template* t = Make("Units/Linked", R"({"name": "Linked",
        "components": [{"type": "TestMine", "fields": {"body": "Nowhere", "sensor": "Plain", "owner": ""}}],
        "children": [{"name": "Plain"}]})");
    GameObject* go = Resources::Instantiate(t);
    ASSERT_NE(go, nullptr);
    TestMine* mine = go->GetComponent<TestMine>();
    EXPECT_EQ(mine->body.get(), nullptr);
    EXPECT_EQ(mine->sensor.get(), nullptr);
    EXPECT_EQ(mine->owner.get(), nullptr);
    EXPECT_TRUE(log.Contains("names 'Nowhere', which is not in the template", LogLevel::Error));
    EXPECT_TRUE(log.Contains("names 'Plain', which has no TestProbe", LogLevel::Error));
}

// A file that is absent and four that are present but unusable all end the same way: Load returns
// null and logs an error that holds both the template's path and the reason.
TEST_F(ResourcesTest, MissingOrMalformedTemplatesGiveNullAndNameThePath) {
    Write("Bad/Syntax", R"({"name": "x",)");
    Write("Bad/Shape", R"({"components": 5})");
    Write("Bad/Entry", R"({"components": [{"fields": {}}]})");
    Write("Bad/Root", R"([1, 2])");
    struct Case {
        const char* path;
        const char* message;
    };
    for (const Case& c : {Case{"Units/Ghost", "not found"}, Case{"Bad/Syntax", "not valid JSON"},
                          Case{"Bad/Shape", "components: expected array"},
                          Case{"Bad/Entry", "component has no type"}, Case{"Bad/Root", "expected object"}}) {
        // Without this, a message logged for an earlier case could satisfy the checks for this
        // one.
        log.Clear();
        EXPECT_EQ(Resources::Load(c.path), nullptr) << c.path;
        EXPECT_TRUE(log.Contains(std::string("template '") + c.path + "'", LogLevel::Error)) << c.path;
        EXPECT_TRUE(log.Contains(c.message, LogLevel::Error)) << c.path;
    }
    // The null from a failed Load can be handed straight to Instantiate, which returns null in
    // turn.
    EXPECT_EQ(Resources::Instantiate(nullptr), nullptr);
    EXPECT_FALSE(Resources::Exists("Units/Ghost"));
}

// Paths are refused for how they are written, before it matters whether a file is there. Both real
// files, Secret outside the folder and Archer inside it, exist so that a refusal cannot be
// mistaken for a missing file.
TEST_F(ResourcesTest, PathsThatLeaveTheResourcesFolderAreRefused) {
    // A real file just outside Resources, which an escaping path would reach.
    std::ofstream(dataDir.path() / "assets" / "Secret.json") << R"({"name": "Secret"})";
    Write("Units/Archer", R"({"name": "Archer"})");
    const std::string absolute = (dataDir.path() / "assets" / "Secret").string();
    // The first three lead to Secret by climbing out or by an absolute path. "Units//Archer",
    // "./Units/Archer" and "Units/./Archer" would reach Archer inside the folder, yet are refused
    // because they are not the plain form of its path.
    for (const std::string& path : {std::string("../Secret"), std::string("Units/../../Secret"), absolute,
                                    std::string("Units\\Archer"), std::string(""), std::string("Units//Archer"),
                                    std::string("./Units/Archer"), std::string("Units/./Archer")}) {
        log.Clear();
        EXPECT_EQ(Resources::Load(path), nullptr) << path;
        EXPECT_FALSE(Resources::Exists(path)) << path;
        EXPECT_TRUE(log.Contains("is not a relative path inside Resources", LogLevel::Error)) << path;
    }
    // LoadAll applies the same limit: Secret.json lies in the parent folder, and nothing is
    // returned.
    EXPECT_TRUE(Resources::LoadAll("..").empty());
    // The plain spelling of the same path loads, so the refusals above come from the spelling and
    // not from the file.
    EXPECT_NE(Resources::Load("Units/Archer"), nullptr);
}

// The fields are read from the loaded Template itself, and no object is instantiated.
// FindComponent tells whether the component is present; ComponentFields is null both when it is
// absent and when it has no fields, so a caller that must tell these apart needs both.
TEST_F(ResourcesTest, AComponentsFieldsAreReadWithoutACopy) {
    Write("Data/Looks", R"({"name": "Looks", "components": [{"type": "Transform"}, {"type": "TestMine", "fields": {"gold": 7}},
                                                           {"type": "TestMine", "fields": {"gold": 9}}, {"type": "TestProbe"}]})");
    const Template* looks = Resources::Load("Data/Looks");
    ASSERT_NE(looks, nullptr);
    const JsonValue* fields = looks->ComponentFields("TestMine");
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->Get("gold").AsInt(), 7);  // the first of its type
    EXPECT_EQ(looks->ComponentFields("TestProbe"), nullptr);  // no fields
    ASSERT_NE(looks->FindComponent("TestProbe"), nullptr);     // but the component is there
    EXPECT_EQ(looks->FindComponent("Missing"), nullptr);
    EXPECT_EQ(looks->ComponentFields("Missing"), nullptr);
    Write("Data/Bare", R"({"name": "Bare"})");
    const Template* bare = Resources::Load("Data/Bare");
    ASSERT_NE(bare, nullptr);
    // A template with no components list at all gives null as well.
    EXPECT_EQ(bare->ComponentFields("TestMine"), nullptr);
}

// The files are written out of order and mixed with a broken template and a text file, so that
// sorting, skipping and the search of subfolders all show in one listing.
TEST_F(ResourcesTest, LoadCachesAndLoadAllListsAFolderSortedByPath) {
    Write("Units/Knight", R"({"name": "Knight"})");
    Write("Units/Archer", R"({"name": "Archer"})");
    Write("Units/Heroes/Zed", R"({})");
    Write("Units/Broken", R"({)");
    Write("Effects/Spark", R"({})");
    std::ofstream(resourcesDir() / "Units" / "notes.txt") << "not a template";

    const Template* archer = Resources::Load("Units/Archer");
    ASSERT_NE(archer, nullptr);
    // Equal pointers mean the second Load returned the stored Template and did not build another.
    EXPECT_EQ(Resources::Load("Units/Archer"), archer);
    EXPECT_EQ(archer->path(), "Units/Archer");
    EXPECT_TRUE(Resources::Exists("Units/Heroes/Zed"));

    std::vector<std::string> paths;
    for (const Template* t : Resources::LoadAll("Units")) paths.push_back(t->path());
    // The order is that of the whole path, so Heroes/Zed falls between Archer and Knight. Broken
    // is left out, with an error in the log, and notes.txt is not taken for a template.
    EXPECT_EQ(paths, (std::vector<std::string>{"Units/Archer", "Units/Heroes/Zed", "Units/Knight"}));
    // Templates found by LoadAll share the cache with Load: the Archer here is the one loaded
    // earlier.
    EXPECT_EQ(Resources::LoadAll("Units").front(), archer);
    EXPECT_TRUE(log.Contains("Units/Broken", LogLevel::Error));
    // Four load in all: Archer, Knight and Zed under Units, and Spark under Effects.
    EXPECT_EQ(Resources::LoadAll("").size(), 4u);
    EXPECT_TRUE(Resources::LoadAll("Missing").empty());
}

// The first copy is changed in a number, a list, a string, a link, its position and a child's
// name. Both the template's data and a second copy must then still show the original values.
TEST_F(ResourcesTest, ChangesToACopyNeverReachTheTemplateOrTheNextCopy) {
    const Template* t = Make("Buildings/TestMine", kMine);
    // Taken before the first copy is made, so that the comparison below covers instantiation as
    // well as the later changes.
    const JsonValue before = t->data();
    GameObject* first = Resources::Instantiate(t);
    TestMine* mine = first->GetComponent<TestMine>();
    mine->gold = 99;
    mine->levels.push_back(4);
    mine->label = "spent";
    mine->body.Set(nullptr);
    first->transform()->SetLocalPosition(Vector3(50, 50, 0));
    first->transform()->Find("Body")->gameObject()->name = "Renamed";

    EXPECT_EQ(t->data(), before);
    GameObject* second = Resources::Instantiate(t);
    TestMine* fresh = second->GetComponent<TestMine>();
    EXPECT_EQ(fresh->gold, 7);
    EXPECT_EQ(fresh->levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fresh->label, "gold mine");
    // Renaming the first copy's Body has no effect here, because the second copy's link is
    // resolved among its own children.
    EXPECT_EQ(fresh->body.get(), second->transform()->Find("Body"));
    EXPECT_EQ(second->transform()->localPosition(), Vector3(1, 2, 0));
}

// Compares a dumped object with the template it came from, component by component and field by
// field. A field added to the dump or to a test component, or a change in their order, shows up
// here.
TEST_F(ResourcesTest, DumpOfATemplateCopyListsTheTemplatesFieldNames) {
    const Template* t = Make("Buildings/TestMine", kMine);
    GameObject* go = Resources::Instantiate(t);
    ASSERT_NE(go, nullptr);
    JsonValue dump = DumpScenes(engine());
    // Will point into dump, so dump has to stay alive and unchanged for the rest of the test.
    const JsonValue* object = nullptr;
    for (const JsonValue& scene : dump.Get("scenes").Elements())
        for (const JsonValue& o : scene.Get("objects").Elements())
            if (o.Get("name").StringRef() == "TestMine (Clone)") object = &o;
    ASSERT_NE(object, nullptr);

    const JsonValue& templateComponents = t->data().Get("components");
    const JsonValue& dumpedComponents = object->Get("components");
    // Equal sizes let the loop pair components by index and keep At(i) in range on both sides.
    ASSERT_EQ(dumpedComponents.Size(), templateComponents.Size());
    for (std::size_t i = 0; i < templateComponents.Size(); ++i) {
        const JsonValue& expected = templateComponents.At(i)->Get("fields");
        const JsonValue& dumped = dumpedComponents.At(i)->Get("fields");
        EXPECT_EQ(dumpedComponents.At(i)->Get("type"), templateComponents.At(i)->Get("type"));
        std::vector<std::string> expectedNames, dumpedNames;
        for (const JsonMember& m : expected.Members()) expectedNames.push_back(m.name);
        for (const JsonMember& m : dumped.Members())
            if (m.name != "timesEnabled") dumpedNames.push_back(m.name);  // live state, not a template field
        // The vectors are compared in order, so the dump has to list the fields in the order the
        // template writes them, not just the same set.
        EXPECT_EQ(dumpedNames, expectedNames);
        // Stored values come back as the template wrote them (links as their paths).
        for (const JsonMember& m : expected.Members()) EXPECT_EQ(dumped.Get(m.name), m.value) << m.name;
    }
}

}  // namespace
}  // namespace resources_test
