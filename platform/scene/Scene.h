#pragma once
// Scenes: named sets of game objects, each built by a C++ builder function registered by
// name. A scene owns its objects. Loading replaces the loaded scenes (or adds one); the
// special scene "DontDestroyOnLoad" holds the objects kept across loads.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event/Event.h"
#include "platform/object/GameObject.h"

namespace platform {

class Scene {
public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    // Roots in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    // Every object of the scene (roots and descendants) in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Lifecycle;
    friend class Transform;
    explicit Scene(std::string name) : name_(std::move(name)) {}
    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    void FreeMarked();
    // The same when the marked objects are known (all of them in this scene): finds them by
    // creation order instead of reading every object.
    void FreeMarked(const std::vector<GameObject*>& marked);

    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

enum class LoadSceneMode { Single, Additive };

// Progress of a background load. It completes on a later frame than the request.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false the load stops at progress 0.9 and does not activate the scene.
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return sceneName_; }

private:
    friend class SceneManager;
    std::string sceneName_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    float progress_ = 0;
    bool done_ = false;
    std::int64_t requestFrame_ = 0;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    void Register(std::string name, SceneBuilder builder);
    bool IsRegistered(std::string_view name) const;
    // Drops a scene's builder (a build without that scene); loading it then fails as for any unknown name.
    void Unregister(std::string_view name);
    std::vector<std::string> RegisteredNames() const;

    // The load takes effect at the end of this frame. An unknown name is logged and the
    // current scenes stay; returns false then.
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over the following frames; null for an unknown name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Removes an additively loaded scene at the end of this frame.
    bool UnloadScene(std::string_view name);

    Scene* GetActiveScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;
    // Loaded scenes, not counting the kept-objects scene.
    int sceneCount() const;
    Scene* GetSceneAt(int index) const;
    Scene* persistentScene() const { return persistent_.get(); }
    // Every scene that holds objects, the kept-objects scene last.
    std::vector<Scene*> AllScenes() const;

    void MoveToPersistent(GameObject* root);
    // Moves a root object into another loaded scene.
    void MoveGameObjectToScene(GameObject* root, Scene* scene);

    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;

    // Engine: runs the loads due at the end of this frame.
    void ProcessLoads();
    // Engine shutdown: destroys every scene and object.
    void UnloadAll();

private:
    void Activate(const std::string& name, LoadSceneMode mode);
    void Unload(Scene* scene);

    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<PendingLoad> pending_;
    std::vector<std::string> pendingUnloads_;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
};

// Finds over every loaded scene, in scene order then creation order.
template <typename T>
T* FindObjectOfType(bool includeInactive = false);
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace platform

#include "platform/engine/Engine.h"

namespace platform {

template <typename T>
T* FindObjectOfType(bool includeInactive) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (Scene* s : e->scenes().AllScenes())
        for (auto& go : s->objects()) {
            if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* t = go->template GetComponent<T>()) return t;
        }
    return nullptr;
}

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    for (Scene* s : e->scenes().AllScenes())
        for (auto& go : s->objects()) {
            if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
            for (T* t : go->template GetComponents<T>()) out.push_back(t);
        }
    return out;
}

}  // namespace platform
