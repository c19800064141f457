/*
 * Creates game objects inside a scene, attaches components to them and answers activity, subtree
 * and lookup queries. A scene owns its objects, an object owns its components, and the transform,
 * which must be attached first, links objects into the hierarchy that the queries walk. Changes in
 * activity or attachment are stored first and then reported to the engine's lifecycle.
 */
#include "platform/assert/Assert.h"
#include "platform/object/GameObject.h"


#include "platform/engine/Engine.h"
#include "platform/lifecycle/Lifecycle.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/scene/Scene.h"

namespace platform {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Components go first, newest first, so none outlives the object it points to.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
    Engine* engine = Engine::Current();
    CONTRACT_ASSERT(engine, "GameObject::Create needs a running engine");
    if (!engine) return nullptr;
    if (!scene) scene = engine->scenes().GetActiveScene();
    if (!scene) {
        Log::Error("object", "no scene to create '%s' in", name.c_str());
        return nullptr;
    }
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    // The plain pointer is taken before ownership moves to the scene; owned is empty afterwards.
    // The transform is added next because Attach requires it to be the first component.
    GameObject* go = owned.get();
    scene->Adopt(std::move(owned));
    go->AddComponent<Transform>();
    return go;
}

bool GameObject::activeInHierarchy() const {
    // One inactive ancestor is enough to make the object inactive. An object without a transform
    // counts as inactive too.
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return transform_ != nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroying()) return;
    activeSelf_ = active;
    // Runs after the flag is stored, since activity of the whole subtree depends on it.
    if (Engine* e = Engine::Current()) e->lifecycle().RefreshSubtree(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    if (!transform_) {
        // For the first component this cast finds the transform, which then also receives itself
        // as transform_ below.
        transform_ = dynamic_cast<Transform*>(c);
        CONTRACT_ASSERT(transform_, "the first component of a game object is its transform");
        // Components attached before it (only after a broken contract) learn it as well.
        if (transform_)
            for (auto& earlier : components_) earlier->transform_ = transform_;
    }
    c->transform_ = transform_;
    components_.push_back(std::move(component));
    // Comes last so that the lifecycle meets a component whose owner and transform are set and
    // which is already in the list.
    if (Engine* e = Engine::Current()) e->lifecycle().ComponentAttached(c);
    return c;
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_ ? transform_->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

// Visits parents before children, in sibling order, with an explicit stack instead of recursion.
// Skipping an object skips its descendants as well.
void GameObject::ForEachInSubtree(const std::function<void(GameObject*)>& visit, bool includeInactive) const {
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
        visit(const_cast<GameObject*>(go));
        // Children are read after the visit, so changes the callback makes to them are seen.
        const auto& kids = go->transform_->children();
        // Pushed in reverse because the stack returns the last entry first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

namespace {
// Calls f for active objects that are not being destroyed, scene by scene, until f returns false.
template <typename F>
void ForEachLive(F&& f) {
    Engine* e = Engine::Current();
    if (!e) return;
    for (Scene* s : e->scenes().AllScenes())
        for (auto& go : s->objects())
            if (!go->IsDestroying() && go->activeInHierarchy())
                if (!f(go.get())) return;
}
}  // namespace

// A leading slash requires the first name to belong to a root object. For /A/B, first is A and B
// is looked up below it; if that fails, the search continues with the next object named A.
GameObject* GameObject::Find(std::string_view path) {
    if (path.empty()) return nullptr;
    bool absolute = path.front() == '/';
    if (absolute) path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    GameObject* found = nullptr;
    ForEachLive([&](GameObject* go) {
        if (slash == std::string_view::npos) {
            if (go->name == first && (!absolute || !go->transform()->parent())) found = go;
        } else if (go->name == first && (!absolute || !go->transform()->parent())) {
            Transform* t = go->transform()->Find(path.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
        }
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEachLive([&](GameObject* go) {
        if (go->tag == tag) found = go;
        // Returning false at the first match ends the walk.
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEachLive([&](GameObject* go) {
        if (go->tag == tag) out.push_back(go);
        return true;
    });
    return out;
}

}  // namespace platform
