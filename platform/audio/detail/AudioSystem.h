#pragma once
// Per-engine state of the audio module: the clip library, the mixer, the recorder and the
// sources that are playing, advanced in EnginePhase::Present.
#include <optional>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/handles/Ref.h"

namespace platform::detail {

class AudioSystem final : public EngineService {
public:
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
