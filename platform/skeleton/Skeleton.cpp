/*
 * Builds a skeleton's bones and slots from shared data, resolves attachments through skins, and
 * computes world transforms as late as it can. A pose can wait as a recorded plan and a world
 * transform as a saved position and scale. Reading a world value resolves both; asking for bones
 * or slots poses the plan and copies the local values that a waiting transform still needs.
 * Private code here works on bones_ and slots_ directly, so it has to settle waiting work itself
 * before it changes local values.
 */
#include "platform/assert/Assert.h"
#include "platform/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"

namespace platform {

// ---- Bone

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent) : data_(&data), skeleton_(&skeleton), parent_(parent) {
    SetToSetupPose();
}

void Bone::SetToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
}

void Bone::UpdateWorldTransform() {
    UpdateWorldTransform(skeleton_->x, skeleton_->y, skeleton_->scaleX, skeleton_->scaleY);
}

void Bone::UpdateWorldTransform(float skeletonX, float skeletonY, float skeletonScaleX, float skeletonScaleY) {
    skeleton_->ResolveWorldTransform();  // what the others read is of the pose it was deferred with
    ComputeWorld(local(), skeletonX, skeletonY, skeletonScaleX, skeletonScaleY);
}

// Reads the parent's world fields directly, without resolving anything, so the parent must already
// be computed. The columns (a, c) and (b, d) are the bone's axes: a rotation of 90 with scale 1
// gives la 0, lb -1, lc 1, ld 0, so the bone's x axis points along +y.
void Bone::ComputeWorld(const BoneLocal& l, float skeletonX, float skeletonY, float skeletonScaleX,
                        float skeletonScaleY) {
    const float radians = l.rotation * Mathf::Deg2Rad;
    const float cosine = Mathf::Cos(radians), sine = Mathf::Sin(radians);
    // Local matrix: rotation times scale.
    const float la = cosine * l.scaleX, lb = -sine * l.scaleY;
    const float lc = sine * l.scaleX, ld = cosine * l.scaleY;
    // The skeleton's scale multiplies rows, so it acts after the bone's rotation and mirrors the
    // whole figure. With scale x -1 and position x 100, a root at x 10 lands at 90.
    if (!parent_) {
        const float sx = skeletonScaleX, sy = skeletonScaleY;
        a_ = la * sx;
        b_ = lb * sx;
        c_ = lc * sy;
        d_ = ld * sy;
        worldX_ = l.x * sx + skeletonX;
        worldY_ = l.y * sy + skeletonY;
        return;
    }
    const Bone& p = *parent_;
    worldX_ = p.a_ * l.x + p.b_ * l.y + p.worldX_;
    worldY_ = p.c_ * l.x + p.d_ * l.y + p.worldY_;
    a_ = p.a_ * la + p.b_ * lc;
    b_ = p.a_ * lb + p.b_ * ld;
    c_ = p.c_ * la + p.d_ * lc;
    d_ = p.c_ * lb + p.d_ * ld;
}

float Bone::WorldRotationX() const {
    World();
    return Mathf::Atan2(c_, a_) * Mathf::Rad2Deg;
}
// The length of the x axis column, so the sign is lost: a mirrored bone still reads positive.
float Bone::WorldScaleX() const {
    World();
    return Mathf::Sqrt(a_ * a_ + c_ * c_);
}
float Bone::WorldScaleY() const {
    World();
    return Mathf::Sqrt(b_ * b_ + d_ * d_);
}

Vector2 Bone::LocalToWorld(const Vector2& local) const {
    World();
    return {a_ * local.x + b_ * local.y + worldX_, c_ * local.x + d_ * local.y + worldY_};
}

// Subtracts the origin, then applies the inverse matrix. With a 2, d 4, b and c 0 and an offset of
// (6, 8), det is 8 and the result is (3, 2).
Vector2 Bone::WorldToLocal(const Vector2& world) const {
    World();
    const float det = a_ * d_ - b_ * c_;
    if (det == 0.0f) return {0.0f, 0.0f};  // collapsed bone: every point maps to its origin
    const float inv = 1.0f / det;
    const float dx = world.x - worldX_, dy = world.y - worldY_;
    return {(dx * d_ - dy * b_) * inv, (dy * a_ - dx * c_) * inv};
}

// ---- Slot

Slot::Slot(const SlotData& data, Bone& bone) : data_(&data), bone_(&bone) {}

// Resolved through the skeleton, so the current skin wins over the default one; the slot shows
// nothing when neither has the name.
void Slot::SetToSetupPose() {
    color = data_->color;
    attachment_ = data_->attachmentName.empty() ? nullptr
                                                : bone_->skeleton().GetAttachment(data_->index, data_->attachmentName);
}

// ---- Skeleton

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    CONTRACT_ASSERT(data_, "a skeleton needs its data");
    if (!data_) {
        static const std::shared_ptr<const SkeletonData> kEmpty = SkeletonData::Parse("{}", "(none)");
        data_ = kEmpty;
    }
    bones_.reserve(data_->bones().size());  // bones point at their parents: never reallocated
    for (const BoneData& b : data_->bones()) {
        // The parent's index must be lower than the bone's own, since the parent has to exist in
        // bones_ already. A negative index marks a root.
        Bone* parent = b.parent >= 0 ? &bones_[b.parent] : nullptr;
        bones_.emplace_back(b, *this, parent);
        if (parent) parent->children_.push_back(&bones_.back());
    }
    slots_.reserve(data_->slots().size());
    for (const SlotData& s : data_->slots()) slots_.emplace_back(s, bones_[s.bone]);
    SetSlotsToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    // The caller may write to the bone it gets, so the waiting pose goes in first and cannot
    // overwrite that write later.
    ExposeLocals();
    for (Bone& b : bones_)
        if (b.name() == name) return &b;
    return nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name) {
    ExposeLocals();
    for (Slot& s : slots_)
        if (s.name() == name) return &s;
    return nullptr;
}

// Taking the absolute value first makes repeated calls harmless and keeps the size: 0.5 flipped
// twice in a row stays -0.5.
void Skeleton::SetFlipX(bool flip) { scaleX = flip ? -std::fabs(scaleX) : std::fabs(scaleX); }
void Skeleton::SetFlipY(bool flip) { scaleY = flip ? -std::fabs(scaleY) : std::fabs(scaleY); }

void Skeleton::SetSkin(const Skin* skin) {
    if (!skin) {
        skin_.reset();
        return;
    }
    auto next = std::make_unique<Skin>(*skin);  // copied first: `skin` may be our own
    if (skin_) {
        for (const Skin::Entry& old : skin_->entries()) {
            if (old.slotIndex < 0 || old.slotIndex >= static_cast<int>(slots_.size())) continue;
            Slot& slot = slots_[old.slotIndex];
            // Compared by pointer: a slot that has since been given another attachment, or
            // cleared, keeps what it shows.
            if (slot.attachment() != old.attachment) continue;
            if (const Attachment* replacement = next->GetAttachment(old.slotIndex, old.name))
                slot.SetAttachment(replacement);
        }
    } else {
        for (Slot& slot : slots_) {
            const std::string& name = slot.data().attachmentName;
            if (name.empty()) continue;
            if (const Attachment* attachment = next->GetAttachment(slot.data().index, name))
                slot.SetAttachment(attachment);
        }
    }
    // Replaced last, because the loop above still reads the old skin's entries.
    skin_ = std::move(next);
}

bool Skeleton::SetSkin(std::string_view name) {
    const Skin* skin = data_->FindSkin(name);
    if (!skin) {
        // The name is a view without a guaranteed terminator, hence the explicit length.
        Log::Warning("skeleton", "skeleton '%s' has no skin '%.*s'", data_->name().c_str(), (int)name.size(), name.data());
        return false;
    }
    SetSkin(skin);
    return true;
}

// The fallback works per attachment, so a skin need only hold those that differ from the default
// skin.
const Attachment* Skeleton::GetAttachment(int slotIndex, std::string_view attachmentName) const {
    if (skin_)
        if (const Attachment* a = skin_->GetAttachment(slotIndex, attachmentName)) return a;
    if (const Skin* fallback = data_->defaultSkin()) return fallback->GetAttachment(slotIndex, attachmentName);
    return nullptr;
}

const Attachment* Skeleton::GetAttachment(std::string_view slotName, std::string_view attachmentName) const {
    int index = data_->FindSlotIndex(slotName);
    return index < 0 ? nullptr : GetAttachment(index, attachmentName);
}

// The error text is written only on failure. Finding the slot poses a waiting plan even when the
// call then fails.
bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName, std::string* error) {
    Slot* slot = FindSlot(slotName);
    if (!slot) {
        if (error) *error = "Slot not found: " + std::string(slotName);
        return false;
    }
    if (attachmentName.empty()) {
        slot->SetAttachment(nullptr);
        return true;
    }
    const Attachment* attachment = GetAttachment(slot->data().index, attachmentName);
    if (!attachment) {
        if (error) *error = "Attachment not found: " + std::string(attachmentName) + ", for slot: " + std::string(slotName);
        return false;
    }
    slot->SetAttachment(attachment);
    return true;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    ExposeLocals();  // a deferred transform is of the pose before this
    for (Bone& b : bones_) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (Slot& s : slots_) s.SetToSetupPose();
}

void Skeleton::UpdateWorldTransform() {
    // An unread earlier transform can be dropped, since this one replaces every bone's world
    // values.
    worldDeferred_ = false;
    PoseDeferred();
    // Computed when read (a headless battle reads few bones): of the local pose of now, kept
    // aside since the bones are out and may change.
    DeferWorldTransform();
    // Must follow DeferWorldTransform, which clears localsKept_. In the other order the copy would
    // be ignored and later writes to the bones would leak into this transform.
    KeepLocals();
}

void Skeleton::ApplyPose(const PosePlan& plan) {
    ExposeLocals();  // a deferred transform is of the pose before this
    plan.ApplyTo(*this);
}

namespace {
// Carried resets beyond this pose the old plan instead, so an unread skeleton's plan stays small.
constexpr std::size_t kMaxCarriedResets = 256;

using AnimationList = InlineList<const Animation*, 4>;

bool Contains(const AnimationList& animations, const Animation* animation) {
    for (const Animation* a : animations)
        if (a == animation) return true;
    return false;
}

// Every animation of `part` is among `whole`.
bool Covers(const AnimationList& whole, const AnimationList& part) {
    // Quick path for the same animations in the same order; comparing sizes first keeps std::equal
    // within both lists.
    if (whole.size() == part.size() && std::equal(part.begin(), part.end(), whole.begin())) return true;
    for (const Animation* a : part)
        if (!Contains(whole, a)) return false;
    return true;
}
}  // namespace

// Expects the new pose to have been recorded into PlanToRecord(). The waiting plan may be skipped
// only if the new one resets everything it touched: Run followed by Run and Wave skips it, while
// Run followed by Stand alone poses Run first, or its effect on bones Stand does not key would be
// lost.
void Skeleton::DeferRecordedPose() {
    PosePlan& next = plans_[deferredPlan_ ^ 1u];
    if (pending_) {
        const PosePlan& old = plans_[deferredPlan_];
        // The limit counts both lists: 200 carried resets and 60 new ones make 260, over 256, so
        // the old plan is posed now.
        bool covered = carriedResets_.size() + next.resets.size() <= kMaxCarriedResets && Covers(next.keyed, old.keyed);
        // Layers need their own check only when the old plan has some whose animation is not in
        // its keyed list; otherwise Covers has already answered for them.
        for (std::size_t i = 0; covered && !old.layersKeyed && i < old.layers.size(); ++i)
            covered = Contains(next.keyed, old.layers[i].animation);
        // Uncovered, the old plan is posed now; covered, its resets stay and the new ones join
        // them (resets only return properties to setup, so their order does not matter).
        if (!covered) PoseDeferred();
    }
    // Resets move out of the plan, so PoseDeferred applies them once, from carriedResets_. The
    // swap avoids a copy and leaves the plan an empty list.
    if (!next.resets.empty()) {
        if (carriedResets_.empty())
            std::swap(carriedResets_, next.resets);
        else
            carriedResets_.insert(carriedResets_.end(), next.resets.begin(), next.resets.end());
        next.resets.clear();
    }
    // Swaps the roles of the two plans: the one just recorded now waits, and the other becomes the
    // next to record into.
    deferredPlan_ ^= 1u;
    pending_ = &plans_[deferredPlan_];
}

void Skeleton::PoseDeferred() {
    if (!pending_) return;
    // Cleared before posing, because posing asks for the bones, which would otherwise lead
    // straight back here.
    pending_ = nullptr;
    const bool world = worldDeferred_;
    worldDeferred_ = false;  // posing reads the bones: nothing to resolve meanwhile
    // Before the plan itself: applied afterwards, these resets would wipe properties its layers
    // have just posed.
    PosePlan::ApplyResets(carriedResets_, *this);
    carriedResets_.clear();
    plans_[deferredPlan_].ApplyTo(*this);
    worldDeferred_ = world;
}

// The plan is posed first because a transform without kept locals is computed from the bones as
// that plan leaves them.
void Skeleton::ResolveDeferred() {
    PoseDeferred();
    if (!worldDeferred_) return;
    worldDeferred_ = false;
    if (localsKept_) {
        localsKept_ = false;
        // Relies on parents standing before their children in bones_, as each bone reads its
        // parent's fresh world values.
        for (std::size_t i = 0; i < bones_.size(); ++i)
            bones_[i].ComputeWorld(keptLocals_[i], deferredX_, deferredY_, deferredScaleX_, deferredScaleY_);
        return;
    }
    for (Bone& b : bones_) b.ComputeWorld(b.local(), deferredX_, deferredY_, deferredScaleX_, deferredScaleY_);
}

void Skeleton::ExposeDeferred() {
    PoseDeferred();
    // Copied once per deferral, and after posing. A second copy could pick up values changed since
    // the bones were handed out.
    if (worldDeferred_ && !localsKept_) KeepLocals();
}

void Skeleton::KeepLocals() {
    keptLocals_.resize(bones_.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) keptLocals_[i] = bones_[i].local();
    localsKept_ = true;
}

// ---- PosePlan

void PosePlan::ApplyResets(const std::vector<Reset>& resets, Skeleton& skeleton) {
    // Builds a temporary timeline without keys, so a reset goes through the same ResetToSetup as
    // an animation's own timelines.
    for (const Reset& r : resets) BoneTimeline{r.type, r.boneIndex, {}}.ResetToSetup(skeleton);
}

// Every keyed animation is reset before the first layer is applied; resetting between layers would
// erase what a lower track had posed. Layers then go on in recorded order, each over the result so
// far.
void PosePlan::ApplyTo(Skeleton& skeleton) const {
    ApplyResets(resets, skeleton);
    for (const Animation* a : keyed)
        for (const BoneTimeline& t : a->timelines()) t.ResetToSetup(skeleton);
    for (const Layer& layer : layers) {
        const std::vector<BoneTimeline>& timelines = layer.animation->timelines();
        // Weight is chosen per timeline: with alpha 0.25, heldAlpha 1, heldFrom -1 and only bit 2
        // set in heldMask, timelines 0 and 1 apply at 0.25 and timeline 2 at 1.
        for (std::size_t i = 0; i < timelines.size(); ++i)
            timelines[i].Apply(skeleton, layer.time, layer.IsHeld(held, i) ? layer.heldAlpha : layer.alpha);
    }
}

}  // namespace platform
