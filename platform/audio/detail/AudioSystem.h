#pragma once
// Per-engine state of the audio module: the clip library, the mixer, the recorder and the
// sources that are playing, advanced in EnginePhase::Present.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/handles/Ref.h"

namespace platform::detail {

// One playing source as the output hears it.
struct OutputVoice {
    std::uint64_t serial = 0;  // one per Play of a source: a restart is a new voice
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool paused = false;
    float volume = 1.0f;  // audible: through the mixer, 0 when muted
    int priority = 128;
};

// Brings the output's channels in line with the voices (nothing while it is closed).
void SyncAudioOutput(const std::vector<OutputVoice>& voices);
// Stops every channel (the engine whose sources they play is ending).
void StopAudioOutputVoices();

class AudioSystem final : public EngineService {
public:
    ~AudioSystem() override;
    AudioClipLibrary& library();
    AudioMixer& mixer();
    AudioRecorder recorder;

    // A source began playing (listed once, in the order sources started).
    void Playing(AudioSource* source);
    void OnPhase(EnginePhase phase) override;

private:
    std::optional<AudioClipLibrary> library_;
    std::optional<AudioMixer> mixer_;
    std::vector<Ref<AudioSource>> playing_;
};

}  // namespace platform::detail
