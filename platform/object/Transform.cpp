/*
 * Composes and edits poses along a parent chain. Each transform stores only local values, and the
 * world position, rotation and scale are worked out on every call by walking up to the root, so no
 * cached pose can go stale. World setters take the inverse path and store the result as a local
 * value. SetParent ties this to the rest of the engine: it relinks, moves the subtree between
 * scenes and has the lifecycle refresh activation.
 */
#include "platform/object/Transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/lifecycle/Lifecycle.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {
// A zero divisor gives 0 instead of infinity or NaN: (4, 5, 6) by (2, 0, 1) is (2, 0, 6).
inline Vector3 Divide(const Vector3& a, const Vector3& b) {
    auto safe = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return Vector3(safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z));
}

// q * v. The identity rotation, stored as (+0, +0, +0, 1) or inverted as (-0, -0, -0, 1), gives
// the product's matrix exactly 1 on its diagonal and +0 elsewhere, so the product comes out of
// the same sums without building the matrix: v.x + 0 * v.y + 0 * v.z and so on, bit for bit
// (1 * x is x; the zero products keep the signs of zero and the NaNs of the full product).
inline Vector3 Rotated(const Quaternion& q, const Vector3& v) {
    // Bits are compared because == treats +0 and -0 alike. Mixed signs such as (+0, -0, +0) fail
    // the test and take the full product.
    const std::uint32_t x = std::bit_cast<std::uint32_t>(q.x);
    if (q.w == 1.0f && (x == 0u || x == 0x80000000u) && std::bit_cast<std::uint32_t>(q.y) == x &&
        std::bit_cast<std::uint32_t>(q.z) == x)
        return Vector3((v.x + 0.0f * v.y) + 0.0f * v.z, (0.0f * v.x + v.y) + 0.0f * v.z, (0.0f * v.x + 0.0f * v.y) + v.z);
    return q * v;
}
}  // namespace

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make root(), rotation() and the other upward walks endless, so the old parent
    // is kept.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Log::Error("object", "cannot parent '%s' under its own descendant", name().c_str());
        return;
    }
    // Read before the links change; afterwards these would be composed from the new chain.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = gameObject()->activeInHierarchy();

    DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
        // A child lives in its parent's scene.
        Scene* target = newParent->gameObject()->scene();
        // Each object is handed over on its own, so the whole subtree is walked with an explicit
        // stack. An object without a scene is skipped, but its children are still visited.
        if (target && target != gameObject()->scene()) {
            std::vector<GameObject*> stack{gameObject()};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                if (Scene* from = g->scene()) target->Adopt(from->Release(g));
                for (Transform* c : g->transform()->children_) stack.push_back(c->gameObject());
            }
        }
    }
    // Without this step the local values stay as they are and the object shifts with its new
    // parent. For scale, a world value of 6 under a parent scale of 2 is stored as 3.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1, 1, 1);
        localScale_ = Divide(worldScale, parentScale);
    }
    // Comes last so that whatever the refresh runs sees the final parent, scene and pose.
    if (wasActive != gameObject()->activeInHierarchy())
        if (Engine* e = Engine::Current()) e->lifecycle().RefreshSubtree(gameObject());
}

// Keeps the order of the remaining siblings and leaves the local values alone, so the world pose
// changes unless the caller restores it.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("object", "child index %d out of range on '%s' (%d children)", index, name().c_str(), childCount());
        return nullptr;
    }
    return children_[index];
}

// For "Body/Head" the first pass matches "Body" and leaves "Head" for the second. The first live
// match at each level is final: a later sibling also named "Body" is not tried. An empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (!c->IsDestroying() && c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// A transform counts as its own child; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C. Clamping
    // turns the huge index from SetAsLastSibling into an append.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { localRotation_ = Quaternion::Euler(degrees); }

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

// Cancels the parent's rotation on the left, so that rotation() multiplies back to q.
void Transform::SetRotation(const Quaternion& q) {
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
}

Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }

// Multiplies per axis and ignores rotations between levels, so under a rotated child with uneven
// parent scale it differs from the stretch TransformPoint applies.
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return Vector3::Scale(parent_->lossyScale(), localScale_);
}

Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }
Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }

// Scale, then rotate, then move. With scale 2, no rotation and position x = 1, local x = 3 becomes
// 7; FromParent undoes the steps in reverse order.
inline Vector3 Transform::ToParent(const Vector3& local) const {
    return Rotated(localRotation_, Vector3::Scale(localScale_, local)) + localPosition_;
}

inline Vector3 Transform::FromParent(const Vector3& inParent) const {
    return Divide(Rotated(Quaternion::Inverse(localRotation_), inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = ToParent(local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Recursion reaches the root first, then each level converts on the way back down.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return FromParent(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetPositionZ(float z) {
    if (!parent_) {
        localPosition_.z = z;
        return;
    }
    if (parent_->parent_) {
        Vector3 p = position();
        p.z = z;
        SetPosition(p);
        return;
    }
    // position() is parent_->TransformPoint(localPosition_), SetPosition is
    // parent_->InverseTransformPoint: for a root parent each is one step.
    Vector3 p = parent_->ToParent(localPosition_);
    p.z = z;
    // The whole local position is written, since under a tilted parent a change in world z also
    // alters local x and y.
    localPosition_ = parent_->FromParent(p);
}

// Applies rotation only, so neither scale nor position affects a direction.
Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return Quaternion::Inverse(rotation()) * world;
}

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        localRotation_ = localRotation_ * q;
    else
        SetRotation(q * rotation());
}

void Transform::VisitFields(FieldVisitor& v) {
    v.Visit("localPosition", localPosition_);
    Vector3 euler = localEulerAngles();
    v.Visit("localEulerAngles", euler);
    // Written back only when reading, so saving does not rebuild the rotation from converted
    // angles.
    if (v.IsReading()) SetLocalEulerAngles(euler);
    v.Visit("localScale", localScale_);
}

}  // namespace platform
