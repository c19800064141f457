#pragma once
// Skeleton data: the shared, read-only description of a skeletal-animated figure (bones, slots,
// skins with their attachments, event definitions, animations). One SkeletonData serves every
// Skeleton instance made from it; the file format is described in Skeleton.h.
//
// Units: positions in skeleton units (world units once the owning object is unscaled), angles
// in degrees counter-clockwise, times in seconds.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/skeleton/NameId.h"

namespace platform {

class JsonValue;
class Skeleton;

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  // index of the parent bone, always an earlier bone; -1 for a root
    float x = 0.0f;   // setup pose, relative to the parent
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float length = 0.0f;  // drawn length; no effect on the pose
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;                // index of the bone the slot hangs on
    std::string attachmentName;  // setup attachment, empty for none
    Color color = Color::white;
};

enum class AttachmentType { Region, BoundingBox, Point };

// What a slot shows: a sprite (region), a hit polygon (bounding box) or a marker (point).
// Placement is relative to the slot's bone.
struct Attachment {
    std::string name;
    AttachmentType type = AttachmentType::Region;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::string sprite;  // region: the sprite drawn (the attachment's name unless the data says)
    Color color = Color::white;
    std::vector<float> vertices;  // bounding box: polygon as x, y pairs in the bone's space
};

// A set of attachments by (slot, attachment name). Data skins point at attachments owned by
// their SkeletonData; a skin made in code (a base look plus equipment) combines them with
// AddSkin, and must not outlive that data.
class Skin {
public:
    struct Entry {
        int slotIndex = 0;
        std::string name;
        const Attachment* attachment = nullptr;
    };

    explicit Skin(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Adds or replaces; a null attachment removes the entry.
    void SetAttachment(int slotIndex, std::string_view name, const Attachment* attachment);
    const Attachment* GetAttachment(int slotIndex, std::string_view name) const;
    void RemoveAttachment(int slotIndex, std::string_view name);
    // Every attachment of `other` is added; one of the same slot and name replaces ours.
    void AddSkin(const Skin& other);
    void Clear() { entries_.clear(); }

    // Sorted by slot, then name.
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<const Entry*> AttachmentsForSlot(int slotIndex) const;

private:
    std::vector<Entry>::const_iterator LowerBound(int slotIndex, std::string_view name) const;

    std::string name_;
    std::vector<Entry> entries_;
};

// An event as the data defines it, with the default values its keys inherit.
struct SkeletonEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    NameId nameId = 0;  // InternName(name), set when the data is read
};

// One event key of an animation, as delivered to event handlers.
struct SkeletonEvent {
    const SkeletonEventData* data = nullptr;  // never null in loaded data
    float time = 0.0f;                        // in animation time
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;

    const std::string& name() const { return data->name; }
    NameId nameId() const { return data->nameId; }
};

enum class TimelineType { Rotate, Translate, Scale };
enum class CurveType { Linear, Stepped };

// A key of a bone timeline. Rotate: x is degrees added to the setup rotation. Translate: x, y
// are added to the setup position. Scale: x, y multiply the setup scale. The curve shapes the
// way from this key to the next.
struct TimelineKey {
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    CurveType curve = CurveType::Linear;
};

// Keyed values of one property of one bone, keys in ascending time.
struct BoneTimeline {
    TimelineType type = TimelineType::Rotate;
    int boneIndex = 0;
    std::vector<TimelineKey> keys;

    // The keyed value at `time`; false before the first key (the pose is left alone there).
    bool Sample(float time, float& x, float& y) const;
    // Moves the bone's property from its current value towards the keyed one by alpha
    // (1 sets it). Rotation blends the shorter way round.
    void Apply(Skeleton& skeleton, float time, float alpha) const;
    // The bone's property back to its setup value.
    void ResetToSetup(Skeleton& skeleton) const;
};

class Animation {
public:
    // Events are kept sorted by time (keys of equal time keep their order).
    Animation(std::string name, float duration, std::vector<BoneTimeline> timelines = {},
              std::vector<SkeletonEvent> events = {});

    const std::string& name() const { return name_; }
    NameId nameId() const { return nameId_; }  // InternName(name())
    float duration() const { return duration_; }
    const std::vector<BoneTimeline>& timelines() const { return timelines_; }
    const std::vector<SkeletonEvent>& events() const { return events_; }
    bool HasTimeline(TimelineType type, int boneIndex) const;

    // Poses the skeleton at `time` (wrapped into the duration when looping), blended by alpha.
    // Bone timelines refer to bones by index: apply an animation only to skeletons of the data
    // it was made for.
    void Apply(Skeleton& skeleton, float time, bool loop, float alpha = 1.0f) const;

private:
    std::string name_;
    NameId nameId_;
    float duration_;
    std::vector<BoneTimeline> timelines_;
    std::vector<SkeletonEvent> events_;
};

class SkeletonData {
public:
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    // `<Application::dataPath()>/Skeletons/<name>.json`, read once per engine and then shared.
    // Null, with an error naming the file and the problem, when it is missing or malformed.
    static std::shared_ptr<const SkeletonData> Load(std::string_view name);
    // Text in the skeleton format. Malformed data is logged (naming `name`) and gives null.
    // Unknown keys do not fail the load: they go to `warnings` when given, else to the log.
    static std::shared_ptr<const SkeletonData> Parse(std::string_view text, std::string_view name,
                                                     std::vector<std::string>* warnings = nullptr);
    static std::shared_ptr<const SkeletonData> FromJson(const JsonValue& document, std::string_view name,
                                                        std::vector<std::string>* warnings = nullptr);
    // The file Load reads; empty when the name is not a plain relative path.
    static std::string FilePath(std::string_view name);

    const std::string& name() const { return name_; }
    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const std::vector<Skin>& skins() const { return skins_; }
    // The skin named "default": where attachments are looked up when the current skin lacks
    // them. Null when the data has none.
    const Skin* defaultSkin() const { return defaultSkin_; }
    const std::vector<SkeletonEventData>& events() const { return events_; }
    const std::vector<Animation>& animations() const { return animations_; }

    const BoneData* FindBone(std::string_view name) const;
    int FindBoneIndex(std::string_view name) const;
    const SlotData* FindSlot(std::string_view name) const;
    int FindSlotIndex(std::string_view name) const;
    const Skin* FindSkin(std::string_view name) const;
    const SkeletonEventData* FindEvent(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;

    // Cross-fade seconds between animations unless a pair says otherwise.
    float defaultMix() const { return defaultMix_; }
    struct Mix {
        std::string from;
        std::string to;
        float duration = 0.0f;
    };
    const std::vector<Mix>& mixes() const { return mixes_; }

private:
    friend class SkeletonJsonReader;
    SkeletonData() = default;

    std::string name_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<std::unique_ptr<Attachment>> attachments_;  // owned here; skins point at them
    std::vector<Skin> skins_;
    const Skin* defaultSkin_ = nullptr;
    std::vector<SkeletonEventData> events_;
    std::vector<Animation> animations_;
    float defaultMix_ = 0.0f;
    std::vector<Mix> mixes_;
};

}  // namespace platform
