// Reading the sound list and the mixer from their JSON files.
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

// Makes an owned string even when a name was given, because the log calls need a null-terminated
// text and a string_view need not be one.
std::string Where(std::string_view source) { return source.empty() ? std::string("sound data") : std::string(source); }

// The file's text; nullopt, logged, when it cannot be read.
std::optional<std::string> ReadText(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("audio", "%s not found (%s); none loaded", what, path.c_str());
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file puts no characters into the text stream, which marks only that stream as
    // failed, not the file. The caller then gets an empty string rather than nullopt, and the JSON
    // parser decides what to make of it.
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

// Only a root that is not an object fails the whole load. A bad group or clip is logged and
// dropped on its own, so one wrong entry does not cost the game its other sounds.
std::optional<AudioClipLibrary> AudioClipLibrary::FromJson(const JsonValue& document, std::string_view source) {
    const std::string where = Where(source);
    if (!document.IsObject()) {
        Log::Error("audio", "%s: a sound list is an object of groups; nothing loaded", where.c_str());
        return std::nullopt;
    }
    AudioClipLibrary library;
    // Shared by all groups, since Find looks clips up by name alone and a name must be unique
    // across the whole list.
    std::set<std::string, std::less<>> seen;
    for (const JsonMember& group : document.Members()) {
        if (!group.value.IsArray()) {
            Log::Error("audio", "%s: group '%s' is not a list of clips; left out", where.c_str(), group.name.c_str());
            continue;
        }
        for (std::size_t i = 0; i < group.value.Size(); ++i) {
            const JsonValue& entry = *group.value.At(i);
            const std::string name = entry.Get("name").AsString();
            // Fetched as a pointer so that a missing length can be told from a length of 0, which
            // is accepted.
            const JsonValue* length = entry.Find("length");
            if (name.empty() || !length || !length->IsNumber() || length->AsFloat() < 0.0f) {
                Log::Error("audio", "%s: clip %zu of group '%s' needs a name and a length >= 0; left out",
                           where.c_str(), i, group.name.c_str());
                continue;
            }
            // Add would replace an earlier clip of the same name, so this test is what makes the
            // first entry win: "hit" with 0.5 in one group and 0.8 in a later one stays at 0.5. It
            // comes after the checks above, so a rejected entry does not use up its name.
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

// The clip name is also the file name without its ending: "win" gives "/Sounds/win.wav" under the
// data path.
std::string AudioClipLibrary::ClipFilePath(std::string_view clipName) {
    return Application::dataPath() + "/Sounds/" + std::string(clipName) + ".wav";
}

// A file that is missing or does not parse gives a default-constructed library, so the caller
// cannot tell failure from success by the return value; the log has the reason.
AudioClipLibrary AudioClipLibrary::LoadFile(const std::string& path) {
    std::optional<std::string> text = ReadText(path, "sound list");
    if (!text) return {};
    std::optional<AudioClipLibrary> library = Parse(*text, path);
    return library ? std::move(*library) : AudioClipLibrary{};
}

// The same shared clip sits in clips_, which Find searches, and in one group of groups_. A name
// already present keeps its place and its old group, and the group passed in is then ignored. A
// new name goes to the end of its group, which is created at the first clip that names it.
void AudioClipLibrary::Add(std::string group, std::string name, float length) {
    auto clip = std::make_shared<const AudioClip>(AudioClip{name, length, {}});
    for (auto& existing : clips_)
        if (existing->name == name) {
            // Replaced in place, in its list and in its group.
            for (Group& g : groups_)
                for (auto& c : g.clips)
                    if (c == existing) c = clip;
            // Must come after the loop over the groups: they are searched for the old pointer,
            // which this line overwrites.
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

// The caller shares ownership, so a clip it holds stays valid, with its old values, after Add has
// put another in its place.
std::shared_ptr<const AudioClip> AudioClipLibrary::Find(std::string_view name) const {
    for (const auto& clip : clips_)
        if (clip->name == name) return clip;
    return nullptr;
}

// ---------------------------------------------------------------- WAV headers

std::optional<WavInfo> ReadWavInfo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("audio", "sound file not found (%s)", path.c_str());
        return std::nullopt;
    }
    // Logs the reason and returns nullopt, so each check below can end the read in one statement.
    auto fail = [&path](const char* what) {
        Log::Error("audio", "%s: %s; not a sound this game can play", path.c_str(), what);
        return std::nullopt;
    };
    // Builds the number from its lowest byte up, whatever the byte order of the machine: 44 AC 00
    // 00 in hex gives 0xAC44, which is 44100. The casts come before the shifts so that a high top
    // byte is not shifted into the sign of an int.
    auto u32 = [](const unsigned char* b) {
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    };
    auto u16 = [](const unsigned char* b) { return static_cast<unsigned>(b[0]) | static_cast<unsigned>(b[1]) << 8; };
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return fail("no RIFF/WAVE header");
    WavInfo info;
    bool haveFormat = false;
    // Chunks in any order; "fmt " must come before "data". Unknown chunks are skipped.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return fail("no data chunk");
        const std::uint32_t size = u32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            // A format chunk may be longer than 16 bytes but not shorter. This also keeps the
            // subtraction in the skip below from wrapping around.
            if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return fail("short format chunk");
            if (u16(fmt) != 1) return fail("not uncompressed PCM");
            info.channels = static_cast<int>(u16(fmt + 2));
            info.sampleRate = static_cast<int>(u32(fmt + 4));
            info.bitsPerSample = static_cast<int>(u16(fmt + 14));
            // Zero channels or zero bits would make the frame size 0, and the frame count divides
            // by it. A sample rate too large for an int turns negative in the cast and is refused
            // here as well.
            if (info.channels < 1 || info.sampleRate < 1 || info.bitsPerSample < 8 || info.bitsPerSample % 8 != 0)
                return fail("a format with no samples");
            haveFormat = true;
            // Skips what is left of the chunk and the pad byte that follows an odd size: 18 leaves
            // 2 bytes to skip, and 17 leaves 1 plus 1 of padding.
            in.seekg(static_cast<std::streamoff>(size - sizeof fmt + (size & 1)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("data before the format");
            const std::streamoff at = in.tellg();
            // The samples are not read; the distance to the end of the file shows whether as many
            // bytes are there as the chunk claims.
            in.seekg(0, std::ios::end);
            if (in.tellg() - at < static_cast<std::streamoff>(size)) return fail("cut short");
            const std::uint32_t frameBytes = static_cast<std::uint32_t>(info.channels * info.bitsPerSample / 8);
            // Whole frames only, as the division drops a partial one at the end. With 2 channels
            // of 16 bits a frame is 4 bytes, so 176400 bytes make 44100 frames.
            info.frames = size / frameBytes;
            return info;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        if (!in) return fail("cut short");
    }
    // Reached after 64 chunks without a "data" chunk; the limit bounds the work spent on a file
    // made of many tiny chunks.
    return fail("too many chunks");
}

// ---------------------------------------------------------------- mixer

std::optional<AudioMixer> AudioMixer::FromJson(const JsonValue& document, std::string_view source) {
    const std::string where = Where(source);
    if (!document.IsObject()) {
        Log::Error("audio", "%s: a mixer is an object with groups and snapshots", where.c_str());
        return std::nullopt;
    }
    AudioMixer mixer;
    // Groups are read before snapshots because each snapshot volume is checked against the groups
    // already in the mixer.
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
        // A snapshot is added even when all its volumes were ignored, so it can still be found by
        // name.
        mixer.AddSnapshot(std::move(s));
    }
    return mixer;
}

std::string AudioMixer::DefaultFilePath() { return Application::dataPath() + "/Sounds/mixer.json"; }

// An unreadable file, broken JSON and a root of the wrong kind all end in a default-constructed
// mixer, each with its own way out below.
AudioMixer AudioMixer::LoadFile(const std::string& path) {
    std::optional<std::string> text = ReadText(path, "mixer");
    if (!text) return {};
    std::optional<JsonValue> document = Json::Parse(*text, path);
    if (!document) return {};
    std::optional<AudioMixer> mixer = FromJson(*document, path);
    return mixer ? std::move(*mixer) : AudioMixer{};
}

}  // namespace platform
