/*
 * Drives a test engine frame by frame and compares the hooks that components receive with exact
 * expected lists. Recorder writes its hooks to a journal that the fixture points at its own list
 * for the length of one test; Ticker and ClockReader count steps and read clocks instead. A frame
 * lasts 1/60 s and a physics step 0.02 s, so some frames owe no physics step. Within a frame the
 * order is FixedUpdate, Start, Update, LateUpdate, then the freeing of destroyed objects. Many
 * tests clear the list after their set-up, so that the comparison covers just the frames that
 * follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/lifecycle/Lifecycle.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

// Points at the running test's list, or is null outside a test, in which case Note drops the
// entry.
std::vector<std::string>* journal = nullptr;

// Records every hook it receives as "<label>.<Hook>".
class Recorder : public Component {
public:
    explicit Recorder(std::string label = "R") : label_(std::move(label)) {
        UseSteps(kStepUpdate | kStepFixedUpdate | kStepLateUpdate);
    }
    std::function<void(Recorder&)> onUpdate;
    // AddComponent on an active object runs Awake before it returns, too early for a test to set
    // this. It takes effect on a component added to an inactive object, whose Awake is still to
    // come.
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onStart;

protected:
    void Awake() override {
        // The hook is noted ahead of its callback, so whatever the callback sets off appears after
        // it in the journal.
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        if (journal) journal->push_back(label_ + "." + hook);
    }
    std::string label_;
};

class LifecycleTest : public testing_support::EngineTest {
protected:
    LifecycleTest() { journal = &calls; }
    // Runs before calls and the base fixture are destroyed, so a hook fired during the base's
    // teardown meets a null journal and not a dead list.
    ~LifecycleTest() override { journal = nullptr; }
    std::vector<std::string> calls;
    using V = std::vector<std::string>;
};

TEST_F(LifecycleTest, CreationAndEnableRunAtAddStartBeforeFirstFrameStep) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("A");
    EXPECT_EQ(calls, (V{"A.Awake", "A.OnEnable"}));
    calls.clear();
    // Frame 1 at 1/60 s owes no physics step yet (0.0167 < 0.02).
    Frames(1);
    EXPECT_EQ(calls, (V{"A.Start", "A.Update", "A.LateUpdate"}));
    calls.clear();
    Frames(1);  // 0.0333 s: one physics step first
    EXPECT_EQ(calls, (V{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, AComponentSwitchedOffBeforeItsStartStartsWhenSwitchedOnInTheOrderItWasFirstEnabled) {
    auto* a = GameObject::Create("a")->AddComponent<Recorder>("A");
    auto* b = GameObject::Create("b")->AddComponent<Recorder>("B");
    // A has had Awake and OnEnable but no Start, so the three frames below pass it by while B
    // starts and runs.
    a->SetEnabled(false);
    Frames(3);
    calls.clear();
    // Switched on again after frames without a start, A starts ahead of D, which waits after it.
    a->SetEnabled(true);
    GameObject::Create("d")->AddComponent<Recorder>("D");
    calls.clear();
    // The fourth frame reaches 0.0667 s, past 0.06, and so owes one physics step. B alone gets it,
    // since A and D have not started and physics comes ahead of the start pass. A then updates
    // before B, in its old place, although it started later.
    Frames(1);
    EXPECT_EQ(calls, (V{"B.FixedUpdate", "A.Start", "D.Start", "A.Update", "B.Update", "D.Update", "A.LateUpdate",
                        "B.LateUpdate", "D.LateUpdate"}));

    // Switched on by the Start of one that waited after it, it starts at the next pass.
    auto* e = GameObject::Create("e")->AddComponent<Recorder>("E");
    auto* f = GameObject::Create("f")->AddComponent<Recorder>("F");
    e->SetEnabled(false);
    Frames(1);  // F starts; E waits apart
    auto* g = GameObject::Create("g")->AddComponent<Recorder>("G");
    // E was first enabled ahead of G, so its turn in this start pass is over by the time G's Start
    // switches it on. It has to wait for the next frame.
    g->onStart = [&](Recorder&) { e->SetEnabled(true); };
    calls.clear();
    Frames(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "G.Start"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "E.Start"), 0);
    calls.clear();
    Frames(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "E.Start"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "G.Start"), 0);
    (void)b;
    (void)f;
}

TEST_F(LifecycleTest, DestroyDisablesAtOnceAndFreesAtEndOfFrame) {
    GameObject* a = GameObject::Create("a");
    auto* ra = a->AddComponent<Recorder>("A");
    GameObject* b = GameObject::Create("b");
    auto* rb = b->AddComponent<Recorder>("B");
    Frames(1);
    calls.clear();
    // Handles, not raw pointers, because both objects are gone after the next frame and the checks
    // below must still be able to ask about them.
    Ref<GameObject> refA(a);
    Ref<Recorder> refRa(ra);
    bool aliveInLate = false;
    // B updates after A in the same frame, so this reads the handle between the Destroy call and
    // the freeing.
    rb->onUpdate = [&](Recorder&) {
        aliveInLate = refA.get() != nullptr;
    };
    ra->onUpdate = [&](Recorder&) { Object::Destroy(a); };
    Frames(1);
    // A's Update destroys it: OnDisable at once, no LateUpdate, OnDestroy at the end of frame.
    EXPECT_EQ(calls, (V{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "A.OnDisable", "B.Update", "B.LateUpdate",
                        "A.OnDestroy"}));
    EXPECT_TRUE(aliveInLate) << "a destroyed object stays readable until the end of the frame";
    EXPECT_EQ(refA.get(), nullptr);
    EXPECT_EQ(refRa.get(), nullptr);
    EXPECT_FALSE(refA);
}

TEST_F(LifecycleTest, RefToADeadObjectStaysNullWhenItsSlotIsReused) {
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> old(a);
    Object::DestroyImmediate(a);
    EXPECT_TRUE(old == nullptr);
    // Several creations give the freed slot a chance to be taken again. A handle that went by the
    // slot alone would then point at a stranger.
    for (int i = 0; i < 8; ++i) GameObject::Create("new" + std::to_string(i));
    EXPECT_TRUE(old == nullptr);
    EXPECT_EQ(old.get(), nullptr);
}

TEST_F(LifecycleTest, AHandleReadsNullOnceItsObjectLeavesAndTheSlotsNextObjectHasTheNextGeneration) {
    EXPECT_EQ(ObjectTable::Resolve(ObjectId{}), nullptr);
    EXPECT_EQ(Ref<GameObject>().get(), nullptr);
    GameObject* a = GameObject::Create("a");
    const ObjectId dead = a->id();
    Object::DestroyImmediate(a);
    EXPECT_EQ(ObjectTable::Resolve(dead), nullptr) << "before its slot is taken again";
    Object* next = nullptr;
    // A GameObject and its transform each have an id of their own, so either may land in the freed
    // slot. The loop ends at the first one that does, which means the slot has been reused exactly
    // once.
    for (int i = 0; i < 8 && !next; ++i) {
        GameObject* go = GameObject::Create("new" + std::to_string(i));
        if (go->id().slot() == dead.slot()) next = go;
        if (go->transform()->id().slot() == dead.slot()) next = go->transform();
    }
    ASSERT_NE(next, nullptr);
    // With one reuse the generation is one higher: if the dead id had generation 3, the new one
    // has 4. This difference lets the old id resolve to null while the slot is occupied.
    EXPECT_EQ(next->id().generation, dead.generation + 1);
    EXPECT_EQ(ObjectTable::Resolve(next->id()), next);
    EXPECT_EQ(ObjectTable::Resolve(dead), nullptr);
    EXPECT_EQ(ObjectTable::Resolve(ObjectId{}), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>("A");
    // An inactive object withholds even Awake, not just the frame steps.
    Frames(2);
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (V{"A.Awake", "A.OnEnable"}));
    // Awake runs once in a component's life; switching off and on again repeats just OnDisable and
    // OnEnable.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(calls, (V{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"}));
}

// A hook of a tree being switched on switches on another tree: that one is refreshed whole
// inside the hook, and the first goes on where it stood.
TEST_F(LifecycleTest, ARefreshInsideAHookLeavesTheOuterRefreshWhereItStood) {
    // The root is switched off and the child attached before any Recorder is added. In another
    // order a Recorder would awake at once, and there would be nothing left for SetActive to
    // refresh.
    auto inactiveTree = [](const char* name, const char* parentLabel, const char* childLabel) {
        GameObject* root = GameObject::Create(name);
        root->SetActive(false);
        GameObject* child = GameObject::Create(std::string(name) + "c");
        child->transform()->SetParent(root->transform());
        auto* first = root->AddComponent<Recorder>(parentLabel);
        child->AddComponent<Recorder>(childLabel);
        return std::pair{root, first};
    };
    auto [a, a1] = inactiveTree("a", "A1", "A2");
    auto [b, b1] = inactiveTree("b", "B1", "B2");
    (void)b1;
    // A plain copy for the lambda, as a structured binding cannot be captured before C++20.
    GameObject* other = b;
    a1->onAwake = [other](Recorder&) { other->SetActive(true); };
    // A1's Awake switches on tree b, so B1 and B2 run Awake and OnEnable in full before A1 gets
    // its own OnEnable. Then the outer refresh goes on to A2.
    a->SetActive(true);
    EXPECT_EQ(calls, (V{"A1.Awake", "B1.Awake", "B1.OnEnable", "B2.Awake", "B2.OnEnable", "A1.OnEnable", "A2.Awake",
                        "A2.OnEnable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndDisabledComponentsGetNoSteps) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    auto* rc = child->AddComponent<Recorder>("C");
    Frames(1);
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (V{"C.OnDisable"}));
    // The child's own switch stays on while its parent's is off. That is why switching the parent
    // on again is enough to bring the child back.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    Frames(2);
    EXPECT_EQ(calls, (V{"C.OnDisable"}));
    parent->SetActive(true);
    // Now the object is active and the component alone is off, which must stop the steps just the
    // same.
    rc->SetEnabled(false);
    calls.clear();
    Frames(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, ComponentsMadeDuringAStepBeginAtTheNextStep) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>("A");
    Frames(1);
    // Limits the spawning to one B; without it each later Update would add another and the second
    // list would not match.
    bool spawned = false;
    r->onUpdate = [&](Recorder&) {
        if (spawned) return;
        spawned = true;
        GameObject::Create("b")->AddComponent<Recorder>("B");
    };
    calls.clear();
    // B awakes inside A's Update but gets no LateUpdate in that frame. In the next one it also
    // misses the physics step, which runs before its Start.
    Frames(1);
    EXPECT_EQ(calls, (V{"A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}));
    calls.clear();
    Frames(1);
    EXPECT_EQ(calls, (V{"A.FixedUpdate", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAnObjectDestroysItsChildren) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>("C");
    Ref<GameObject> childRef(child);
    // Destroyed before the first frame, so C has no Start in the list: OnDisable comes at once and
    // OnDestroy at the end of the frame.
    Object::Destroy(parent);
    Frames(1);
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_EQ(calls, (V{"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnDestroy"}));
    EXPECT_TRUE(engine().scenes().GetActiveScene()->objects().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Object::Destroy(go, 0.5f);
    Frames(29);  // 0.483 s
    EXPECT_TRUE(ref);
    // Brings the total to 31 frames, or 0.517 s. The check skips frame 30, which falls right on
    // 0.5 s, where rounding could tip it either way.
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    GameObject* a = GameObject::Create("a");
    auto* ra = a->AddComponent<Recorder>("A");
    GameObject::Create("b")->AddComponent<Recorder>("B");
    ra->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    Frames(1);
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
    // A updates ahead of B, so finding B.Update shows that the exception ended A's hook and not
    // the update pass.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "B.Update"), calls.end());
}

class Ticker : public Component {
public:
    Ticker() { UseSteps(kStepUpdate | kStepFixedUpdate); }
    int frames = 0;
    int physics = 0;
    float lastFixedDelta = 0;

protected:
    void Update() override { ++frames; }
    void FixedUpdate() override {
        ++physics;
        // Read inside a physics step, deltaTime gives the step's length of 0.02 and not the
        // frame's 1/60.
        lastFixedDelta = Time::deltaTime();
    }
};

TEST_F(LifecycleTest, PhysicsStepsFollowGameTimeAndStopAtTimeScaleZero) {
    auto* t = GameObject::Create("t")->AddComponent<Ticker>();
    Frames(60);  // one second
    EXPECT_EQ(t->frames, 60);
    // One second of game time divided by 0.02 gives 50 steps.
    EXPECT_EQ(t->physics, 50);
    EXPECT_FLOAT_EQ(t->lastFixedDelta, 0.02f);
    // At scale zero frames and unscaled time go on, while game time stands still and no physics
    // step falls due.
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(t->frames, 120);
    EXPECT_EQ(t->physics, 50);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4);
    Time::SetTimeScale(2);
    Frames(60);
    // At double speed 60 frames cover two game seconds, which adds 100 steps to the 50 before.
    EXPECT_EQ(t->physics, 150);
}

// Records the clocks as its steps see them.
class ClockReader : public Component {
public:
    ClockReader() { UseSteps(kStepUpdate | kStepFixedUpdate); }
    std::vector<std::pair<float, float>> fixed, frame;  // (time, deltaTime)

protected:
    void Update() override { frame.emplace_back(Time::time(), Time::deltaTime()); }
    void FixedUpdate() override { fixed.emplace_back(Time::time(), Time::deltaTime()); }
};

TEST_F(LifecycleTest, APhysicsStepReadsThePhysicsClockAndTheFrameReadsItsOwn) {
    auto* r = GameObject::Create("clock")->AddComponent<ClockReader>();
    Frames(3);  // physics steps are owed at 0.02 and 0.04: in frames 2 and 3
    // Must stop the test on a wrong count, since the next lines index into the list.
    ASSERT_EQ(r->fixed.size(), 2u);
    // The frame itself stands at 0.0333 s here, yet the step reads 0.02, the moment it stands for;
    // the second reads 0.04 in a frame at 0.05.
    EXPECT_EQ(r->fixed[0], std::make_pair(0.02f, 0.02f));
    EXPECT_EQ(r->fixed[1], std::make_pair(0.04f, 0.02f));
    ASSERT_EQ(r->frame.size(), 3u);
    const auto& t = engine().time();
    EXPECT_EQ(r->frame[2], std::make_pair((float)t.time, (float)t.deltaTime)) << "back on the frame clock";
    EXPECT_EQ(Time::time(), (float)t.time);
    // A clock set on the engine is read at once.
    engine().time().time = 12.5;
    // Exact comparison works because 12.5 has an exact float value.
    EXPECT_EQ(Time::time(), 12.5f);
    EXPECT_EQ(Time::timeAsDouble(), 12.5);
}

TEST_F(LifecycleTest, ALongFrameRunsAtMostAThirdOfASecondOfPhysics) {
    auto* t = GameObject::Create("t")->AddComponent<Ticker>();
    // Lets the Ticker start first; physics runs ahead of the start pass, so a new component would
    // miss the steps of the long frame.
    Frames(1);
    engine().Step(2.0);
    // Two seconds would owe about 100 steps. Sixteen make 0.32 s, the most that fit into a third
    // of a second, as a seventeenth would reach 0.34. Game time is held back along with them and
    // not left to run ahead to 2 s.
    EXPECT_EQ(t->physics, 16);
    EXPECT_LE(Time::time(), 0.34f);
}

}  // namespace
