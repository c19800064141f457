// Reading the sound list and the mixer from their JSON files.
#include <fstream>
#include <set>
#include <sstream>

#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

std::string Where(std::string_view source) { return source.empty() ? std::string("sound data") : std::string(source); }

// The file's text; nullopt, logged, when it cannot be read.
std::optional<std::string> ReadText(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("audio", "%s not found (%s); none loaded", what, path.c_str());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        Log::Error("audio", "%s could not be read (%s); none loaded", what, path.c_str());
        return std::nullopt;
    }
    return text.str();
}

}  // namespace

// ---------------------------------------------------------------- clip library

std::optional<AudioClipLibrary> AudioClipLibrary::Parse(std::string_view text, std::string_view source) {
    std::optional<JsonValue> document = Json::Parse(text, source);
    if (!document) return std::nullopt;
    return FromJson(*document, source);
}

std::optional<AudioClipLibrary> AudioClipLibrary::FromJson(const JsonValue& document, std::string_view source) {
    const std::string where = Where(source);
    if (!document.IsObject()) {
        Log::Error("audio", "%s: a sound list is an object of groups; nothing loaded", where.c_str());
        return std::nullopt;
    }
    AudioClipLibrary library;
    std::set<std::string, std::less<>> seen;
    for (const JsonMember& group : document.Members()) {
        if (!group.value.IsArray()) {
            Log::Error("audio", "%s: group '%s' is not a list of clips; left out", where.c_str(), group.name.c_str());
            continue;
        }
        for (std::size_t i = 0; i < group.value.Size(); ++i) {
            const JsonValue& entry = *group.value.At(i);
            const std::string name = entry.Get("name").AsString();
            const JsonValue* length = entry.Find("length");
            if (name.empty() || !length || !length->IsNumber() || length->AsFloat() < 0.0f) {
                Log::Error("audio", "%s: clip %zu of group '%s' needs a name and a length >= 0; left out",
                           where.c_str(), i, group.name.c_str());
                continue;
            }
            if (!seen.insert(name).second) {
                Log::Error("audio", "%s: clip '%s' is listed twice; the second is left out", where.c_str(),
                           name.c_str());
                continue;
            }
            library.Add(group.name, name, length->AsFloat());
        }
    }
    return library;
}

std::string AudioClipLibrary::DefaultFilePath() { return Application::dataPath() + "/Sounds/sounds.json"; }

AudioClipLibrary AudioClipLibrary::LoadFile(const std::string& path) {
    std::optional<std::string> text = ReadText(path, "sound list");
    if (!text) return {};
    std::optional<AudioClipLibrary> library = Parse(*text, path);
    return library ? std::move(*library) : AudioClipLibrary{};
}

void AudioClipLibrary::Add(std::string group, std::string name, float length) {
    auto clip = std::make_shared<const AudioClip>(AudioClip{name, length});
    for (auto& existing : clips_)
        if (existing->name == name) {
            // Replaced in place, in its list and in its group.
            for (Group& g : groups_)
                for (auto& c : g.clips)
                    if (c == existing) c = clip;
            existing = clip;
            return;
        }
    clips_.push_back(clip);
    for (Group& g : groups_)
        if (g.name == group) {
            g.clips.push_back(clip);
            return;
        }
    groups_.push_back({std::move(group), {clip}});
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Find(std::string_view name) const {
    for (const auto& clip : clips_)
        if (clip->name == name) return clip;
    return nullptr;
}

// ---------------------------------------------------------------- mixer

std::optional<AudioMixer> AudioMixer::FromJson(const JsonValue& document, std::string_view source) {
    const std::string where = Where(source);
    if (!document.IsObject()) {
        Log::Error("audio", "%s: a mixer is an object with groups and snapshots", where.c_str());
        return std::nullopt;
    }
    AudioMixer mixer;
    for (const JsonValue& group : document.Get("groups").Elements()) {
        std::string name = group.Get("name").AsString();
        if (name.empty()) {
            Log::Error("audio", "%s: a mixer group without a name is left out", where.c_str());
            continue;
        }
        mixer.AddGroup(std::move(name), group.Get("parent").AsString());
    }
    for (const JsonValue& snapshot : document.Get("snapshots").Elements()) {
        AudioMixerSnapshot s;
        s.name = snapshot.Get("name").AsString();
        if (s.name.empty()) {
            Log::Error("audio", "%s: a snapshot without a name is left out", where.c_str());
            continue;
        }
        for (const JsonMember& volume : snapshot.Get("volumes").Members()) {
            if (!mixer.FindGroup(volume.name) || !volume.value.IsNumber()) {
                Log::Error("audio", "%s: snapshot '%s' sets '%s', which is not a group with a number; ignored",
                           where.c_str(), s.name.c_str(), volume.name.c_str());
                continue;
            }
            s.volumes[volume.name] = volume.value.AsFloat();
        }
        mixer.AddSnapshot(std::move(s));
    }
    return mixer;
}

std::string AudioMixer::DefaultFilePath() { return Application::dataPath() + "/Sounds/mixer.json"; }

AudioMixer AudioMixer::LoadFile(const std::string& path) {
    std::optional<std::string> text = ReadText(path, "mixer");
    if (!text) return {};
    std::optional<JsonValue> document = Json::Parse(*text, path);
    if (!document) return {};
    std::optional<AudioMixer> mixer = FromJson(*document, path);
    return mixer ? std::move(*mixer) : AudioMixer{};
}

}  // namespace platform
