// World queries (overlaps, rays), collider bounds and point tests, and the determinism of the
// simulation.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "tests/platform/physics2d/PhysicsTestSupport.h"

using namespace physics_test;

namespace {

// Three shapes on a line: A box (0, 0) 2x2 on layer 0, B circle (5, 0) radius 1 on layer 8,
// C trigger box (10, 0) 2x2 on layer 0.
class PhysicsQueryTest : public PhysicsTest {
protected:
    // No step is run here, so the queries must find shapes that were only just made. B has a
    // dynamic body but no gravity and therefore stays on the line.
    PhysicsQueryTest() {
        Box("A", {0, 0}, {2, 2}, Kind::None);
        Circle("B", {5, 0}, 1, Kind::Dynamic)->layer = 8;
        Box("C", {10, 0}, {2, 2}, Kind::Kinematic, true);
    }
    // Keeps the order of the results, so comparing with an expected list also checks that order.
    static Lines Names(const std::vector<Collider2D*>& found) {
        Lines out;
        for (Collider2D* c : found) out.push_back(c->gameObject()->name);
        return out;
    }
};

TEST_F(PhysicsQueryTest, OverlapQueriesFindTheShapesTheyTouch) {
    using Query = std::function<std::vector<Collider2D*>()>;
    struct Case {
        const char* what;
        Query query;
        Lines expected;
    };
    // Every bit but bit 8: B's layer is left out and all others stay in.
    const int noLayer8 = ~(1 << 8);
    // The figures lie close to the limits. The gap from (2.5, 0) to A and to B is 1.5, between the
    // radii 1.4 and 1.6. A's corner (1, 1) is 1.414 from (2, 2), between 1.40 and 1.42. The point
    // (5.9, 0.9) is 1.27 from B's centre, beyond its radius of 1 though inside its bounding box.
    const Case cases[] = {
        {"point in A", [] { return Physics2D::OverlapPointAll({0.9f, -0.9f}); }, {"A"}},
        {"point beside A", [] { return Physics2D::OverlapPointAll({1.1f, 0}); }, {}},
        {"point in B", [] { return Physics2D::OverlapPointAll({5, 0.99f}); }, {"B"}},
        {"point in B's bounding box only", [] { return Physics2D::OverlapPointAll({5.9f, 0.9f}); }, {}},
        {"point in trigger C", [] { return Physics2D::OverlapPointAll({10, 0}); }, {"C"}},
        {"point in B, layer 8 masked", [=] { return Physics2D::OverlapPointAll({5, 0}, noLayer8); }, {}},
        {"circle reaching A and B", [] { return Physics2D::OverlapCircleAll({2.5f, 0}, 1.6f); }, {"A", "B"}},
        {"circle between A and B", [] { return Physics2D::OverlapCircleAll({2.5f, 0}, 1.4f); }, {}},
        {"circle touching A's corner", [] { return Physics2D::OverlapCircleAll({2, 2}, 1.42f); }, {"A"}},
        {"circle short of A's corner", [] { return Physics2D::OverlapCircleAll({2, 2}, 1.40f); }, {}},
        {"wide box over B and C", [] { return Physics2D::OverlapBoxAll({7.5f, 0}, {6, 1}, 0); }, {"B", "C"}},
        {"box between B and C", [] { return Physics2D::OverlapBoxAll({7.5f, 0}, {2.8f, 1.6f}, 0); }, {}},
        // Turned 30 degrees its corners reach 1.61 to either side, into B and C.
        {"turned box reaching B and C", [] { return Physics2D::OverlapBoxAll({7.5f, 0}, {2.8f, 1.6f}, 30); },
         {"B", "C"}},
        {"everything, all layers", [] { return Physics2D::OverlapBoxAll({5, 0}, {12, 2}, 0, Physics2D::AllLayers); },
         {"A", "B", "C"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(c.query()), c.expected) << c.what;

    EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->gameObject()->name, "A");
    EXPECT_EQ(Physics2D::OverlapCircle({7.5f, 0}, 0.1f), nullptr);
    EXPECT_EQ(Physics2D::OverlapBox({10, 0}, {1, 1}, 0)->gameObject()->name, "C");
}

TEST_F(PhysicsQueryTest, TriggersAreLeftOutWhenQueriesDoNotHitThem) {
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({7.5f, 0}, {6, 1}, 0)), (Lines{"B"}));
    // From x 8 to the right only the trigger C lies ahead, so the ray must come back empty.
    EXPECT_FALSE(Physics2D::Raycast({8, 0}, Vector2::right));
    Physics2D::SetQueriesHitTriggers(true);
    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({7.5f, 0}, {6, 1}, 0)), (Lines{"B", "C"}));
}

TEST_F(PhysicsQueryTest, RaysReportHitsNearestFirst) {
    struct Expected {
        const char* name;
        Vector2 point;
        Vector2 normal;
        float distance;
    };
    struct Case {
        const char* what;
        Vector2 origin, direction;
        float distance;
        int mask;
        std::vector<Expected> hits;
    };
    // Distances run from the origin to the face hit: from -5 to A's face at -1 is 4. The
    // direction's length must not count: (2, 0) over 6 ends at x 1, whereas a doubled ray would
    // reach x 7 and also hit B. A ray that starts inside A reports it at distance 0 with the
    // normal against the ray. An infinite length is allowed, and a zero direction hits nothing.
    const Case cases[] = {
        {"along the line",
         {-5, 0},
         {1, 0},
         20,
         Physics2D::DefaultRaycastLayers,
         {{"A", {-1, 0}, {-1, 0}, 4}, {"B", {4, 0}, {-1, 0}, 9}, {"C", {9, 0}, {-1, 0}, 14}}},
        {"cut short", {-5, 0}, {2, 0}, 6, Physics2D::DefaultRaycastLayers, {{"A", {-1, 0}, {-1, 0}, 4}}},
        {"layer 0 masked", {-5, 0}, {1, 0}, 20, 1 << 8, {{"B", {4, 0}, {-1, 0}, 9}}},
        {"down onto B", {5, 3}, {0, -1}, 10, Physics2D::DefaultRaycastLayers, {{"B", {5, 1}, {0, 1}, 2}}},
        {"from inside A", {0, 0}, {1, 0}, 4.5f, Physics2D::DefaultRaycastLayers,
         {{"A", {0, 0}, {-1, 0}, 0}, {"B", {4, 0}, {-1, 0}, 4}}},
        {"past everything", {0, 5}, {1, 0}, Mathf::Infinity, Physics2D::DefaultRaycastLayers, {}},
        {"no direction", {-5, 0}, {0, 0}, 20, Physics2D::DefaultRaycastLayers, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hits = Physics2D::RaycastAll(c.origin, c.direction, c.distance, c.mask);
        // Has to end the test on a mismatch, because the loop below indexes both lists.
        ASSERT_EQ(hits.size(), c.hits.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].collider->gameObject()->name, c.hits[i].name);
            EXPECT_NEAR(hits[i].point.x, c.hits[i].point.x, 1e-4f);
            EXPECT_NEAR(hits[i].point.y, c.hits[i].point.y, 1e-4f);
            EXPECT_NEAR(hits[i].normal.x, c.hits[i].normal.x, 1e-4f);
            EXPECT_NEAR(hits[i].normal.y, c.hits[i].normal.y, 1e-4f);
            EXPECT_NEAR(hits[i].distance, c.hits[i].distance, 1e-4f);
            // The fraction is the share of the ray's length: 4 of 20 gives 0.2, 4 of 6 gives
            // 0.667. The infinite ray expects no hits, so its length is not used here.
            EXPECT_NEAR(hits[i].fraction, c.hits[i].distance / c.distance, 1e-5f);
        }
        RaycastHit2D first = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
        EXPECT_EQ(static_cast<bool>(first), !c.hits.empty());
        if (first) {
            EXPECT_EQ(first.collider->gameObject()->name, c.hits[0].name);
        }
    }
}

TEST_F(PhysicsQueryTest, ARayStartingInsideCanBeToldToMissItsCollider) {
    // With this off, A, which holds the origin, is skipped and B at distance 4 becomes the first
    // hit.
    Physics2D::SetQueriesStartInColliders(false);
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, Vector2::right, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name, "B");
}

TEST_F(PhysicsQueryTest, QueriesSeeCollidersAsSoonAsTheyAreSwitchedOnOrOff) {
    auto* a = GameObject::Find("A")->GetComponent<BoxCollider2D>();
    a->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    a->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), a);
    GameObject* d = Box("D", {20, 0}, {1, 1}, Kind::Dynamic);
    EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), d->GetComponent<BoxCollider2D>());
    // The collider itself stays enabled; taking the body out of the simulation must hide it from
    // queries too.
    d->GetComponent<Rigidbody2D>()->simulated = false;
    EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), nullptr);
}

TEST_F(PhysicsQueryTest, QueriesSeeTransformMovesAfterTheNextStepOrASync) {
    Steps(1);
    GameObject* a = GameObject::Find("A");
    a->transform()->SetPosition(Vector3(0, 30, 0));
    EXPECT_NE(Physics2D::OverlapPoint({0, 0}), nullptr) << "where the last step left it";
    // Carries transform changes into the world without advancing the simulation, for queries that
    // must see a move made between steps.
    Physics2D::SyncTransforms();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({0, 30}), nullptr);
}

TEST_F(PhysicsQueryTest, CollidersReportBoundsAndPointsFromTheirTransform) {
    struct Case {
        const char* what;
        std::function<Collider2D*(GameObject*)> make;
        Vector3 scale;
        float angle;
        Vector3 center, size;
        Vector2 inside, outside;
    };
    // Each object stands at (30, 0). Mirrored with scale -2, an offset of 1 becomes -2, so the
    // centre is 28, while the width 2 * 2 = 4 stays positive. Turned by 90 degrees, 4 by 1 becomes
    // 1 by 4. The circle takes the larger scale: 0.5 * 3 = 1.5, so its bounds are 3 wide, and
    // (31.1, 1.1) lies inside that square but 1.56 from the centre.
    const Case cases[] = {
        {"box with offset",
         [](GameObject* go) {
             auto* b = go->AddComponent<BoxCollider2D>();
             b->size = {2, 1};
             b->offset = {1, 0.5f};
             return b;
         },
         {1, 1, 1}, 0, {31, 0.5f, 0}, {2, 1, 0}, {31.9f, 0.9f}, {29.9f, 0.5f}},
        {"box mirrored and scaled",
         [](GameObject* go) {
             auto* b = go->AddComponent<BoxCollider2D>();
             b->size = {2, 1};
             b->offset = {1, 0};
             return b;
         },
         {-2, 1, 1}, 0, {28, 0, 0}, {4, 1, 0}, {26.5f, 0.4f}, {31, 0}},
        {"box turned a quarter",
         [](GameObject* go) {
             auto* b = go->AddComponent<BoxCollider2D>();
             b->size = {4, 1};
             return b;
         },
         {1, 1, 1}, 90, {30, 0, 0}, {1, 4, 0}, {30, 1.9f}, {31.9f, 0}},
        {"circle scaled by the larger axis",
         [](GameObject* go) {
             auto* c = go->AddComponent<CircleCollider2D>();
             c->radius = 0.5f;
             return c;
         },
         {1, 3, 1}, 0, {30, 0, 0}, {3, 3, 0}, {30, 1.4f}, {31.1f, 1.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = GameObject::Create("Shape");
        go->transform()->SetPosition(Vector3(30, 0, 0));
        go->transform()->SetLocalScale(c.scale);
        go->transform()->SetEulerAngles(Vector3(0, 0, c.angle));
        Collider2D* collider = c.make(go);
        Bounds b = collider->bounds();
        EXPECT_NEAR(b.center.x, c.center.x, 1e-4f);
        EXPECT_NEAR(b.center.y, c.center.y, 1e-4f);
        EXPECT_NEAR(b.size().x, c.size.x, 1e-4f);
        EXPECT_NEAR(b.size().y, c.size.y, 1e-4f);
        EXPECT_TRUE(collider->OverlapPoint(c.inside));
        EXPECT_FALSE(collider->OverlapPoint(c.outside));
        collider->SetEnabled(false);
        EXPECT_FALSE(collider->OverlapPoint(c.inside)) << "switched off";
        EXPECT_NEAR(collider->bounds().center.x, c.center.x, 1e-4f) << "bounds still follow the transform";
        Object::DestroyImmediate(go);
    }
}

// Twenty shapes of both kinds fall onto the ground and pile up; a hash of every position and
// rotation after 300 steps must be the same in every run.
std::uint64_t RunPile() {
    platform::EngineConfig config;
    config.seed = 7;
    // The engine lives only within this call, so each run builds its world afresh, and a
    // difference between runs points to state kept elsewhere or to an unstable order.
    platform::Engine engine(config);
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("Piece");
        // Five columns from -1.4 to 1.4, 0.7 apart, with each piece shifted a little more than the
        // last: piece 7 starts at x 0 + 0.091 and height 5.2. The shift keeps pieces from starting
        // exactly above one another.
        float x = static_cast<float>(i % 5) * 0.7f - 1.4f + static_cast<float>(i) * 0.013f;
        go->transform()->SetPosition(Vector3(x, 1.0f + static_cast<float>(i) * 0.6f, 0));
        go->AddComponent<Rigidbody2D>()->mass = 1.0f + static_cast<float>(i % 3);
        if (i % 2)
            go->AddComponent<BoxCollider2D>()->size = {0.6f, 0.4f};
        else
            go->AddComponent<CircleCollider2D>()->radius = 0.3f;
    }
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<BoxCollider2D>()->size = {8, 1};
    ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
    engine.RunFrames(360);  // 6 s, 300 steps
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float f) {
        std::uint32_t bits;
        // The bits are hashed, not a rounded value, so a difference in the last binary place
        // shows. Using memcpy reads them without breaking the aliasing rules.
        std::memcpy(&bits, &f, sizeof bits);
        // Multiplying after each exclusive or makes the result depend on the order of the values
        // too; the product wraps at 64 bits, which is well defined for unsigned types.
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (GameObject* root : engine.scenes().GetActiveScene()->GetRootGameObjects()) {
        // The ground has no body and is skipped.
        if (auto* rb = root->GetComponent<Rigidbody2D>()) {
            mix(rb->position().x);
            mix(rb->position().y);
            mix(rb->rotation());
        }
    }
    // Confirms the length of the run: 6 s / 0.02 s = 300. EXPECT works in a function that returns
    // a value, where ASSERT would not compile.
    EXPECT_EQ(engine.time().physicsStepCount, 300);
    return hash;
}

// The two hashes are compared with each other, not with a stored number, so the test does not
// depend on the exact float results of one platform.
TEST(PhysicsDeterminism, APileComesToTheSameStateInEveryRun) {
    platform::Log::SetConsoleOutput(false);
    std::uint64_t first = RunPile();
    std::uint64_t second = RunPile();
    EXPECT_EQ(first, second);
}

}  // namespace
