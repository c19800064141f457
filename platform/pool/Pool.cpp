/*
 * Hands out copies of templates and takes them back for reuse. Pools finds or makes a Pool for a
 * template, and the Pool moves its copies between a free list and an active list. Both classes
 * share owners_, which maps a copy's id to its pool and decides whether a despawned object is
 * parked or destroyed. Scenes can destroy copies without telling the pool, so the lists may hold
 * dead references until Prune runs.
 */
#include "platform/pool/Pool.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"

namespace platform {

// ---- Pool -------------------------------------------------------------------------------------

Pool::Pool(Pools& owner, std::string name, const Template* source)
    : owner_(owner), name_(std::move(name)), source_(source) {}

// Works from the identity stored in the reference, because Prune also calls this for copies whose
// pointer is already null.
void Pool::Forget(const Ref<GameObject>& copy) { owner_.owners_.erase(Pools::Key(copy.Identity())); }

// Spawn, Preload and both counts call this first, which lets them use the remaining references
// without a null check.
void Pool::Prune() {
    // Copies die with their scene (or when the game destroys them); drop what is gone.
    auto gone = [this](const Ref<GameObject>& r) {
        GameObject* go = r.get();
        if (go && !go->IsDestroying()) return false;
        Forget(r);
        return true;
    };
    // remove_if keeps the order of the survivors, so the most recently parked copy stays last.
    free_.erase(std::remove_if(free_.begin(), free_.end(), gone), free_.end());
    active_.erase(std::remove_if(active_.begin(), active_.end(), gone), active_.end());
    // Stores have no entry in owners_, so there is nothing to forget for them.
    stores_.erase(std::remove_if(stores_.begin(), stores_.end(),
                                 [](const Ref<GameObject>& r) { return !r || r->IsDestroying(); }),
                  stores_.end());
}

// Finds the scene's store or makes it on demand; null only when the store object cannot be
// created.
Transform* Pool::StoreIn(Scene* scene) {
    for (auto& s : stores_)
        if (GameObject* go = s.get(); go && !go->IsDestroying() && go->scene() == scene) return go->transform();
    GameObject* store = GameObject::Create("[Pool] " + name_, scene);
    if (!store) return nullptr;
    store->SetActive(false);
    stores_.emplace_back(store);
    return store->transform();
}

// Without a store the copy is still filed as free; it is inactive but keeps its old parent.
void Pool::Park(GameObject* copy) {
    copy->SetActive(false);
    if (Transform* store = StoreIn(copy->scene())) copy->transform()->SetParent(store, false);
    free_.emplace_back(copy);
}

GameObject* Pool::Spawn(const Vector3& position, const Quaternion& rotation, Transform* parent) {
    Prune();
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    // Checked before the free list is touched, so a refused spawn leaves the pool's copies where
    // they were.
    if (parent && (!Object::IsAlive(parent) || parent->IsDestroying())) {
        Log::Error("pool", "cannot spawn from '%s' under a destroyed parent", name_.c_str());
        return nullptr;
    }
    Scene* scene = parent ? parent->gameObject()->scene() : engine->scenes().GetActiveScene();
    // Searched from the back for the last parked copy. A free copy in another scene is passed
    // over, not moved.
    for (auto it = free_.rbegin(); it != free_.rend(); ++it) {
        GameObject* copy = it->get();
        if (copy->scene() != scene) continue;
        // base() points one past a reverse iterator's element, so next(it).base() is the element
        // itself: with three free copies, rbegin() gives index 2.
        free_.erase(std::next(it).base());
        // Placed while still inactive, so OnEnable sees the new pose.
        copy->transform()->SetParent(parent, false);
        copy->transform()->SetPositionAndRotation(position, rotation);
        // Listed as active before it is switched on, so a Despawn called from its OnEnable finds
        // it.
        active_.emplace_back(copy);
        copy->SetActive(true);
        return copy;
    }
    GameObject* copy = Resources::Instantiate(source_, position, rotation, parent);
    if (!copy) return nullptr;
    owner_.owners_[Pools::Key(copy->id())] = this;
    active_.emplace_back(copy);
    copy->SetActive(true);
    return copy;
}

// True for free and active copies alike, as owners_ holds both.
bool Pool::Contains(const GameObject* copy) const {
    if (!Object::IsAlive(copy)) return false;
    auto it = owner_.owners_.find(Pools::Key(copy->id()));
    return it != owner_.owners_.end() && it->second == this;
}

bool Pool::Despawn(GameObject* copy) {
    if (!Contains(copy)) return false;
    auto it = std::find_if(active_.begin(), active_.end(), [copy](const Ref<GameObject>& r) { return r == copy; });
    // A second despawn must not park the copy again: listed twice, it could be handed to two
    // spawns.
    if (it == active_.end()) return true;  // already free
    active_.erase(it);
    if (copy->IsDestroying()) {
        Forget(Ref<GameObject>(copy));
        return true;
    }
    Park(copy);
    return true;
}

// Copies already free in the active scene count towards the target, active ones do not: with a
// count of 5 and 3 free, 2 are built.
void Pool::Preload(int count) {
    Prune();
    Engine* engine = Engine::Current();
    if (!engine) return;
    Scene* scene = engine->scenes().GetActiveScene();
    int have = static_cast<int>(
        std::count_if(free_.begin(), free_.end(), [scene](const Ref<GameObject>& r) { return r->scene() == scene; }));
    Transform* store = StoreIn(scene);
    if (!store) return;
    for (; have < count; ++have) {
        // Built inside the inactive store: no Awake until its first spawn.
        GameObject* copy = Resources::Instantiate(source_, store);
        if (!copy) return;
        copy->SetActive(false);
        // Registered before its first spawn, so Contains and PoolOf already recognise it.
        owner_.owners_[Pools::Key(copy->id())] = this;
        free_.emplace_back(copy);
    }
}

// Counts the free copies of all scenes, unlike the tally in Preload.
int Pool::freeCount() {
    Prune();
    return static_cast<int>(free_.size());
}

int Pool::activeCount() {
    Prune();
    return static_cast<int>(active_.size());
}

// Active copies keep their entry in owners_; when one is despawned later, StoreIn makes a new
// store for it.
void Pool::Clear() {
    for (auto& r : free_) {
        Forget(r);
        Object::Destroy(r.get());
    }
    free_.clear();
    for (auto& s : stores_) Object::Destroy(s.get());
    stores_.clear();
}

// ---- Pools ------------------------------------------------------------------------------------

Pools::~Pools() = default;

Pools* Pools::Current() {
    Engine* engine = Engine::Current();
    return engine ? &engine->Service<Pools>() : nullptr;
}

Pool* Pools::Create(std::string name, const Template* source) {
    if (!source) {
        Log::Error("pool", "pool '%s' needs a template", name.c_str());
        return nullptr;
    }
    if (auto it = pools_.find(name); it != pools_.end()) {
        if (it->second->source_ == source) return it->second.get();
        Log::Error("pool", "pool '%s' already copies '%s'; not made for '%s'", name.c_str(),
                   it->second->source_->path().c_str(), source->path().c_str());
        return nullptr;
    }
    // The name is copied here because it is moved into the map as the key below.
    auto pool = std::make_unique<Pool>(*this, name, source);
    Pool* raw = pool.get();
    pools_.emplace(std::move(name), std::move(pool));
    return raw;
}

Pool* Pools::Find(std::string_view name) const {
    auto it = pools_.find(name);
    return it == pools_.end() ? nullptr : it->second.get();
}

// Compares templates before names, so a pool created under another name is reused. The result is
// null if a different template already holds the path as its pool name.
Pool* Pools::ForTemplate(const Template* source) {
    if (!source) return nullptr;
    for (auto& [name, pool] : pools_)
        if (pool->source_ == source) return pool.get();
    return Create(source->path(), source);
}

GameObject* Pools::Spawn(std::string_view templatePath, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    return Spawn(Resources::Load(templatePath), position, rotation, parent);
}

GameObject* Pools::Spawn(const Template* source, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    Pool* pool = ForTemplate(source);
    return pool ? pool->Spawn(position, rotation, parent) : nullptr;
}

Pool* Pools::PoolOf(const GameObject* copy) const {
    if (!Object::IsAlive(copy)) return nullptr;
    auto it = owners_.find(Key(copy->id()));
    return it == owners_.end() ? nullptr : it->second;
}

void Pools::Despawn(GameObject* copy) {
    if (!Object::IsAlive(copy)) return;
    if (Pool* pool = PoolOf(copy)) {
        pool->Despawn(copy);
        return;
    }
    Log::Warning("pool", "'%s' was not spawned from a pool; destroyed instead", copy->name.c_str());
    Object::Destroy(copy);
}

void Pools::ClearAll() {
    for (auto& [name, pool] : pools_) pool->Clear();
}

void Pools::Remove(std::string_view name) {
    auto it = pools_.find(name);
    if (it == pools_.end()) return;
    Pool& pool = *it->second;
    pool.Clear();
    // owners_ holds plain pointers to the pool, so the entries of active copies must go before the
    // erase below frees it.
    for (auto& r : pool.active_) pool.Forget(r);
    pools_.erase(it);
}

}  // namespace platform
