// The battle controller's start-up and frame steps that reach beyond the battlefield: its music,
// running in the background, the connectivity check, and the endless night's notices.
#include <gtest/gtest.h>

#include "battle/Game.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "tests/support/BattleFixture.h"

namespace {

using GameStartTest = testing_support::BattleTest;

TEST_F(GameStartTest, TheMusicIsTheControllersSourceAndHoldsWhileTheGameIsPaused) {
    LoadBattle("Level1");
    platform::AudioSource* music = game().backgroundMusic.get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->gameObject(), game().gameObject());
    ASSERT_NE(music->clip, nullptr);
    EXPECT_TRUE(music->loop);
    // The intro scroll holds the game at time scale 0: no music yet.
    Frames(2);
    EXPECT_FALSE(music->isPlaying());

    StartBattle();
    Frames(30);
    ASSERT_TRUE(music->isPlaying());
    const float played = music->time();
    EXPECT_GT(played, 0.0f);

    platform::Time::SetTimeScale(0);
    Frames(1);
    EXPECT_TRUE(music->isPaused());
    const float held = music->time();
    Frames(30);
    EXPECT_FLOAT_EQ(music->time(), held) << "paused music stands still";

    platform::Time::SetTimeScale(1);
    Frames(2);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GE(music->time(), held) << "the music goes on from where it stood";
    EXPECT_LT(music->time(), held + 0.5f);
}

TEST_F(GameStartTest, StartUpKeepsTheGameRunningInTheBackgroundAndChecksTheConnection) {
    int checks = 0;
    Game::endLinks.checkConnection = [&] { ++checks; };
    ASSERT_FALSE(platform::Application::runInBackground());
    LoadBattle("Level1");
    EXPECT_TRUE(platform::Application::runInBackground());
    EXPECT_EQ(checks, 1);
    Frames(10);
    EXPECT_EQ(checks, 1) << "once, at the start";
}

TEST_F(GameStartTest, TheSceneHoldsTheEndlessNightsDayAndItsCanNotSaveNoticeHidden) {
    LoadBattle("Level1");
    platform::GameObject* day = game().endlessDeadsDay.get();
    platform::GameObject* notice = game().endlessDeadsCanNotSaveAndQuit.get();
    ASSERT_NE(day, nullptr);
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(day->activeSelf());
    EXPECT_FALSE(notice->activeSelf());

    // Past the first 30 s the pause menu's save-and-quit shows the notice; its button closes it.
    StartBattle();
    Frames(60 * 31);
    game().SaveAndQuitForEndlessDeads();
    EXPECT_TRUE(notice->activeInHierarchy());
    EXPECT_EQ(notice->transform()->GetSiblingIndex(), notice->transform()->parent()->childCount() - 1)
        << "drawn over the pause menu";
    Tap(ScreenOf("Hud/EndlessDeadsCanNotSaveAndQuit/Panel/CloseNoticeButton"));
    EXPECT_FALSE(notice->activeSelf());
}

}  // namespace
