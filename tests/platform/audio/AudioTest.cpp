/*
 * Checks playback state, the record of plays and the mixer without looking at a sound device. The
 * fixture swaps the shared clip library and mixer for small known ones, MakeSource builds a voice
 * on them, and Frames moves time on in steps of 1/60 s. Results are read from the source itself
 * and from Audio::recorder(), which keeps an entry for a play after it has ended. Expected times
 * are therefore written as frame counts times kFrame. The library parser and the shipped tables
 * have tests of their own that do without this fixture.
 */
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/CaseNames.h"

namespace {

using platform::Audio;
using platform::AudioClipLibrary;
using platform::AudioMixer;
using platform::AudioMixerSnapshot;
using platform::AudioPlay;
using platform::AudioSource;

constexpr double kFrame = 1.0 / 60.0;

// Two clips of known length and the group chain Default, Effects, Master, with Music directly
// under Master. A group's effective volume is the product along its chain.
class AudioTest : public testing_support::EngineTest {
protected:
    AudioTest() {
        Audio::library() = AudioClipLibrary{};
        Audio::library().Add("Hit", "Hit_1", 0.5f);
        Audio::library().Add("Music", "Theme", 2.0f);
        AudioMixer& mixer = Audio::mixer();
        mixer = AudioMixer{};
        mixer.AddGroup("Master");
        mixer.AddGroup("Music", "Master");
        mixer.AddGroup("Effects", "Master");
        mixer.AddGroup("Default", "Effects");
        // Quiet names two groups and Full names none, so a move to Full shows what happens to
        // groups a snapshot leaves out.
        mixer.AddSnapshot({"Quiet", {{"Effects", 0.0f}, {"Music", 0.5f}}});
        mixer.AddSnapshot({"Full", {}});
    }

    // The component is enabled by AddComponent, before its fields are set. Even with playOnAwake
    // true it therefore stays silent until it is enabled again or played.
    AudioSource* MakeSource(const std::string& clip, bool playOnAwake = false) {
        auto* go = platform::GameObject::Create("Voice");
        auto* source = go->AddComponent<AudioSource>();
        source->playOnAwake = playOnAwake;
        source->clip = Audio::FindClip(clip);
        return source;
    }
};

TEST(AudioClipLibraryTest, ReadsGroupsInOrderAndLeavesOutBadEntries) {
    platform::LogCapture log;
    platform::Log::SetConsoleOutput(false);
    auto library = AudioClipLibrary::Parse(R"({
        "Hit": [{"name": "Hit", "length": 0.25}, {"name": "Hit_2", "length": 0.5}],
        "Bad": [{"name": "", "length": 1}, {"name": "NoLength"}, {"name": "Hit", "length": 3}, {"name": "Neg", "length": -1}],
        "NotAList": 5
    })");
    ASSERT_TRUE(library);
    ASSERT_EQ(library->clips().size(), 2u);
    EXPECT_EQ(library->clips()[0]->name, "Hit");
    EXPECT_FLOAT_EQ(library->Find("Hit_2")->length, 0.5f);
    // The group "Bad" loses all its entries and so does not appear as an empty group.
    ASSERT_EQ(library->groups().size(), 1u);
    EXPECT_EQ(library->groups()[0].name, "Hit");
    // The five are the empty name, the missing length, the second "Hit", the negative length and
    // the value that is not a list. The first "Hit" keeps its length.
    EXPECT_EQ(log.Count("left out", platform::LogLevel::Error), 5);
    EXPECT_FALSE(AudioClipLibrary::Parse("[1, 2]"));
    EXPECT_FALSE(AudioClipLibrary::Parse("{not json"));
}

using ShippedAudioTest = testing_support::EngineTest;

// Runs on the plain engine fixture, because AudioTest would have replaced the tables before they
// could load.
TEST_F(ShippedAudioTest, SoundListAndMixerLoadFromTheDataFolderOnFirstUse) {
    EXPECT_FALSE(Audio::library().clips().empty());
    EXPECT_NE(Audio::mixer().FindSnapshot("NoMusicNoEffects"), nullptr);
    EXPECT_FALSE(log.Contains("not found", platform::LogLevel::Warning));
}

// Playback in real time times pitch: a 0.5 s clip at pitch 2 ends after 0.25 s, and only the
// part of the last frame before its end counts as heard.
struct PlaybackCase {
    float pitch;
    bool loop;
    float timeScale;
    int frames;
    bool playing;
    double position;   // AudioSource::time afterwards
    double heard;      // recorded real seconds
};

class AudioPlaybackTest : public AudioTest, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(AudioPlaybackTest, AdvancesInRealTimeTimesPitch) {
    const PlaybackCase c = GetParam();
    AudioSource* source = MakeSource("Hit_1");
    source->pitch = c.pitch;
    source->loop = c.loop;
    platform::Time::SetTimeScale(c.timeScale);
    source->Play();
    Frames(c.frames);
    EXPECT_EQ(source->isPlaying(), c.playing);
    EXPECT_NEAR(source->time(), c.position, 1e-4);
    ASSERT_EQ(Audio::recorder().plays().size(), 1u);
    const AudioPlay& play = Audio::recorder().plays()[0];
    EXPECT_NEAR(play.playedSeconds, c.heard, 1e-6);
    EXPECT_EQ(play.playing, c.playing);
    // Nothing stops the source here, so a play that is over must have reached the end of its clip.
    EXPECT_EQ(play.completed, !c.playing);
}

// Position is clip time and heard is real time. At pitch 0.5, 59 frames are 0.983 s heard but only
// 0.492 s into the clip; the looping case runs 0.6 s and stands at 0.1 s after one wrap.
INSTANTIATE_TEST_SUITE_P(
    Audio, AudioPlaybackTest,
    ::testing::Values(PlaybackCase{1, false, 1, 29, true, 29 * kFrame, 29 * kFrame},  // 0.483 s in
                      PlaybackCase{1, false, 1, 30, false, 0, 0.5},                   // ends at 0.5 s
                      PlaybackCase{1, false, 0, 30, false, 0, 0.5},                   // a pause does not hold it
                      PlaybackCase{2, false, 1, 15, false, 0, 0.25},                  // twice as fast
                      PlaybackCase{0.5f, false, 1, 59, true, 59 * kFrame * 0.5, 59 * kFrame},
                      PlaybackCase{1, true, 1, 36, true, 36 * kFrame - 0.5, 36 * kFrame}), testing_support::CaseIndexName());  // wraps

TEST_F(AudioTest, RecordsEveryPlayWithItsSettingsAndTimes) {
    Frames(3);
    AudioSource* source = MakeSource("Hit_1");
    source->transform()->SetPosition({4, 1, -10});
    source->volume = 0.5f;
    source->priority = 300;  // clamped on play
    source->outputAudioMixerGroup = "Default";
    Audio::mixer().SetVolume("Effects", 0.5f);
    source->Play();
    Frames(6);
    source->Play();  // a restart ends the first play and records a second
    Frames(3);
    source->Stop();

    const auto& plays = Audio::recorder().plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "Hit_1");
    EXPECT_EQ(plays[0].source, "Voice");
    EXPECT_EQ(plays[0].group, "Default");
    EXPECT_EQ(plays[0].priority, 256);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    // The source's 0.5 times 0.5 for Effects, with Default and Master at 1, gives 0.25. The plain
    // volume is recorded beside it without the mixer.
    EXPECT_FLOAT_EQ(plays[0].audibleVolume, 0.25f);
    EXPECT_EQ(plays[0].position, platform::Vector3(4, 1, -10));
    EXPECT_NEAR(plays[0].startTime, 3 * kFrame, 1e-9);
    EXPECT_NEAR(plays[0].playedSeconds, 6 * kFrame, 1e-9);
    EXPECT_FALSE(plays[0].playing);
    // Cut off by the restart after 6 of its 30 frames, so it has ended without being completed.
    EXPECT_FALSE(plays[0].completed);
    EXPECT_NEAR(plays[1].startTime, 9 * kFrame, 1e-9);
    EXPECT_NEAR(plays[1].playedSeconds, 3 * kFrame, 1e-9);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioTest, PauseHoldsThePositionAndIsNotCountedAsHeard) {
    AudioSource* source = MakeSource("Theme");
    source->Play();
    Frames(10);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    Frames(20);
    EXPECT_NEAR(source->time(), 10 * kFrame, 1e-5);
    source->UnPause();
    Frames(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 15 * kFrame, 1e-5);
    // Of the 35 frames that passed, the 20 paused ones count neither for the position nor for the
    // time heard.
    EXPECT_NEAR(Audio::recorder().plays()[0].playedSeconds, 15 * kFrame, 1e-9);
}

TEST_F(AudioTest, DisablingStopsAndEnablingPlaysAgainWhenPlayOnAwake) {
    AudioSource* source = MakeSource("Theme", true);
    EXPECT_FALSE(source->isPlaying());  // it had no clip yet when it was enabled
    // Switching the object off and on enables the source again, now with a clip and playOnAwake
    // set.
    source->gameObject()->SetActive(false);
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // refused while inactive
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains("cannot play", platform::LogLevel::Warning));
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    // One play for each enabling that had a clip; the refused Play left no record.
    EXPECT_EQ(Audio::recorder().plays().size(), 2u);
}

TEST_F(AudioTest, OneShotAtAPointRemovesItsObjectWhenTheClipEnds) {
    AudioSource::PlayClipAtPoint(Audio::FindClip("Hit_1"), {2, 3, 0}, 0.7f);
    ASSERT_NE(platform::GameObject::Find("One shot audio"), nullptr);
    // The 0.5 s clip takes 30 frames; one more lets the object be gone when it is looked up.
    Frames(31);
    EXPECT_EQ(platform::GameObject::Find("One shot audio"), nullptr);
    ASSERT_EQ(Audio::recorder().plays().size(), 1u);
    EXPECT_TRUE(Audio::recorder().plays()[0].completed);
    EXPECT_FLOAT_EQ(Audio::recorder().plays()[0].volume, 0.7f);
}

TEST_F(AudioTest, SnapshotTransitionMovesVolumesLinearlyInRealTime) {
    AudioMixer& mixer = Audio::mixer();
    platform::Time::SetTimeScale(0);  // the pause menu moves the mixer while the game is paused
    mixer.TransitionTo(*mixer.FindSnapshot("Quiet"), 0.5f);
    EXPECT_TRUE(mixer.isTransitioning());
    // The target is named as current from the start of the transition, not from its end.
    EXPECT_EQ(mixer.currentSnapshot(), "Quiet");
    Frames(15);
    // 15 frames are 0.25 s, half the transition: Effects is halfway from 1 to 0 and Music halfway
    // from 1 to 0.5, at 0.75.
    EXPECT_NEAR(mixer.GetVolume("Effects"), 0.5f, 1e-5);
    EXPECT_NEAR(mixer.GetVolume("Music"), 0.75f, 1e-5);
    EXPECT_NEAR(mixer.EffectiveVolume("Default"), 0.5f, 1e-5);
    Frames(15);
    EXPECT_FALSE(mixer.isTransitioning());
    // Compared exactly, since the end of a transition must land on the snapshot's value and not
    // merely close to it.
    EXPECT_EQ(mixer.GetVolume("Effects"), 0.0f);
    EXPECT_EQ(mixer.GetVolume("Music"), 0.5f);
    EXPECT_EQ(mixer.EffectiveVolume("Default"), 0.0f);

    // A group the snapshot leaves out goes back to 1; zero seconds is at once.
    mixer.TransitionTo(*mixer.FindSnapshot("Full"), 0);
    EXPECT_EQ(mixer.GetVolume("Effects"), 1.0f);
    EXPECT_EQ(mixer.GetVolume("Music"), 1.0f);
}

TEST_F(AudioTest, AudibleVolumeFollowsTheGroupChainAndMute) {
    AudioSource* source = MakeSource("Hit_1");
    source->volume = 0.8f;
    struct Case {
        std::string group;
        float master;
        bool mute;
        float expected;
    };
    // Through Default the 0.8 is multiplied by Master's 0.5 to give 0.4. A group the mixer does
    // not have makes the source silent instead of letting it play at full volume.
    for (const Case& c : {Case{"", 0.5f, false, 0.8f}, Case{"Default", 0.5f, false, 0.4f},
                          Case{"Default", 1, true, 0.0f}, Case{"Missing", 1, false, 0.0f}}) {
        Audio::mixer().SetVolume("Master", c.master);
        source->outputAudioMixerGroup = c.group;
        source->mute = c.mute;
        EXPECT_FLOAT_EQ(source->audibleVolume(), c.expected) << c.group;
    }
}

}  // namespace
