/*
 * Drives an Animator frame by frame through a small three-state graph and checks where it lands,
 * how long it stays there and which entries it announces. Make builds the graph on a fresh object;
 * each test then sets triggers or calls Play, steps the engine with Frames and reads the state
 * back. A trigger is acted on when a frame runs, so those tests assert after Frames, while Play
 * takes effect at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animator/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

class AnimatorTest : public testing_support::EngineTest {
protected:
    Animator* Make(AnimatorUpdateMode mode = AnimatorUpdateMode::Normal) {
        auto* a = GameObject::Create("Turret")->AddComponent<Animator>();
        a->states = {{"Idle", 1.0f, true, ""}, {"Fire", 0.3f, false, "Idle"}, {"Broken", 0.5f, false, ""}};
        a->transitions = {{"", "Fire", "Fire"}, {"Idle", "Break", "Broken"}};
        a->defaultState = "Idle";
        a->updateMode = mode;
        a->Play(a->defaultState);  // made in code: the fields came after its enabling
        // Connected after Play, so the entry into Idle is not recorded and the list begins with
        // the first state a test causes.
        a->stateEntered.Connect([this](const std::string& s) { entered.push_back(s); });
        return a;
    }
    std::vector<std::string> entered;
};

TEST_F(AnimatorTest, ATriggerTakesItsTransitionAndATimedStateGoesOnToItsNext) {
    Animator* a = Make();
    EXPECT_EQ(a->currentState(), "Idle");
    a->SetTrigger("Fire");
    Frames(1);
    EXPECT_EQ(a->currentState(), "Fire");
    EXPECT_FALSE(a->IsTriggerSet("Fire"));  // consumed
    Frames(16);  // 17 frames of 1/60 s in the state
    EXPECT_EQ(a->currentState(), "Fire");
    // Fire lasts 0.3 s, which is 18 frames. The frame that took the trigger already counts, so 1 +
    // 16 = 17 frames still hold it and this one ends it.
    Frames(1);
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_EQ(entered, (std::vector<std::string>{"Fire", "Idle"}));
}

TEST_F(AnimatorTest, ATriggerNoTransitionTakesWaitsAndAStateWithoutNextStaysAtItsEnd) {
    Animator* a = Make();
    a->SetTrigger("Fire");
    Frames(1);
    a->SetTrigger("Break");  // only from Idle: waits while Fire plays
    Frames(5);
    EXPECT_EQ(a->currentState(), "Fire");
    EXPECT_TRUE(a->IsTriggerSet("Break"));
    Frames(20);  // back in Idle, the waiting trigger is taken
    EXPECT_EQ(a->currentState(), "Broken");
    Frames(60);
    EXPECT_EQ(a->currentState(), "Broken");
    EXPECT_TRUE(a->isFinished());
    EXPECT_FLOAT_EQ(a->normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, TheUnscaledModeRunsAtTimeScaleZeroAndTheNormalOneStands) {
    Time::SetTimeScale(0);
    Animator* scaled = Make();
    Animator* unscaled = Make(AnimatorUpdateMode::UnscaledTime);
    scaled->SetTrigger("Fire");
    unscaled->SetTrigger("Fire");
    Frames(30);
    EXPECT_EQ(scaled->currentState(), "Fire");
    // The trigger is taken even at scale zero; what stands still is the time inside the state.
    EXPECT_FLOAT_EQ(scaled->stateTime(), 0.0f);
    EXPECT_EQ(unscaled->currentState(), "Idle");
}

TEST_F(AnimatorTest, PlayEntersAStateAtOnceAndAnUnknownOneIsIgnored) {
    Animator* a = Make();
    a->Play("Broken", 0.5f);
    EXPECT_EQ(a->currentState(), "Broken");
    // The second argument is a fraction of the state's length: 0.5 of 0.5 s is 0.25 s.
    EXPECT_FLOAT_EQ(a->stateTime(), 0.25f);
    a->Play("Nowhere");
    EXPECT_EQ(a->currentState(), "Broken");
    EXPECT_TRUE(log.Contains("no state 'Nowhere'"));
}

}  // namespace
