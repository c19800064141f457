/*
 * Runs the SkeletonAnimation component through whole frames and checks how its fields, its
 * skeleton and its animation state hang together. Make builds an object, fills in the fields and
 * calls Initialize, which creates skeleton and state; Frames then steps the game by 1/60 s at a
 * time, and each frame moves the animation between the update and late update of other components.
 * Callbacks may destroy objects or rebuild the component while an update is under way, and two
 * tests do just that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/json/Json.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "tests/platform/skeleton/SkeletonTestSupport.h"

namespace skeleton_test {
namespace {

using V = std::vector<std::string>;

// Notes its frame and after-frame steps, so the animation phase can be seen between them.
class StepNotes : public Component {
public:
    explicit StepNotes(V* notes) : notes_(notes) { UseSteps(kStepUpdate | kStepLateUpdate); }

protected:
    void Update() override { notes_->push_back("update"); }
    void LateUpdate() override { notes_->push_back("late"); }

private:
    V* notes_;
};

class SkeletonAnimationTest : public SkeletonFixture {
protected:
    // A new object with a SkeletonAnimation of the soldier playing `animation` looping.
    SkeletonAnimation* Make(const std::string& animation, const std::string& data = "Soldier") {
        GameObject* go = GameObject::Create("Soldier");
        auto* sa = go->AddComponent<SkeletonAnimation>();
        sa->skeletonDataName = data;
        sa->animationName = animation;
        sa->loop = true;
        // Initialize builds from the fields, so they have to be set first; true asks for a rebuild
        // even if the component has been built already.
        sa->Initialize(true);
        return sa;
    }
};

TEST_F(SkeletonAnimationTest, TemplateFieldsBuildTheSkeletonAndStartAnimation) {
    // The template names its component by type, so that name has to be registered before the
    // template is instantiated.
    RegisterSkeletonComponents(ComponentRegistry::Global());
    ASSERT_TRUE(ComponentRegistry::Global().Has("SkeletonAnimation"));
    WriteFile(dataDir.path() / "Resources" / "Units" / "Soldier.json", R"({"components": [
        {"type": "SkeletonAnimation", "fields": {"skeletonDataName": "Soldier", "initialSkinName": "gold",
         "timeScale": 2, "loop": true, "animationName": "Run"}}]})");
    GameObject* go = Resources::Instantiate(Resources::Load("Units/Soldier"));
    ASSERT_NE(go, nullptr);
    auto* sa = go->GetComponent<SkeletonAnimation>();
    ASSERT_NE(sa, nullptr);
    ASSERT_TRUE(sa->valid());
    EXPECT_EQ(sa->skeleton()->skin()->name(), "gold");
    EXPECT_EQ(sa->skeleton()->FindSlot("weapon")->attachment()->sprite, "GoldSword");
    TrackEntry* entry = sa->state()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animation().name(), "Run");
    EXPECT_TRUE(entry->loop);

    // Three frames of 1/60 s at the template's time scale of 2 make 0.1 s.
    Frames(3);
    EXPECT_NEAR(entry->trackTime(), 3.0f / 60.0f * 2.0f, 1e-5f);
    // The pose follows: 0.1 s into Run turns the arm by 8 degrees.
    EXPECT_NEAR(sa->skeleton()->FindBone("arm")->WorldRotationX(), 98.0f, 1e-3f);

    // The same field list writes the fields back, and a dump sees the live tracks.
    JsonWriter fields;
    sa->VisitFields(fields);
    // Compared as text, so field names, values and their order all have to match.
    EXPECT_EQ(Json::Dump(fields.Result()),
              R"({"skeletonDataName":"Soldier","initialSkinName":"gold","timeScale":2,"loop":true,"animationName":"Run"})");
    // VisitState reports what is running, not the stored fields: the skin in use and, at index 0,
    // the animation on track 0.
    JsonWriter live;
    sa->VisitState(live);
    EXPECT_EQ(live.Result().Get("skin").AsString(), "gold");
    EXPECT_EQ(live.Result().Get("tracks").At(0)->AsString(), "Run");
}

TEST_F(SkeletonAnimationTest, EventsFireInTheAnimationPhaseBetweenFrameAndAfterFrameSteps) {
    V notes;
    SkeletonAnimation* sa = Make("Run");
    sa->gameObject()->AddComponent<StepNotes>(&notes);
    sa->AnimationEvent.Connect(
        [&](TrackEntry&, const SkeletonEvent& e) { notes.push_back("event " + e.name() + " " + e.stringValue); });
    sa->Complete.Connect([&](TrackEntry& e) { notes.push_back("complete " + e.animation().name()); });

    Frames(8);  // 8/60 s passes the event at 0.125 s in the last frame
    V expected;
    // Seven frames end at 7/60 = 0.117 s, short of the event, so they hold nothing but the two
    // steps.
    for (int i = 0; i < 7; ++i) expected.insert(expected.end(), {"update", "late"});
    expected.insert(expected.end(), {"update", "event Sound Step", "late"});
    EXPECT_EQ(notes, expected);

    notes.clear();
    Frames(23);  // to 31/60 s: past the second event and the end of the first cycle
    V heard;
    for (const std::string& n : notes)
        if (n != "update" && n != "late") heard.push_back(n);
    EXPECT_EQ(heard, (V{"event Sound Step2", "complete Run"}));
}

TEST_F(SkeletonAnimationTest, NothingAdvancesAtTimeScaleZeroOrWhileDisabled) {
    struct Case {
        const char* label;
        std::function<void(SkeletonAnimation&)> stop;
        std::function<void(SkeletonAnimation&)> resume;
    };
    // Each stop is made before the first frame, so the entry has to stay at 0. Each resume undoes
    // its stop, which matters most for the game time scale: that is global and would hold back the
    // cases after it.
    const Case cases[] = {
        {"game time scale 0", [](SkeletonAnimation&) { Time::SetTimeScale(0); },
         [](SkeletonAnimation&) { Time::SetTimeScale(1); }},
        {"component time scale 0", [](SkeletonAnimation& sa) { sa.timeScale = 0; },
         [](SkeletonAnimation& sa) { sa.timeScale = 1; }},
        {"state time scale 0", [](SkeletonAnimation& sa) { sa.state()->timeScale = 0; },
         [](SkeletonAnimation& sa) { sa.state()->timeScale = 1; }},
        {"component disabled", [](SkeletonAnimation& sa) { sa.SetEnabled(false); },
         [](SkeletonAnimation& sa) { sa.SetEnabled(true); }},
        {"object inactive", [](SkeletonAnimation& sa) { sa.gameObject()->SetActive(false); },
         [](SkeletonAnimation& sa) { sa.gameObject()->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SkeletonAnimation* sa = Make("Run");
        int heard = 0;
        sa->AnimationEvent.Connect([&](TrackEntry&, const SkeletonEvent&) { ++heard; });
        sa->Complete.Connect([&](TrackEntry&) { ++heard; });
        c.stop(*sa);
        Frames(60);
        TrackEntry* entry = sa->state()->GetCurrent(0);
        EXPECT_FLOAT_EQ(entry->trackTime(), 0.0f);
        EXPECT_EQ(heard, 0);
        c.resume(*sa);
        // One frame after the resume gives 1/60: the 60 frames spent stopped are not caught up.
        Frames(1);
        EXPECT_NEAR(entry->trackTime(), 1.0f / 60.0f, 1e-6f);
        // The handlers hold a reference to heard, which lives for one pass of the loop, so the
        // component has to go before the next pass runs its frames.
        Object::DestroyImmediate(sa->gameObject());
    }
}

// The animation phase walks components resolved a few places ahead: ones destroyed from a
// callback on the way (the next, one at the edge of those ahead, one far on) are skipped, and
// every other one advances once a frame.
TEST_F(SkeletonAnimationTest, AnimationsDestroyedFromACallbackInThePhaseAreSkipped) {
    std::vector<SkeletonAnimation*> all;
    for (int i = 0; i < 12; ++i) all.push_back(Make("Run"));
    const std::vector<std::size_t> doomed = {1, 4, 9};
    bool destroyed = false;
    all[0]->AnimationEvent.Connect([&](TrackEntry&, const SkeletonEvent&) {
        // Run has more events to come, and without the flag a later one would destroy the same
        // objects a second time.
        if (destroyed) return;
        destroyed = true;
        for (std::size_t i : doomed) Object::DestroyImmediate(all[i]->gameObject());
    });
    Frames(8);  // the event at 0.125 s fires in the eighth frame
    ASSERT_TRUE(destroyed);
    Frames(2);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The pointers to destroyed components are still in the list, so they are skipped before
        // anything is read through them.
        if (std::find(doomed.begin(), doomed.end(), i) != doomed.end()) continue;
        SCOPED_TRACE(i);
        // Ten frames make 10/60; a component missed once or moved twice in a frame would be 1/60
        // off.
        EXPECT_NEAR(all[i]->state()->GetCurrent(0)->trackTime(), 10.0f / 60.0f, 1e-5f);
    }
}

TEST_F(SkeletonAnimationTest, MissingDataLeavesTheComponentInvalidAndHarmless) {
    SkeletonAnimation* sa = Make("Run", "Nobody");
    EXPECT_FALSE(sa->valid());
    EXPECT_EQ(sa->skeleton(), nullptr);
    EXPECT_EQ(sa->state(), nullptr);
    EXPECT_TRUE(log.Contains("skeleton data 'Nobody' not found", LogLevel::Error));
    // With neither skeleton nor state, whole frames, a direct update and a clear all have to pass
    // without harm.
    Frames(2);
    sa->UpdateAnimation(1.0f);
    sa->ClearState();

    // Fixing the name and initialising again makes it valid; without overwrite nothing changes.
    sa->skeletonDataName = "Soldier";
    sa->Initialize(true);
    ASSERT_TRUE(sa->valid());
    Skeleton* skeleton = sa->skeleton();
    sa->Initialize(false);
    EXPECT_EQ(sa->skeleton(), skeleton);
}

TEST_F(SkeletonAnimationTest, RebuildingFromItsOwnCallbackKeepsTheComponentConsistent) {
    SkeletonAnimation* sa = Make("Run");
    int rebuilt = 0;
    // The handler sits on the component, and Initialize rebuilds the state while its update is
    // still delivering the callback. Run ends in the second update of 0.25 s; Stand then gets the
    // third and fourth, which makes 0.5, and nothing from the update it was created in. It lasts 1
    // s, so it does not complete and the handler runs once.
    sa->Complete.Connect([&](TrackEntry&) {
        ++rebuilt;
        sa->animationName = "Stand";
        sa->Initialize(true);
    });
    for (int i = 0; i < 4; ++i) sa->UpdateAnimation(0.25f);  // Run completes at 0.5 s
    EXPECT_EQ(rebuilt, 1);
    ASSERT_TRUE(sa->valid());
    EXPECT_EQ(sa->state()->GetCurrent(0)->animation().name(), "Stand");
    EXPECT_FLOAT_EQ(sa->state()->GetCurrent(0)->trackTime(), 0.5f);

    // Clearing empties the tracks and leaves the arm at its setup angle.
    sa->ClearState();
    EXPECT_EQ(sa->state()->GetCurrent(0), nullptr);
    EXPECT_FLOAT_EQ(sa->skeleton()->FindBone("arm")->rotation, 90.0f);
}

}  // namespace
}  // namespace skeleton_test
