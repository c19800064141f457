/*
 * Exercises a template pool from spawn to despawn, reuse, scene change and destruction. The
 * fixture registers one template and takes the current pool registry; tests then spawn through
 * that registry or through a single pool, and compare object state, counts and the hook events
 * written by the components. Despawned copies are switched off at once and stay alive for reuse,
 * while destroyed objects are checked through a Ref after a frame has run. Each test checks the
 * fixture's pointers first, because a constructor cannot use ASSERT macros.
 */
#include <gtest/gtest.h>

#include "platform/pool/Pool.h"
#include "platform/scene/Scene.h"
#include "tests/platform/resources/ResourcesTestSupport.h"

namespace resources_test {
namespace {

class PoolTest : public TemplateFixture {
protected:
    PoolTest() {
        // The body field names the child Tip, which a spawned copy must resolve to its own child.
        // The probe's id is the word seen in events such as "Awake tip".
        arrow = Make("Effects/Arrow", R"({"name": "Arrow", "components": [{"type": "TestMine", "fields": {"gold": 4,
            "body": "Tip"}}], "children": [{"name": "Tip", "components": [{"type": "TestProbe", "fields": {"id": "tip"}}]}]})");
        pools = Pools::Current();
    }
    const Template* arrow = nullptr;
    Pools* pools = nullptr;
};

TEST_F(PoolTest, DespawnedCopyIsReusedAndPlacedBeforeOnEnable) {
    ASSERT_TRUE(arrow && pools);
    GameObject* first = pools->Spawn(arrow, Vector3(1, 2, 0));
    ASSERT_NE(first, nullptr);
    TestMine* mine = first->GetComponent<TestMine>();
    EXPECT_EQ(first->transform()->position(), Vector3(1, 2, 0));
    // The component records its position inside OnEnable, so this fails if the copy is activated
    // first and moved afterwards.
    EXPECT_EQ(mine->positionSeenInOnEnable, Vector3(1, 2, 0));

    pools->Despawn(first);
    EXPECT_FALSE(first->activeSelf());
    // Spawning by path must reach the same pool as spawning by template pointer; otherwise a
    // second object would be built here.
    GameObject* again = pools->Spawn("Effects/Arrow", Vector3(-3, 5, 0), Quaternion::Euler(Vector3(0, 0, 90)));
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->transform()->parent(), nullptr);
    EXPECT_EQ(again->transform()->position(), Vector3(-3, 5, 0));
    EXPECT_NEAR(again->transform()->eulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(mine->positionSeenInOnEnable, Vector3(-3, 5, 0));
    EXPECT_EQ(mine->timesAwake, 1);
    EXPECT_EQ(mine->timesEnabled, 2);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake tip", "OnEnable tip", "OnDisable tip", "OnEnable tip"}));

    // Under a parent, the spawn position is still a world position.
    pools->Despawn(again);
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition(Vector3(10, 0, 0));
    // The holder stands at x = 10, so world (12, 1, 0) means local (2, 1, 0). Taken as a local
    // position, it would end up at world x = 22.
    GameObject* child = pools->Spawn(arrow, Vector3(12, 1, 0), Quaternion::identity, holder->transform());
    EXPECT_EQ(child, first);
    EXPECT_EQ(child->transform()->parent(), holder->transform());
    EXPECT_EQ(child->transform()->position(), Vector3(12, 1, 0));
}

TEST_F(PoolTest, CountsFollowSpawnDespawnPreloadAndClear) {
    ASSERT_TRUE(arrow && pools);
    Pool* pool = pools->Create("Arrows", arrow);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pools->Create("Arrows", arrow), pool);
    EXPECT_EQ(pools->ForTemplate(arrow), pool);
    EXPECT_EQ(pools->Find("Arrows"), pool);

    std::vector<GameObject*> spawned;
    // The counts expected after act has run. Steps build on each other, so their order matters.
    struct Step {
        const char* what;
        std::function<void()> act;
        int free, active;
    };
    // Preload sets a minimum of free copies: 3 and then 2 leaves 3, not 5. Spawning 4 uses up
    // those 3 and builds one more. The repeated despawn must not list spawned[0] twice, or two
    // later spawns could share one object.
    const Step steps[] = {
        {"preload 3", [&] { pool->Preload(3); }, 3, 0},
        {"preload never shrinks", [&] { pool->Preload(2); }, 3, 0},
        {"spawn 4", [&] { for (int i = 0; i < 4; ++i) spawned.push_back(pool->Spawn(Vector3(i, 0, 0))); }, 0, 4},
        {"despawn 2", [&] { pool->Despawn(spawned[0]); pool->Despawn(spawned[1]); }, 2, 2},
        {"despawn twice is harmless", [&] { pool->Despawn(spawned[0]); }, 2, 2},
        {"clear destroys free copies", [&] { pool->Clear(); }, 0, 2},
        {"spawned copies still return", [&] { pool->Despawn(spawned[2]); }, 1, 1},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(pool->freeCount(), s.free) << s.what;
        EXPECT_EQ(pool->activeCount(), s.active) << s.what;
    }
    // Preloaded copies woke only when first spawned.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Awake tip"), 4);
    // spawned[0] was free when Clear ran, while spawned[2] was still in use and came back later,
    // so just the first is gone.
    Ref<GameObject> cleared(spawned[0]), kept(spawned[2]);
    Frames(1);
    EXPECT_TRUE(cleared.IsNull());
    EXPECT_FALSE(kept.IsNull());
}

TEST_F(PoolTest, FreeCopiesAreHiddenFromFinds) {
    ASSERT_TRUE(arrow && pools);
    GameObject* copy = pools->Spawn(arrow, Vector3(0, 0, 0));
    EXPECT_EQ(GameObject::Find("Arrow (Clone)"), copy);
    EXPECT_EQ(FindObjectOfType<TestMine>(), copy->GetComponent<TestMine>());
    pools->Despawn(copy);
    EXPECT_EQ(GameObject::Find("Arrow (Clone)"), nullptr);
    EXPECT_EQ(FindObjectOfType<TestMine>(), nullptr);
    // Free copies are parked under an inactive holder named after the template path, which is what
    // keeps them inactive in the hierarchy.
    ASSERT_NE(copy->transform()->parent(), nullptr);
    EXPECT_EQ(copy->transform()->parent()->gameObject()->name, "[Pool] Effects/Arrow");
    EXPECT_FALSE(copy->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(PoolTest, CopiesDieWithTheirSceneAndThePoolForgetsThem) {
    ASSERT_TRUE(arrow && pools);
    engine().scenes().Register("Battle", [](Scene&) {});
    engine().scenes().Register("Menu", [](Scene&) {});
    engine().scenes().LoadScene("Battle");
    Frames(1);
    Pool* pool = pools->ForTemplate(arrow);
    GameObject* used = pool->Spawn(Vector3(0, 0, 0));
    pool->Preload(2);
    // Taken before the scene change, since the raw pointer may not be used once the object is
    // destroyed.
    Ref<GameObject> usedRef(used);
    EXPECT_EQ(pool->freeCount(), 2);
    EXPECT_EQ(pool->activeCount(), 1);

    engine().scenes().LoadScene("Menu");
    Frames(1);
    EXPECT_TRUE(usedRef.IsNull());
    EXPECT_EQ(pool->freeCount(), 0);
    EXPECT_EQ(pool->activeCount(), 0);
    // The pool outlives the scene. With its dead copies dropped, it has to build a new one in the
    // scene that is now active.
    GameObject* fresh = pool->Spawn(Vector3(1, 0, 0));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->scene(), engine().scenes().GetActiveScene());
    EXPECT_EQ(fresh->GetComponent<TestMine>()->gold, 4);
}

TEST_F(PoolTest, ABattlesChangesStayOnTheCopy) {
    ASSERT_TRUE(arrow && pools);
    const JsonValue before = arrow->data();
    GameObject* used = pools->Spawn(arrow, Vector3(0, 0, 0));
    TestMine* mine = used->GetComponent<TestMine>();
    mine->gold = 0;
    mine->label = "burnt";
    used->transform()->SetLocalScale(Vector3(3, 3, 3));
    used->transform()->Find("Tip")->gameObject()->GetComponent<TestProbe>()->hp = 0;

    // A second copy while the first is in use is built fresh from the template.
    GameObject* fresh = pools->Spawn(arrow, Vector3(0, 0, 0));
    ASSERT_NE(fresh, used);
    EXPECT_EQ(fresh->GetComponent<TestMine>()->gold, 4);
    EXPECT_EQ(fresh->GetComponent<TestMine>()->label, "mine");
    EXPECT_EQ(fresh->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(fresh->transform()->Find("Tip")->gameObject()->GetComponent<TestProbe>()->hp, 10);
    // The reference must lead to this copy's own Tip, not to the Tip of the copy spawned before
    // it.
    EXPECT_EQ(fresh->GetComponent<TestMine>()->body.get(), fresh->transform()->Find("Tip"));
    EXPECT_EQ(arrow->data(), before);
}

TEST_F(PoolTest, DespawningAnObjectNoPoolMadeDestroysIt) {
    ASSERT_TRUE(pools);
    Ref<GameObject> stray(GameObject::Create("Stray"));
    pools->Despawn(stray.get());
    EXPECT_TRUE(log.Contains("'Stray' was not spawned from a pool", LogLevel::Warning));
    Frames(1);
    EXPECT_TRUE(stray.IsNull());
    // An unknown path yields null and a logged error, so callers have to check the result.
    EXPECT_EQ(pools->Spawn("Effects/Missing", Vector3(0, 0, 0)), nullptr);
    EXPECT_TRUE(log.Contains("Effects/Missing", LogLevel::Error));
}

}  // namespace
}  // namespace resources_test
