/*
 * Checks menu sounds from key to recorded play. Clips load into AudioPlayer's dictionary on a
 * later frame, SoundManager2 plays keys on four channels in turn, and the recorder tells what was
 * really played. Each test opens the main menu first and then takes the manager from its
 * singleton.
 */
#include <gtest/gtest.h>

#include "tests/frontend/FrontEndFixture.h"

using namespace testing_support;

namespace {

class UiSoundTest : public FrontEndTest {};

TEST_F(UiSoundTest, SoundsLoadOnALaterFrameAndPlayRoundRobinOverFourChannels) {
    Open("MainMenu");
    SoundManager2* sounds = SoundManager2::instance();
    ASSERT_NE(sounds, nullptr);
    ASSERT_EQ(AudioPlayer::audioSources.size(), 4u);
    EXPECT_EQ(AudioPlayer::dictionary.size(), 5u);  // loaded when the manager started
    sounds->ReloadAsset();  // empties the cache: silent until the loads complete on the next frame
    sounds->Play(SoundKey::CLICK);  // before its load completes: silent
    EXPECT_TRUE(platform::Audio::recorder().PlaysOf("click").empty());
    Frames(1);
    // The channel the next play will take. From 0, five plays use 0, 1, 2, 3, 0 and leave it at 1.
    const int before = sounds->channel;
    for (SoundKey k : {SoundKey::CLICK, SoundKey::STAR_COLLECT, SoundKey::POPUP_OPEN, SoundKey::WRONG_ITEM,
                       SoundKey::MAGICAL_STAR})
        sounds->Play(k);
    EXPECT_EQ(sounds->channel, (before + 5) % 4);
    const auto clicks = platform::Audio::recorder().PlaysOf("click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_FLOAT_EQ(clicks[0].volume, 0.2f);
    EXPECT_EQ(clicks[0].group, "");  // no mixer group: the battle's snapshots leave it alone
    // The fifth play went back to the first play's channel and cut it off.
    EXPECT_FALSE(platform::Audio::recorder().PlaysOf("click")[0].playing);
    EXPECT_EQ(AudioPlayer::audioSources[static_cast<std::size_t>(before)]->clip->name, "magical_stars");
}

TEST_F(UiSoundTest, WithSoundOffResumeStopsTheChannels) {
    Open("MainMenu");
    Frames(1);
    SoundManager2::instance()->PlayLoop(SoundKey::MAGICAL_STAR);
    // Kept from this first loop, as a later PlayLoop may take another channel.
    const int loop = SoundManager2::instance()->_channelLoop;
    AudioPlayer::Pause();
    EXPECT_FALSE(AudioPlayer::IsPlaying(loop));
    AudioPlayer::SetSound(false);
    // Sound went off while the loop was paused, so Resume must not bring it back.
    AudioPlayer::Resume();
    EXPECT_FALSE(AudioPlayer::IsPlaying(loop));
    AudioPlayer::SetSound(true);
    SoundManager2::instance()->PlayLoop(SoundKey::MAGICAL_STAR);
    EXPECT_TRUE(AudioPlayer::IsPlaying(SoundManager2::instance()->_channelLoop));
    SoundManager2::instance()->StopSound();
    EXPECT_FALSE(AudioPlayer::IsPlaying(SoundManager2::instance()->_channelLoop));
}

TEST_F(UiSoundTest, AClipTheLibraryLacksIsAFailedLoadAndPlaysNothing) {
    Open("MainMenu");
    AudioPlayer::Load("no_such_clip");
    // The load fails on a later frame, so the log is checked only after one has passed.
    Frames(1);
    EXPECT_FALSE(AudioPlayer::dictionary.count("no_such_clip"));
    EXPECT_TRUE(log.Contains("cannot load the sound 'no_such_clip'"));
    SoundManager2::instance()->PlaySingleSound("no_such_clip");
    EXPECT_TRUE(platform::Audio::recorder().PlaysOf("no_such_clip").empty());
}

}  // namespace
