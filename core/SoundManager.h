#pragma once
// The battle's sound player and its two small helpers.
//
// SoundManager: one persistent player (template "SoundManager", kept across scenes) with a
// fixed pool of NUM_AUDIO_SOURCES voices and the clip library grouped by sound name. A request
// names a sound; the player picks a random clip of that group and a voice: the first idle one,
// else the first whose sound is less important (a larger priority number), which it
// interrupts; with neither, the request is dropped.
//
// Groups: a clip belongs to the group named by its name up to its last "_" (ArrowImpact_1 and
// ArrowImpact_2 form "ArrowImpact"); a name without "_" is its own group.
//
// SoundEffects plays one entry of a list as a one-shot; the PlayRandomSound component plays its
// sound each time its object is enabled. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/event/Event.h"
#include "platform/audio/Audio.h"
#include "platform/handles/Ref.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {
class ComponentRegistry;
}

class SoundManager : public platform::Component {
public:
    enum class MIXER_GROUP { UI = 0, DEFAULT = 1, DUCK1 = 2, DUCK2 = 3, DUCK3 = 4 };

    static constexpr int NUM_AUDIO_SOURCES = 20;
    static inline platform::Ref<SoundManager> instance;
    static inline bool hasLoaded = false;  // the clip library is ready
    static inline bool hasInit = false;    // a player was created or registered

    // Editor fields: names of the mixer groups the five MIXER_GROUP members play into.
    std::string UIMixerGroup = "UI";
    std::string defaultMixerGroup = "Default";
    std::string duck1MixerGroup = "Duck1";
    std::string duck2MixerGroup = "Duck2";
    std::string duck3MixerGroup = "Duck3";

    // Clips by sound name, in library order.
    std::map<std::string, std::vector<std::shared_ptr<const platform::AudioClip>>, std::less<>> sounds;
    // The voices, in creation order.
    std::vector<platform::Ref<platform::AudioSource>> audioSources;

    // One request to PlayRandomSound, as the caller made it (whether or not a clip plays).
    struct SoundRequest {
        std::string_view sound;
        platform::Vector3 position;
        float volume = 1.0f;
        bool onlyIfOnScreen = false;
        int priority = 128;
        MIXER_GROUP mixerGroup = MIXER_GROUP::DEFAULT;
    };
    // Raised at every request, before the player is asked: what the battle asked to hear
    // (debugging and tests).
    static inline platform::Event<const SoundRequest&> requested;

    // Plays one clip of the named group at the position (see the top of this file). The first
    // request of a run creates the player and plays nothing; so do requests made before it has
    // started, for an unknown name (logged once per name), or off screen when onlyIfOnScreen is set. Priority: 0 is the
    // most important, larger numbers less.
    static void PlayRandomSound(std::string_view sound, const platform::Vector3& position, float volumeModifier = 1.0f,
                                bool onlyIfOnScreen = false, int priority = 128,
                                MIXER_GROUP mixerGroup = MIXER_GROUP::DEFAULT);
    // Makes sure a player exists: creates one from its template unless one was created or
    // registered, or an object named "SoundManager" exists. It starts on a later frame.
    static void Init();
    // The mixer group a member plays into; null for other values or a group the mixer lacks.
    static const platform::AudioMixerGroup* GetMixerGroup(MIXER_GROUP mixerGroup);

    // "UI", "DEFAULT", "DUCK1", "DUCK2", "DUCK3" as callers pass them by name; any other text
    // gives a value outside the members (no group).
    static MIXER_GROUP MixerGroupFromName(std::string_view name);
    // The group a clip belongs to.
    static std::string GroupName(std::string_view clipName);
    // The main camera's view holds x: c - w/2 <= x <= c + w/2 (w the screen width in world
    // units). False without a main camera.
    static bool IsOnScreen(const platform::Vector3& position);

    // Forget the player and the flags (each test has a fresh engine).
    static void ResetForTests();

    std::string TypeName() const override { return "SoundManager"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void LoadSounds();
    // The clips of a sound name, or null when `sounds` has no such group.
    const std::vector<std::shared_ptr<const platform::AudioClip>>* FindGroup(std::string_view sound) const;
    // The voice a request of this priority gets, or null.
    platform::AudioSource* ChooseVoice(int priority) const;

    // `sounds` by name, hashed: built by LoadSounds, the only writer of `sounds` (map nodes stay
    // where they are, so the pointers hold while the map is unchanged).
    std::unordered_map<std::string_view, const std::vector<std::shared_ptr<const platform::AudioClip>>*> groupIndex_;
    // The last search that found no voice: every voice was playing, the largest priority number
    // among them was noVoicePriority_, and the sources' state was noVoiceVersion_ (0: none).
    // While that state holds (voices get their priority only as they are played, and every
    // play, stop, pause or resume changes the version), no request of that priority number or a
    // larger one finds a voice either.
    mutable std::uint64_t noVoiceVersion_ = 0;
    mutable int noVoicePriority_ = 0;
};

// Plays one clip of a list, picked at random, as a one-shot.
class SoundEffects {
public:
    SoundEffects() = delete;

    struct SoundEffect {
        std::shared_ptr<const platform::AudioClip> clip;  // stored as the clip's name
        float volume = 1.0f;
        void VisitFields(platform::FieldVisitor& v);
    };

    // Nothing for an empty list, or off screen when onlyIfOnScreen is set. The one-shot plays
    // at the entry's own volume; volumeModifier is accepted for the callers' sake and not
    // applied, as the menus that use it were tuned that way.
    static void PlayRandomSound(const std::vector<SoundEffect>& sounds, const platform::Vector3& position,
                                float volumeModifier, bool onlyIfOnScreen);
};

// Plays `sound` through the SoundManager each time its object is enabled.
class PlayRandomSound : public platform::Component {
public:
    std::string sound;

    std::string TypeName() const override { return "PlayRandomSound"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
};

// SoundManager, PlayRandomSound, and the engine's AudioSource they build on.
void RegisterSoundComponents(platform::ComponentRegistry& registry);
