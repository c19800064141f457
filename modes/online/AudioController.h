#pragma once
// AudioController: the one-shot interface sounds of the army-editor screens (the opponent
// board, the army editor, the league boards, the upgrade popup). A scene singleton: callers
// reach it through its instance.
#include <string>

#include "core/SerializableDictionary.h"
#include "core/Singleton.h"
#include "platform/audio/Audio.h"
#include "platform/resources/ObjectLink.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
}  // namespace platform

enum class Sound_Type { Click = 0, Done = 1 };

// Sound kind -> clip name of the sound list (assets/Sounds).
class DicSounds : public SerializableDictionaryBase<Sound_Type, std::string> {};

class AudioController : public Singleton<AudioController> {
public:
    platform::ObjectLink<platform::AudioSource> audioSource;
    DicSounds dicSounds;

    // Plays the clip of the kind once; overlapping plays do not cut each other. Silent when no
    // clip is assigned to the kind, or the clip is not in the sound list.
    void Playsound(Sound_Type type);

    std::string TypeName() const override { return "AudioController"; }
    void VisitFields(platform::FieldVisitor& v) override;

    // A controller on a new object of the running scene, with the shipped clips (Click the
    // interface button press, Done the upgrade chime).
    static AudioController* Create();
};

void RegisterAudioControllerComponents(platform::ComponentRegistry& registry);
