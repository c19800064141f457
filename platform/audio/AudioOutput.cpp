// The sound card through SDL2_mixer: the only file that includes SDL's audio headers.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/audio/Audio.h"
#include "platform/audio/detail/AudioSystem.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

struct ChannelState {
    // Matches AudioSource::playSerial_, which changes with each Play, so a restart looks like a
    // different voice.
    std::uint64_t serial = 0;  // 0: free
    std::string clip;
    int volume = -1;
    int priority = 128;
    bool loop = false;
    bool paused = false;
};

struct Device {
    bool open = false;
    std::string driver;
    std::vector<ChannelState> channels;
    // Chunks by file; null for a file that could not be read (logged once).
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    // Voices that got no channel when they started: they stay unheard.
    std::set<std::uint64_t> unheard;
    // Kept after Close, so the counts can still be read; the next successful Open clears them.
    std::map<std::string, int, std::less<>> started;
};

Device& device() {
    static Device d;
    return d;
}

// Loads a clip's samples once per file path. A failed load is cached as null too, so the file is
// not tried or logged again until Close empties the cache.
Mix_Chunk* Chunk(const AudioClip& clip) {
    Device& d = device();
    const std::string file = clip.file.empty() ? AudioClipLibrary::ClipFilePath(clip.name) : clip.file;
    auto it = d.chunks.find(file);
    if (it != d.chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) Log::Error("audio", "clip '%s' stays silent: %s (%s)", clip.name.c_str(), Mix_GetError(), file.c_str());
    d.chunks.emplace(file, chunk);
    return chunk;
}

// Maps a gain of 0..1 to SDL2_mixer's 0..128, clamping first: 0.5 gives 64 and 1.5 gives 128.
int DeviceVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Stops the channel and resets its state, which sets the serial to 0 and so marks it free.
void Halt(int index) {
    Device& d = device();
    Mix_HaltChannel(index);
    d.channels[static_cast<std::size_t>(index)] = {};
}

// A channel for a newcomer of this priority: a free one, else the least important busy one when
// it is less important than the newcomer; -1 for none.
int ChooseChannel(int priority) {
    Device& d = device();
    int victim = -1;
    for (int i = 0; i < static_cast<int>(d.channels.size()); ++i) {
        const ChannelState& c = d.channels[static_cast<std::size_t>(i)];
        if (c.serial == 0) return i;
        // The strict comparison protects sounds of equal importance, and the lowest index wins a
        // tie. For a newcomer at 100 with all channels busy at 120, 200, 200, the second channel
        // is chosen.
        if (c.priority > priority && (victim < 0 || c.priority > d.channels[static_cast<std::size_t>(victim)].priority))
            victim = i;
    }
    return victim;
}

}  // namespace

namespace detail {

// Matches channels to voices by serial in two passes: first it updates or halts busy channels,
// then it starts voices that have none. Halting first frees channels for the newcomers of the same
// frame.
void SyncAudioOutput(const std::vector<OutputVoice>& voices) {
    Device& d = device();
    if (!d.open) return;
    std::unordered_map<std::uint64_t, const OutputVoice*> wanted;
    for (const OutputVoice& v : voices) wanted.emplace(v.serial, &v);

    // Channels whose voice stopped, ended or restarted go quiet; the others follow their voice.
    for (int i = 0; i < static_cast<int>(d.channels.size()); ++i) {
        ChannelState& c = d.channels[static_cast<std::size_t>(i)];
        if (c.serial == 0) continue;
        auto it = wanted.find(c.serial);
        // Channels are released by the state, not by the samples running out. A sound that ends
        // early on the device keeps its channel while its voice is listed, so it is not started
        // again.
        if (it == wanted.end()) {
            Halt(i);
            continue;
        }
        const OutputVoice& v = *it->second;
        const int volume = DeviceVolume(v.volume);
        if (volume != c.volume) Mix_Volume(i, c.volume = volume);
        if (v.paused != c.paused) {
            if (v.paused)
                Mix_Pause(i);
            else
                Mix_Resume(i);
            c.paused = v.paused;
        }
        c.priority = v.priority;
        // What remains in wanted afterwards is the voices without a channel: newcomers and those
        // marked unheard.
        wanted.erase(it);
    }
    // Forgets serials whose voice has gone, so the set does not grow without end.
    for (auto it = d.unheard.begin(); it != d.unheard.end();) it = wanted.count(*it) ? std::next(it) : d.unheard.erase(it);

    // Newcomers, in the order they started.
    for (const OutputVoice& v : voices) {
        if (!wanted.count(v.serial) || d.unheard.count(v.serial)) continue;
        Mix_Chunk* chunk = v.clip ? Chunk(*v.clip) : nullptr;
        const int index = chunk ? ChooseChannel(v.priority) : -1;
        if (index < 0) {
            // Marks the voice for the rest of its play. Otherwise it would start from the
            // beginning, late, as soon as a channel came free.
            d.unheard.insert(v.serial);
            continue;
        }
        if (d.channels[static_cast<std::size_t>(index)].serial != 0) {
            // The serial is saved before Halt clears it. The voice that was cut off is still
            // playing in the state and would otherwise be taken for a newcomer next frame.
            d.unheard.insert(d.channels[static_cast<std::size_t>(index)].serial);
            Halt(index);
        }
        ChannelState& c = d.channels[static_cast<std::size_t>(index)];
        c.volume = DeviceVolume(v.volume);
        // Set before the start so that the first samples do not play at the channel's previous
        // volume.
        Mix_Volume(index, c.volume);
        // The last argument counts extra repeats: -1 loops until halted, 0 plays once.
        if (Mix_PlayChannel(index, chunk, v.loop ? -1 : 0) < 0) {
            Log::Warning("audio", "clip '%s' could not start: %s", v.clip->name.c_str(), Mix_GetError());
            c = {};
            d.unheard.insert(v.serial);
            continue;
        }
        // A voice that arrives paused still takes a channel and holds it silently until it
        // resumes.
        if (v.paused) Mix_Pause(index);
        c.serial = v.serial;
        c.clip = v.clip->name;
        c.priority = v.priority;
        c.loop = v.loop;
        c.paused = v.paused;
        ++d.started[c.clip];
    }
}

// Halts the voices but leaves the device open and the loaded chunks cached for later use.
void StopAudioOutputVoices() {
    Device& d = device();
    if (!d.open) return;
    for (int i = 0; i < static_cast<int>(d.channels.size()); ++i)
        if (d.channels[static_cast<std::size_t>(i)].serial != 0) Halt(i);
    d.unheard.clear();
}

}  // namespace detail

bool AudioOutput::Open() {
    Device& d = device();
    if (d.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio", "no sound (audio start failed: %s)", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning("audio", "no sound (the mixer did not open: %s)", Mix_GetError());
        // Undoes the subsystem start above, as SDL counts these calls and needs a matching quit.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL2_mixer's channel count must equal the size of d.channels, since both are addressed by
    // the same index.
    Mix_AllocateChannels(kChannels);
    d.open = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL may return null here, and a std::string must not be built from null.
    d.driver = driver ? driver : "";
    d.channels.assign(kChannels, {});
    d.started.clear();
    Log::Info("audio", "sound output open (driver %s, %d channels)", d.driver.c_str(), kChannels);
    return true;
}

void AudioOutput::Close() {
    Device& d = device();
    if (!d.open) return;
    // Order matters: all channels stop before their chunks are freed, and the chunks are freed
    // before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : d.chunks)
        if (chunk) Mix_FreeChunk(chunk);
    d.chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.open = false;
    d.driver.clear();
    d.channels.clear();
    d.unheard.clear();
}

bool AudioOutput::isOpen() { return device().open; }

std::string AudioOutput::driverName() { return device().driver; }

// A free channel reports volume 0 in place of its internal -1. While closed, the list is empty.
std::vector<AudioOutput::Channel> AudioOutput::Channels() {
    std::vector<Channel> out;
    for (const ChannelState& c : device().channels) out.push_back({c.clip, c.serial ? c.volume : 0, c.loop, c.paused});
    return out;
}

const std::map<std::string, int, std::less<>>& AudioOutput::started() { return device().started; }

}  // namespace platform
