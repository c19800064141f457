#pragma once
// Audio state: clips by name, sources that play them, the mixer's groups and snapshots, and a
// recorder of every play that headless runs and tests read. The state never depends on a
// device; where a windowed run opens one (AudioOutput, SDL2_mixer), it is heard as well.
//
// Clocks. Playback runs in real time times the source's pitch, so sounds go on during a pause
// (time scale 0), as a device would play them. Sources and mixer transitions advance once a
// frame in the presenter phase, by the real time since they were last advanced: a source
// started during a frame has played 0 s at that frame's end, one frame delta at the next.
//
// The sound list, `<Application::dataPath()>/Sounds/sounds.json`: groups by name, each a list
// of clips with their name and length in seconds at pitch 1, in the order they are listed:
//
//     {
//       "Spawn": [{"name": "Spawn_1", "length": 1.1}, {"name": "Spawn_2", "length": 0.95}],
//       "Error": [{"name": "Error", "length": 0.35}]
//     }
//
// Clip names are unique across the list. Each clip's samples are the WAV file
// `<dataPath>/Sounds/<clip name>.wav` (tools/gen_sounds.py makes them). The mixer, `<dataPath>/Sounds/mixer.json`: groups
// (a parent earlier in the list, or none for a root) and snapshots setting group volumes, each
// a linear gain 0..1; a group a snapshot does not name goes to 1:
//
//     {
//       "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
//       "snapshots": [{"name": "Quiet", "volumes": {"Music": 0.2}}]
//     }
//
// Main thread only. The library, mixer and recorder belong to the running engine.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

class ComponentRegistry;
class JsonValue;

namespace detail {
class AudioSystem;
}

// A sound's data. Shared and read-only; sources keep the clips they play alive.
struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds at pitch 1
    std::string file;     // its WAV; empty for a clip of the sound list (see ClipFilePath)
};

// What a WAV file's header says of its samples.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;      // frames a second
    int bitsPerSample = 0;
    std::uint32_t frames = 0;
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// Reads the header of an uncompressed (PCM) WAV file; nullopt, logged naming the file, when it
// is missing, cut short or not a PCM WAV.
std::optional<WavInfo> ReadWavInfo(const std::string& path);

// The clips of a sound list, in list order.
class AudioClipLibrary {
public:
    // Reads the list's form (see the top of this file). Bad entries (no name, a negative or
    // missing length, a repeated name) are logged naming `source` and left out; text that is
    // not JSON, or not an object of groups, gives nullopt.
    static std::optional<AudioClipLibrary> Parse(std::string_view text, std::string_view source = {});
    static std::optional<AudioClipLibrary> FromJson(const JsonValue& document, std::string_view source = {});
    // <dataPath>/Sounds/sounds.json.
    static std::string DefaultFilePath();
    // The WAV of a clip of the list: <dataPath>/Sounds/<name>.wav.
    static std::string ClipFilePath(std::string_view clipName);
    // The file's clips; a missing or unreadable file is logged and gives an empty library.
    static AudioClipLibrary LoadFile(const std::string& path);

    // Adds a clip to a group (a clip of the same name is replaced in place).
    void Add(std::string group, std::string name, float length);
    std::shared_ptr<const AudioClip> Find(std::string_view name) const;
    // Every clip in list order.
    const std::vector<std::shared_ptr<const AudioClip>>& clips() const { return clips_; }
    // The groups as listed, each with its clips in order.
    struct Group {
        std::string name;
        std::vector<std::shared_ptr<const AudioClip>> clips;
    };
    const std::vector<Group>& groups() const { return groups_; }

private:
    std::vector<std::shared_ptr<const AudioClip>> clips_;
    std::vector<Group> groups_;
};

struct AudioMixerGroup {
    std::string name;
    std::string parent;  // empty for a root
    float volume = 1.0f;  // current linear gain, 0..1
};

struct AudioMixerSnapshot {
    std::string name;
    std::map<std::string, float, std::less<>> volumes;  // by group; others go to 1
};

// Groups that sources play into, and snapshots that move the groups' volumes.
class AudioMixer {
public:
    static std::optional<AudioMixer> FromJson(const JsonValue& document, std::string_view source = {});
    // <dataPath>/Sounds/mixer.json.
    static std::string DefaultFilePath();
    // A missing or malformed file is logged and gives a mixer with no groups.
    static AudioMixer LoadFile(const std::string& path);

    // A parent must already exist (or be empty); false, logged, when not or when the name is
    // taken.
    bool AddGroup(std::string name, std::string parent = {});
    void AddSnapshot(AudioMixerSnapshot snapshot);

    const AudioMixerGroup* FindGroup(std::string_view name) const;
    const AudioMixerSnapshot* FindSnapshot(std::string_view name) const;
    const std::vector<AudioMixerGroup>& groups() const { return groups_; }
    const std::vector<AudioMixerSnapshot>& snapshots() const { return snapshots_; }

    // Moves every group's volume linearly from its current value to the snapshot's over
    // `seconds` of real time (at once for 0 or less). A transition under way is replaced,
    // starting from where it had got to.
    void TransitionTo(const AudioMixerSnapshot& snapshot, float seconds);
    // The snapshot last transitioned to; empty before any.
    const std::string& currentSnapshot() const { return currentSnapshot_; }
    bool isTransitioning() const { return transition_.has_value(); }

    // The group's own volume; 1 for an unknown name.
    float GetVolume(std::string_view group) const;
    // Sets at once and ends a transition under way for that group. False for an unknown name.
    bool SetVolume(std::string_view group, float volume);
    // The product of the group's volume and its ancestors'; 1 for no group (empty name), 0 for
    // a group the mixer does not have (nothing routes there).
    float EffectiveVolume(std::string_view group) const;

    // Engine: advances a transition to this real time.
    void Advance(double realTime);

private:
    AudioMixerGroup* FindGroupMutable(std::string_view name);
    struct Transition {
        std::vector<float> from;  // per group, in group order
        std::vector<float> to;
        double start = 0;
        double duration = 0;
    };
    std::vector<AudioMixerGroup> groups_;
    std::vector<AudioMixerSnapshot> snapshots_;
    std::optional<Transition> transition_;
    std::string currentSnapshot_;
};

// One play of a source, as it happened.
struct AudioPlay {
    std::string clip;
    std::string source;         // the source object's name
    std::string group;          // output mixer group, empty for none
    Vector3 position;           // world position at the start
    float volume = 1.0f;        // the source's volume at the start
    float audibleVolume = 1.0f; // volume through the mixer at the start (0 when muted)
    float pitch = 1.0f;
    int priority = 128;
    bool loop = false;
    double startTime = 0;       // real time of Play
    double startGameTime = 0;   // game time of Play
    double playedSeconds = 0;   // real seconds heard so far (pauses not counted)
    bool playing = true;        // false once stopped or ended
    bool completed = false;     // a non-looping clip reached its end
};

class AudioRecorder {
public:
    const std::vector<AudioPlay>& plays() const { return plays_; }
    // The plays of the clip of that name, in order.
    std::vector<AudioPlay> PlaysOf(std::string_view clip) const;
    void Clear();

private:
    friend class AudioSource;
    std::vector<AudioPlay> plays_;
    std::uint64_t epoch_ = 0;  // bumped by Clear, so sources stop writing to old entries
};

// Plays a clip. Disabling the component or deactivating its object stops it; enabling it
// plays the clip again when playOnAwake is set.
class AudioSource final : public Component {
public:
    std::shared_ptr<const AudioClip> clip;  // stored as the clip's name
    float volume = 1.0f;                    // linear gain, 0..1
    float pitch = 1.0f;                     // playback speed; 0 or less holds the position
    bool loop = false;
    int priority = 128;                     // 0 most important .. 256 least (clamped on play)
    bool mute = false;
    bool playOnAwake = true;
    float dopplerLevel = 1.0f;              // kept for templates; no Doppler without a device
    std::string outputAudioMixerGroup;      // group name, empty for none

    ~AudioSource() override;

    // Starts the clip from its beginning (again, when already playing). Logged and ignored on
    // a disabled or inactive source; nothing plays without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Changes whenever any source of the process starts, stops, pauses or resumes (and so at
    // every change of isPlaying), never repeating a value: a caller that judged sources by
    // isPlaying and the priorities they were played with can tell that nothing has changed.
    static std::uint64_t StateVersion() { return stateVersion_; }
    // Position in the clip, seconds at pitch 1.
    float time() const { return static_cast<float>(time_); }
    // Seeks within the clip (clamped to its length).
    void SetTime(float seconds);
    // The volume heard: volume through the mixer group, 0 when muted.
    float audibleVolume() const;

    // Plays the clip once at a point on a new object "One shot audio", removed when it ends.
    static void PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vector3& position, float volume = 1.0f);

    std::string TypeName() const override { return "AudioSource"; }
    void VisitFields(FieldVisitor& v) override;
    void VisitState(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::AudioSystem;
    // Advances to this real time; false once the source no longer plays.
    bool Advance(double realTime);
    void Finish(bool completed);
    AudioPlay* Record();

    bool playing_ = false;
    bool paused_ = false;
    bool destroyWhenDone_ = false;
    std::uint64_t playSerial_ = 0;  // which Play this is, unique in the process
    double time_ = 0;           // seconds into the clip
    double lastAdvance_ = 0;    // real time the position was last brought up to date
    std::uint64_t recordEpoch_ = 0;
    std::size_t recordIndex_ = 0;
    bool hasRecord_ = false;
    static inline std::uint64_t stateVersion_ = 1;
};

// The running engine's audio state. Each is created on first use; the library and the mixer
// then read their default files.
class Audio {
public:
    Audio() = delete;
    static AudioClipLibrary& library();
    static AudioMixer& mixer();
    static AudioRecorder& recorder();
    // A clip of the library by name, or null.
    static std::shared_ptr<const AudioClip> FindClip(std::string_view name);
    // A clip from a WAV file outside the sound list (the interface sounds of the
    // streaming-assets folder), named `name`, its length read from the file. Null, logged, when
    // the file is not a PCM WAV. Works with or without a device.
    static std::shared_ptr<const AudioClip> LoadClipFile(const std::string& path, std::string name);
};

// The sound card, through SDL2_mixer. Closed unless a windowed run opens it, so headless runs
// and tests keep only the state above and its recorder. While open, the running engine's
// playing sources are heard, brought in line with the state once a frame (after the sources
// advance):
// - a source that starts playing gets a channel: the first free one, else the one playing the
//   least important sound (the largest priority number) when that is less important than the
//   newcomer, which it cuts off; else the newcomer is not heard (its state still plays);
// - a channel's volume is its source's audible volume: the source's own volume through its
//   mixer group and the current snapshot, 0 when muted (so the sound switches hold);
// - pausing a source pauses its channel; stopping, restarting or ending it stops the channel.
// Pitch and position are not rendered: every sound plays at pitch 1 from the middle (a pitch
// of 0 or less, which holds the clip, is heard as a pause). A clip's
// WAV is read once, when first played, and kept until the output closes; a file that cannot
// be read is logged once and the clip stays silent. Main thread only.
class AudioOutput {
public:
    AudioOutput() = delete;
    static constexpr int kChannels = 32;  // more than the battle's 20 voices, music and UI

    // Opens the default device (SDL's SDL_AUDIODRIVER chooses the driver) at 22050 Hz
    // stereo. True when open (also when it already was); false, logged, when it cannot be.
    static bool Open();
    // Stops every channel, frees the clips and closes the device.
    static void Close();
    static bool isOpen();
    // The driver in use ("pulseaudio", "dummy"...), empty while closed.
    static std::string driverName();

    struct Channel {
        std::string clip;  // empty: free
        int volume = 0;    // 0..128
        bool loop = false;
        bool paused = false;
    };
    // Every channel, by index.
    static std::vector<Channel> Channels();
    // How many times each clip was started on the device since it opened.
    static const std::map<std::string, int, std::less<>>& started();
};

// Registers AudioSource.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace platform
