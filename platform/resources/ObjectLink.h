#pragma once
// ObjectLink<T>: a component field that points at another object (or one of its components)
// inside the same template, such as a unit's link to its body child. In a template it is the
// path of the target from the template root, "Body/Sword" ("." is the root itself, "" or a
// missing key is no link). The builder resolves it after the whole copy exists and before any
// Awake runs; a copy of a live object points at the corresponding object of the copy.
//
//     ObjectLink<SpriteRenderer> body;
//     void VisitFields(FieldVisitor& v) override { v.Visit("body", body); }
//
// T is GameObject, Transform or any component type; a component target is the first component
// of type T on the object at that path.
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/handles/Ref.h"
#include "platform/object/GameObject.h"

namespace platform {

// A type's name without namespace, as templates spell component types.
std::string LinkTypeName(const std::type_info& type);

class ObjectLinkBase {
public:
    virtual ~ObjectLinkBase() = default;

    // The path as the template wrote it (empty for no link).
    const std::string& path() const { return path_; }

    // The game object the link points at, or null (unset, unresolved or destroyed).
    virtual GameObject* TargetObject() const = 0;
    // Points the link at `target` (or at its component of the link's type); false, and a
    // null link, when the object has no such component.
    virtual bool Bind(GameObject* target) = 0;
    // For the asset checker: true when any object is a valid target (GameObject, Transform);
    // otherwise an object is valid when one of its components passes Matches.
    virtual bool AnyObjectMatches() const = 0;
    virtual bool Matches(const Component& component) const = 0;
    // The target type as error messages name it ("Transform").
    virtual std::string TargetTypeName() const = 0;

    void Reset() {
        path_.clear();
        Unbind();
    }

protected:
    virtual void Unbind() = 0;
    std::string path_;

private:
    friend std::string& LinkPathText(ObjectLinkBase& link);
};

template <typename T>
class ObjectLink final : public ObjectLinkBase {
    static_assert(std::is_base_of_v<Object, T>, "links point at game objects or components");

public:
    ObjectLink() = default;

    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    explicit operator bool() const { return ref_.get() != nullptr; }
    Ref<T> ref() const { return ref_; }

    // Points the link at a live object chosen by code; the stored path no longer applies.
    void Set(T* target) {
        ref_ = target;
        path_.clear();
    }

    GameObject* TargetObject() const override {
        T* t = ref_.get();
        if constexpr (std::is_same_v<T, GameObject>)
            return t;
        else
            return t ? t->gameObject() : nullptr;
    }

    bool Bind(GameObject* target) override {
        if constexpr (std::is_same_v<T, GameObject>) {
            ref_ = target;
        } else {
            ref_ = target ? target->template GetComponent<T>() : nullptr;
        }
        return target == nullptr || ref_.get() != nullptr;
    }

    bool AnyObjectMatches() const override {
        return std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>;
    }
    bool Matches(const Component& component) const override {
        if constexpr (std::is_same_v<T, GameObject>)
            return true;
        else
            return dynamic_cast<const T*>(&component) != nullptr;
    }
    std::string TargetTypeName() const override { return LinkTypeName(typeid(T)); }

protected:
    void Unbind() override { ref_.Reset(); }

private:
    Ref<T> ref_;
};

// The path of `target` from `root` in the form links store ("." for the root itself); empty
// when `target` is not inside `root`'s tree.
std::string LinkPathFrom(const GameObject* root, const GameObject* target);
// The object at a link path from `root`, or null.
GameObject* ResolveLinkPath(GameObject* root, const std::string& path);

}  // namespace platform
