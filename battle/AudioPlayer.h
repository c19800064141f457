#pragma once
// The interface sound path of the newer screens: AudioPlayer owns a few fixed channels and a
// cache of clips loaded by name; SoundManager2 maps the five interface sound keys to clip names
// and plays them round-robin over channels 0 to 3 at one volume. The channels belong to no mixer
// group, so the battle's snapshots leave them alone.
//
// A clip "name" is the file name + ".wav" in the streaming-assets folder. Its load is a request
// that completes on a later frame; the clip itself is the audio library's clip of that name
// (assets/Sounds/sounds.json), which the audio output plays from its file. A name the
// library lacks is a failed load: logged once, nothing cached, nothing played.
#include "platform/resources/Registry.h"
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "platform/audio/Audio.h"

class AudioPlayer : public Singleton<AudioPlayer> {
public:
    std::int32_t numChannels = 4;
    bool sound = true;

    static inline std::map<std::string, std::shared_ptr<const platform::AudioClip>, std::less<>> dictionary;
    static inline std::vector<platform::Ref<platform::AudioSource>> audioSources;

    static void Load(const std::string& name);
    static void Play(int channel, const std::string& name, float volume, bool loop);
    static void Stop(int channel);
    static bool IsPlaying(int channel);
    static void Pause();
    static void Resume();
    static bool GetSound();
    static void SetSound(bool value);
    // Removes the channels and empties the cache.
    static void Destroy();
    // The address a clip's file is requested from.
    static std::string ClipUrl(std::string_view name);

    static void ResetForTests();

    std::string TypeName() const override { return "AudioPlayer"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    platform::Routine LoadClip(std::string name);
    static inline std::vector<std::string> loading_;
};

enum class SoundKey { CLICK = 0, STAR_COLLECT = 1, POPUP_OPEN = 2, WRONG_ITEM = 3, MAGICAL_STAR = 4 };

class SoundManager2 : public Singleton<SoundManager2> {
public:
    std::map<SoundKey, std::string> soundDict;
    float soundVolume = 0.2f;
    std::int32_t channel = 0;
    std::int32_t _channelLoop = 0;

    void Play(SoundKey key);
    void PlaySingleSound(const std::string& name);
    void PlayLoop(SoundKey key);
    void PlayLoopSound(const std::string& name);
    void StopSound();
    void ReloadAsset();
    // Plays the key through the registered manager; nothing while none is registered.
    static void PlayKey(SoundKey key);

    std::string TypeName() const override { return "SoundManager2"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void PlayOn(const std::string& name, bool loop);
};

void RegisterUiSoundComponents(platform::ComponentRegistry& registry);
