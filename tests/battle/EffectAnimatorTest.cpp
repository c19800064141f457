// The battle's looks that run on the animator: the blood splash, the reward pop-up, frozen
// decorations, the sunset sky, the statue turret's shot, the canvas that follows the camera and
// the high-resolution check.
#include <gtest/gtest.h>

#include "battle/BattleEffects.h"
#include "battle/Level.h"
#include "core/SmallComponents.h"
#include "platform/app/App.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

class EffectAnimatorTest : public testing_support::EngineTest {
protected:
    // Adds the states without starting any of them; a test that needs one playing calls Play or
    // leaves the start to the component under test.
    static Animator* WithStates(GameObject* go, std::vector<AnimatorState> states) {
        auto* a = go->AddComponent<Animator>();
        a->states = std::move(states);
        return a;
    }
};

TEST_F(EffectAnimatorTest, ABloodSplashPlaysFromARandomPointWithoutTouchingTheBattlesDraws) {
    GameObject* go = GameObject::Create("Blood");
    // The object is assembled while inactive, so the splash starts at SetActive(true), after the
    // random state has been recorded.
    go->SetActive(false);
    WithStates(go, {{"Blood", 0.6f, false, ""}});
    go->AddComponent<Blood>();
    const RandomState before = Random::state();
    go->SetActive(true);
    auto* a = go->GetComponent<Animator>();
    EXPECT_EQ(a->currentState(), "Blood");
    // The random start point must leave the shared generator as it was; otherwise each splash
    // would shift the draws the battle makes after it.
    EXPECT_EQ(Random::state(), before);
    // Enabled during a pause, it still goes 2.5 s of real time later.
    Time::SetTimeScale(0);
    // 149 frames of 1/60 s are 2.48 s, just short of the limit; the two after them bring it to
    // 2.52 s.
    Frames(149);
    EXPECT_TRUE(go->activeSelf());
    Frames(2);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(EffectAnimatorTest, TheRewardPopUpRestartsItsPopAndGoesASecondLater) {
    GameObject* go = GameObject::Create("EffEarn");
    Animator* a = WithStates(go, {{"Idle", 0, false, ""}, {"Eff", 0.5f, false, ""}});
    a->transitions = {{"", "Eff", "Eff"}};
    a->Play("Idle");
    GameObject* label = GameObject::Create("Reward");
    auto* text = label->AddComponent<Text>();
    auto* eff = go->AddComponent<EffEarn>();
    eff->txtReward.Set(text);
    eff->animator.Set(a);
    eff->SetData(25);
    EXPECT_EQ(text->text, "+25");
    Frames(1);
    EXPECT_EQ(a->currentState(), "Eff");
    // The object destroys itself, so the raw pointer must not be used after the wait; the Ref
    // turns false instead. 1 + 60 frames are 1.02 s.
    Ref<GameObject> ref(go);
    Frames(60);
    EXPECT_FALSE(ref);
}

TEST_F(EffectAnimatorTest, DecorationsStandFrozenAtDifferentFrames) {
    std::vector<float> times;
    for (int i = 0; i < 2; ++i) {
        GameObject* go = GameObject::Create("Torch");
        Animator* a = WithStates(go, {{"Burn", 1.0f, true, ""}});
        a->defaultState = "Burn";
        a->Play("Burn");
        go->AddComponent<GotoRandomAndStop>();
        Frames(1);
        const float t = a->stateTime();
        Frames(30);
        EXPECT_FLOAT_EQ(a->stateTime(), t);  // never moves
        EXPECT_EQ(a->speed, 0.0f);
        times.push_back(t);
    }
    // Both objects have the same state and length, so only a start point chosen for each object
    // can make the times differ.
    EXPECT_NE(times[0], times[1]);
}

TEST_F(EffectAnimatorTest, TheSunsetSlidesOnceOverItsLengthAndStays) {
    auto* sky = GameObject::Create("Sky")->AddComponent<SunSetAnimator>();
    sky->animationLengthInSeconds = 1.0f;
    sky->initialOffsetY = 0.0f;
    sky->goalOffsetY = 0.5f;
    sky->initialYScale = 1.0f;
    sky->goalYScale = 2.0f;
    Frames(30);
    // 30 frames are half of the 1 s length: the offset is 0 + 0.5 * 0.5 = 0.25 and the scale 1 +
    // 0.5 * 1 = 1.5.
    EXPECT_NEAR(sky->textureOffset.y, 0.25f, 1e-4f);
    EXPECT_NEAR(sky->textureScale.y, 1.5f, 1e-4f);
    Frames(60);
    // At 1.5 s the slide is past its end and must hold the goal values instead of wrapping round.
    // The x parts are not set in this test and come from the component.
    EXPECT_EQ(sky->textureOffset, Vector2(0.2f, 0.5f));
    EXPECT_EQ(sky->textureScale, Vector2(0.5f, 2.0f));
}

TEST_F(EffectAnimatorTest, AKeptCanvasFollowsEachMainCamera) {
    GameObject* go = GameObject::Create("Overlay");
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    go->AddComponent<SetCanvasCameraToMain>();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* first = cam->AddComponent<Camera>();
    Frames(2);
    EXPECT_EQ(canvas->worldCamera(), first);
    // The canvas outlives its camera, so the component has to find the newly tagged one instead of
    // keeping the first it met.
    Object::Destroy(cam);
    GameObject* next = GameObject::Create("Main Camera");
    next->tag = "MainCamera";
    auto* second = next->AddComponent<Camera>();
    Frames(2);
    EXPECT_EQ(canvas->worldCamera(), second);
}

TEST_F(EffectAnimatorTest, HighResolutionArtLoadsFrom2048PixelsOnTheLargerSide) {
    // 2047 falls one pixel short, while 1080x2400 qualifies by its height alone.
    const std::pair<std::pair<int, int>, bool> cases[] = {
        {{1280, 720}, false}, {{2047, 1536}, false}, {{2048, 1536}, true}, {{1080, 2400}, true}};
    for (const auto& [size, retina] : cases) {
        Screen::SetResolution(size.first, size.second);
        EXPECT_EQ(Level::ShouldLoadRetina(), retina) << size.first << "x" << size.second;
    }
    // The resolution is set through a static call, so the last case's size would otherwise stay in
    // force after the loop.
    Screen::SetResolution(1280, 720);
}

}  // namespace
