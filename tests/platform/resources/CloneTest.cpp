/*
 * Checks what Resources::Clone carries over from a live object tree: field values, links between
 * objects, placement and the order of the Awake and OnEnable hooks. The tests build an original,
 * from a template or by hand, change it, clone it and then inspect the copy. Links are compared by
 * pointer, because a copy whose links still led back to the original would look right by name
 * alone. The hook order is read from the shared Events() list, which has to be cleared after the
 * original is built.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "tests/platform/resources/ResourcesTestSupport.h"

namespace resources_test {
namespace {

using ResourcesCloneTest = TemplateFixture;

// The points list names Eye before Body, the reverse of the tree order, so the copy has to keep
// the list's own order. Shadow is inactive, to show that this state is copied too.
const char* kUnit = R"({"name": "Unit",
  "components": [{"type": "TestMine", "fields": {"gold": 3, "body": "Body", "sensor": "Body/Eye", "owner": ".",
                                              "points": ["Body/Eye", "Body"]}}],
  "children": [{"name": "Body", "components": [{"type": "TestProbe", "fields": {"id": "body"}}],
                "children": [{"name": "Eye", "components": [{"type": "TestProbe", "fields": {"id": "eye"}}]}]},
               {"name": "Shadow", "active": false}]})";

TEST_F(ResourcesCloneTest, CopyReproducesFieldsAndLinksPointIntoTheCopy) {
    GameObject* original = Resources::Instantiate(Make("Units/Unit", kUnit));
    ASSERT_NE(original, nullptr);
    TestMine* source = original->GetComponent<TestMine>();
    // Live changes are what gets copied, not the template.
    source->gold = 42;
    // These values differ from the template (gold 3, no levels), so a clone rebuilt from the
    // template would fail the checks below.
    source->levels = {5, 6};
    original->tag = "Player";
    original->transform()->SetLocalPosition(Vector3(2, 3, 0));
    original->transform()->Find("Body/Eye")->gameObject()->GetComponent<TestProbe>()->hp = 1;
    GameObject* outside = GameObject::Create("Outside");
    // Adds a third entry, index 2, whose target lies outside the tree being cloned.
    source->points.emplace_back();
    source->points.back().Set(outside->transform());
    // Building the original already recorded its hooks; without this the event list at the end
    // would hold them as well as the copy's.
    Events().clear();

    GameObject* copy = Resources::Clone(original);
    ASSERT_NE(copy, nullptr);
    // The original is already named "Unit (Clone)", and Clone adds its suffix without removing the
    // first one.
    EXPECT_EQ(copy->name, "Unit (Clone) (Clone)");
    EXPECT_EQ(copy->tag, "Player");
    EXPECT_EQ(copy->transform()->position(), Vector3(2, 3, 0));
    TestMine* mine = copy->GetComponent<TestMine>();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->gold, 42);
    // Awake of the copy saw 42, so the fields are filled in before the hooks run. The original's
    // own Awake saw the template's 3.
    EXPECT_EQ(mine->goldSeenInAwake, 42);
    EXPECT_EQ(mine->levels, (std::vector<int>{5, 6}));

    Transform* body = copy->transform()->Find("Body");
    Transform* eye = copy->transform()->Find("Body/Eye");
    ASSERT_TRUE(body && eye);
    EXPECT_EQ(eye->gameObject()->GetComponent<TestProbe>()->hp, 1);
    EXPECT_FALSE(copy->transform()->Find("Shadow")->gameObject()->activeSelf());
    // body and eye were looked up under the copy, so equal pointers mean the links were redirected
    // from the original's children to the copy's.
    EXPECT_EQ(mine->body.get(), body);
    EXPECT_EQ(mine->sensor.get(), eye->gameObject()->GetComponent<TestProbe>());
    EXPECT_EQ(mine->owner.get(), copy);
    ASSERT_EQ(mine->points.size(), 3u);
    EXPECT_EQ(mine->points[0].get(), eye);
    EXPECT_EQ(mine->points[1].get(), body);
    // A link to an object outside the copied tree keeps its target.
    EXPECT_EQ(mine->points[2].get(), outside->transform());
    // The original is untouched.
    EXPECT_EQ(source->body.get(), original->transform()->Find("Body"));
    // Parent before child, with Awake and OnEnable paired for each probe. Body and Eye carry the
    // only two probes, so four events are the full list.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake body", "OnEnable body", "Awake eye", "OnEnable eye"}));
}

TEST_F(ResourcesCloneTest, LinksFollowTheCopiedObjectEvenAmongNamesakes) {
    // Two children share a name; the link names the second one, which a path alone cannot tell.
    GameObject* original = Resources::Instantiate(Make("Units/Twins", R"({"name": "Twins",
        "components": [{"type": "TestMine"}],
        "children": [{"name": "Arm", "components": [{"type": "TestProbe", "fields": {"id": "left"}}]},
                     {"name": "Arm", "components": [{"type": "TestProbe", "fields": {"id": "right"}}]}]})"));
    ASSERT_NE(original, nullptr);
    // The second Arm is reached by index, since both children answer to the path "Arm".
    original->GetComponent<TestMine>()->sensor.Set(original->transform()->GetChild(1)->gameObject()->GetComponent<TestProbe>());

    GameObject* copy = Resources::Clone(original);
    ASSERT_NE(copy, nullptr);
    TestProbe* linked = copy->GetComponent<TestMine>()->sensor.get();
    ASSERT_NE(linked, nullptr);
    // The id shows that the second Arm was chosen over the first. The original's second Arm has
    // the same id, so the next check is what shows that the link leads into the copy.
    EXPECT_EQ(linked->id, "right");
    EXPECT_EQ(linked->gameObject(), copy->transform()->GetChild(1)->gameObject());
}

// The child sits at world (101, 1, 0): the parent's (100, 0, 0) plus its own local (1, 1, 0). The
// cases below differ in which of the two poses the copy keeps.
TEST_F(ResourcesCloneTest, PlacementOfCopies) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(100, 0, 0));
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition(Vector3(1, 1, 0));
    child->AddComponent<TestMine>()->gold = 8;

    struct Case {
        const char* what;
        GameObject* copy;
        Transform* parent;
        Vector3 position;
    };
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition(Vector3(0, 10, 0));
    // The three clones are made while this list is built, before the first check runs. Under
    // holder at (0, 10, 0) the local (1, 1, 0) gives world (1, 11, 0); with no parent given, the
    // copy becomes a root and keeps (101, 1, 0).
    for (const Case& c : {Case{"root keeps the world pose", Resources::Clone(child), nullptr, Vector3(101, 1, 0)},
                          Case{"under a parent keeps the local pose", Resources::Clone(child, holder->transform()),
                               holder->transform(), Vector3(1, 11, 0)},
                          Case{"given a world pose", Resources::Clone(child, Vector3(5, 6, 0), Quaternion::identity),
                               nullptr, Vector3(5, 6, 0)}}) {
        ASSERT_NE(c.copy, nullptr) << c.what;
        EXPECT_EQ(c.copy->transform()->parent(), c.parent) << c.what;
        EXPECT_EQ(c.copy->transform()->position(), c.position) << c.what;
        EXPECT_EQ(c.copy->GetComponent<TestMine>()->gold, 8) << c.what;
    }
}

// An unregistered component does not make the clone fail: it is skipped with an error in the log,
// and the registered component beside it is still copied with its fields.
TEST_F(ResourcesCloneTest, UnregisteredComponentsAreLeftOutOfACopyWithALogLine) {
    GameObject* original = GameObject::Create("Odd");
    original->AddComponent<Unlisted>();
    original->AddComponent<TestProbe>()->id = "kept";
    GameObject* copy = Resources::Clone(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
    ASSERT_NE(copy->GetComponent<TestProbe>(), nullptr);
    EXPECT_EQ(copy->GetComponent<TestProbe>()->id, "kept");
    EXPECT_TRUE(log.Contains("Unlisted is not a registered component type", LogLevel::Error));
    // A null original gives a null result.
    EXPECT_EQ(Resources::Clone(nullptr), nullptr);
}

}  // namespace
}  // namespace resources_test
