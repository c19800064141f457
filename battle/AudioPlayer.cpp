/*
 * Plays named clips on a fixed set of audio sources, the channels. AudioPlayer holds the sources
 * and a dictionary of loaded clips, both static; Load fills the dictionary through a coroutine,
 * and Play does nothing for a name that has not arrived yet. SoundManager2 sits on top: it maps
 * sound keys to clip names, has them loaded in Start, and spreads playback over channels 0 to 3 in
 * turn. AudioPlayer::Awake has to run first, since it creates the channels.
 */
#include "battle/AudioPlayer.h"

#include <algorithm>

#include "core/WebPaths.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"

namespace {
constexpr const char* kLog = "uisound";

// Null for an index out of range, which covers every index before Awake and after Destroy, and for
// a source that no longer exists. Callers turn that into doing nothing.
platform::AudioSource* Channel(int channel) {
    if (channel < 0 || channel >= static_cast<int>(AudioPlayer::audioSources.size())) return nullptr;
    return AudioPlayer::audioSources[static_cast<std::size_t>(channel)].get();
}
}  // namespace

// LoadClip uses this form of the address only in its warning; the file itself is read through the
// plain streaming path.
std::string AudioPlayer::ClipUrl(std::string_view name) {
    return WebPaths::WebRequestUrl(WebPaths::StreamingPath() + std::string(name) + ".wav");
}

void AudioPlayer::Awake() {
    Singleton<AudioPlayer>::Awake();
    // A second AudioPlayer stops here, so it neither wipes the shared clips nor adds channels.
    if (instance() != this) return;
    dictionary.clear();
    loading_.clear();
    audioSources.clear();
    for (int i = 0; i < numChannels; ++i) {
        auto* source = gameObject()->AddComponent<platform::AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        audioSources.emplace_back(source);
    }
}

// A name already loaded or still loading is skipped. It is marked as loading before the coroutine
// starts, so repeated calls in the same frame start one load. Without a player nothing is marked
// and a later call can try again.
void AudioPlayer::Load(const std::string& name) {
    if (dictionary.count(name) || std::find(loading_.begin(), loading_.end(), name) != loading_.end()) return;
    AudioPlayer* player = instance();
    if (!player) return;
    loading_.push_back(name);
    player->StartCoroutine(player->LoadClip(name));
}

// The name is taken by value because the coroutine goes on after the caller's string may be gone.
platform::Routine AudioPlayer::LoadClip(std::string name) {
    const std::string url = ClipUrl(name);
    // The request completes on the next frame at the earliest.
    co_await platform::NextFrame();
    // Unmarked before the outcome is known, so a failed load can be requested again.
    std::erase(loading_, name);
    std::shared_ptr<const platform::AudioClip> clip = platform::Audio::FindClip(name);
    // Not in the sound list: the clip is the file itself.
    if (!clip) clip = platform::Audio::LoadClipFile(WebPaths::StreamingPath() + name + ".wav", name);
    if (!clip) {
        platform::Log::Warning(kLog, "cannot load the sound '%s' (%s)", name.c_str(), url.c_str());
        co_return;
    }
    // A clip cached by a concurrent load is kept.
    dictionary.emplace(name, std::move(clip));
}

// Replaces whatever the channel was playing. Pitch and loop are set on each call, so nothing
// carries over from the channel's previous sound.
void AudioPlayer::Play(int channel, const std::string& name, float volume, bool loop) {
    platform::AudioSource* source = Channel(channel);
    auto it = dictionary.find(name);
    if (!source || it == dictionary.end() || !source->isActiveAndEnabled()) return;
    source->clip = it->second;
    source->volume = volume;
    source->pitch = 1.0f;
    source->loop = loop;
    source->Play();
}

void AudioPlayer::Stop(int channel) {
    if (platform::AudioSource* s = Channel(channel); s && s->isPlaying()) s->Stop();
}

bool AudioPlayer::IsPlaying(int channel) {
    platform::AudioSource* s = Channel(channel);
    return s && s->isPlaying();
}

void AudioPlayer::Pause() {
    for (auto& r : audioSources)
        if (platform::AudioSource* s = r.get()) s->Pause();
}

// With sound switched off the paused channels are stopped instead of continued, so switching it on
// later does not bring back an old sound.
void AudioPlayer::Resume() {
    const bool on = GetSound();
    for (auto& r : audioSources) {
        platform::AudioSource* s = r.get();
        if (!s) continue;
        if (on)
            s->UnPause();
        else
            s->Stop();
    }
}

// Counts as on when there is no player. SetSound in that case drops the value.
bool AudioPlayer::GetSound() {
    AudioPlayer* p = instance();
    return p ? p->sound : true;
}

void AudioPlayer::SetSound(bool value) {
    if (AudioPlayer* p = instance()) p->sound = value;
}

// Removes the source components themselves as well as the clips. Channels come back only through
// Awake, and until then Play, Stop and IsPlaying find none.
void AudioPlayer::Destroy() {
    for (auto& r : audioSources)
        if (platform::AudioSource* s = r.get()) platform::Object::DestroyImmediate(s);
    audioSources.clear();
    dictionary.clear();
    loading_.clear();
}

void AudioPlayer::ResetForTests() {
    Singleton<AudioPlayer>::ResetForTests();
    dictionary.clear();
    audioSources.clear();
    loading_.clear();
}

void AudioPlayer::VisitFields(platform::FieldVisitor& v) {
    Singleton<AudioPlayer>::VisitFields(v);
    v.Visit("numChannels", numChannels);
    v.Visit("sound", sound);
}

// ---------------------------------------------------------------- SoundManager2

void SoundManager2::Awake() {
    Singleton<SoundManager2>::Awake();
    soundDict = {{SoundKey::CLICK, "click"},
                 {SoundKey::STAR_COLLECT, "star"},
                 {SoundKey::POPUP_OPEN, "popup_open"},
                 {SoundKey::WRONG_ITEM, "wrong_item"},
                 {SoundKey::MAGICAL_STAR, "magical_stars"}};
}

void SoundManager2::Start() { ReloadAsset(); }

// The dictionary is emptied first, since Load would otherwise skip names it already holds. This
// drops clips loaded by others too, and the sounds listed here stay silent until their coroutines
// finish.
void SoundManager2::ReloadAsset() {
    AudioPlayer::dictionary.clear();
    for (const auto& [key, name] : soundDict) AudioPlayer::Load(name);
}

// The channel advances even when nothing could be played. The order is 0, 1, 2, 3, 0, so up to
// four sounds overlap; a loop started on channel 2 is replaced by the fourth playable sound after
// it.
void SoundManager2::PlayOn(const std::string& name, bool loop) {
    AudioPlayer::Play(channel, name, soundVolume, loop);
    if (loop) _channelLoop = channel;
    channel = channel == 3 ? 0 : channel + 1;
}

// A key missing from soundDict becomes an empty name, which goes through PlayOn like any other and
// uses up a turn.
void SoundManager2::Play(SoundKey key) {
    auto it = soundDict.find(key);
    PlayOn(it == soundDict.end() ? std::string() : it->second, false);
}

void SoundManager2::PlaySingleSound(const std::string& name) { PlayOn(name, false); }

void SoundManager2::PlayLoop(SoundKey key) {
    auto it = soundDict.find(key);
    PlayOn(it == soundDict.end() ? std::string() : it->second, true);
}

void SoundManager2::PlayLoopSound(const std::string& name) { PlayOn(name, true); }

// Only the channel of the latest loop is remembered, and whatever plays there now is stopped.
void SoundManager2::StopSound() { AudioPlayer::Stop(_channelLoop); }

// Lets callers play a key without holding the manager; with no instance the call has no effect.
void SoundManager2::PlayKey(SoundKey key) {
    if (SoundManager2* m = instance()) m->Play(key);
}

void SoundManager2::VisitFields(platform::FieldVisitor& v) {
    Singleton<SoundManager2>::VisitFields(v);
    v.Visit("soundVolume", soundVolume);
}

// The rotation position and the loop channel are reported as running state, apart from the volume,
// which VisitFields handles.
void SoundManager2::VisitState(platform::FieldVisitor& v) {
    v.Visit("channel", channel);
    v.Visit("_channelLoop", _channelLoop);
}

void RegisterUiSoundComponents(platform::ComponentRegistry& registry) {
    registry.Register<AudioPlayer>("AudioPlayer");
    registry.Register<SoundManager2>("SoundManager2");
}
