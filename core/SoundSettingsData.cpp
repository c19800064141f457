/*
 * Two static switches cached over the preference store, and the choice of a mixer snapshot from
 * their combination. The getters and setters go through Load, which reads the store until isLoaded
 * is set, so a later change made directly in the store goes unseen. A setter saves at once but
 * does not touch the mixer; ApplyAudioMixerSnapshot has to be called for the change to be heard.
 */
#include "core/SoundSettingsData.h"

#include "platform/audio/Audio.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

namespace {
constexpr const char* kMusicKey = "isMusicEnabled";
constexpr const char* kEffectsKey = "isEffectsEnabled";
}  // namespace

bool SoundSettingsData::IsMusicEnabled() {
    Load();
    return isMusicEnabled;
}

bool SoundSettingsData::IsSoundEnabled() {
    Load();
    return isEffectsEnabled;
}

void SoundSettingsData::SetMusicEnabled(bool value) {
    // Loaded first, so the save does not overwrite the other switch with its default.
    Load();
    isMusicEnabled = value;
    Save();
}

void SoundSettingsData::SetEffectsEnabled(bool value) {
    Load();
    isEffectsEnabled = value;
    Save();
}

void SoundSettingsData::Load() {
    if (isLoaded) return;
    // A stored 2 reads as off, and the next Save rewrites it as 0.
    isMusicEnabled = platform::Prefs::GetInt(kMusicKey, 1) == 1;
    isEffectsEnabled = platform::Prefs::GetInt(kEffectsKey, 1) == 1;
    isLoaded = true;
}

// Writes the fields as they stand without loading, so a call before Load would store their
// defaults.
void SoundSettingsData::Save() {
    platform::Prefs::SetInt(kEffectsKey, isEffectsEnabled ? 1 : 0);
    platform::Prefs::SetInt(kMusicKey, isMusicEnabled ? 1 : 0);
    platform::Prefs::Save();
}

std::string SoundSettingsData::GetAudioMixerSnapshotName() {
    const bool music = IsMusicEnabled();
    const bool effects = IsSoundEnabled();
    if (music) return effects ? "MusicWithEffects" : "MusicWithNoEffects";
    return effects ? "EffectsWithNoMusic" : "NoMusicNoEffects";
}

void SoundSettingsData::ApplyAudioMixerSnapshot(float seconds) {
    const std::string name = GetAudioMixerSnapshotName();
    platform::AudioMixer& mixer = platform::Audio::mixer();
    const platform::AudioMixerSnapshot* snapshot = mixer.FindSnapshot(name);
    if (!snapshot) {
        platform::Log::Warning("sound", "the mixer has no snapshot '%s'; volumes left as they are", name.c_str());
        return;
    }
    mixer.TransitionTo(*snapshot, seconds);
}

// The store is left alone, so the next getter reads the saved values again.
void SoundSettingsData::ResetForTests() {
    isMusicEnabled = true;
    isEffectsEnabled = true;
    isLoaded = false;
}
