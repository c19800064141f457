#pragma once
// Pools of template copies. Spawning reuses a free copy (reactivated in place, so only
// OnEnable runs again) or builds a new one; despawning deactivates a copy and files it under
// an inactive "[Pool] <name>" root of its scene, where no find sees it. Copies belong to
// their scene like any object and are destroyed with it; the pool then just forgets them.
//
// A copy is built from the template's JSON, so whatever a battle does to a copy never reaches
// the template or a fresh copy. A reused copy keeps its changes: the component restores its
// template values itself when it is initialised again.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/handles/Ref.h"
#include "platform/math/Math.h"

namespace platform {

class GameObject;
class Pools;
class Scene;
class Template;
class Transform;

class Pool {
public:
    Pool(Pools& owner, std::string name, const Template* source);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    const std::string& name() const { return name_; }
    const Template* source() const { return source_; }

    // An active copy at a world position and rotation, under `parent` or a root of the
    // active scene. Null when the template cannot be built.
    GameObject* Spawn(const Vector3& position, const Quaternion& rotation = Quaternion::identity,
                      Transform* parent = nullptr);
    // Deactivates a copy of this pool and keeps it for reuse; false when it is not one.
    bool Despawn(GameObject* copy);
    bool Contains(const GameObject* copy) const;

    // Builds copies until `count` are free in the active scene; they wake on first spawn.
    void Preload(int count);
    int freeCount();
    int activeCount();
    // Destroys the free copies; spawned copies stay in use and return on despawn.
    void Clear();

private:
    friend class Pools;
    Transform* StoreIn(Scene* scene);
    void Prune();
    void Forget(const Ref<GameObject>& copy);
    void Park(GameObject* copy);

    Pools& owner_;
    std::string name_;
    const Template* source_;
    std::vector<Ref<GameObject>> free_;    // the last despawned is reused first
    std::vector<Ref<GameObject>> active_;
    std::vector<Ref<GameObject>> stores_;  // one hidden root per scene
};

// The engine's pools, by name. Pools made from a template path are named by that path.
class Pools final : public EngineService {
public:
    Pools() = default;
    ~Pools() override;

    // The pools of the running engine (null without one).
    static Pools* Current();

    // A new pool, or the existing one of that name when it copies the same template (another
    // template under a taken name is logged and gives null).
    Pool* Create(std::string name, const Template* source);
    Pool* Find(std::string_view name) const;
    // The pool copying `source`, made on first use.
    Pool* ForTemplate(const Template* source);

    // Spawns from the pool of a template (loading it by path).
    GameObject* Spawn(std::string_view templatePath, const Vector3& position,
                      const Quaternion& rotation = Quaternion::identity, Transform* parent = nullptr);
    GameObject* Spawn(const Template* source, const Vector3& position,
                      const Quaternion& rotation = Quaternion::identity, Transform* parent = nullptr);
    // Returns a copy to its pool. An object no pool made is destroyed instead (with a warning),
    // so a despawn never leaves a stray object behind.
    void Despawn(GameObject* copy);
    Pool* PoolOf(const GameObject* copy) const;

    // Destroys the free copies of every pool.
    void ClearAll();
    // Destroys a pool's free copies and forgets the pool; its spawned copies become ordinary
    // objects.
    void Remove(std::string_view name);

private:
    friend class Pool;
    static std::uint64_t Key(const ObjectId& id) { return (std::uint64_t(id.slot()) << 32) | id.generation; }

    std::map<std::string, std::unique_ptr<Pool>, std::less<>> pools_;
    std::unordered_map<std::uint64_t, Pool*> owners_;  // every live copy -> its pool
};

}  // namespace platform
