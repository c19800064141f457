/*
 * Tests how a sound request becomes a playing voice and how the music and effects switches silence
 * it. Requests go through static calls to a single player, which picks a clip of the named group
 * and a voice from its pool of 20; the audio recorder then shows what was started. The switches go
 * from the preference store through a mixer snapshot to the audible volume. Player and settings
 * are static state, so the fixture resets both around each test. A player needs one frame after
 * its creation before it can play.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/SoundManager.h"
#include "core/SoundSettingsData.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/CaseNames.h"

namespace {

using platform::Audio;
using platform::AudioPlay;
using platform::AudioSource;
using platform::Vector3;
using MIXER_GROUP = SoundManager::MIXER_GROUP;

// A started sound player on the shipped sound list and mixer, a main camera at x = 0 showing
// 2 * 5 * 16/9 = 17.78 world units across, and a preference store on the test's folder.
class SoundManagerTest : public testing_support::EngineTest {
protected:
    // The store is installed before the settings are reset, so whatever they read afterwards comes
    // from this test's folder. The camera carries the main camera tag because on-screen checks and
    // the depth of played sounds depend on it.
    SoundManagerTest() {
        store = std::make_unique<platform::PreferenceStore>(dataDir.path());
        platform::Prefs::Install(store.get());
        SoundManager::ResetForTests();
        SoundSettingsData::ResetForTests();
        RegisterSoundComponents(platform::ComponentRegistry::Global());
        auto* camera = platform::GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->transform()->SetPosition({0, 0, -10});
        camera->AddComponent<platform::Camera>()->orthographicSize = 5;
    }
    // Prefs holds a plain pointer to the store. It is cleared here, before the member itself is
    // destroyed after this body.
    ~SoundManagerTest() override {
        SoundManager::ResetForTests();
        SoundSettingsData::ResetForTests();
        platform::Prefs::Install(nullptr);
    }

    // Init only creates the player; the frame lets it start and set hasLoaded. Tests that need a
    // sound to be heard at once call this first.
    SoundManager& StartPlayer() {
        SoundManager::Init();
        Frames(1);
        EXPECT_TRUE(SoundManager::hasLoaded);
        return *SoundManager::instance;
    }
    // The record only grows unless it is cleared, and it keeps plays that have ended. Tests
    // therefore compare its size with an earlier one or clear it first.
    const std::vector<AudioPlay>& plays() { return Audio::recorder().plays(); }
    // Reopens the store from its file, as a restart of the game does.
    void RestartStore() {
        // Detached first, since the assignment below destroys the old store while Prefs would
        // still point to it. The settings are reset last so that they are read again from the new
        // store.
        platform::Prefs::Install(nullptr);
        store = std::make_unique<platform::PreferenceStore>(dataDir.path());
        platform::Prefs::Install(store.get());
        SoundSettingsData::ResetForTests();
    }

    // Owned here and lent to Prefs as a raw pointer, so it must outlive its installation.
    std::unique_ptr<platform::PreferenceStore> store;
};

TEST_F(SoundManagerTest, FirstRequestCreatesThePlayerAndLaterRequestsPlay) {
    // With no player yet, this request creates one and is itself lost. The single play counted at
    // the end shows that it is not kept and played later either.
    SoundManager::PlayRandomSound("Pain", {0, 0, 0});
    EXPECT_TRUE(SoundManager::hasInit);
    EXPECT_FALSE(SoundManager::hasLoaded);
    EXPECT_NE(platform::GameObject::Find("SoundManager"), nullptr);
    EXPECT_TRUE(plays().empty());

    Frames(1);  // the player starts: voices, library, kept across scenes
    SoundManager& player = *SoundManager::instance;
    ASSERT_EQ(player.audioSources.size(), 20u);
    for (const auto& voice : player.audioSources) {
        EXPECT_EQ(voice->name(), "AudioSource");
        EXPECT_FALSE(voice->isPlaying());
        EXPECT_EQ(voice->dopplerLevel, 0.0f);
        EXPECT_EQ(voice->transform()->parent(), player.transform());
    }
    // Being in the persistent scene is what keeps the player and its child voices alive when
    // another scene is loaded.
    EXPECT_EQ(player.gameObject()->scene(), engine().scenes().persistentScene());

    SoundManager::PlayRandomSound("Pain", {0, 0, 0});
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_TRUE(player.audioSources[0]->isPlaying());
}

TEST_F(SoundManagerTest, InitDoesNothingOnceAPlayerExistsAndASecondCopyRemovesItself) {
    SoundManager& first = StartPlayer();
    SoundManager::Init();
    auto* second = platform::GameObject::Create("SoundManager (copy)")->AddComponent<SoundManager>();
    // The Ref turns false when its object is destroyed, so the removal can be checked without
    // touching the raw pointer, which must not be used after the frame.
    platform::Ref<SoundManager> secondRef(second);
    Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(SoundManager::instance.get(), &first);
    EXPECT_EQ(platform::FindObjectsOfType<SoundManager>().size(), 1u);
}

// Voice choice: the first idle voice, else the first whose priority number is greater than the
// request's (it is interrupted), else none.
struct VoiceCase {
    const char* what;
    std::vector<int> busy;  // priority of voice i, playing; voices past the list are idle
    // Smaller numbers are more important, as in the busy list.
    int priority;
    int expectedVoice;      // -1: dropped
};

class SoundManagerVoiceTest : public SoundManagerTest, public ::testing::WithParamInterface<VoiceCase> {};

// Fills the first voices with a long clip of another group, sends one request and looks for the
// voice that now plays it. With voices at 50 except 7 at 255 and 12 at 200, a request at 100
// passes voices 0 to 6, since 50 is not greater than 100, and takes voice 7. Voice 12 is not
// reached: the first match wins, not the least important one.
TEST_P(SoundManagerVoiceTest, ChoosesAndStealsVoicesByPriority) {
    const VoiceCase c = GetParam();
    SoundManager& player = StartPlayer();
    for (std::size_t i = 0; i < c.busy.size(); ++i) {
        AudioSource* voice = player.audioSources[i].get();
        voice->clip = Audio::FindClip("StatueDestroy");  // 3.2 s, outlasts the test
        voice->priority = c.busy[i];
        voice->Play();
    }
    // Counts the busy voices' own plays, so that only the request's play shows up as a difference.
    const std::size_t before = plays().size();
    SoundManager::PlayRandomSound("UnitSelected", {0, 0, 0}, 1.0f, false, c.priority);

    // Stays -1 when no voice plays the requested group, which matches the value for a dropped
    // request.
    int got = -1;
    for (std::size_t i = 0; i < player.audioSources.size(); ++i) {
        const AudioSource* voice = player.audioSources[i].get();
        if (voice->isPlaying() && SoundManager::GroupName(voice->clip->name) == "UnitSelected") got = static_cast<int>(i);
    }
    EXPECT_EQ(got, c.expectedVoice) << c.what;
    EXPECT_EQ(plays().size(), before + (c.expectedVoice >= 0 ? 1 : 0)) << c.what;
    if (c.expectedVoice >= 0 && static_cast<std::size_t>(c.expectedVoice) < c.busy.size()) {
        // The busy voices were started in order from voice 0, so record i belongs to voice i and
        // this entry is the play that was cut off.
        EXPECT_FALSE(plays()[static_cast<std::size_t>(c.expectedVoice)].playing) << "the interrupted play ended";
        // The voice takes over the priority of the new request, which later requests are then
        // compared with.
        EXPECT_EQ(player.audioSources[static_cast<std::size_t>(c.expectedVoice)]->priority, c.priority);
    }
}

std::vector<int> Busy(int count, int priority) { return std::vector<int>(static_cast<std::size_t>(count), priority); }

// Starts from 20 voices, the whole pool, so none is idle and only priorities decide. Each index
// must be below 20, as it is not checked.
std::vector<int> AllAt50Except(std::vector<std::pair<int, int>> others) {
    std::vector<int> v = Busy(20, 50);
    for (auto [index, priority] : others) v[static_cast<std::size_t>(index)] = priority;
    return v;
}

// The cases at 128 mark the limit: a request at 128 does not interrupt voices at 128, while one at
// 100 does. An idle voice is taken whatever the priority, as the request at 255 shows, which lands
// on voice 5 behind five voices at 0.
INSTANTIATE_TEST_SUITE_P(
    SoundManager, SoundManagerVoiceTest,
    ::testing::Values(VoiceCase{"all idle", {}, 128, 0},
                      VoiceCase{"first five busy", Busy(5, 0), 255, 5},
                      VoiceCase{"all busy, less important request", Busy(20, 128), 200, -1},
                      VoiceCase{"all busy, equally important request", Busy(20, 128), 128, -1},
                      VoiceCase{"all busy, more important request", Busy(20, 128), 100, 0},
                      VoiceCase{"first voice less important than the request", AllAt50Except({{7, 255}, {12, 200}}), 100, 7},
                      VoiceCase{"none less important", AllAt50Except({{7, 100}}), 100, -1}), testing_support::CaseIndexName());

// A dropped request says nothing of the next ones once a voice stops or pauses, nor of a more
// important request.
TEST_F(SoundManagerTest, AVoiceFreedAfterADroppedRequestTakesTheNextOne) {
    SoundManager& player = StartPlayer();
    for (const auto& voice : player.audioSources) {
        voice->clip = Audio::FindClip("StatueDestroy");  // 3.2 s, outlasts the test
        voice->priority = 128;
        voice->Play();
    }
    auto request = [](int priority) { SoundManager::PlayRandomSound("UnitSelected", {0, 0, 0}, 1.0f, false, priority); };
    // The busy voices hold a StatueDestroy clip, so a playing UnitSelected clip proves that this
    // voice was given to a request.
    auto takes = [&](std::size_t i) {
        const AudioSource* voice = player.audioSources[i].get();
        return voice->isPlaying() && SoundManager::GroupName(voice->clip->name) == "UnitSelected";
    };
    const std::size_t before = plays().size();
    // Both are dropped, because all 20 voices play at 128 and neither 200 nor 255 is more
    // important than that.
    request(200);
    request(255);
    EXPECT_EQ(plays().size(), before);
    player.audioSources[4]->Stop();
    request(200);
    EXPECT_TRUE(takes(4));
    // Voice 4 now plays at 200, which is not greater than 200, so this request is dropped and the
    // count stays at one new play.
    request(200);
    EXPECT_EQ(plays().size(), before + 1);
    // A paused voice counts as idle just as a stopped one does, so even the least important
    // request may take it.
    player.audioSources[11]->Pause();
    request(255);
    EXPECT_TRUE(takes(11));
    request(255);
    // The request at 255 finds no voice above 255 and is dropped. The one at 100 takes voice 0,
    // the first above it at 128, although voices 4 and 11 hold less important sounds. That makes
    // three new plays in all.
    request(100);
    EXPECT_TRUE(takes(0));
    EXPECT_EQ(plays().size(), before + 3);
}

// Requests by name, in turn and repeated, near misses among them: each plays its own group, and
// the unknown "ShootBaw" none.
TEST_F(SoundManagerTest, EachNameFindsItsOwnGroup) {
    StartPlayer();
    int played = 0;
    for (const char* name : {"ShootBow", "PickAxe", "ShootBow", "ShootBaw", "GemDestroy", "PickAxe", "ShootBow"}) {
        // Taken anew for each name, so that each request is judged alone. The six plays fit in the
        // pool of 20, and none can be dropped for want of a voice.
        const std::size_t before = plays().size();
        SoundManager::PlayRandomSound(name, {0, 0, 0});
        if (std::string_view(name) == "ShootBaw") {
            EXPECT_EQ(plays().size(), before);
            continue;
        }
        // Must stop the test on failure, or the next line would judge an earlier request's play.
        ASSERT_EQ(plays().size(), before + 1) << name;
        EXPECT_EQ(SoundManager::GroupName(plays().back().clip), name);
        ++played;
    }
    EXPECT_EQ(played, 6);
}

struct ScreenCase {
    float cameraX;
    float x;
    // When false, the position does not matter and the sound plays even far outside the view.
    bool onlyIfOnScreen;
    bool plays;
};

class SoundManagerScreenTest : public SoundManagerTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(SoundManagerScreenTest, SkipsOffScreenSoundsOnlyWhenAsked) {
    const ScreenCase c = GetParam();
    StartPlayer();
    // Moved after the player has started, so the view has to follow the camera. At x = 25 it
    // reaches from 16.11 to 33.89, which holds a sound at 30 but not one at 0.
    platform::Camera::main()->transform()->SetPosition({c.cameraX, 0, -10});
    SoundManager::PlayRandomSound("Death", {c.x, 0, 0}, 1.0f, c.onlyIfOnScreen);
    EXPECT_EQ(plays().size(), c.plays ? 1u : 0u) << "camera " << c.cameraX << ", x " << c.x;
}

// Half the view is 5 * 16/9 = 8.89 units.
INSTANTIATE_TEST_SUITE_P(SoundManager, SoundManagerScreenTest,
                         ::testing::Values(ScreenCase{0, 0, true, true}, ScreenCase{0, 8.85f, true, true},
                                           ScreenCase{0, -8.85f, true, true}, ScreenCase{0, 8.95f, true, false},
                                           ScreenCase{0, -30, true, false}, ScreenCase{0, -30, false, true},
                                           ScreenCase{25, 30, true, true}, ScreenCase{25, 0, true, false}), testing_support::CaseIndexName());

TEST_F(SoundManagerTest, AppliesVolumeModifierGroupPriorityAndCameraDepth) {
    StartPlayer();
    struct Case {
        MIXER_GROUP group;
        const char* output;
    };
    // The names on the right are the mixer's own spelling. The value 7 is no listed group, and its
    // sound still plays, with an empty group name.
    const Case cases[] = {{MIXER_GROUP::UI, "UI"},       {MIXER_GROUP::DEFAULT, "Default"},
                          {MIXER_GROUP::DUCK1, "Duck1"}, {MIXER_GROUP::DUCK2, "Duck2"},
                          {MIXER_GROUP::DUCK3, "Duck3"}, {static_cast<MIXER_GROUP>(7), ""}};
    for (const Case& c : cases) {
        // Leaves only this case's play in the record, so entry 0 is the right one.
        Audio::recorder().Clear();
        SoundManager::PlayRandomSound("Pain", {3, 1.5f, 7}, 0.6f, false, 90, c.group);
        ASSERT_EQ(plays().size(), 1u);
        const AudioPlay& play = plays()[0];
        EXPECT_EQ(play.group, c.output);
        EXPECT_FLOAT_EQ(play.volume, 0.6f);
        EXPECT_EQ(play.priority, 90);
        // Keeps x and y of the request but replaces its depth 7 with the camera's -10, so the
        // distance in depth does not affect the sound.
        EXPECT_EQ(play.position, Vector3(3, 1.5f, -10));
        EXPECT_EQ(SoundManager::GroupName(play.clip), "Pain");
    }
}

TEST_F(SoundManagerTest, MixerGroupNamesAsCallersPassThem) {
    EXPECT_EQ(SoundManager::MixerGroupFromName("UI"), MIXER_GROUP::UI);
    EXPECT_EQ(SoundManager::MixerGroupFromName("DEFAULT"), MIXER_GROUP::DEFAULT);
    EXPECT_EQ(SoundManager::MixerGroupFromName("DUCK3"), MIXER_GROUP::DUCK3);
    // Callers pass the enumerator's spelling, not the mixer's. "Default" is therefore not read as
    // DEFAULT, and the value it gives has no mixer group.
    EXPECT_EQ(SoundManager::GetMixerGroup(SoundManager::MixerGroupFromName("Default")), nullptr);
}

TEST_F(SoundManagerTest, PicksEveryClipOfTheGroupAtRandomAndNothingForUnknownNames) {
    StartPlayer();
    SoundManager::PlayRandomSound("NoSuchSound", {0, 0, 0});
    EXPECT_TRUE(plays().empty());
    std::set<std::string> picked;
    // Enough tries to see all three clips: with even, independent draws, a given clip would be
    // missed in all 15 with a chance of (2/3)^15, about 0.2 percent.
    for (int i = 0; i < 15; ++i) {
        SoundManager::PlayRandomSound("Spawn", {0, 0, 0});
        Frames(70);  // longer than any Spawn clip: the voices are idle again
    }
    for (const AudioPlay& play : plays()) picked.insert(play.clip);
    EXPECT_EQ(plays().size(), 15u);
    EXPECT_EQ(picked, (std::set<std::string>{"Spawn_1", "Spawn_2", "Spawn_3"}));
}

// Cuts at the last underscore, so "Sword_Hit_3" gives "Sword_Hit" and not "Sword". A name without
// one is its own group. What follows the underscore need not be a number and may be empty, as
// "Odd_" shows.
TEST(SoundManagerGroupTest, GroupIsTheClipNameUpToItsLastUnderscore) {
    const std::pair<const char*, const char*> cases[] = {
        {"Hit", "Hit"}, {"Hit_1", "Hit"}, {"Hit_2", "Hit"}, {"Sword_Hit_3", "Sword_Hit"}, {"_1", ""}, {"Odd_", "Odd"}};
    for (auto [clip, group] : cases) EXPECT_EQ(SoundManager::GroupName(clip), group) << clip;
}

// A name the list does not have is logged once, however often it is asked for.
TEST_F(SoundManagerTest, AnUnknownNameIsLoggedOncePerName) {
    StartPlayer();
    for (int i = 0; i < 3; ++i) {
        SoundManager::PlayRandomSound("NoSuchSound", {0, 0, 0});
        SoundManager::PlayRandomSound("NorThisOne", {0, 0, 0});
    }
    // An empty name plays nothing and adds no warning of its own: the seven requests leave two
    // warnings in total.
    SoundManager::PlayRandomSound("", {0, 0, 0});
    EXPECT_TRUE(plays().empty());
    EXPECT_EQ(log.Count("no sound named 'NoSuchSound'", platform::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("no sound named 'NorThisOne'", platform::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("no sound named", platform::LogLevel::Warning), 2);
}

// A sound's clip is a cosmetic draw: it never touches the game's random source, so a battle
// plays the same whether its sounds play or not.
TEST_F(SoundManagerTest, APlayedSoundLeavesTheGamesRandomSourceAlone) {
    StartPlayer();
    const struct {
        const char* sound;
        // How many values the sound may draw from the game's random source; zero for each sound
        // here.
        int gameDraws;
    } cases[] = {{"FootstepGrass", 0}, {"Pain", 0}, {"ImpactFlesh", 0}, {"StrikeShield", 0}, {"UnitCreate", 0},
                 {"NoSuchSound", 0}};
    for (const auto& c : cases) {
        platform::RandomSource expected(0);
        // Copies the game's current state over the seed, so the copy can be advanced by the
        // allowed draws and compared afterwards without disturbing the game's source.
        expected.SetState(platform::Random::state());
        for (int i = 0; i < c.gameDraws; ++i) expected.NextUInt();
        const std::size_t before = plays().size();
        SoundManager::PlayRandomSound(c.sound, {0, 0, 0}, 1.0f, false, 0);
        EXPECT_EQ(platform::Random::state(), expected.state()) << c.sound;
        // Makes sure the known sounds really played, since a dropped request would leave the
        // random source alone for the wrong reason.
        EXPECT_EQ(plays().size(), before + (std::string(c.sound) == "NoSuchSound" ? 0u : 1u)) << c.sound;
    }
}

// The player applies the stored switches when it starts, so a game started straight into a
// battle with music off stays quiet.
TEST_F(SoundManagerTest, TheStoredSwitchesHoldFromTheFirstSound) {
    // Stored before the player is started, because the player applies the switches at its start.
    store->SetInt("isMusicEnabled", 0);
    store->Flush();
    StartPlayer();
    EXPECT_EQ(Audio::mixer().currentSnapshot(), "EffectsWithNoMusic");
    // Read after the single frame of StartPlayer, so the stored switch must already be in full
    // effect and not still fading in.
    EXPECT_EQ(Audio::mixer().GetVolume("Music"), 0.0f);
    EXPECT_EQ(Audio::mixer().GetVolume("Effects"), 1.0f);
    SoundManager::PlayRandomSound("Pain", {0, 0, 0});
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].audibleVolume, 1.0f);
}

TEST_F(SoundManagerTest, PlayRandomSoundComponentPlaysEachTimeItsObjectIsEnabled) {
    StartPlayer();
    auto* object = platform::GameObject::Create("Chest");
    // Adding the component to an active object enables it at once, while its sound is still unset,
    // so nothing plays. Switching the object off and on enables it again, and the sound then
    // starts without waiting for a frame.
    object->AddComponent<PlayRandomSound>()->sound = "CashGold";  // enabled before its sound was set
    EXPECT_TRUE(plays().empty());
    object->SetActive(false);
    object->SetActive(true);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(SoundManager::GroupName(plays()[0].clip), "CashGold");
    EXPECT_EQ(plays()[0].group, "Default");
}

TEST_F(SoundManagerTest, SoundEffectsPlaysAOneShotAtTheEntryVolume) {
    using Effect = SoundEffects::SoundEffect;
    // No player is started in this test: these effects play through a source of their own, not
    // through the pool's voices. An empty list plays nothing, and the effect at x = 30 is skipped
    // as off screen.
    SoundEffects::PlayRandomSound({}, {0, 0, 0}, 1.0f, false);
    SoundEffects::PlayRandomSound({Effect{Audio::FindClip("Error"), 0.3f}}, {30, 0, 0}, 1.0f, true);
    EXPECT_TRUE(plays().empty());
    SoundEffects::PlayRandomSound({Effect{Audio::FindClip("Error"), 0.3f}}, {2, 1, 0}, 0.5f, true);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clip, "Error");
    EXPECT_EQ(plays()[0].source, "One shot audio");
    // The entry's volume is used as it stands; the 0.5 passed with the request does not turn it
    // into 0.15.
    EXPECT_FLOAT_EQ(plays()[0].volume, 0.3f);
}

// ---------------------------------------------------------------- the two switches

TEST_F(SoundManagerTest, SwitchesAreOnWithoutStoredKeysAndNameTheSnapshot) {
    EXPECT_TRUE(SoundSettingsData::IsMusicEnabled());
    EXPECT_TRUE(SoundSettingsData::IsSoundEnabled());
    struct Case {
        bool music, effects;
        const char* snapshot;
    };
    for (const Case& c : {Case{true, true, "MusicWithEffects"}, Case{true, false, "MusicWithNoEffects"},
                          Case{false, true, "EffectsWithNoMusic"}, Case{false, false, "NoMusicNoEffects"}}) {
        SoundSettingsData::SetMusicEnabled(c.music);
        SoundSettingsData::SetEffectsEnabled(c.effects);
        EXPECT_EQ(SoundSettingsData::GetAudioMixerSnapshotName(), c.snapshot);
        // The snapshot is chosen by its name, so each name the settings can give must exist in the
        // mixer.
        EXPECT_NE(Audio::mixer().FindSnapshot(c.snapshot), nullptr) << c.snapshot;
        // The fallback of -1 tells a missing key from a stored 0.
        EXPECT_EQ(store->GetInt("isMusicEnabled", -1), c.music ? 1 : 0);
        EXPECT_EQ(store->GetInt("isEffectsEnabled", -1), c.effects ? 1 : 0);
    }
}

TEST_F(SoundManagerTest, SwitchesSurviveARestartOfTheStore) {
    // Only the music switch is written. The effects switch has no key after the restart and so
    // still reads as on.
    SoundSettingsData::SetMusicEnabled(false);
    RestartStore();
    EXPECT_FALSE(SoundSettingsData::IsMusicEnabled());
    EXPECT_TRUE(SoundSettingsData::IsSoundEnabled());

    // Any stored value other than 1 reads as off.
    store->SetInt("isEffectsEnabled", 2);
    store->Flush();
    RestartStore();
    EXPECT_FALSE(SoundSettingsData::IsSoundEnabled());
}

TEST_F(SoundManagerTest, SwitchedOffEffectsAndMusicAreSilencedThroughTheMixer) {
    SoundManager& player = StartPlayer();
    // Stands in for the game's music: its audible volume follows its own volume and its mixer
    // group, even though it is given no clip here.
    auto* music = platform::GameObject::Create("Music")->AddComponent<AudioSource>();
    music->outputAudioMixerGroup = "Music";
    music->volume = 0.8f;

    SoundSettingsData::SetEffectsEnabled(false);
    SoundSettingsData::ApplyAudioMixerSnapshot(0.5f);
    // Lets the change of half a second run to its end, as the volumes are then compared with their
    // final values.
    Frames(30);
    SoundManager::PlayRandomSound("Pain", {0, 0, 0}, 1.0f, false, 128, MIXER_GROUP::DUCK1);
    // Switched-off effects are still started and take a voice; only their audible volume is zero.
    // That is why turning the switch on again can restore the volume without a new request.
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].audibleVolume, 0.0f);
    EXPECT_FLOAT_EQ(music->audibleVolume(), 0.8f);

    SoundSettingsData::SetEffectsEnabled(true);
    SoundSettingsData::SetMusicEnabled(false);
    SoundSettingsData::ApplyAudioMixerSnapshot(0.5f);
    Frames(30);
    // Music and effects have now changed places, which shows that each switch acts on its own
    // mixer group and leaves the other at full level.
    EXPECT_EQ(music->audibleVolume(), 0.0f);
    EXPECT_FLOAT_EQ(player.audioSources[0]->audibleVolume(), 1.0f);
}

}  // namespace

// On a sound card (SDL's dummy driver): the menus' and the battle's sounds reach the device
// through the player's voices, and the effects switch silences them there.
TEST_F(SoundManagerTest, OnASoundCardTheSwitchesHoldOnTheDevice) {
    // The driver must be chosen before the output is opened. Its destructor closes the output and
    // clears the variable even when an assertion leaves the test early, so later tests do not
    // inherit the card.
    struct Card {
        Card() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
        ~Card() {
            platform::AudioOutput::Close();
            unsetenv("SDL_AUDIODRIVER");
        }
    } card;
    ASSERT_TRUE(platform::AudioOutput::Open());
    StartPlayer();
    SoundManager::PlayRandomSound("ScrollOpen", {0, 0, -10}, 1.0f, false, 1, MIXER_GROUP::UI);
    SoundManager::PlayRandomSound("ImpactFlesh", {0, 0, 0}, 0.5f, false, 200, MIXER_GROUP::DUCK2);
    Frames(1);
    // Lists the channels that hold a clip, as group and device volume. The group is used because
    // the clip itself is drawn at random. Full volume is 128 on the device, so a request at 0.5
    // reads as 64.
    auto heard = [] {
        std::vector<std::string> out;
        for (const auto& c : platform::AudioOutput::Channels())
            if (!c.clip.empty()) out.push_back(SoundManager::GroupName(c.clip) + "@" + std::to_string(c.volume));
        return out;
    };
    EXPECT_EQ(heard(), (std::vector<std::string>{"ScrollOpen@128", "ImpactFlesh@64"}));

    SoundSettingsData::SetEffectsEnabled(false);
    // A time of zero applies the snapshot without a fade, and one frame carries it to the device.
    // Both sounds keep their channels at volume 0 instead of being stopped, the UI sound included,
    // since the effects switch covers that group too.
    SoundSettingsData::ApplyAudioMixerSnapshot(0.0f);
    Frames(1);
    EXPECT_EQ(heard(), (std::vector<std::string>{"ScrollOpen@0", "ImpactFlesh@0"}));
}
