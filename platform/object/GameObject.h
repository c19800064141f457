#pragma once
// GameObject: a named, tagged node of a scene that owns its components. Its transform is
// always its first component. The scene owns game objects; children are owned by the same
// scene and destroyed with their parent.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/object/Cast.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active root object in the active scene (or the given one), with a Transform.
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activation runs OnEnable/OnDisable (and a first Awake) over the subtree, in order.
    void SetActive(bool active);
    bool CompareTag(std::string_view other) const { return tag == other; }

    // Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // Adds an already constructed component (the template loader's path).
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects only, every loaded scene. Name may be a path "Parent/Child".
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;
    friend class Transform;
    friend class TemplateBuilder;  // sets building_ while a template copy is assembled
    explicit GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    void ForEachInSubtree(const std::function<void(GameObject*)>& visit, bool includeInactive) const;
    GameObject* ParentObject() const;

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    // While a template is being built its components are attached without Awake/OnEnable.
    bool building_ = false;
    bool freeNow_ = false;  // end-of-frame destruction is freeing it
};


template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachInSubtree(
        [&](GameObject* go) {
            if (!found) found = go->GetComponent<T>();
        },
        includeInactive);
    return found;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachInSubtree(
        [&](GameObject* go) {
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        },
        includeInactive);
    return out;
}

inline Transform* Component::transform() const { return transform_; }

template <typename T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->template GetComponent<T>() : nullptr;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->ParentObject())
        if (T* c = go->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace platform

// Users of game objects reach their transforms.
#include "platform/object/Transform.h"
