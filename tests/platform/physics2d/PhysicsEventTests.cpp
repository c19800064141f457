// Trigger and collision events: when they arrive, who hears them, and what switching colliders
// off, layers and destruction during an event do to them.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/physics2d/PhysicsTestSupport.h"

using namespace physics_test;

namespace {

// Checks trigger and collision events as lines of text: ContactLog components append
// Receiver.Event(Other) to the fixture's shared events list. Tests place boxes that overlap or
// fall, run steps, and compare the whole list where order matters or count one exact line with
// CountOf. The list grows until it is cleared, so tests clear it between phases to see just what
// the last steps delivered. Within a step the lines come as enters, then stays, then exits, and in
// a pair the object made first hears first.
int CountOf(const Lines& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

class PhysicsEventTest : public PhysicsTest {};

TEST_F(PhysicsEventTest, TriggerEntersAfterTheNextStepStaysWhileOverlappingAndExitsAfterSeparation) {
    Box("A", {0, 0}, {1, 1}, Kind::Kinematic, /*trigger*/ true);
    GameObject* b = Box("B", {5, 0}, {1, 1}, Kind::Dynamic);

    Steps(2);
    EXPECT_TRUE(events.empty()) << "apart: no event";

    // B now overlaps A, with centres 0.5 apart and half widths adding up to 1. A trigger does not
    // push, so without gravity B stays there and the stay events go on.
    b->transform()->SetPosition(Vector3(0.5f, 0, 0));
    EXPECT_TRUE(events.empty()) << "nothing before the step";
    Steps(1);
    EXPECT_EQ(events, (Lines{"A.TriggerEnter(B)", "B.TriggerEnter(A)"}));

    events.clear();
    Steps(3);
    Lines stay{"A.TriggerStay(B)", "B.TriggerStay(A)"};
    EXPECT_EQ(events, (Lines{stay[0], stay[1], stay[0], stay[1], stay[0], stay[1]}));

    events.clear();
    b->transform()->SetPosition(Vector3(5, 0, 0));
    Steps(1);
    EXPECT_EQ(events, (Lines{"A.TriggerExit(B)", "B.TriggerExit(A)"}));

    events.clear();
    Steps(2);
    EXPECT_TRUE(events.empty());
}

TEST_F(PhysicsEventTest, TriggersMeetEveryBodyKindButStaticOnStatic) {
    struct Case {
        Kind trigger;
        Kind other;
        bool otherIsTrigger;
        bool expectEvents;
    };
    // Events need a kinematic or dynamic body on at least one side; pairs built from Kind::None
    // and Kind::Static alone stay silent, even if both are triggers. The trigger may sit on the
    // unmoving side, as in None against Dynamic.
    const Case cases[] = {
        {Kind::Kinematic, Kind::None, false, true},       {Kind::Kinematic, Kind::Kinematic, false, true},
        {Kind::Kinematic, Kind::Kinematic, true, true},   {Kind::Dynamic, Kind::None, false, true},
        {Kind::None, Kind::Dynamic, false, true},         {Kind::Static, Kind::Kinematic, false, true},
        {Kind::None, Kind::None, false, false},           {Kind::Static, Kind::None, false, false},
        {Kind::None, Kind::Static, true, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        events.clear();
        // Ten units between rounds and 0.5 within a pair: only the two boxes of a round overlap.
        float x = 10.0f * static_cast<float>(i++);
        GameObject* t = Box("T", {x, 0}, {1, 1}, c.trigger, true);
        GameObject* o = Box("O", {x + 0.5f, 0}, {1, 1}, c.other, c.otherIsTrigger);
        Steps(1);
        int enters = CountOf(events, "T.TriggerEnter(O)") + CountOf(events, "O.TriggerEnter(T)");
        EXPECT_EQ(enters, c.expectEvents ? 2 : 0);
        Object::DestroyImmediate(t);
        Object::DestroyImmediate(o);
    }
}

TEST_F(PhysicsEventTest, FallingBoxCollidesWithGroundOnceWithNormalsPointingAtEachReceiver) {
    // The ground's top is at -0.5, so the box, half a unit from centre to underside, comes to rest
    // at 0.
    GameObject* ground = Box("Ground", {0, -1}, {10, 1}, Kind::None);
    GameObject* box = Box("Box", {0, 1}, {1, 1}, Kind::Dynamic, false, /*gravityScale*/ 1.0f);
    Steps(60);  // falls one unit in about 23 steps, then rests

    EXPECT_EQ(CountOf(events, "Box.CollisionEnter(Ground)"), 1);
    EXPECT_EQ(CountOf(events, "Ground.CollisionEnter(Box)"), 1);
    // About 37 of the 60 steps are left after the landing; asking for more than 20 does not tie
    // the test to the exact landing step.
    EXPECT_GT(CountOf(events, "Box.CollisionStay(Ground)"), 20);
    EXPECT_EQ(CountOf(events, "Box.CollisionExit(Ground)"), 0);
    EXPECT_NEAR(box->transform()->position().y, 0.0f, 0.02f) << "resting on the ground's top";

    auto* boxLog = box->GetComponent<ContactLog>();
    auto* groundLog = ground->GetComponent<ContactLog>();
    EXPECT_GT(boxLog->lastContactCount, 0);
    EXPECT_NEAR(boxLog->lastNormal.y, 1.0f, 1e-4f) << "the box is pushed up";
    EXPECT_NEAR(groundLog->lastNormal.y, -1.0f, 1e-4f);

    events.clear();
    // Switching off the ground ends the contact at the next step, and both sides hear the exit,
    // the one switched off included.
    ground->GetComponent<BoxCollider2D>()->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(events, (Lines{"Ground.CollisionExit(Box)", "Box.CollisionExit(Ground)"})) << "the first made hears first";
    events.clear();
    Steps(5);
    EXPECT_TRUE(events.empty());
    EXPECT_LT(box->transform()->position().y, 0.0f) << "falls again";
}

TEST_F(PhysicsEventTest, ImpactVelocityIsReportedRelativeToTheReceiver) {
    Box("Ground", {0, -1}, {10, 1}, Kind::None);
    GameObject* box = Box("Box", {0, 1}, {1, 1}, Kind::Dynamic, false, 1.0f);
    // The relative velocity is the other's minus the receiver's: the ground's 0 minus the box's
    // fall of about -4.4 gives +4.4, so the sign tells whose view was used. The local name hides
    // the fixture's own log within this test.
    auto* log = box->GetComponent<ContactLog>();
    while (CountOf(events, "Box.CollisionEnter(Ground)") == 0 && engine().time().physicsStepCount < 100) Steps(1);
    // The box falls at about g * t = 9.81 * 0.45 s; the ground comes up at it from its view.
    EXPECT_GT(log->lastRelativeVelocity.y, 3.0f);
}

TEST_F(PhysicsEventTest, IgnoredLayerPairsNeitherTriggerNorCollide) {
    // Given once as (8, 9), the rule must hold both ways round and leave the other pairs of each
    // layer alone.
    Physics2D::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
    EXPECT_EQ(Physics2D::GetLayerCollisionMask(8) & (1 << 9), 0);
    EXPECT_NE(Physics2D::GetLayerCollisionMask(8) & (1 << 10), 0);

    struct Case {
        int a, b;
        bool meet;
    };
    const Case cases[] = {{8, 8, true}, {8, 9, false}, {9, 8, false}, {8, 10, true}, {0, 9, true}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        events.clear();
        float x = 20.0f * static_cast<float>(i++);
        // Two scenes share a round, a trigger pair at height 5 and a falling pair near 0, too far
        // apart to touch.
        GameObject* trigger = Box("T", {x, 5}, {1, 1}, Kind::Kinematic, true);
        GameObject* other = Box("O", {x + 0.5f, 5}, {1, 1}, Kind::Dynamic);
        GameObject* ground = Box("G", {x, -1}, {4, 1}, Kind::None);
        GameObject* box = Box("B", {x, 0.1f}, {1, 1}, Kind::Dynamic, false, 1.0f);
        trigger->layer = ground->layer = c.a;
        other->layer = box->layer = c.b;
        // In 30 steps a free fall covers about 1.8 units, so an ignored box ends near -1.7, while
        // one that collides stops at about 0.
        Steps(30);
        EXPECT_EQ(CountOf(events, "T.TriggerEnter(O)"), c.meet ? 1 : 0);
        EXPECT_EQ(CountOf(events, "B.CollisionEnter(G)"), c.meet ? 1 : 0);
        if (c.meet) {
            EXPECT_GT(box->transform()->position().y, -0.1f) << "rests on the ground";
        } else {
            EXPECT_LT(box->transform()->position().y, -1.0f) << "falls through";
        }
        for (GameObject* go : {trigger, other, ground, box}) Object::DestroyImmediate(go);
    }
}

TEST_F(PhysicsEventTest, LayerChangesReachShapesAlreadyInTheWorld) {
    Box("T", {0, 0}, {1, 1}, Kind::Kinematic, true);
    GameObject* o = Box("O", {0.5f, 0}, {1, 1}, Kind::Dynamic);
    // Both boxes are still on layer 0, so this rule does not affect them yet and the first step
    // brings the usual enter.
    Physics2D::IgnoreLayerCollision(0, 9);
    Steps(1);
    events.clear();

    // Nothing moves from here on: the layer alone must end the pair. Lifting the rule below must
    // likewise start it anew.
    o->layer = 9;
    Steps(1);
    EXPECT_EQ(events, (Lines{"T.TriggerExit(O)", "O.TriggerExit(T)"}));

    events.clear();
    Physics2D::IgnoreLayerCollision(0, 9, false);
    Steps(1);
    EXPECT_EQ(events, (Lines{"T.TriggerEnter(O)", "O.TriggerEnter(T)"}));
}

TEST_F(PhysicsEventTest, ColliderSwitchedOffGivesNoEventsAndSwitchedBackOnEntersAgain) {
    Box("A", {0, 0}, {1, 1}, Kind::Kinematic, true);
    GameObject* b = Box("B", {0.5f, 0}, {1, 1}, Kind::Dynamic);
    auto* collider = b->GetComponent<BoxCollider2D>();
    // Off before the first step, so the pair never begins and no exit is owed either.
    collider->SetEnabled(false);
    Steps(3);
    EXPECT_TRUE(events.empty());

    collider->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(events, (Lines{"A.TriggerEnter(B)", "B.TriggerEnter(A)"}));

    events.clear();
    collider->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(events, (Lines{"A.TriggerExit(B)", "B.TriggerExit(A)"})) << "switching off ends the pair";
    events.clear();
    Steps(2);
    EXPECT_TRUE(events.empty());
}

TEST_F(PhysicsEventTest, CollidersSwitchedOffAndBackInAnyOrderAreAllMetAgain) {
    std::vector<Collider2D*> triggers;
    float y = 0;
    for (const char* name : {"T1", "T2", "T3"}) {
        triggers.push_back(Box(name, {0, y}, {1, 1}, Kind::Kinematic, true)->GetComponent<Collider2D>());
        y += 2;
    }
    // Centred at 2 and 5 high, O reaches from -0.5 to 4.5 and overlaps the 1 by 1 triggers at 0, 2
    // and 4.
    Box("O", {0.25f, 2}, {1, 5}, Kind::Dynamic);
    Steps(1);
    events.clear();
    // Their records are freed and taken again in another order than they were made.
    triggers[1]->SetEnabled(false);
    triggers[0]->SetEnabled(false);
    Steps(1);
    // T2 was switched off before T1, yet T1's exit comes first: within one kind of event the pairs
    // follow the order in which the colliders were made, not the order of the switching.
    EXPECT_EQ(events, (Lines{"T3.TriggerStay(O)", "O.TriggerStay(T3)", "T1.TriggerExit(O)", "O.TriggerExit(T1)",
                             "T2.TriggerExit(O)", "O.TriggerExit(T2)"}));
    events.clear();
    triggers[1]->SetEnabled(true);
    triggers[2]->SetEnabled(false);
    triggers[0]->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(events, (Lines{"T1.TriggerEnter(O)", "O.TriggerEnter(T1)", "T2.TriggerEnter(O)", "O.TriggerEnter(T2)",
                             "T3.TriggerExit(O)", "O.TriggerExit(T3)"}));
    events.clear();
    triggers[2]->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(events, (Lines{"T3.TriggerEnter(O)", "O.TriggerEnter(T3)", "T1.TriggerStay(O)", "O.TriggerStay(T1)",
                             "T2.TriggerStay(O)", "O.TriggerStay(T2)"}));
}

// A soldier's body collider is switched on when it is placed and off at every physics step
// before the world steps, so soldiers never touch each other.
class SwitchedOffEveryStep : public Component {
public:
    SwitchedOffEveryStep() { UseSteps(kStepUpdate | kStepFixedUpdate); }

protected:
    void Update() override { GetComponent<Collider2D>()->SetEnabled(true); }
    void FixedUpdate() override { GetComponent<Collider2D>()->SetEnabled(false); }
};

TEST_F(PhysicsEventTest, CollidersSwitchedOffInEveryPhysicsStepNeverMeet) {
    GameObject* a = Box("A", {0, 0}, {1, 1}, Kind::Dynamic);
    // Boxes 0.5 apart overlap by half, so a single world step with both colliders on would push
    // them apart and log an enter.
    GameObject* b = Box("B", {0.5f, 0}, {1, 1}, Kind::Dynamic);
    a->AddComponent<SwitchedOffEveryStep>();
    b->AddComponent<SwitchedOffEveryStep>();
    Steps(20);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(a->transform()->position().x, 0.0f) << "never pushed apart";
    EXPECT_EQ(b->transform()->position().x, 0.5f);
}

TEST_F(PhysicsEventTest, HandlersMayDestroyOrDeactivateTheOtherObject) {
    enum class Kill { Destroy, DestroyImmediate, Deactivate };
    struct Case {
        Kill kill;
        Lines nextStep;  // what arrives at the step after the kills
    };
    const Case cases[] = {
        {Kill::Destroy, {}},
        {Kill::DestroyImmediate, {}},
        // An inactive object hears nothing; the active side hears its exit.
        {Kill::Deactivate, {"A.TriggerExit(B)", "A.TriggerExit(C)"}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        events.clear();
        float x = 10.0f * static_cast<float>(i++);
        // A reaches 1 up and down; B and C sit inside it at 0.6 and -0.6 and are 0.5 high, so each
        // meets A but not the other.
        GameObject* a = Box("A", {x, 0}, {2, 2}, Kind::Kinematic, true);
        GameObject* b = Box("B", {x, 0.6f}, {0.5f, 0.5f}, Kind::Dynamic);
        GameObject* cObj = Box("C", {x, -0.6f}, {0.5f, 0.5f}, Kind::Dynamic);
        // The handler runs while the step's events are being handed out. A was made first and
        // hears first, so each victim is dealt with before its own line would be delivered.
        a->GetComponent<ContactLog>()->onTriggerEnter = [kill = c.kill](ContactLog&, Collider2D* other) {
            GameObject* victim = other->gameObject();
            if (kill == Kill::Destroy) Object::Destroy(victim);
            if (kill == Kill::DestroyImmediate) Object::DestroyImmediate(victim);
            if (kill == Kill::Deactivate) victim->SetActive(false);
        };
        // A Ref gives null once its object is destroyed, so the clean-up below skips those victims
        // and destroys the merely deactivated ones, which a raw pointer could not tell apart.
        Ref<GameObject> bRef(b), cRef(cObj);
        Steps(1);
        EXPECT_EQ(events, (Lines{"A.TriggerEnter(B)", "A.TriggerEnter(C)"})) << "the victims hear nothing";
        events.clear();
        Steps(1);
        EXPECT_EQ(events, c.nextStep);
        events.clear();
        Steps(1);
        EXPECT_TRUE(events.empty());
        for (auto* go : {a, bRef.get(), cRef.get()})
            if (go) Object::DestroyImmediate(go);
    }
}

TEST_F(PhysicsEventTest, BodiesMadeDuringAnEventJoinTheWorldAtTheNextStep) {
    GameObject* a = Box("A", {0, 0}, {2, 2}, Kind::Kinematic, true);
    Box("B", {0.5f, 0}, {0.5f, 0.5f}, Kind::Dynamic);
    a->GetComponent<ContactLog>()->onTriggerEnter = [this](ContactLog&, Collider2D* other) {
        // Without the check on the name, New's own enter at the next step would make yet another
        // box, and so on.
        if (other->gameObject()->name == "B") Box("New", {-0.5f, 0}, {0.5f, 0.5f}, Kind::Dynamic);
    };
    Steps(1);
    EXPECT_EQ(events, (Lines{"A.TriggerEnter(B)", "B.TriggerEnter(A)"}));
    events.clear();
    Steps(1);
    EXPECT_EQ(events, (Lines{"A.TriggerEnter(New)", "New.TriggerEnter(A)", "A.TriggerStay(B)", "B.TriggerStay(A)"}));
}

// Events reach every PhysicsCallbacks component of the collider's object and of the body's
// object when the collider sits on a child; disabled components hear them too.
TEST_F(PhysicsEventTest, ChildColliderEventsReachTheBodyObject) {
    GameObject* arrow = Object("Arrow", {0, 0}, Kind::Dynamic);
    GameObject* hitBox = GameObject::Create("HitBox");
    hitBox->transform()->SetParent(arrow->transform());
    hitBox->transform()->SetLocalPosition(Vector3(1, 0, 0));
    auto* box = hitBox->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    box->size = {0.5f, 0.5f};
    hitBox->AddComponent<ContactLog>()->lines = &events;
    // The arrow already carries a ContactLog from the helper, so this second one makes two; hence
    // the arrow's line appears twice below.
    auto* second = arrow->AddComponent<ContactLog>();
    second->lines = &events;
    second->SetEnabled(false);
    Box("Target", {1, 0}, {0.5f, 0.5f}, Kind::None);

    Steps(1);
    // The collider's own object hears first, then the body's object. Target is told of HitBox, the
    // object with the collider, not of Arrow, which owns the body.
    EXPECT_EQ(events, (Lines{"HitBox.TriggerEnter(Target)", "Arrow.TriggerEnter(Target)",
                             "Arrow.TriggerEnter(Target)", "Target.TriggerEnter(HitBox)"}));
}

class Thrower : public Component, public PhysicsCallbacks {
protected:
    void OnTriggerEnter2D(Collider2D*) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsEventTest, AThrowingHandlerIsLoggedAndOthersStillHear) {
    GameObject* a = Box("A", {0, 0}, {1, 1}, Kind::Kinematic, true);
    // A's own ContactLog is already in place and B has yet to hear: the exception must be caught
    // around this one handler, or B's line would be lost.
    a->AddComponent<Thrower>();
    Box("B", {0.5f, 0}, {1, 1}, Kind::Dynamic);
    Steps(1);
    EXPECT_EQ(events, (Lines{"A.TriggerEnter(B)", "B.TriggerEnter(A)"}));
    EXPECT_TRUE(log.Contains("OnTriggerEnter2D of Thrower on 'A' threw: boom", LogLevel::Error));
}

}  // namespace
