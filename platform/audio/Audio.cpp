/*
 * Audio state that runs on real time, with or without an open sound card. AudioSource::Play adds
 * an entry to the recorder and enrols the source with the running engine's AudioSystem. In the
 * Present phase AudioSystem moves the mixer's transition, advances the enrolled sources, drops
 * those that have ended and, when a device is open, hands the rest to SyncAudioOutput. A play ends
 * through Finish alone, whether by Stop, a restart or the clip running out, and Finish also closes
 * the recorder entry.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/detail/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"

namespace platform {
namespace {

// Frame deltas summed over many frames miss round figures by a few ulps; an end that is due
// within this much real time counts as reached (the physics clock uses the same tolerance).
constexpr double kTimeTolerance = 1e-9;

// Every Play in the process gets its own number, so the output tells a restart from a sound
// that goes on.
std::uint64_t nextPlaySerial = 0;

// Null while no engine runs. Callers check for that, so sources and the Audio accessors can be
// used without an engine.
detail::AudioSystem* System() {
    Engine* engine = Engine::Current();
    return engine ? &engine->Service<detail::AudioSystem>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- mixer

bool AudioMixer::AddGroup(std::string name, std::string parent) {
    // Names must stay unique because lookups by name return the first match.
    if (FindGroup(name)) {
        Log::Error("audio", "mixer group '%s' exists already", name.c_str());
        return false;
    }
    // Requiring an earlier group as parent rules out cycles, and EffectiveVolume relies on that to
    // end its walk.
    if (!parent.empty() && !FindGroup(parent)) {
        Log::Error("audio", "mixer group '%s' names parent '%s', which is not an earlier group", name.c_str(),
                   parent.c_str());
        return false;
    }
    // The transition's per-group lists no longer match: it ends where it is.
    transition_.reset();
    // Growing the vector can move the groups, so pointers from FindGroup do not outlive this call.
    groups_.push_back({std::move(name), std::move(parent), 1.0f});
    return true;
}

// Replaces a snapshot of the same name in place. A transition already under way is not affected,
// as TransitionTo copied its target volumes.
void AudioMixer::AddSnapshot(AudioMixerSnapshot snapshot) {
    for (AudioMixerSnapshot& s : snapshots_)
        if (s.name == snapshot.name) {
            s = std::move(snapshot);
            return;
        }
    snapshots_.push_back(std::move(snapshot));
}

const AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const AudioMixerGroup& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

AudioMixerGroup* AudioMixer::FindGroupMutable(std::string_view name) {
    for (AudioMixerGroup& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

const AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view name) const {
    for (const AudioMixerSnapshot& s : snapshots_)
        if (s.name == name) return &s;
    return nullptr;
}

// Captures a from and a to volume for each group, in group order. Starting from the current
// volumes lets a new transition take over from a running one without a jump.
void AudioMixer::TransitionTo(const AudioMixerSnapshot& snapshot, float seconds) {
    currentSnapshot_ = snapshot.name;
    Transition t;
    for (const AudioMixerGroup& g : groups_) {
        auto it = snapshot.volumes.find(g.name);
        t.from.push_back(g.volume);
        t.to.push_back(it != snapshot.volumes.end() ? it->second : 1.0f);
    }
    // A zero duration is applied here at once, so Advance never divides by it.
    if (seconds <= 0.0f) {
        transition_.reset();
        for (std::size_t i = 0; i < groups_.size(); ++i) groups_[i].volume = t.to[i];
        return;
    }
    t.start = Time::unscaledTimeAsDouble();
    t.duration = seconds;
    transition_ = std::move(t);
}

// Interpolates from the captured endpoints, not from the last frame's result, so rounding does not
// build up. Going from 1.0 to 0.2 over 2 s, 0.5 s in gives f = 0.25 and a volume of 0.8.
void AudioMixer::Advance(double realTime) {
    if (!transition_) return;
    const Transition& t = *transition_;
    const double elapsed = realTime - t.start + kTimeTolerance;
    const double f = elapsed >= t.duration ? 1.0 : std::clamp(elapsed / t.duration, 0.0, 1.0);
    for (std::size_t i = 0; i < groups_.size() && i < t.from.size(); ++i)
        groups_[i].volume = static_cast<float>(t.from[i] + (t.to[i] - t.from[i]) * f);
    // The volumes now equal the targets. Dropping the transition makes isTransitioning false and
    // leaves the groups alone from here on.
    if (f >= 1.0) transition_.reset();
}

float AudioMixer::GetVolume(std::string_view group) const {
    const AudioMixerGroup* g = FindGroup(group);
    return g ? g->volume : 1.0f;
}

bool AudioMixer::SetVolume(std::string_view group, float volume) {
    AudioMixerGroup* g = FindGroupMutable(group);
    if (!g) return false;
    g->volume = volume;
    // With both endpoints equal, Advance keeps computing this same volume for the group while the
    // others go on moving. The index is valid because the lists are built from groups_ and
    // AddGroup drops the transition.
    if (transition_) {
        const std::size_t i = static_cast<std::size_t>(g - groups_.data());
        transition_->from[i] = transition_->to[i] = volume;
    }
    return true;
}

// Multiplies gains from the group up to its root: Music at 0.4 under Master at 0.5 gives 0.2.
float AudioMixer::EffectiveVolume(std::string_view group) const {
    if (group.empty()) return 1.0f;
    const AudioMixerGroup* g = FindGroup(group);
    if (!g) return 0.0f;
    float volume = 1.0f;
    // Parents are always earlier groups, so the walk ends.
    for (; g; g = g->parent.empty() ? nullptr : FindGroup(g->parent)) volume *= g->volume;
    return volume;
}

// ---------------------------------------------------------------- recorder

std::vector<AudioPlay> AudioRecorder::PlaysOf(std::string_view clip) const {
    std::vector<AudioPlay> out;
    for (const AudioPlay& p : plays_)
        if (p.clip == clip) out.push_back(p);
    return out;
}

// The new epoch makes Record return null for sources still playing. Without it their stored index
// could later hit an entry that belongs to another play.
void AudioRecorder::Clear() {
    plays_.clear();
    ++epoch_;
}

// ---------------------------------------------------------------- source

AudioSource::~AudioSource() = default;

void AudioSource::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    // A clip is stored by name alone, and reading looks that name up in the library. An empty name
    // clears the clip without a warning.
    std::string clipName = clip ? clip->name : std::string();
    v.Visit("clip", clipName);
    if (v.IsReading()) {
        clip = clipName.empty() ? nullptr : Audio::FindClip(clipName);
        if (!clipName.empty() && !clip) Log::Warning("audio", "audio clip '%s' is not in the sound list", clipName.c_str());
    }
    v.Visit("volume", volume);
    v.Visit("pitch", pitch);
    v.Visit("loop", loop);
    v.Visit("priority", priority);
    v.Visit("mute", mute);
    v.Visit("playOnAwake", playOnAwake);
    v.Visit("dopplerLevel", dopplerLevel);
    v.Visit("outputAudioMixerGroup", outputAudioMixerGroup);
}

// Visits local copies, so a visitor that writes to them does not change playback.
void AudioSource::VisitState(FieldVisitor& v) {
    bool playing = isPlaying();
    float position = time();
    v.Visit("isPlaying", playing);
    v.Visit("time", position);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Does nothing if OnDisable has already stopped the source, since Stop acts on a playing source
// only.
void AudioSource::OnDestroy() { Stop(); }

// Finds this play's entry again by index on each call, because a pointer would dangle once plays_
// grows. Null when there is no engine, no open entry, or the recorder was cleared since Play.
AudioPlay* AudioSource::Record() {
    detail::AudioSystem* system = System();
    if (!system || !hasRecord_ || recordEpoch_ != system->recorder.epoch_) return nullptr;
    if (recordIndex_ >= system->recorder.plays_.size()) return nullptr;
    return &system->recorder.plays_[recordIndex_];
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("audio", "'%s': a disabled or inactive audio source cannot play", name().c_str());
        return;
    }
    // A restart first closes the old entry as not completed. This comes before the clip check, so
    // Play on a source whose clip was removed still stops the old sound.
    if (playing_) Finish(false);
    if (!clip) return;
    detail::AudioSystem* system = System();
    if (!system) return;
    priority = std::clamp(priority, 0, 256);
    playing_ = true;
    paused_ = false;
    ++stateVersion_;
    // Play begins at 0, so a seek with SetTime has to come after it.
    time_ = 0;
    lastAdvance_ = Time::unscaledTimeAsDouble();
    // Incremented before use, so the first serial is 1; the sound output uses 0 to mark a free
    // channel.
    playSerial_ = ++nextPlaySerial;

    AudioPlay play;
    play.clip = clip->name;
    play.source = name();
    play.group = outputAudioMixerGroup;
    play.position = transform()->position();
    play.volume = volume;
    play.audibleVolume = audibleVolume();
    play.pitch = pitch;
    play.priority = priority;
    play.loop = loop;
    play.startTime = lastAdvance_;
    play.startGameTime = Time::timeAsDouble();
    system->recorder.plays_.push_back(std::move(play));
    recordEpoch_ = system->recorder.epoch_;
    recordIndex_ = system->recorder.plays_.size() - 1;
    hasRecord_ = true;
    // Enrols the source for the per-frame advance. Without this its position would stay at 0 and
    // the clip would never end.
    system->Playing(this);
}

// Closes the play but leaves the source in AudioSystem's list, which OnPhase sweeps after
// advancing. Record must be called before hasRecord_ is cleared, or the entry would stay marked as
// playing.
void AudioSource::Finish(bool completed) {
    if (AudioPlay* record = Record()) {
        record->playing = false;
        record->completed = completed;
    }
    hasRecord_ = false;
    playing_ = false;
    paused_ = false;
    ++stateVersion_;
    time_ = 0;
    // One-shot sources take their object with them. The IsDestroying check avoids a second Destroy
    // when the object's own teardown led here through Stop.
    if (destroyWhenDone_ && gameObject() && !gameObject()->IsDestroying()) Object::Destroy(gameObject());
}

void AudioSource::Stop() {
    if (playing_) Finish(false);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    // What was heard up to now still counts.
    Advance(Time::unscaledTimeAsDouble());
    // Advance may have reached the clip's end and finished the play, in which case there is
    // nothing left to pause.
    if (playing_) {
        paused_ = true;
        ++stateVersion_;
    }
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    ++stateVersion_;
    // Moves the reference time up to now, so that the time spent paused is not added to the
    // position.
    lastAdvance_ = Time::unscaledTimeAsDouble();
}

// Without a clip the length is 0, so the position can only be 0. An open sound card does not
// follow a seek, as voices carry no position.
void AudioSource::SetTime(float seconds) {
    const double length = clip ? clip->length : 0.0;
    time_ = std::clamp(static_cast<double>(seconds), 0.0, length);
}

// A group name the mixer lacks gives 0. Without an engine the mixer counts as a gain of 1.
float AudioSource::audibleVolume() const {
    if (mute) return 0.0f;
    detail::AudioSystem* system = System();
    return volume * (system ? system->mixer().EffectiveVolume(outputAudioMixerGroup) : 1.0f);
}

bool AudioSource::Advance(double realTime) {
    if (!playing_) return false;
    const double elapsed = std::max(0.0, realTime - lastAdvance_);
    // Brought up to date before the pause check, so paused frames are consumed and not counted
    // later.
    lastAdvance_ = realTime;
    if (paused_) return true;
    if (!clip) {
        Finish(false);
        return false;
    }
    AudioPlay* record = Record();
    // A negative pitch counts as 0: the position holds, though the real time still counts as
    // heard.
    const double rate = std::max(0.0f, pitch);
    const double length = clip->length;
    time_ += elapsed * rate;
    double heard = elapsed;
    // The tolerance is real time, so it is scaled by the rate to compare with clip time.
    if (!loop && time_ + kTimeTolerance * rate >= length) {
        // Only the part of this frame before the clip's end was heard.
        if (rate > 0) heard -= (time_ - length) / rate;
        // For a 1 s clip at pitch 2, a 0.1 s frame from 0.9 reaches 1.1. The overshoot of 0.1 is
        // 0.05 s of real time, so 0.05 s was heard.
        if (record) record->playedSeconds += std::max(0.0, heard);
        Finish(true);
        return false;
    }
    // Keeps the overshoot: 2.5 s into a 1 s loop continues at 0.5. The length check matters
    // because fmod by 0 gives NaN.
    if (loop && length > 0) time_ = std::fmod(time_, length);
    if (record) record->playedSeconds += heard;
    return true;
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vector3& position, float volume) {
    if (!clip || !Engine::Current()) return;
    GameObject* object = GameObject::Create("One shot audio");
    object->transform()->SetPosition(position);
    // If the source is enabled while being added, OnEnable plays nothing because no clip is set
    // yet. The one Play is the explicit call below, after all fields are set.
    auto* source = object->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = std::move(clip);
    source->volume = volume;
    source->destroyWhenDone_ = true;
    source->Play();
}

// ---------------------------------------------------------------- engine state

namespace detail {

AudioClipLibrary& AudioSystem::library() {
    if (!library_) library_ = AudioClipLibrary::LoadFile(AudioClipLibrary::DefaultFilePath());
    return *library_;
}

AudioMixer& AudioSystem::mixer() {
    if (!mixer_) mixer_ = AudioMixer::LoadFile(AudioMixer::DefaultFilePath());
    return *mixer_;
}

// A restarted source is still listed, since Finish does not remove it. A second entry would hand
// the output two voices with the same serial, and a new sound would start on two channels.
void AudioSystem::Playing(AudioSource* source) {
    for (const Ref<AudioSource>& r : playing_)
        if (r == source) return;
    playing_.push_back(Ref<AudioSource>(source));
}

void AudioSystem::OnPhase(EnginePhase phase) {
    if (phase != EnginePhase::Present) return;
    const double now = Time::unscaledTimeAsDouble();
    // Runs before the sources so that the voices below get this frame's gains. Testing mixer_
    // instead of calling mixer() avoids loading the file just to advance it.
    if (mixer_) mixer_->Advance(now);
    // A snapshot: a source that ends may destroy its object, which only queues.
    const std::vector<Ref<AudioSource>> snapshot = playing_;
    for (const Ref<AudioSource>& r : snapshot)
        if (AudioSource* source = r.get()) source->Advance(now);
    // Paused sources stay listed because playing_ remains true during a pause. Destroyed ones drop
    // out through their empty Ref.
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                  [](const Ref<AudioSource>& r) { return !r || !r->playing_; }),
                   playing_.end());

    // Only an open sound card hears the voices (SyncAudioOutput does nothing without one).
    if (!AudioOutput::isOpen()) return;
    std::vector<OutputVoice> voices;
    voices.reserve(playing_.size());
    for (const Ref<AudioSource>& r : playing_) {
        const AudioSource* source = r.get();
        if (!source || !source->clip) continue;
        // A pitch of 0 or less holds the clip where it is: heard as a pause.
        voices.push_back({source->playSerial_, source->clip, source->loop, source->paused_ || source->pitch <= 0.0f,
                          source->audibleVolume(), source->priority});
    }
    SyncAudioOutput(voices);
}

// The device is static and can outlast the engine, so its channels are halted here.
AudioSystem::~AudioSystem() { StopAudioOutputVoices(); }

}  // namespace detail

// Without an engine, each call empties the fallback again, so nothing added to it survives to the
// next call.
AudioClipLibrary& Audio::library() {
    static AudioClipLibrary none;  // no engine: an empty library
    detail::AudioSystem* system = System();
    return system ? system->library() : (none = {});
}

AudioMixer& Audio::mixer() {
    static AudioMixer none;
    detail::AudioSystem* system = System();
    return system ? system->mixer() : (none = {});
}

// AudioSource writes to the engine's recorder only, so the fallback needs no resetting.
AudioRecorder& Audio::recorder() {
    static AudioRecorder none;
    detail::AudioSystem* system = System();
    return system ? system->recorder : none;
}

std::shared_ptr<const AudioClip> Audio::FindClip(std::string_view name) { return library().Find(name); }

// The clip is not added to the library, so FindClip does not return it. Keeping the path in the
// clip tells the output which file to load; 44100 frames at 22050 Hz give a length of 2 s.
std::shared_ptr<const AudioClip> Audio::LoadClipFile(const std::string& path, std::string name) {
    std::optional<WavInfo> info = ReadWavInfo(path);
    if (!info) return nullptr;
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), static_cast<float>(info->seconds()), path});
}

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Register<AudioSource>("AudioSource"); }

}  // namespace platform
