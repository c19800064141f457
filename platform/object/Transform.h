#pragma once
// Transform: position, rotation and scale of a game object, relative to its parent.
// World values are composed from the parent chain on demand (position = parent position +
// parent rotation * (parent lossy scale * local position)).
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

enum class Space { World, Self };

class Transform : public Component {
public:
    std::string TypeName() const override { return "Transform"; }

    Transform* parent() const { return parent_; }
    // Reparents (null makes it a root). With worldPositionStays the world pose is kept.
    // Moving under a parent of another scene moves the subtree into that scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A descendant by path of child names ("Body/Head"); null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = q; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
    void SetPosition(const Vector3& p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }
    // SetPosition(position() with its z replaced): the same steps, bit for bit, done in one
    // call where the parent is a root (the round trip through it is not always exact, so it is
    // made, not skipped).
    void SetPositionZ(float z);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 right() const;
    Vector3 up() const;
    Vector3 forward() const;

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;
    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);

    void VisitFields(FieldVisitor& v) override;

private:
    friend class GameObject;
    friend class Lifecycle;
    friend class SceneManager;
    void DetachFromParent();
    // One step up or down the chain: a point in this transform's space to its parent's, and back.
    Vector3 ToParent(const Vector3& local) const;
    Vector3 FromParent(const Vector3& inParent) const;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_{1, 1, 1};
};

}  // namespace platform
