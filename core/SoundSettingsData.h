#pragma once
// The player's two sound switches (music, effects), kept in the preference store as ints under
// "isMusicEnabled" and "isEffectsEnabled": 1 = on, any other value = off, an absent key = on.
// The menus set their toggles from the switches, call the setters, and move the mixer to the
// snapshot GetAudioMixerSnapshotName names (ApplyAudioMixerSnapshot does that). Main thread.
#include <string>

class SoundSettingsData {
public:
    SoundSettingsData() = delete;

    static inline bool isMusicEnabled = true;
    static inline bool isEffectsEnabled = true;
    static inline bool isLoaded = false;

    // The switches; both load on first use.
    static bool IsMusicEnabled();
    static bool IsSoundEnabled();
    // Set the switch and save both.
    static void SetMusicEnabled(bool value);
    static void SetEffectsEnabled(bool value);

    // Reads the switches once; later calls do nothing.
    static void Load();
    // Writes "isEffectsEnabled", then "isMusicEnabled", and flushes the store.
    static void Save();

    // "MusicWithEffects", "MusicWithNoEffects", "EffectsWithNoMusic" or "NoMusicNoEffects".
    static std::string GetAudioMixerSnapshotName();
    // Moves the mixer to that snapshot over `seconds` of real time (the menus use 0.5 s).
    // A mixer without the snapshot is logged and left as it is.
    static void ApplyAudioMixerSnapshot(float seconds = 0.5f);

    // Back to the start-up state: both on, not loaded.
    static void ResetForTests();
};
