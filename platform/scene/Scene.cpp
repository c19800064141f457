/*
 * Owns the game objects of each scene and carries out scene loads and unloads at one fixed point
 * of the frame. Load and unload calls made during the frame only queue requests; ProcessLoads
 * later takes them up, unloads first, then the loads through Activate, which runs the registered
 * builder. A scene keeps its objects in a flat list, parents and children alike, sorted by
 * creation order. Adopt and both forms of FreeMarked preserve that order, and the search in the
 * second form depends on it.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/lifecycle/Lifecycle.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"

namespace platform {

// Returns a list of its own, so callers may destroy or move objects while walking it.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (!go->transform()->parent() && !go->IsDestroying()) roots.push_back(go.get());
    return roots;
}

// Takes ownership and keeps the list sorted. With orders 3, 7 and 9 present, an object of order 5
// fails the quick append test (9 is not below 5) and goes in before 7.
void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    // Keep creation order: objects moved in from another scene may be older.
    auto order = object->creationOrder();
    if (objects_.empty() || objects_.back()->creationOrder() < order) {
        objects_.push_back(std::move(object));
        return;
    }
    auto it = std::upper_bound(objects_.begin(), objects_.end(), order,
                               [](std::uint64_t o, const std::unique_ptr<GameObject>& g) { return o < g->creationOrder(); });
    objects_.insert(it, std::move(object));
}

// Hands ownership to the caller, who must keep the result or the object dies. Null means that the
// object is not in this scene.
std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [object](auto& p) { return p.get() == object; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects_.erase(it);
    owned->scene_ = nullptr;
    return owned;
}

void Scene::FreeMarked() {
    // Move the doomed objects out first so their destructors never see a half-erased vector.
    // The kept ones close up in order.
    std::vector<std::unique_ptr<GameObject>> doomed;
    // `kept` is the next slot to fill. With keep, doomed, keep, the first object stays in slot 0,
    // the second leaves, and the third moves from slot 2 to slot 1, after which the list shrinks
    // to 2. Nothing moves until a gap has opened.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i]->freeNow_)
            doomed.push_back(std::move(objects_[i]));
        else if (kept++ != i)
            objects_[kept - 1] = std::move(objects_[i]);
    }
    objects_.resize(kept);
    doomed.clear();
}

// Works in two steps: first it finds the index of each marked object, then it closes the gaps in
// one pass. Nothing is moved until every index is known, so the fallback starts from an untouched
// list.
void Scene::FreeMarked(const std::vector<GameObject*>& marked) {
    // Objects are kept in creation order, so each marked one is found by a search.
    std::vector<std::size_t> at;
    at.reserve(marked.size());
    for (GameObject* g : marked) {
        auto it = std::lower_bound(objects_.begin(), objects_.end(), g->creationOrder(),
                                   [](const std::unique_ptr<GameObject>& o, std::uint64_t order) {
                                       return o->creationOrder() < order;
                                   });
        if (it == objects_.end() || it->get() != g) {
            // The full pass goes by freeNow_, not by `marked`, so callers must have set that flag
            // on the objects they list.
            FreeMarked();  // not where expected: read them all
            return;
        }
        at.push_back(static_cast<std::size_t>(it - objects_.begin()));
    }
    // The closing pass expects ascending indices without repeats: 4, 2, 4 becomes 2, 4. A repeated
    // index would hold `next` back and later doomed objects would be kept.
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    if (at.empty()) return;
    // As FreeMarked: the doomed leave first (in scene order), the kept close up in order.
    std::vector<std::unique_ptr<GameObject>> doomed;
    doomed.reserve(at.size());
    // Objects before the first doomed one stay put. For indices 1 and 3 of five objects, object 2
    // moves to slot 1 and object 4 to slot 2, and the list shrinks to 3.
    std::size_t kept = at.front(), next = 0;
    for (std::size_t i = at.front(); i < objects_.size(); ++i) {
        if (next < at.size() && at[next] == i) {
            doomed.push_back(std::move(objects_[i]));
            ++next;
        } else {
            objects_[kept++] = std::move(objects_[i]);
        }
    }
    objects_.resize(kept);
    doomed.clear();
}

// The kept-objects scene lives outside scenes_, so Single loads, sceneCount and lookups by name
// pass it by.
SceneManager::SceneManager() : persistent_(new Scene("DontDestroyOnLoad")) {
    persistent_->loaded_ = true;
    // Objects made before any scene is loaded go to an empty untitled scene, as at start-up.
    scenes_.push_back(std::unique_ptr<Scene>(new Scene("")));
    scenes_.back()->loaded_ = true;
    active_ = scenes_.back().get();
}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::Register(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) const { return builders_.find(name) != builders_.end(); }

// The map's transparent comparison lets a string_view be looked up without making a string; the
// erase then goes by iterator.
void SceneManager::Unregister(std::string_view name) {
    if (auto it = builders_.find(name); it != builders_.end()) builders_.erase(it);
}

std::vector<std::string> SceneManager::RegisteredNames() const {
    std::vector<std::string> names;
    for (auto& [n, b] : builders_) names.push_back(n);
    return names;
}

// The name is checked now so that the caller learns of a wrong one at once; the load itself waits
// in pending_ for ProcessLoads.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("scene", "scene '%.*s' does not exist; staying in '%s'", (int)name.size(), name.data(),
                   active_ ? active_->name().c_str() : "");
        return false;
    }
    pending_.push_back({std::string(name), mode});
    return true;
}

// The operation is shared: the caller reads its progress and may hold back activation, while
// async_ keeps it alive until ProcessLoads has dealt with it.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("scene", "scene '%.*s' does not exist; staying in '%s'", (int)name.size(), name.data(),
                   active_ ? active_->name().c_str() : "");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    op->mode_ = mode;
    Engine* e = Engine::Current();
    op->requestFrame_ = e ? e->time().frameCount : 0;
    async_.push_back(op);
    return op;
}

// Queues the name rather than the pointer, as the scene may be gone by the time ProcessLoads looks
// for it.
bool SceneManager::UnloadScene(std::string_view name) {
    Scene* s = GetSceneByName(name);
    if (!s) return false;
    pendingUnloads_.emplace_back(name);
    return true;
}

// Choosing the scene that is already active succeeds without an event.
bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || scene == persistent_.get() || !scene->isLoaded()) return false;
    Scene* previous = active_;
    active_ = scene;
    if (previous != scene) activeSceneChanged.Emit(previous, scene);
    return true;
}

// Several loaded scenes may share a name; the one loaded first wins.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() const { return static_cast<int>(scenes_.size()); }

Scene* SceneManager::GetSceneAt(int index) const {
    return index >= 0 && index < sceneCount() ? scenes_[index].get() : nullptr;
}

std::vector<Scene*> SceneManager::AllScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

void SceneManager::MoveGameObjectToScene(GameObject* root, Scene* scene) {
    if (!root || !scene || root->scene() == scene) return;
    if (root->transform()->parent()) {
        Log::Warning("scene", "only root objects move between scenes ('%s' has a parent)", root->name.c_str());
        return;
    }
    // Children are owned by the scene, not by their parent, so each object of the tree must change
    // hands. The tree is gathered before anything moves; its order does not matter, since Adopt
    // sorts each object in.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        for (Transform* c : g->transform()->children()) stack.push_back(c->gameObject());
    }
    for (GameObject* g : tree) {
        Scene* from = g->scene();
        if (!from) continue;
        scene->Adopt(from->Release(g));
    }
}

void SceneManager::MoveToPersistent(GameObject* root) {
    if (root->transform()->parent()) {
        Log::Warning("scene", "DontDestroyOnLoad only works for root objects ('%s' has a parent)", root->name.c_str());
        return;
    }
    MoveGameObjectToScene(root, persistent_.get());
}

// Needs a current engine, and a caller that keeps the scene alive until the sceneUnloaded handlers
// have returned. Clearing loaded_ first makes SetActiveScene refuse the scene during its teardown.
void SceneManager::Unload(Scene* scene) {
    Engine* e = Engine::Current();
    scene->loaded_ = false;
    for (GameObject* root : scene->GetRootGameObjects()) e->lifecycle().DestroyTreeNow(root);
    // Anything left (objects already being destroyed) goes with the scene.
    for (auto& go : scene->objects_) go->freeNow_ = true;
    scene->FreeMarked();
    sceneUnloaded.Emit(*scene);
}

void SceneManager::Activate(const std::string& name, LoadSceneMode mode) {
    Engine* e = Engine::Current();
    if (mode == LoadSceneMode::Single) {
        // Unload every loaded scene; the kept-objects scene stays.
        while (!scenes_.empty()) {
            // The scene leaves the list before its objects are destroyed, so code run by their
            // destruction no longer finds it there.
            std::unique_ptr<Scene> s = std::move(scenes_.back());
            scenes_.pop_back();
            if (active_ == s.get()) active_ = nullptr;
            Unload(s.get());
        }
    }
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name)));
    Scene* scene = scenes_.back().get();
    scene->loaded_ = true;
    // Read after the unloading, so when a Single load removed the active scene the event reports
    // null as the previous one, not a freed scene.
    Scene* previous = active_;
    if (mode == LoadSceneMode::Single || !active_) {
        active_ = scene;
        e->time().sceneLoadTime = e->time().time;
    }
    Log::Info("scene", "loading '%s'", name.c_str());
    // Objects the builder makes go to the scene being built.
    Scene* restore = active_;
    active_ = scene;
    builders_.find(name)->second(*scene);
    active_ = restore;
    if (previous != active_) activeSceneChanged.Emit(previous, active_);
    sceneLoaded.Emit(*scene, mode);
}

// Unloads come before loads, so a scene unloaded and loaded again in the same frame ends up
// loaded. Plain loads run in the order requested, followed by the background loads that are due.
void SceneManager::ProcessLoads() {
    Engine* e = Engine::Current();
    for (auto& name : pendingUnloads_) {
        auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s->name() == name; });
        if (it == scenes_.end()) continue;
        std::unique_ptr<Scene> s = std::move(*it);
        scenes_.erase(it);
        if (active_ == s.get()) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
        Unload(s.get());
    }
    pendingUnloads_.clear();

    // Swapped out so that a builder or event handler calling LoadScene adds to an empty queue,
    // which is served by the next call instead of growing the list being walked.
    std::vector<PendingLoad> loads;
    loads.swap(pending_);
    // Background loads finish on a frame after the one that asked, once activation is allowed.
    for (auto it = async_.begin(); it != async_.end();) {
        AsyncOperation& op = **it;
        // A load requested in frame 10 shows 0.5 after that frame's call. In frame 11 it reaches
        // 0.9 and, if activation is allowed, goes straight on to 1.0; otherwise it waits at 0.9
        // and is looked at again on each call.
        if (e->time().frameCount > op.requestFrame_) {
            op.progress_ = 0.9f;
            if (op.allowSceneActivation) {
                loads.push_back({op.sceneName_, op.mode_});
                op.progress_ = 1.0f;
                op.done_ = true;
                // erase returns the next entry, hence the `continue` past the increment. `op` must
                // not be used after this, as the list may have held the last reference.
                it = async_.erase(it);
                continue;
            }
        } else {
            op.progress_ = std::max(op.progress_, 0.5f);
        }
        ++it;
    }
    for (auto& load : loads) Activate(load.name, load.mode);
}

// Requests still queued are dropped, so nothing is loaded during shutdown. The kept-objects scene
// goes last; it is emptied but stays allocated, so the destructor can call this again after an
// explicit call.
void SceneManager::UnloadAll() {
    Engine* e = Engine::Current();
    if (!e) return;
    pending_.clear();
    async_.clear();
    while (!scenes_.empty()) {
        std::unique_ptr<Scene> s = std::move(scenes_.back());
        scenes_.pop_back();
        Unload(s.get());
    }
    active_ = nullptr;
    if (persistent_) Unload(persistent_.get());
}

}  // namespace platform
