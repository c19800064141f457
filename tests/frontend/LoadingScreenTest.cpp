/*
 * Drives scene loads through FrontEnd::LoadLevel and the manual overlay calls, following them
 * frame by frame up to the scene change. A request is carried by the LoadingScreen overlay, which
 * stays up for a minimum time and goes down once the load is over, whether or not the scene
 * exists. The last two tests cover other things that outlive a scene change: the fade object and
 * the menu music. Each test starts from the main menu, opened through the fixture so that the
 * overlay is already down.
 */
#include <gtest/gtest.h>

#include "frontend/MenuScenes.h"
#include "platform/object/GameObject.h"
#include "platform/routines/Routine.h"
#include "platform/ui/UI.h"
#include "tests/frontend/FrontEndFixture.h"

using namespace testing_support;
using platform::Time;

namespace {

class LoadingScreenTest : public FrontEndTest {};

// A screen that starts a load on its own component and then goes away, as a level-select popup
// that closes does.
class Requester : public platform::Component {
public:
    std::string TypeName() const override { return "Requester"; }
};

TEST_F(LoadingScreenTest, FromAPausedMenuTheLoadRunsBehindTheOverlayAtTimeScaleOneAndDropsASecondRequest) {
    Open("MainMenu");
    ASSERT_EQ(ActiveScene(), "MainMenu");
    EXPECT_FALSE(OverlayShown());
    // The load has to bring the scale back to 1 itself, as the loop below checks while the overlay
    // is up.
    Time::SetTimeScale(0);
    FrontEnd::LoadLevel("PlayMenu", false);
    // Taken right after the request, so shownFor also includes the frame that the routine waits
    // before it starts the load.
    const double start = Time::realtimeSinceStartup();
    Frames(2);  // the routine waits one frame, then starts the load
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(LoadingScreen::previousLevel, "MainMenu");
    FrontEnd::LoadLevel("Game", false);  // asked for while the first one runs
    double shownFor = 0;
    int framesShown = 0;
    // The cap of 120 frames, two seconds, ends the loop when the scene never activates, and the
    // assertion after it then fails.
    while (ActiveScene() != "PlayMenu" && framesShown < 120) {
        EXPECT_TRUE(OverlayShown());
        EXPECT_EQ(Time::timeScale(), 1.0f);
        Frames(1);
        ++framesShown;
    }
    shownFor = Time::realtimeSinceStartup() - start;
    ASSERT_EQ(ActiveScene(), "PlayMenu");
    // At 60 frames a second the minimum of 0.25 s is 15 frames. The upper bound leaves room for
    // less than 4 more, for the waiting frame and the activation.
    EXPECT_GE(shownFor, 0.25);
    EXPECT_LT(shownFor, 0.25 + 4.0 / 60.0);
    // A second request that had been queued would have the overlay up again by now, so these
    // frames tell a dropped load from a postponed one.
    Frames(3);
    EXPECT_EQ(ActiveScene(), "PlayMenu");  // the second request was dropped
    EXPECT_EQ(LoadingScreen::previousLevel, "MainMenu");
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(log.Contains("'Game' is dropped"));
}

TEST_F(LoadingScreenTest, ALoadOutlivesTheScreenThatAskedForItAndLaterLoadsStillRun) {
    Open("MainMenu");
    platform::GameObject* popup = platform::GameObject::Create("SelectLevelV2");
    popup->AddComponent<Requester>();
    FrontEnd::LoadLevel("PlayMenu");
    platform::Object::Destroy(popup);  // the asker closes before the scene activates
    ASSERT_TRUE(engine().RunUntil([&] { return ActiveScene() == "PlayMenu"; }, 120));
    Frames(1);
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // A load that left its running state behind would make this request be dropped like the second
    // one in the test above.
    FrontEnd::LoadLevel("MainMenu");
    ASSERT_TRUE(engine().RunUntil([&] { return ActiveScene() == "MainMenu"; }, 120));
    Frames(1);
    EXPECT_FALSE(OverlayShown());
}

TEST_F(LoadingScreenTest, TheManualOverlayStaysUpUntilHiddenAndALoadTakesItOver) {
    Open("MainMenu");
    LoadingScreen::ShowLoadingScreen();
    // Without a load the overlay goes down by itself within the frames of Open, so still being up
    // after three shows that manual mode holds it.
    Frames(3);
    EXPECT_TRUE(OverlayShown());
    LoadingScreen::HideLoadingScreen();
    EXPECT_FALSE(OverlayShown());
    LoadingScreen::HideLoadingScreen();  // outside manual mode: nothing
    LoadingScreen::ShowLoadingScreen();
    FrontEnd::LoadLevel("PlayMenu");
    Frames(2);
    // The load ends manual mode, so the overlay goes down with it and no HideLoadingScreen call is
    // needed.
    EXPECT_FALSE(LoadingScreen::isManualMode);
    ASSERT_TRUE(engine().RunUntil([&] { return ActiveScene() == "PlayMenu"; }, 120));
    Frames(1);
    EXPECT_FALSE(OverlayShown());
}

TEST_F(LoadingScreenTest, AnUnknownSceneLeavesTheCurrentOneAndTheOverlayGoesDown) {
    Open("MainMenu");
    FrontEnd::LoadLevel("NoSuchScene");
    // Five frames, about 0.08 s, fall inside the 0.25 s minimum. With the 15 further down it is 20
    // frames, 0.33 s, and the overlay is gone.
    Frames(5);
    // The overlay names the scene that is not in this build for the minimum time.
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(LoadingScreen::instance()->gameObject()->GetComponentInChildren<platform::Text>(true)->text, "NoSuchScene");
    Frames(15);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(LoadingScreen::instance()->gameObject()->GetComponentInChildren<platform::Text>(true)->text, "Loading...");
}

TEST_F(LoadingScreenTest, TheFadeFromOpaqueTakes228FramesAndSurvivesASceneChange) {
    Open("MainMenu");
    const platform::Template* t = platform::Resources::Load("FadeOutIn");
    ASSERT_NE(t, nullptr);
    platform::GameObject* fade = platform::Resources::Instantiate(t);
    auto* f = fade->GetComponent<FadeOutIn>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fade->tag, "Fade");
    // Alpha need only come close to 1: even from 0.999, 227 steps leave 0.999 x 0.98^227, about
    // 0.0102, still above 0.01, so the count of 228 holds.
    for (int i = 0; i < 400; ++i) f->FadeIn();
    ASSERT_GT(f->alpha(), 0.999f);
    engine().scenes().LoadScene("PlayMenu");
    Frames(1);
    platform::Ref<platform::GameObject> ref(fade);
    ASSERT_TRUE(ref);
    f->StartFadeOut();
    int frames = 0;
    while (ref && frames < 400) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 228);  // 0.98^228 < 0.01 <= 0.98^227, gone at the end of that frame
}

TEST_F(LoadingScreenTest, TheMenuMusicPlaysOnThroughTheMenusAndEndsInABattle) {
    Open("MainMenu");
    ASSERT_TRUE(MenuMusic::instance);
    // Kept apart from MenuMusic::instance so that the checks follow this very object, even if the
    // static came to name another.
    platform::Ref<MenuMusic> first = MenuMusic::instance;
    engine().scenes().LoadScene("PlayMenu");
    Frames(2);
    EXPECT_TRUE(first);
    engine().scenes().LoadScene("MainMenu");  // its own copy yields to the playing one
    Frames(3);
    EXPECT_TRUE(first);
    EXPECT_EQ(platform::FindObjectsOfType<MenuMusic>().size(), 1u);
    engine().scenes().LoadScene("Game");
    Frames(2);
    EXPECT_FALSE(first);
    EXPECT_TRUE(log.Contains("Menu music should stop?: Game"));
}

}  // namespace
