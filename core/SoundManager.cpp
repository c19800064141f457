/*
 * Plays named sounds through a fixed pool of voices owned by one player object that survives scene
 * loads. A request to the static PlayRandomSound creates the player if needed, finds the group of
 * clips with that name, picks one at random and takes an idle voice or one playing something less
 * important. Init only creates the object; Start registers it, builds the voices and loads the
 * library, and until then requests are announced but not played. SoundEffects is a separate path
 * that plays clips supplied by its caller and shares only the on-screen test.
 */
#include "core/SoundManager.h"

#include <algorithm>
#include <set>

#include "core/Battlefield.h"
#include "core/SoundSettingsData.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"

namespace {
constexpr const char* kPlayerName = "SoundManager";

// The names already warned about.
std::set<std::string, std::less<>>& WarnedNames() {
    static std::set<std::string, std::less<>> names;
    return names;
}
}  // namespace

// ---------------------------------------------------------------- SoundManager

void SoundManager::VisitFields(platform::FieldVisitor& v) {
    platform::Component::VisitFields(v);
    v.Visit("UIMixerGroup", UIMixerGroup);
    v.Visit("defaultMixerGroup", defaultMixerGroup);
    v.Visit("duck1MixerGroup", duck1MixerGroup);
    v.Visit("duck2MixerGroup", duck2MixerGroup);
    v.Visit("duck3MixerGroup", duck3MixerGroup);
}

void SoundManager::VisitState(platform::FieldVisitor& v) {
    std::int32_t groups = static_cast<std::int32_t>(sounds.size());
    std::int32_t playing = 0;
    for (const auto& voice : audioSources)
        if (voice && voice->isPlaying()) ++playing;
    v.Visit("soundGroups", groups);
    v.Visit("voicesPlaying", playing);
}

void SoundManager::Init() {
    // The search by name catches a player object that exists but has not yet registered itself in
    // Start, so a second one is not created.
    if (hasInit || instance || platform::GameObject::Find(kPlayerName)) return;
    platform::GameObject* player = nullptr;
    if (const platform::Template* source = platform::Resources::Load(kPlayerName)) {
        player = platform::Resources::Instantiate(source);
    } else {
        // Without its template the player still works, with the default group names.
        platform::Log::Warning("sound", "no template '%s'; the sound player is built with its defaults", kPlayerName);
        player = platform::GameObject::Create(kPlayerName);
        player->AddComponent<SoundManager>();
    }
    if (!player) return;
    player->name = kPlayerName;
    // Set only once an object exists; if instantiation gave null, the next request tries again.
    hasInit = true;
}

void SoundManager::Start() {
    if (instance && instance.get() != this) {
        // A second player: the first keeps the voices and the library.
        platform::Object::Destroy(gameObject());
        return;
    }
    // A player that came with a scene never went through Init, so the flag is set here too and
    // later requests skip the creation.
    hasInit = true;
    instance = platform::Ref<SoundManager>(this);

    audioSources.clear();
    // Forgets any failed voice search remembered from an earlier set of voices.
    noVoiceVersion_ = 0;
    for (int i = 0; i < NUM_AUDIO_SOURCES; ++i) {
        platform::GameObject* child = platform::GameObject::Create("AudioSource");
        child->transform()->SetParent(transform(), false);
        auto* voice = child->AddComponent<platform::AudioSource>();
        voice->playOnAwake = false;
        voice->dopplerLevel = 0.0f;
        audioSources.emplace_back(voice);
    }
    platform::Object::DontDestroyOnLoad(gameObject());
    LoadSounds();
    // The player's switches hold from the first sound on, in every scene; the menus move the
    // mixer again when a switch changes.
    SoundSettingsData::ApplyAudioMixerSnapshot(0.0f);
}

void SoundManager::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

// Groups the library's clips by name and rebuilds the lookup index. The index holds views of the
// keys in sounds and pointers to its clip lists, so it must be rebuilt whenever sounds changes.
void SoundManager::LoadSounds() {
    sounds.clear();
    for (const auto& clip : platform::Audio::library().clips()) sounds[GroupName(clip->name)].push_back(clip);
    groupIndex_.clear();
    for (const auto& [name, clips] : sounds) groupIndex_.emplace(std::string_view(name), &clips);
    hasLoaded = true;
}

std::string SoundManager::GroupName(std::string_view clipName) {
    // Only the last underscore cuts: "hit_big_2" joins group "hit_big", and "click" is its own
    // group. A variant name without a number is cut as well, so "hit_big" lands in "hit".
    const std::size_t cut = clipName.rfind('_');
    return std::string(cut == std::string_view::npos ? clipName : clipName.substr(0, cut));
}

bool SoundManager::IsOnScreen(const platform::Vector3& position) {
    platform::Camera* camera = platform::Camera::main();
    // Without a main camera nothing counts as on screen, so sounds limited to the screen are
    // dropped.
    if (!camera) return false;
    const float c = camera->transform()->position().x;
    const float half = Battlefield::ScreenWidth() / 2.0f;
    // Only x is tested, and both edges count: with the camera at x 10 and a width of 20, positions
    // from 0 to 20 pass.
    return c - half <= position.x && position.x <= c + half;
}

const platform::AudioMixerGroup* SoundManager::GetMixerGroup(MIXER_GROUP mixerGroup) {
    // Before a player has started, the group names of its defaults.
    static const std::string kDefaults[] = {"UI", "Default", "Duck1", "Duck2", "Duck3"};
    const int index = static_cast<int>(mixerGroup);
    // Guards both arrays, which are indexed by the enum value and must keep its order. The -1 that
    // MixerGroupFromName returns for an unknown name ends here as null.
    if (index < 0 || index > static_cast<int>(MIXER_GROUP::DUCK3)) return nullptr;
    const std::string* name = &kDefaults[index];
    if (SoundManager* player = instance.get()) {
        const std::string* fields[] = {&player->UIMixerGroup, &player->defaultMixerGroup, &player->duck1MixerGroup,
                                       &player->duck2MixerGroup, &player->duck3MixerGroup};
        name = fields[index];
    }
    return platform::Audio::mixer().FindGroup(*name);
}

SoundManager::MIXER_GROUP SoundManager::MixerGroupFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, MIXER_GROUP> kNames[] = {
        {"UI", MIXER_GROUP::UI},       {"DEFAULT", MIXER_GROUP::DEFAULT}, {"DUCK1", MIXER_GROUP::DUCK1},
        {"DUCK2", MIXER_GROUP::DUCK2}, {"DUCK3", MIXER_GROUP::DUCK3},
    };
    for (const auto& [text, group] : kNames)
        if (text == name) return group;
    return static_cast<MIXER_GROUP>(-1);
}

const std::vector<std::shared_ptr<const platform::AudioClip>>* SoundManager::FindGroup(std::string_view sound) const {
    auto it = groupIndex_.find(sound);
    return it == groupIndex_.end() ? nullptr : it->second;
}

platform::AudioSource* SoundManager::ChooseVoice(int priority) const {
    const std::uint64_t version = platform::AudioSource::StateVersion();
    // Skips the scan while the voice state is unchanged since a failed search. If that search
    // found every voice busy and the largest priority number was 128, requests at 128 or above
    // fail at once, while one at 100 scans again and can take over the 128 voice. Larger numbers
    // mean less important.
    if (noVoiceVersion_ == version && priority >= noVoicePriority_) return nullptr;
    // One pass: the first idle voice, else the first less important one seen on the way.
    platform::AudioSource* lessImportant = nullptr;
    int largest = 0;
    for (const auto& ref : audioSources) {
        platform::AudioSource* voice = ref.get();
        if (!voice) continue;
        if (!voice->isPlaying()) return voice;
        // Remembers the first match but keeps scanning, since an idle voice further on is still
        // preferred to cutting off a playing one.
        if (!lessImportant && voice->priority > priority) lessImportant = voice;
        largest = std::max(largest, voice->priority);
    }
    if (!lessImportant) {
        noVoiceVersion_ = version;
        noVoicePriority_ = largest;
    }
    return lessImportant;
}

void SoundManager::PlayRandomSound(std::string_view sound, const platform::Vector3& position, float volumeModifier,
                                   bool onlyIfOnScreen, int priority, MIXER_GROUP mixerGroup) {
    // Raised before any check, so handlers also hear of requests that are then dropped as unknown,
    // off screen or without a voice.
    if (requested.HasHandlers())
        requested.Emit(SoundRequest{sound, position, volumeModifier, onlyIfOnScreen, priority, mixerGroup});
    if (!hasInit) Init();
    SoundManager* player = instance.get();
    // OnDestroy clears the registration but not hasLoaded, so both are tested.
    if (!hasLoaded || !player) return;
    const auto* group = player->FindGroup(sound);
    if (!group || group->empty()) {
        // The insertion succeeds only the first time, which limits the warning to one per name; an
        // empty name is skipped silently.
        if (!sound.empty() && WarnedNames().emplace(sound).second)
            platform::Log::Warning("sound", "no sound named '%s' in the sound list; it is not played",
                                   std::string(sound).c_str());
        return;
    }
    if (onlyIfOnScreen && !IsOnScreen(position)) return;

    const auto& clips = *group;
    const int count = static_cast<int>(clips.size());
    // Drawn before a voice is chosen, so a request that finds no voice still uses up a random
    // number.
    const int pick = platform::Random::Cosmetic().Range(0, count);
    const auto& clip = clips[static_cast<std::size_t>(pick)];
    platform::AudioSource* voice = player->ChooseVoice(priority);
    if (!voice) return;

    platform::Camera* camera = platform::Camera::main();
    // Puts the voice at the camera's depth, so its distance from the camera comes from x and y
    // alone.
    const float z = camera ? camera->transform()->position().z : position.z;
    voice->transform()->SetPosition({position.x, position.y, z});
    const platform::AudioMixerGroup* output = GetMixerGroup(mixerGroup);
    voice->outputAudioMixerGroup = output ? output->name : std::string();
    voice->priority = priority;
    voice->volume = volumeModifier;
    // The chosen voice may still be playing a less important sound, which this request replaces.
    voice->clip = clip;
    voice->Play();
}

void SoundManager::ResetForTests() {
    instance.Reset();
    hasLoaded = false;
    hasInit = false;
    WarnedNames().clear();
    requested.Clear();
}

// ---------------------------------------------------------------- SoundEffects

void SoundEffects::SoundEffect::VisitFields(platform::FieldVisitor& v) {
    std::string clipName = clip ? clip->name : std::string();
    v.Visit("clip", clipName);
    // The clip is stored by name and looked up again on reading; an empty name reads back as no
    // clip.
    if (v.IsReading()) clip = clipName.empty() ? nullptr : platform::Audio::FindClip(clipName);
    v.Visit("volume", volume);
}

void SoundEffects::PlayRandomSound(const std::vector<SoundEffect>& sounds, const platform::Vector3& position,
                                   float /*volumeModifier*/, bool onlyIfOnScreen) {
    if (sounds.empty()) return;
    if (onlyIfOnScreen && !SoundManager::IsOnScreen(position)) return;
    const SoundEffect& pick = sounds[static_cast<std::size_t>(platform::Random::Cosmetic().Range(0, static_cast<int>(sounds.size())))];
    // Uses the picked entry's own volume and bypasses ChooseVoice, so the pool's size and
    // priorities don't apply and the requested event is not raised.
    platform::AudioSource::PlayClipAtPoint(pick.clip, position, pick.volume);
}

// ---------------------------------------------------------------- PlayRandomSound

void PlayRandomSound::VisitFields(platform::FieldVisitor& v) {
    platform::Component::VisitFields(v);
    v.Visit("sound", sound);
}

void PlayRandomSound::OnEnable() {
    // Plays on each enable, wherever the object is: the position is the origin and the on-screen
    // test is off.
    SoundManager::PlayRandomSound(sound, {0.0f, 0.0f, 0.0f}, 1.0f, false, 128, SoundManager::MIXER_GROUP::DEFAULT);
}

void RegisterSoundComponents(platform::ComponentRegistry& registry) {
    platform::RegisterAudioComponents(registry);
    registry.Register<SoundManager>("SoundManager");
    registry.Register<PlayRandomSound>("PlayRandomSound");
}
