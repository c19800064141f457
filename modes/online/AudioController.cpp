/*
 * Turns a sound kind into a clip name through dicSounds, finds the clip and plays it as a separate
 * one-shot. The linked audioSource is not played itself: it only lends its position and volume.
 * Create wires up an object that has both components and fills the table.
 */
#include "modes/online/AudioController.h"

#include "platform/audio/Audio.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"

void AudioController::VisitFields(platform::FieldVisitor& v) {
    Singleton<AudioController>::VisitFields(v);
    v.Visit("audioSource", audioSource);
    v.Visit("dicSounds", dicSounds);
}

void AudioController::Playsound(Sound_Type type) {
    if (!dicSounds.ContainsKey(type)) return;
    std::shared_ptr<const platform::AudioClip> clip = platform::Audio::FindClip(dicSounds.Get(type));
    if (!clip) return;
    // Without a linked source the sound plays at this object's own position and at full volume.
    platform::AudioSource* source = audioSource.get();
    // A one-shot of its own, so a second play does not cut the first.
    platform::AudioSource::PlayClipAtPoint(clip, source ? source->transform()->position() : transform()->position(),
                                           source ? source->volume : 1.0f);
}

AudioController* AudioController::Create() {
    platform::GameObject* go = platform::GameObject::Create("AudioController");
    auto* source = go->AddComponent<platform::AudioSource>();
    source->playOnAwake = false;
    auto* controller = go->AddComponent<AudioController>();
    controller->audioSource.Set(source);
    // These names have to match entries FindClip knows; otherwise Playsound returns silently.
    controller->dicSounds.Add(Sound_Type::Click, "BUTTON_Spring_Press_mono_1");
    controller->dicSounds.Add(Sound_Type::Done, "ArmoryUpgrade");
    return controller;
}

void RegisterAudioControllerComponents(platform::ComponentRegistry& registry) {
    registry.Register<AudioController>("AudioController");
}
