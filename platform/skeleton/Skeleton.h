#pragma once
// Skeletal animation. The module's headers:
//   SkeletonData.h       shared data: bones, slots, skins, attachments, events, animations
//   Skeleton.h           a posed instance: bones with local and world transforms, slots
//   AnimationState.h     tracks of timed animation entries, queueing, mixing, callbacks
//   SkeletonAnimation.h  the component a game object carries, advanced by the engine
//
// Skeleton files live at `<dataPath>/Skeletons/<name>.json`. Every key is optional (defaults
// in brackets) but the names, a slot's bone and a mix's animations; angles in degrees, times in
// seconds, colours as "RRGGBBAA" (or "RRGGBB") hex text or {"r":..,"g":..,"b":..,"a":..} with
// channels in 0..1.
//
//   {
//     "bones": [                      parents before children; the first bone is the root
//       {"name": "root"},
//       {"name": "arm", "parent": "root", "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1,
//        "length": 0}
//     ],
//     "slots": [                      in draw order
//       {"name": "weapon", "bone": "arm", "attachment": "sword" [none], "color": "ffffffff"}
//     ],
//     "skins": [                      "default" is the fallback of every lookup
//       {"name": "default", "attachments": {
//         "weapon": {                 slot name -> attachment name -> attachment
//           "sword": {"type": "region" | "boundingbox" | "point" [region], "x": 0, "y": 0,
//                     "rotation": 0, "scaleX": 1, "scaleY": 1, "width": 0, "height": 0,
//                     "sprite": [the attachment's name], "color": "ffffffff",
//                     "vertices": [x0, y0, x1, y1, ...] (bounding boxes)}}}}
//     ],
//     "events": [                     defaults for the keys; events used but not listed get 0/""
//       {"name": "Sound", "int": 0, "float": 0, "string": ""}
//     ],
//     "animations": [
//       {"name": "Run", "duration": [the last key or event time],
//        "events": [{"name": "Sound", "time": 0.2, "int": .., "float": .., "string": ..}],
//        "bones": {"arm": {
//          "rotate":    [{"time": 0, "value": 15, "curve": "linear" | "stepped"}],
//          "translate": [{"time": 0, "x": 0, "y": 0}],
//          "scale":     [{"time": 0, "x": 1, "y": 1}]}}}
//     ],
//     "defaultMix": 0,                cross-fade seconds between any two animations
//     "mixes": [{"from": "Run", "to": "Stand", "duration": 0.1}]
//   }
//
// Rotate values add to the bone's setup rotation, translate values to its setup position,
// scale values multiply its setup scale. Malformed files (bad JSON, a wrong value type, a name
// that names nothing, duplicate names, keys out of time order) are refused as a whole; unknown
// keys only warn.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/skeleton/SkeletonData.h"

namespace platform {

class Skeleton;

// A bone's local pose values, in the order Bone holds them.
struct BoneLocal {
    float x, y, rotation, scaleX, scaleY;
};

// A bone's pose. The local values are free to change (animations and game code write them);
// the world values are those of the last UpdateWorldTransform, in the skeleton's space: the
// owning object's transform places that space in the scene. (The skeleton may compute them
// when they are first read, from the local pose as it was; see Skeleton.)
class Bone {
public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

    const BoneData& data() const { return *data_; }
    const std::string& name() const { return data_->name; }
    Bone* parent() const { return parent_; }
    const std::vector<Bone*>& children() const { return children_; }
    Skeleton& skeleton() const { return *skeleton_; }

    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    void SetToSetupPose();
    // From the local pose and the parent's world transform (or the skeleton's position and
    // scale for a root); the parent must be up to date.
    void UpdateWorldTransform();
    // The same with the skeleton's position and scale given.
    void UpdateWorldTransform(float skeletonX, float skeletonY, float skeletonScaleX, float skeletonScaleY);

    // World transform: [a b; c d] maps bone space to skeleton space, then (worldX, worldY).
    float a() const { return World().a_; }
    float b() const { return World().b_; }
    float c() const { return World().c_; }
    float d() const { return World().d_; }
    float worldX() const { return World().worldX_; }
    float worldY() const { return World().worldY_; }
    Vector2 worldPosition() const { return {worldX(), worldY()}; }
    float WorldRotationX() const;
    float WorldScaleX() const;
    float WorldScaleY() const;
    Vector2 LocalToWorld(const Vector2& local) const;
    Vector2 WorldToLocal(const Vector2& world) const;

private:
    // This bone, its world values computed (the skeleton computes what it deferred).
    inline const Bone& World() const;
    BoneLocal local() const { return {x, y, rotation, scaleX, scaleY}; }
    // The world transform from the given local pose (the parent up to date).
    void ComputeWorld(const BoneLocal& local, float skeletonX, float skeletonY, float skeletonScaleX,
                      float skeletonScaleY);

    const BoneData* data_;
    Skeleton* skeleton_;
    Bone* parent_;
    std::vector<Bone*> children_;
    float a_ = 1.0f, b_ = 0.0f, c_ = 0.0f, d_ = 1.0f;
    float worldX_ = 0.0f, worldY_ = 0.0f;

    friend class Skeleton;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone);

    const SlotData& data() const { return *data_; }
    const std::string& name() const { return data_->name; }
    Bone& bone() const { return *bone_; }

    Color color = Color::white;

    // Null when the slot shows nothing.
    const Attachment* attachment() const { return attachment_; }
    void SetAttachment(const Attachment* attachment) { attachment_ = attachment; }
    // Setup colour and the setup attachment as the skeleton's skins resolve it.
    void SetToSetupPose();

private:
    const SlotData* data_;
    Bone* bone_;
    const Attachment* attachment_ = nullptr;
};

// A short list kept in place, moved into a vector once it outgrows N items (for the few
// entries of a pose plan, recorded every frame, and a state's few tracks).
template <typename T, std::size_t N>
class InlineList {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* begin() const { return size_ <= N ? inline_.data() : more_.data(); }
    const T* end() const { return begin() + size_; }
    T* begin() { return size_ <= N ? inline_.data() : more_.data(); }
    T* end() { return begin() + size_; }
    const T& operator[](std::size_t i) const { return begin()[i]; }
    T& operator[](std::size_t i) { return begin()[i]; }
    void push_back(const T& item) {
        if (size_ < N) {
            inline_[size_++] = item;
            return;
        }
        if (size_ == N) more_.assign(inline_.begin(), inline_.end());
        more_.push_back(item);
        ++size_;
    }
    void clear() {
        if (size_ > N) more_.clear();
        size_ = 0;
    }
    // Grows to n items, the new ones `fill` (never shrinks).
    void resize(std::size_t n, const T& fill) {
        while (size_ < n) push_back(fill);
    }

private:
    std::array<T, N> inline_{};
    std::vector<T> more_;
    std::size_t size_ = 0;
};

// A pose recorded to be posed later: what AnimationState::Apply poses, as it stood when recorded
// (the properties back to their setup values, then the layers of animation over them).
struct PosePlan {
    struct Reset {
        int boneIndex;
        TimelineType type;
    };
    struct Layer {
        const Animation* animation;
        float time;
        float alpha;      // of its timelines
        float heldAlpha;  // of those marked held (a fading-out entry under one fading in)
        int heldFrom;     // index of its first timeline's mark in `held`; -1: the marks are heldMask
        std::uint64_t heldMask;  // bit i: timeline i is held (animations of up to 64 timelines)

        bool IsHeld(const std::vector<std::uint8_t>& held, std::size_t i) const {
            if (heldFrom >= 0) return held[static_cast<std::size_t>(heldFrom) + i] != 0;
            return i < 64 && ((heldMask >> i) & 1u) != 0;
        }
    };
    // Properties of entries that left their track, back to setup.
    std::vector<Reset> resets;
    // Animations whose properties start from setup.
    InlineList<const Animation*, 4> keyed;
    InlineList<Layer, 4> layers;
    // Marks of the timelines of held layers with more than 64 timelines.
    std::vector<std::uint8_t> held;
    // Every layer's animation is among `keyed`.
    bool layersKeyed = true;
    // Every layer is a playing entry's own, none an entry fading out: `keyed` lists the layers'
    // animations in order, and each layer has its entry's alpha throughout.
    bool entryLayers = false;

    void Clear() {
        resets.clear();
        keyed.clear();
        layers.clear();
        held.clear();
        layersKeyed = true;
        entryLayers = false;
    }
    // Poses the skeleton's bones (the plan's animations are of its data).
    void ApplyTo(Skeleton& skeleton) const;
    static void ApplyResets(const std::vector<Reset>& resets, Skeleton& skeleton);
};

// A posed instance of skeleton data. It keeps its data alive. Not copyable: bones and slots
// point at each other.
//
// World transforms may be deferred (DeferWorldTransform, and UpdateWorldTransform itself):
// they are then computed when a bone's world values are first read, from the local pose and
// the skeleton's position and scale as they were when deferred, so what a reader sees is what
// computing them at once would have given. Once the bones or slots are handed out (their local
// values may then change) the local pose a deferred transform is of is kept aside. The pose
// itself may be deferred too (DeferRecordedPose): it is posed when the bones or slots are next
// asked for. A battle poses hundreds of skeletons a frame and reads few of their bones.
class Skeleton {
public:
    // `data` must not be null. The skeleton starts in its setup pose with world transforms
    // computed.
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

    // The bones and slots, posed; their world values read as of the last world transform.
    std::vector<Bone>& bones() {
        ExposeLocals();
        return bones_;
    }
    const std::vector<Bone>& bones() const {
        ExposeLocals();
        return bones_;
    }
    Bone* rootBone() { return bones().empty() ? nullptr : &bones_.front(); }
    std::vector<Slot>& slots() {
        ExposeLocals();
        return slots_;
    }
    const std::vector<Slot>& slots() const {
        ExposeLocals();
        return slots_;
    }

    Bone* FindBone(std::string_view name);
    int FindBoneIndex(std::string_view name) const { return data_->FindBoneIndex(name); }
    Slot* FindSlot(std::string_view name);
    int FindSlotIndex(std::string_view name) const { return data_->FindSlotIndex(name); }

    // Position and scale of the skeleton's space (applied at the root bones). scaleX -1
    // mirrors the figure left to right.
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Color color = Color::white;

    bool flipX() const { return scaleX < 0.0f; }
    void SetFlipX(bool flip);
    bool flipY() const { return scaleY < 0.0f; }
    void SetFlipY(bool flip);

    // The current skin (a copy the skeleton owns), or null when only the default skin applies.
    const Skin* skin() const { return skin_.get(); }
    // Changes skin. Slots showing an attachment of the old skin take the new skin's attachment
    // of the same name, when it has one; without an old skin, slots with a setup attachment
    // take the new skin's. Other slots keep what they show. Null removes the skin and leaves
    // the slots as they are.
    void SetSkin(const Skin* skin);
    // A skin of the data by name; false (logged, skin unchanged) when there is none.
    bool SetSkin(std::string_view name);

    // Looked up in the current skin, then in the default skin. Null when neither has it.
    const Attachment* GetAttachment(int slotIndex, std::string_view attachmentName) const;
    const Attachment* GetAttachment(std::string_view slotName, std::string_view attachmentName) const;
    // Shows the named attachment in the slot; an empty name clears the slot. False, with the
    // reason in `error` when given and the slot unchanged, for an unknown slot or attachment.
    bool SetAttachment(std::string_view slotName, std::string_view attachmentName, std::string* error = nullptr);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // World transforms of every bone, parents first, from the local pose of now (a deferred
    // pose is posed first); computed when first read.
    void UpdateWorldTransform();
    // Poses the plan now, over whatever was deferred (posed first).
    void ApplyPose(const PosePlan& plan);
    // The deferred plan while it waits to be posed, else null. What it says when posed may
    // still be changed (by one that poses the same bones as a plan recorded now would).
    PosePlan* PendingPlan() { return pending_; }
    // The plan to record a pose to defer into (not the deferred one), for DeferRecordedPose.
    PosePlan& PlanToRecord() { return plans_[deferredPlan_ ^ 1u]; }
    // Takes the plan recorded into PlanToRecord() to be posed when the bones or slots are next
    // asked for. A deferred plan not posed yet is posed first, unless posing the new one over it
    // gives the same bones (the new one starts from setup every property the old one touched);
    // its resets then carry over.
    void DeferRecordedPose();
    // UpdateWorldTransform as of now, of the local pose as it is when the bones or slots are
    // next asked for (the caller changes no local value before that).
    void DeferWorldTransform() {
        worldDeferred_ = true;
        localsKept_ = false;
        deferredX_ = x;
        deferredY_ = y;
        deferredScaleX_ = scaleX;
        deferredScaleY_ = scaleY;
    }
    // A deferred computation is dropped: the caller poses the bones and defers again before
    // anything can read them.
    void DropDeferredWorldTransform() {
        worldDeferred_ = false;
        localsKept_ = false;
    }

private:
    friend class Bone;
    void ResolveWorldTransform() const {
        if (worldDeferred_ || pending_) const_cast<Skeleton*>(this)->ResolveDeferred();
    }
    void ResolveDeferred();
    // Poses a deferred pose; a deferred world transform keeps the local pose it is of aside,
    // as the bones' local values may change from now on.
    void ExposeLocals() const {
        if (pending_ || (worldDeferred_ && !localsKept_)) const_cast<Skeleton*>(this)->ExposeDeferred();
    }
    void ExposeDeferred();
    void KeepLocals();
    // Poses the deferred plan, if any, leaving a deferred world transform as it is.
    void PoseDeferred();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::unique_ptr<Skin> skin_;
    // A deferred world transform and the skeleton's position and scale it is computed with;
    // while localsKept_, of keptLocals_ (one per bone) rather than the bones' local values.
    bool worldDeferred_ = false;
    bool localsKept_ = false;
    // While a pose is deferred, its plan (plans_[deferredPlan_]); null otherwise.
    PosePlan* pending_ = nullptr;
    std::vector<BoneLocal> keptLocals_;
    // Two plans, so a frame records into one while the other may still be deferred:
    // plans_[deferredPlan_] is the deferred one, posed after carriedResets_ (the resets of
    // every plan it took over from, its own among them).
    std::uint8_t deferredPlan_ = 0;
    PosePlan plans_[2];
    std::vector<PosePlan::Reset> carriedResets_;
    float deferredX_ = 0.0f, deferredY_ = 0.0f, deferredScaleX_ = 1.0f, deferredScaleY_ = 1.0f;
};

inline const Bone& Bone::World() const {
    skeleton_->ResolveWorldTransform();
    return *this;
}

}  // namespace platform
