// Bodies: damping, forces, gravity, body types, transform synchronisation, moves, pooling and
// template copies.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "tests/platform/physics2d/PhysicsTestSupport.h"

using namespace physics_test;

namespace {

// Checks how single bodies react to their settings and to calls. Tests build objects with the
// fixture's helpers, set up a Rigidbody2D, usually advance the world with Steps, and compare
// velocity or position with a value worked out beside it. Bodies get no gravity unless a gravity
// scale is passed as the helper's last argument, and many expected values depend on that. Tests
// that loop over cases destroy their objects after each round, so that one round's body cannot
// meet the next. The constant h is the step length in seconds which the expected values assume.
constexpr float h = 0.02f;

class PhysicsBodyTest : public PhysicsTest {};

// Drag divides the velocity by 1 + 0.02 * drag once per step. With drag 4 that is 1.08, so 10
// falls to about 6.81 after five steps. Drag 100000 divides by 2001; a rule that multiplied by 1 -
// 0.02 * drag would use -1999 there and throw the body backwards.
TEST_F(PhysicsBodyTest, DragScalesVelocityByOneOverOnePlusStepTimesDragEachStep) {
    for (float drag : {0.0f, 1.0f, 4.0f, 10.0f, 100000.0f}) {
        SCOPED_TRACE(drag);
        GameObject* go = Object("Body", {0, 0}, Kind::Dynamic);
        auto* rb = go->GetComponent<Rigidbody2D>();
        rb->drag = drag;
        rb->SetVelocity({10, -4});
        Steps(5);
        Vector2 expected{10, -4};
        // Multiplied up one step at a time, like the damping it predicts, so rounding stays within
        // the few last bits that EXPECT_FLOAT_EQ allows.
        for (int i = 0; i < 5; ++i) expected *= 1.0f / (1.0f + h * drag);
        EXPECT_FLOAT_EQ(rb->velocity().x, expected.x);
        EXPECT_FLOAT_EQ(rb->velocity().y, expected.y);
        Object::DestroyImmediate(go);
    }
}

TEST_F(PhysicsBodyTest, ForcesAndImpulsesChangeVelocityByTheirAmountOverMass) {
    struct Case {
        float mass;
        Vector2 amount;
        ForceMode2D mode;
        int steps;
    };
    // A force of 10 on mass 2 adds 0.02 * 10 / 2 = 0.1 in its one step; 50 on mass 0.5 adds 2 in
    // each of four steps, 8 in all. An impulse of 8 on mass 4 gives 2 at once, without a step,
    // since the step length plays no part in it.
    const Case cases[] = {
        {1.0f, {10, 0}, ForceMode2D::Force, 1},   {2.0f, {10, 0}, ForceMode2D::Force, 1},
        {0.5f, {0, 50}, ForceMode2D::Force, 4},   {1.0f, {3, -2}, ForceMode2D::Impulse, 0},
        {4.0f, {8, 0}, ForceMode2D::Impulse, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mass);
        GameObject* go = Box("Body", {0, 0}, {1, 1}, Kind::Dynamic);
        auto* rb = go->GetComponent<Rigidbody2D>();
        rb->mass = c.mass;
        Vector2 expected;
        if (c.mode == ForceMode2D::Impulse) {
            rb->AddForce(c.amount, ForceMode2D::Impulse);
            expected = c.amount * (1.0f / c.mass);
        }
        // A force acts over one step and is then spent, so it is added before each step.
        for (int i = 0; i < c.steps; ++i) {
            rb->AddForce(c.amount);
            Steps(1);
            expected += h * (1.0f / c.mass) * c.amount;
        }
        EXPECT_FLOAT_EQ(rb->velocity().x, expected.x);
        EXPECT_FLOAT_EQ(rb->velocity().y, expected.y);
        Object::DestroyImmediate(go);
    }
}

TEST_F(PhysicsBodyTest, GravityScaleMultipliesTheWorldGravity) {
    struct Case {
        Vector2 gravity;
        float scale;
    };
    const Case cases[] = {{{0, -9.81f}, 0.0f}, {{0, -9.81f}, 1.0f}, {{0, -9.81f}, 2.5f}, {{3, -20}, 1.0f}};
    // Read before the first SetGravity below, which would replace the default.
    EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f)) << "default";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Physics2D::SetGravity(c.gravity);
        GameObject* go = Box("Body", {0, 2}, {1, 1}, Kind::Dynamic, false, c.scale);
        auto* rb = go->GetComponent<Rigidbody2D>();
        Steps(10);
        Vector2 expected;
        // The mass cancels out, so heavy and light bodies fall alike. With scale 2.5 each step
        // adds 0.02 * 2.5 * -9.81 = -0.4905 and ten steps give -4.905; the sideways gravity of 3
        // gives 0.6 in x.
        for (int i = 0; i < 10; ++i) expected += h * (1.0f / rb->mass) * (c.scale * rb->mass * c.gravity);
        EXPECT_FLOAT_EQ(rb->velocity().x, expected.x);
        EXPECT_FLOAT_EQ(rb->velocity().y, expected.y);
        if (c.scale == 0.0f) {
            EXPECT_EQ(go->transform()->position().y, 2.0f) << "keeps its height";
        }
        Object::DestroyImmediate(go);
    }
}

TEST_F(PhysicsBodyTest, StaticBodiesStayAndKinematicBodiesIgnoreGravityAndForces) {
    struct Case {
        Kind kind;
        Vector2 velocityAfter;
        Vector2 positionAfter;  // after 10 steps from (0, 0), set velocity (1, 0), pushed up
    };
    const Case cases[] = {
        {Kind::Static, {0, 0}, {0, 0}},
        {Kind::Kinematic, {1, 0}, {0.2f, 0}},
    };
    for (const Case& c : cases) {
        GameObject* go = Box("Body", {0, 0}, {1, 1}, c.kind, false, 1.0f);
        auto* rb = go->GetComponent<Rigidbody2D>();
        // A static body must drop this velocity and read zero afterwards; the kinematic one keeps
        // it and travels 10 * 0.02 * 1 = 0.2.
        rb->SetVelocity({1, 0});
        for (int i = 0; i < 10; ++i) {
            rb->AddForce({0, 100});
            Steps(1);
        }
        EXPECT_EQ(rb->velocity(), c.velocityAfter);
        EXPECT_NEAR(go->transform()->position().x, c.positionAfter.x, 1e-5f);
        EXPECT_NEAR(go->transform()->position().y, c.positionAfter.y, 1e-5f);
        Object::DestroyImmediate(go);
    }
}

// The platform's top starts at -1 + 0.5 = -0.5 and the box's underside at 0.2 - 0.5 = -0.3, so the
// box first drops onto it. Fifty steps make one second, in which the platform's top rises to 0,
// and that puts the centre of the resting box at 0.5.
TEST_F(PhysicsBodyTest, ADynamicBodyRestsOnAKinematicPlatformAndRidesIt) {
    GameObject* platform = Box("Platform", {0, -1}, {10, 1}, Kind::Kinematic);
    platform->GetComponent<Rigidbody2D>()->SetVelocity({0, 0.5f});
    GameObject* box = Box("Box", {0, 0.2f}, {1, 1}, Kind::Dynamic, false, 1.0f);
    Steps(50);
    // The platform rose 0.5 in that second; the box sits on it.
    EXPECT_NEAR(platform->transform()->position().y, -0.5f, 1e-4f);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
}

// No step runs in this test, so a changed type has to reach the simulated body by the next call,
// not at the next step.
TEST_F(PhysicsBodyTest, SettingsChangedJustBeforeACallApplyToThatCall) {
    GameObject* go = Box("Arrow", {0, 0}, {1, 1}, Kind::Kinematic);
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->SetIsKinematic(false);
    EXPECT_FALSE(rb->isKinematic());
    rb->AddForce({0, 1}, ForceMode2D::Impulse);
    EXPECT_FLOAT_EQ(rb->velocity().y, 1.0f) << "pushed as the dynamic body it now is";

    rb->bodyType = RigidbodyType2D::Static;
    EXPECT_EQ(rb->velocity(), Vector2::zero);
}

TEST_F(PhysicsBodyTest, StepsWriteXAndYBackAndKeepTheDrawingDepth) {
    GameObject* go = Box("Body", {0, 0}, {1, 1}, Kind::Dynamic, false, 1.0f);
    go->transform()->SetPosition(Vector3(0, 0, 3.5f));
    auto* rb = go->GetComponent<Rigidbody2D>();
    Steps(10);
    Vector3 p = go->transform()->position();
    EXPECT_EQ(p.z, 3.5f);
    EXPECT_LT(p.y, -0.05f);
    EXPECT_EQ(p.y, rb->position().y);

    go->transform()->SetPosition(Vector3(10, 5, 1.0f));  // a move by the game
    // The step must take the new transform into the body before it simulates; otherwise writing
    // the body back would undo the game's move.
    Steps(1);
    EXPECT_NEAR(rb->position().x, 10.0f, 1e-5f);
    // The wider tolerance covers the fall within this one step, about 0.04 at the speed gained so
    // far.
    EXPECT_NEAR(rb->position().y, 5.0f, 0.1f);
    EXPECT_EQ(go->transform()->position().z, 1.0f);
}

TEST_F(PhysicsBodyTest, PositionAndRotationSettersMoveBodyAndTransformAtOnce) {
    GameObject* go = Box("Body", {0, 0}, {1, 1}, Kind::Dynamic);
    go->transform()->SetPosition(Vector3(0, 0, 2));
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->SetPosition({3, 4});
    rb->SetRotation(90);
    EXPECT_EQ(rb->position(), Vector2(3, 4));
    EXPECT_NEAR(rb->rotation(), 90.0f, 1e-4f);
    EXPECT_EQ(go->transform()->position(), Vector3(3, 4, 2));
    EXPECT_NEAR(go->transform()->eulerAngles().z, 90.0f, 1e-3f);
    Steps(1);
    EXPECT_EQ(go->transform()->position(), Vector3(3, 4, 2));
}

TEST_F(PhysicsBodyTest, FreeBodiesTurnAndFrozenOnesDoNot) {
    for (bool frozen : {false, true}) {
        GameObject* go = Box("Body", {0, 0}, {1, 1}, Kind::Dynamic);
        auto* rb = go->GetComponent<Rigidbody2D>();
        rb->freezeRotation = frozen;
        // Any angular drag would shrink the turn below the 90 * 10 * 0.02 = 18 degrees expected
        // further down.
        rb->angularDrag = 0;
        rb->SetAngularVelocity(90);
        Steps(10);
        if (frozen) {
            EXPECT_EQ(rb->angularVelocity(), 0.0f);
            EXPECT_EQ(go->transform()->eulerAngles().z, 0.0f);
        } else {
            EXPECT_NEAR(rb->rotation(), 18.0f, 1e-3f);
            EXPECT_NEAR(go->transform()->eulerAngles().z, 18.0f, 1e-3f);
        }
        Object::DestroyImmediate(go);
    }
}

// The move calls only note a target, which the next step carries out. Both body kinds must arrive
// in that single step, transform included.
TEST_F(PhysicsBodyTest, MovePositionSweepsAKinematicBodyAndPlacesOthers) {
    for (Kind kind : {Kind::Kinematic, Kind::Dynamic}) {
        GameObject* go = Box("Body", {0, 0}, {1, 1}, kind);
        auto* rb = go->GetComponent<Rigidbody2D>();
        rb->MovePosition({1, 0.5f});
        rb->MoveRotation(45);
        EXPECT_EQ(rb->position(), Vector2(0, 0)) << "not before the step";
        Steps(1);
        EXPECT_NEAR(rb->position().x, 1.0f, 1e-5f);
        EXPECT_NEAR(rb->position().y, 0.5f, 1e-5f);
        EXPECT_NEAR(rb->rotation(), 45.0f, 1e-3f);
        EXPECT_NEAR(go->transform()->position().x, 1.0f, 1e-5f);
        // One unit in a 0.02 s step amounts to 50 units per second, and none of that may remain or
        // the body would fly on.
        EXPECT_EQ(rb->velocity(), Vector2::zero) << "the move leaves the velocity alone";
        Object::DestroyImmediate(go);
    }
}

TEST_F(PhysicsBodyTest, MovesReachTheBodiesGivenThemAndNoLaterOwnerOfAFreedRecord) {
    GameObject* a = Box("A", {0, 0}, {1, 1}, Kind::Dynamic);
    GameObject* b = Box("B", {5, 0}, {1, 1}, Kind::Dynamic);
    GameObject* c = Box("C", {10, 0}, {1, 1}, Kind::Kinematic);
    auto* ra = a->GetComponent<Rigidbody2D>();
    auto* rc = c->GetComponent<Rigidbody2D>();
    // Given out of record order, one twice (the last target holds), one to a body that leaves.
    rc->MovePosition({11, 0.5f});
    ra->MovePosition({1, 0});
    ra->MovePosition({2, 3});
    b->GetComponent<Rigidbody2D>()->MovePosition({7, 7});
    b->SetActive(false);
    GameObject* d = Box("D", {20, 0}, {1, 1}, Kind::Dynamic);  // may take B's freed record
    Steps(1);
    EXPECT_NEAR(ra->position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(ra->position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(rc->position().x, 11.0f, 1e-4f);
    EXPECT_NEAR(rc->position().y, 0.5f, 1e-4f);
    // Compared exactly, because nothing was asked of D. A move remembered by its record alone
    // would put D at (7, 7).
    EXPECT_EQ(d->GetComponent<Rigidbody2D>()->position(), Vector2(20, 0));
    EXPECT_EQ(d->transform()->position(), Vector3(20, 0, 0));
    // The move is not kept for a later step: the body stays where the step left it.
    ra->SetVelocity(Vector2::zero);
    Steps(2);
    EXPECT_NEAR(ra->position().x, 2.0f, 1e-5f);
    // B returns where its transform still stands, (5, 0), because the dropped move never touched
    // it.
    b->SetActive(true);
    Steps(1);
    EXPECT_EQ(b->GetComponent<Rigidbody2D>()->position(), Vector2(5, 0)) << "its move left with it";
}

TEST_F(PhysicsBodyTest, ChildCollidersMoveWithTheirParentsBody) {
    GameObject* parent = Object("Soldier", {0, 0}, Kind::Dynamic, 1.0f);
    GameObject* child = GameObject::Create("Body");
    child->transform()->SetParent(parent->transform());
    child->transform()->SetLocalPosition(Vector3(2, 0, 0));
    auto* box = child->AddComponent<BoxCollider2D>();
    box->offset = {0, 0.5f};
    EXPECT_EQ(box->attachedRigidbody(), parent->GetComponent<Rigidbody2D>());
    // The centre of the shape: parent at 0, child 2 to the right, offset 0.5 up. The origin, where
    // the parent stands, must stay empty.
    EXPECT_TRUE(box->OverlapPoint({2, 0.5f}));
    EXPECT_FALSE(box->OverlapPoint({0, 0}));

    Steps(10);
    float y = parent->transform()->position().y;
    EXPECT_LT(y, -0.05f);
    EXPECT_TRUE(box->OverlapPoint({2, y + 0.5f}));
    EXPECT_EQ(Physics2D::OverlapPoint({2, y + 0.5f}), box);
}

TEST_F(PhysicsBodyTest, ARemovedBodyLeavesItsCollidersStatic) {
    GameObject* go = Box("Body", {0, 0}, {1, 1}, Kind::Dynamic, false, 1.0f);
    auto* box = go->GetComponent<BoxCollider2D>();
    // Only the component goes; the object and its collider live on, so box stays a valid pointer.
    Object::DestroyImmediate(go->GetComponent<Rigidbody2D>());
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    Steps(10);
    EXPECT_EQ(go->transform()->position(), Vector3::zero);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);
}

TEST_F(PhysicsBodyTest, DeactivatedBodiesLeaveTheWorldAndComeBackWithTheirState) {
    GameObject* go = Box("Pooled", {0, 0}, {1, 1}, Kind::Dynamic);
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->drag = 2.0f;
    rb->SetVelocity({1, 0});
    Steps(1);
    // One damped step has brought this to 1 / 1.04, about 0.962, which a lost or reset velocity
    // would not match.
    Vector2 before = rb->velocity();

    go->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint(go->transform()->position()), nullptr);
    Steps(5);
    EXPECT_EQ(rb->velocity(), before) << "no simulation while inactive";
    go->transform()->SetPosition(Vector3(20, 0, 0));  // the pool places it again

    go->SetActive(true);
    // No step has run since the object came back, so velocity, drag and the new place must all be
    // restored by the activation itself.
    EXPECT_EQ(rb->velocity(), before);
    EXPECT_EQ(rb->drag, 2.0f);
    EXPECT_EQ(rb->position(), Vector2(20, 0));
    EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), go->GetComponent<BoxCollider2D>());
    Steps(1);
    EXPECT_FLOAT_EQ(rb->velocity().x, before.x * (1.0f / (1.0f + h * 2.0f)));
}

TEST_F(PhysicsBodyTest, TemplateCopiesKeepTheStoredSettings) {
    RegisterPhysicsComponents(ComponentRegistry::Global());
    GameObject* original = GameObject::Create("Arrow");
    auto* rb = original->AddComponent<Rigidbody2D>();
    rb->bodyType = RigidbodyType2D::Kinematic;
    rb->mass = 2;
    rb->drag = 3;
    rb->angularDrag = 0.5f;
    rb->gravityScale = 0.25f;
    rb->freezeRotation = true;
    rb->simulated = true;
    rb->collisionDetectionMode = CollisionDetectionMode2D::Continuous;
    auto* box = original->AddComponent<BoxCollider2D>();
    box->size = {2, 3};
    box->offset = {1, 0};
    box->isTrigger = true;
    auto* circle = original->AddComponent<CircleCollider2D>();
    circle->radius = 0.25f;

    GameObject* copy = Resources::Clone(original, Vector3(10, 0, 0), Quaternion::identity);
    ASSERT_NE(copy, nullptr);
    auto* rb2 = copy->GetComponent<Rigidbody2D>();
    ASSERT_NE(rb2, nullptr);
    EXPECT_EQ(rb2->bodyType, RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb2->mass, 2.0f);
    EXPECT_EQ(rb2->drag, 3.0f);
    EXPECT_EQ(rb2->angularDrag, 0.5f);
    EXPECT_EQ(rb2->gravityScale, 0.25f);
    EXPECT_TRUE(rb2->freezeRotation);
    EXPECT_EQ(rb2->collisionDetectionMode, CollisionDetectionMode2D::Continuous);
    auto* box2 = copy->GetComponent<BoxCollider2D>();
    ASSERT_NE(box2, nullptr);
    EXPECT_EQ(box2->size, Vector2(2, 3));
    EXPECT_EQ(box2->offset, Vector2(1, 0));
    EXPECT_TRUE(box2->isTrigger);
    EXPECT_EQ(copy->GetComponent<CircleCollider2D>()->radius, 0.25f);
    // The copy's box has its centre at (10 + 1, 0) and is 2 by 3, so it covers x from 10 to 12 and
    // y from -1.5 to 1.5. The point lies just inside a corner and is missed if size, offset or
    // position is lost.
    EXPECT_EQ(Physics2D::OverlapPoint({11.9f, 1.4f}), box2) << "the copy is in the world where it was put";
}

}  // namespace

// A ball dropped on a floor: without bounciness it stays on the floor, with full bounciness it
// comes back up near its height; a material changed while the ball lies there applies to the
// next contact without a second enter.
TEST_F(PhysicsBodyTest, BouncinessDecidesHowMuchOfTheFallComesBack) {
    struct Case {
        float bounciness;
        bool bounces;
    };
    // The floor's top is at 0.5, so the ball of radius 0.25 lies at 0.75. The fall of 2.25 units
    // takes about 0.68 s, or 34 of the 150 steps, which leaves time for a full rebound.
    for (const Case c : {Case{0.0f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.bounciness);
        GameObject* floor = Box("Floor", {0, 0}, {10, 1}, Kind::None);
        GameObject* ball = Circle("Ball", {0, 3}, 0.25f, Kind::Dynamic, false, 1.0f);
        ball->GetComponent<CircleCollider2D>()->sharedMaterial.bounciness = c.bounciness;
        float highestAfterContact = 0;
        bool touched = false;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            const float y = ball->transform()->position().y;
            // Set once the ball is just above its resting height, so that the start at 3 is not
            // counted as a rebound.
            touched = touched || y < 0.8f;
            if (touched) highestAfterContact = std::max(highestAfterContact, y);
        }
        ASSERT_TRUE(touched);
        EXPECT_EQ(highestAfterContact > 2.0f, c.bounces) << highestAfterContact;
        Object::DestroyImmediate(ball);
        Object::DestroyImmediate(floor);
        events.clear();
    }
}

TEST_F(PhysicsBodyTest, AMaterialChangedDuringAContactKeepsThePairTouching) {
    GameObject* floor = Box("Floor", {0, 0}, {10, 1}, Kind::None);
    // The ball starts 0.01 above its resting height of 0.75, so it lands within the first few
    // steps and is in contact when the material changes.
    GameObject* ball = Circle("Ball", {0, 0.76f}, 0.25f, Kind::Dynamic, false, 1.0f);
    Steps(5);
    auto* collider = ball->GetComponent<CircleCollider2D>();
    collider->sharedMaterial = {0.0f, 0.5f};
    Steps(5);
    // The list is not cleared between the two runs of steps, so the counts cover the change: a
    // contact torn down and rebuilt would add an exit and a second enter.
    const auto enters = std::count(events.begin(), events.end(), std::string("Ball.CollisionEnter(Floor)"));
    const auto exits = std::count(events.begin(), events.end(), std::string("Ball.CollisionExit(Floor)"));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    (void)floor;
}
