// The sound card on SDL's dummy audio driver: it opens, starts a channel for every source that
// starts, follows volumes, pauses, stops and priorities, and plays WAVs of the streaming-assets
// folder; while closed nothing reaches a device. The dummy driver plays in real time on its own
// thread, so the tests look at the channels the output assigned, not at what was mixed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/object/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::Audio;
using platform::AudioOutput;
using platform::AudioSource;

class AudioOutputTest : public testing_support::EngineTest {
protected:
    AudioOutputTest() {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) oldDriver = old;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~AudioOutputTest() override {
        AudioOutput::Close();
        if (oldDriver)
            setenv("SDL_AUDIODRIVER", oldDriver->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    AudioSource* Source(const std::string& clip, int priority = 128, const std::string& group = "Default") {
        auto* source = platform::GameObject::Create("Voice")->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = Audio::FindClip(clip);
        source->priority = priority;
        source->outputAudioMixerGroup = group;
        return source;
    }
    // The channels that play something, as "clip@volume" (paused ones with a "p").
    std::vector<std::string> Busy() {
        std::vector<std::string> out;
        for (const AudioOutput::Channel& c : AudioOutput::Channels())
            if (!c.clip.empty()) out.push_back(c.clip + "@" + std::to_string(c.volume) + (c.paused ? "p" : ""));
        return out;
    }

    std::optional<std::string> oldDriver;
};

TEST_F(AudioOutputTest, OpensOnTheDummyDriverAndPlaysWhatTheSourcesPlay) {
    ASSERT_TRUE(AudioOutput::Open());
    EXPECT_TRUE(AudioOutput::isOpen());
    EXPECT_EQ(AudioOutput::driverName(), "dummy");
    EXPECT_EQ(AudioOutput::Channels().size(), static_cast<std::size_t>(AudioOutput::kChannels));

    AudioSource* hit = Source("ImpactFlesh_1");
    AudioSource* music = Source("BattleMusic", 0, "Music");
    music->loop = true;
    hit->volume = 0.5f;
    hit->Play();
    music->Play();
    Frames(1);
    EXPECT_EQ(Busy(), (std::vector<std::string>{"ImpactFlesh_1@64", "BattleMusic@128"}));
    EXPECT_TRUE(AudioOutput::Channels()[1].loop);
    EXPECT_EQ(AudioOutput::started().at("ImpactFlesh_1"), 1);

    // The snapshot that mutes the music silences its channel; pausing pauses it.
    Audio::mixer().TransitionTo(*Audio::mixer().FindSnapshot("EffectsWithNoMusic"), 0.0f);
    music->Pause();
    Frames(1);
    EXPECT_EQ(Busy(), (std::vector<std::string>{"ImpactFlesh_1@64", "BattleMusic@0p"}));

    // The hit ends (0.3 s) and frees its channel; a stop frees the music's; a restart is a new start.
    music->UnPause();
    Frames(20);
    EXPECT_EQ(Busy(), (std::vector<std::string>{"BattleMusic@0"}));
    music->Stop();
    hit->Play();
    hit->Play();
    Frames(1);
    EXPECT_EQ(Busy(), (std::vector<std::string>{"ImpactFlesh_1@64"}));
    EXPECT_EQ(AudioOutput::started().at("ImpactFlesh_1"), 2);  // the two Plays of one frame are one start
}

TEST_F(AudioOutputTest, WhenEveryChannelIsBusyTheLeastImportantSoundGivesWay) {
    ASSERT_TRUE(AudioOutput::Open());
    for (int i = 0; i < AudioOutput::kChannels; ++i) Source("StatueDestroy", 128 + (i == 5 ? 50 : 0))->Play();
    Frames(1);
    AudioSource* important = Source("Error", 10);
    AudioSource* minor = Source("UnitCreate", 250);
    important->Play();
    minor->Play();
    Frames(1);
    const auto channels = AudioOutput::Channels();
    EXPECT_EQ(channels[5].clip, "Error");  // took the channel of priority 178, the least important
    for (const auto& c : channels) EXPECT_NE(c.clip, "UnitCreate");
    EXPECT_EQ(AudioOutput::started().count("UnitCreate"), 0u);
    EXPECT_TRUE(minor->isPlaying());  // unheard, but its state plays on
}

TEST_F(AudioOutputTest, PlaysAWavFromAFileAndLogsOnceAFileThatCannotBeRead) {
    ASSERT_TRUE(AudioOutput::Open());
    auto click = Audio::LoadClipFile(platform::Application::streamingAssetsPath() + "/click.wav", "click");
    ASSERT_NE(click, nullptr);
    EXPECT_NEAR(click->length, 0.08f, 1e-4f);
    AudioSource* ui = Source("", 128, "");
    ui->clip = click;
    ui->Play();

    // A clip whose file is gone stays silent, logged once however often it plays.
    const std::string gone = dataDir.str() + "/gone.wav";
    {
        std::ofstream copy(gone, std::ios::binary);
        std::ifstream from(platform::Application::streamingAssetsPath() + "/star.wav", std::ios::binary);
        copy << from.rdbuf();
    }
    auto lost = Audio::LoadClipFile(gone, "lost");
    ASSERT_NE(lost, nullptr);
    std::remove(gone.c_str());
    AudioSource* silent = Source("", 128, "");
    silent->clip = lost;
    silent->Play();
    Frames(1);
    silent->Play();
    Frames(1);
    EXPECT_EQ(Busy(), (std::vector<std::string>{"click@128"}));
    EXPECT_EQ(log.Count("clip 'lost' stays silent", platform::LogLevel::Error), 1);
}

TEST_F(AudioOutputTest, ClosedItOpensNothingAndTheStateStillPlays) {
    AudioSource* hit = Source("ImpactFlesh_1");
    hit->Play();
    Frames(1);
    EXPECT_FALSE(AudioOutput::isOpen());
    EXPECT_EQ(AudioOutput::driverName(), "");
    EXPECT_TRUE(AudioOutput::Channels().empty());
    EXPECT_TRUE(hit->isPlaying());
    ASSERT_EQ(Audio::recorder().plays().size(), 1u);

    // Opening later hears what is playing from then on.
    ASSERT_TRUE(AudioOutput::Open());
    Frames(1);
    EXPECT_EQ(Busy(), (std::vector<std::string>{"ImpactFlesh_1@128"}));
    AudioOutput::Close();
    EXPECT_FALSE(AudioOutput::isOpen());
    Frames(1);  // no device: the sync does nothing
    EXPECT_TRUE(AudioOutput::Channels().empty());
}

TEST(WavInfoTest, ReadsTheHeaderAndRefusesWhatIsNotAPcmWav) {
    testing_support::TempDir dir;
    platform::LogCapture log;
    platform::Log::SetConsoleOutput(false);
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.str() + "/" + name, std::ios::binary) << bytes;
        return dir.str() + "/" + name;
    };
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](unsigned v) { return std::string{char(v), char(v >> 8)}; };
    auto wav = [&](unsigned format, std::uint32_t dataBytes, std::uint32_t claimed) {
        std::string fmt = "fmt " + u32(16) + u16(format) + u16(1) + u32(22050) + u32(44100) + u16(2) + u16(16);
        std::string extra = "LIST" + u32(3) + "abc" + std::string(1, '\0');  // an odd chunk, padded
        return "RIFF" + u32(0) + "WAVE" + extra + fmt + "data" + u32(claimed) + std::string(dataBytes, '\0');
    };
    auto ok = platform::ReadWavInfo(write("ok.wav", wav(1, 4410, 4410)));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->channels, 1);
    EXPECT_EQ(ok->sampleRate, 22050);
    EXPECT_EQ(ok->bitsPerSample, 16);
    EXPECT_EQ(ok->frames, 2205u);
    EXPECT_DOUBLE_EQ(ok->seconds(), 0.1);

    const std::pair<const char*, std::string> bad[] = {
        {"compressed", wav(2, 100, 100)},
        {"cut short", wav(1, 100, 4000)},
        {"not RIFF", "OggS and so on"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : bad) EXPECT_FALSE(platform::ReadWavInfo(write("bad.wav", bytes))) << what;
    EXPECT_FALSE(platform::ReadWavInfo(dir.str() + "/none.wav"));
    EXPECT_EQ(Audio::LoadClipFile(dir.str() + "/none.wav", "none"), nullptr);
}

}  // namespace
