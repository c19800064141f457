/*
 * Turns skeleton JSON files into shared, read-only data, and samples the animations in that data
 * onto a skeleton. Load maps a name to a path, tries the engine's cache, then passes the file's
 * text through Parse and FromJson to the JSON reader; a failure on the way is logged and yields
 * null. Animation::Apply hands the time to its bone timelines, which write local bone values and
 * leave world transforms to the caller. Skins are sorted lists of attachments, searched by slot
 * and name.
 */
#include "platform/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/detail/SkeletonJson.h"
#include "platform/skeleton/detail/SkeletonServices.h"

namespace platform {

// ---- Skin

std::vector<Skin::Entry>::const_iterator Skin::LowerBound(int slotIndex, std::string_view name) const {
    // Entries are ordered by slot index, then by name, and the binary search depends on it.
    // SetAttachment keeps that order by inserting at the position found here.
    return std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(slotIndex, name),
                            [](const Entry& e, const std::pair<int, std::string_view>& key) {
                                if (e.slotIndex != key.first) return e.slotIndex < key.first;
                                return std::string_view(e.name) < key.second;
                            });
}

void Skin::SetAttachment(int slotIndex, std::string_view name, const Attachment* attachment) {
    auto it = LowerBound(slotIndex, name);
    bool found = it != entries_.end() && it->slotIndex == slotIndex && it->name == name;
    // LowerBound is const and gives a const_iterator; the index leads back to an entry that can be
    // changed.
    auto index = it - entries_.begin();
    if (!attachment) {
        // A null attachment means removal, so null is not stored and a null from GetAttachment
        // means there is no entry.
        if (found) entries_.erase(entries_.begin() + index);
        return;
    }
    if (found)
        entries_[index].attachment = attachment;
    else
        entries_.insert(entries_.begin() + index, Entry{slotIndex, std::string(name), attachment});
}

const Attachment* Skin::GetAttachment(int slotIndex, std::string_view name) const {
    auto it = LowerBound(slotIndex, name);
    if (it != entries_.end() && it->slotIndex == slotIndex && it->name == name) return it->attachment;
    return nullptr;
}

void Skin::RemoveAttachment(int slotIndex, std::string_view name) { SetAttachment(slotIndex, name, nullptr); }

void Skin::AddSkin(const Skin& other) {
    if (&other == this) return;
    // Where both skins have the same slot and name, the other skin's attachment wins. Only the
    // pointers are copied, so the attachments must outlive this skin too.
    for (const Entry& e : other.entries_) SetAttachment(e.slotIndex, e.name, e.attachment);
}

std::vector<const Skin::Entry*> Skin::AttachmentsForSlot(int slotIndex) const {
    std::vector<const Entry*> out;
    // The empty name sorts first, so the search lands on the slot's first entry and the walk ends
    // at the next slot. The pointers returned go stale once the skin gains or loses an entry.
    for (auto it = LowerBound(slotIndex, {}); it != entries_.end() && it->slotIndex == slotIndex; ++it)
        out.push_back(&*it);
    return out;
}

// ---- Bone timelines and animations

bool BoneTimeline::Sample(float time, float& x, float& y) const {
    // Before the first key there is no value: x and y stay untouched and Apply leaves the bone as
    // it was. The keys must be sorted by time for the search below.
    if (keys.empty() || time < keys.front().time) return false;
    // Finds the first key strictly later than time, so a time exactly on a key uses that key. The
    // check above ensures that at least one key lies before it, which makes after - 1 valid.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const TimelineKey& k) { return t < k.time; });
    const TimelineKey& key = *(after - 1);
    // The last key holds its value for all later times, and a stepped key holds until the next
    // one.
    if (after == keys.end() || key.curve == CurveType::Stepped) {
        x = key.x;
        y = key.y;
        return true;
    }
    const TimelineKey& next = *after;
    float span = next.time - key.time;
    // With keys of x 10 at time 1 and x 30 at time 3, time 1.5 gives t = 0.25 and x = 15.
    float t = span > 0.0f ? (time - key.time) / span : 1.0f;
    x = key.x + (next.x - key.x) * t;
    y = key.y + (next.y - key.y) * t;
    return true;
}

// Key values are relative to the setup pose: added for rotation and translation, multiplied for
// scale. At alpha 1 or more the result replaces the bone's value; below that it is mixed with
// whatever the bone holds now, so the order in which animations are applied matters.
void BoneTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
    if (boneIndex < 0 || boneIndex >= static_cast<int>(skeleton.bones().size())) return;
    float vx = 0.0f, vy = 0.0f;
    if (alpha <= 0.0f || !Sample(time, vx, vy)) return;
    Bone& bone = skeleton.bones()[boneIndex];
    const BoneData& setup = bone.data();
    const bool full = alpha >= 1.0f;
    switch (type) {
        case TimelineType::Rotate: {
            float target = setup.rotation + vx;
            // The mix goes by angle difference, not by plain subtraction, so that a turn across
            // the wrap-around point does not swing the long way.
            bone.rotation = full ? target : bone.rotation + Mathf::DeltaAngle(bone.rotation, target) * alpha;
            break;
        }
        case TimelineType::Translate: {
            float tx = setup.x + vx, ty = setup.y + vy;
            bone.x = full ? tx : bone.x + (tx - bone.x) * alpha;
            bone.y = full ? ty : bone.y + (ty - bone.y) * alpha;
            break;
        }
        case TimelineType::Scale: {
            // With a setup scale of 2 and a key of 1.5 the target is 3; a bone now at 2 with alpha
            // 0.5 ends at 2.5.
            float sx = setup.scaleX * vx, sy = setup.scaleY * vy;
            bone.scaleX = full ? sx : bone.scaleX + (sx - bone.scaleX) * alpha;
            bone.scaleY = full ? sy : bone.scaleY + (sy - bone.scaleY) * alpha;
            break;
        }
    }
}

// Restores just the channel this timeline drives, so values set on the bone's other channels
// survive.
void BoneTimeline::ResetToSetup(Skeleton& skeleton) const {
    if (boneIndex < 0 || boneIndex >= static_cast<int>(skeleton.bones().size())) return;
    Bone& bone = skeleton.bones()[boneIndex];
    const BoneData& setup = bone.data();
    switch (type) {
        case TimelineType::Rotate: bone.rotation = setup.rotation; break;
        case TimelineType::Translate:
            bone.x = setup.x;
            bone.y = setup.y;
            break;
        case TimelineType::Scale:
            bone.scaleX = setup.scaleX;
            bone.scaleY = setup.scaleY;
            break;
    }
}

Animation::Animation(std::string name, float duration, std::vector<BoneTimeline> timelines,
                     std::vector<SkeletonEvent> events)
    : name_(std::move(name)),
      nameId_(InternName(name_)),
      duration_(duration),
      timelines_(std::move(timelines)),
      events_(std::move(events)) {
    // The stable sort keeps events that share a time in the order they were given.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const SkeletonEvent& a, const SkeletonEvent& b) { return a.time < b.time; });
}

bool Animation::HasTimeline(TimelineType type, int boneIndex) const {
    for (const BoneTimeline& t : timelines_)
        if (t.type == type && t.boneIndex == boneIndex) return true;
    return false;
}

void Animation::Apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
    // Time 2.5 in an animation lasting 1 becomes 0.5. A time equal to the duration wraps to 0, so
    // a looping animation shows its start there, not its last key. The duration test also avoids a
    // remainder by zero.
    if (loop && duration_ > 0.0f) time = std::fmod(time, duration_);
    for (const BoneTimeline& t : timelines_) t.Apply(skeleton, time, alpha);
}

// ---- Skeleton data

namespace {

// Scans in order, so the first of several equal names wins. The pointer returned points into the
// vector and lives no longer than it.
template <typename T>
const T* FindByName(const std::vector<T>& items, std::string_view name) {
    for (const T& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

// Keeps names from leading out of the Skeletons folder: absolute paths, backslashes and the parts
// "." and ".." are refused, as are empty parts.
bool IsPlainRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash is seen: for "a/" the second pass starts
    // at 2, finds an empty part and refuses the name.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

const BoneData* SkeletonData::FindBone(std::string_view name) const { return FindByName(bones_, name); }

int SkeletonData::FindBoneIndex(std::string_view name) const {
    const BoneData* bone = FindBone(name);
    // -1 stands for an unknown name; BoneTimeline's range checks skip such an index.
    return bone ? bone->index : -1;
}

const SlotData* SkeletonData::FindSlot(std::string_view name) const { return FindByName(slots_, name); }

int SkeletonData::FindSlotIndex(std::string_view name) const {
    const SlotData* slot = FindSlot(name);
    return slot ? slot->index : -1;
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
    for (const Skin& skin : skins_)
        if (skin.name() == name) return &skin;
    return nullptr;
}

const SkeletonEventData* SkeletonData::FindEvent(std::string_view name) const { return FindByName(events_, name); }

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const Animation& animation : animations_)
        if (animation.name() == name) return &animation;
    return nullptr;
}

std::string SkeletonData::FilePath(std::string_view name) {
    // An empty result means the name was refused, and Load tests for it before touching the disk.
    // A name such as "npc/guard" passes and gives "/Skeletons/npc/guard.json" under the data path.
    if (!IsPlainRelativePath(name)) return {};
    return Application::dataPath() + "/Skeletons/" + std::string(name) + ".json";
}

std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text, std::string_view name,
                                                        std::vector<std::string>* warnings) {
    std::string source = "skeleton '" + std::string(name) + "'";
    std::optional<JsonValue> document = Json::Parse(text, source);
    if (!document) {
        // A string_view need not end in a null character, so its length is passed along with the
        // pointer.
        Log::Error("skeleton", "skeleton data '%.*s' is not valid JSON", (int)name.size(), name.data());
        return nullptr;
    }
    return FromJson(*document, name, warnings);
}

std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const JsonValue& document, std::string_view name,
                                                           std::vector<std::string>* warnings) {
    SkeletonJsonReader reader(name, warnings);
    std::shared_ptr<SkeletonData> data = reader.Read(document);
    if (!data) {
        Log::Error("skeleton", "skeleton data '%.*s' refused: %s", (int)name.size(), name.data(),
                   reader.error().c_str());
        return nullptr;
    }
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view name) {
    std::string file = FilePath(name);
    if (file.empty()) {
        Log::Error("skeleton", "skeleton data name '%.*s' is not a plain relative path; refused", (int)name.size(),
                   name.data());
        return nullptr;
    }
    Engine* engine = Engine::Current();
    // Without a current engine there is no cache; loading still works, but each call reads the
    // file again and returns a separate object.
    detail::SkeletonDataCache* cache = engine ? &engine->Service<detail::SkeletonDataCache>() : nullptr;
    if (cache) {
        if (auto it = cache->byFile.find(file); it != cache->byFile.end()) return it->second;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("skeleton", "skeleton data '%.*s' not found (%s)", (int)name.size(), name.data(), file.c_str());
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        Log::Error("skeleton", "skeleton data '%.*s' could not be read (%s)", (int)name.size(), name.data(),
                   file.c_str());
        return nullptr;
    }
    std::shared_ptr<const SkeletonData> data = Parse(text.str(), name);
    // Failures are not cached, so a later call tries the file again. The path is moved into the
    // key here because nothing after this needs it.
    if (data && cache) cache->byFile.emplace(std::move(file), data);
    return data;
}

}  // namespace platform
