#pragma once
// The lifecycle: which hooks of which components run when. It keeps one list per step kind
// (physics, frame, after-frame) in creation order and walks each by index over a snapshot:
// components made during a step begin at the next step, destroyed ones are skipped by flag.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handles/Ref.h"

namespace platform {

class Component;
class GameObject;
class Object;

class Lifecycle {
public:
    ~Lifecycle();

    // A component was attached to a game object (runs Awake/OnEnable when the object is live).
    void ComponentAttached(Component* component);
    // The object's active-in-hierarchy state may have changed (SetActive, reparenting, end of a
    // template build): runs Awake/OnEnable or OnDisable over the subtree as needed.
    void RefreshSubtree(GameObject* root);
    // A component's own enabled switch changed.
    void EnabledChanged(Component* component);

    void Destroy(Object* object);
    void DestroyAfter(Object* object, float delay);
    void DestroyImmediate(Object* object);

    // Frame steps, called by the engine in its fixed order.
    void RunFixedUpdates();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    // Destroys everything queued this frame (and what their OnDestroy queues in turn).
    void RunEndOfFrameDestruction();

    // Destroys a whole object tree now, running its hooks (scene unloads, engine shutdown).
    void DestroyTreeNow(GameObject* root);

    std::size_t ListedCount() const { return update_.size() + fixed_.size() + late_.size(); }

private:
    void Activate(Component* c);
    void Deactivate(Component* c);
    void List(Component* c);
    void MarkTree(GameObject* go);
    void DestroyQueued(std::vector<Ref<Object>>& batch);
    void FreeTree(GameObject* root);
    void MergePending();
    void Compact();
    void WakeForStart(Component* c);

    std::vector<Ref<Component>> update_, fixed_, late_;
    std::vector<Ref<Component>> pendingList_;   // listed during a step; merged before the next
    // Components waiting for their start step, in the order they were first enabled. Those
    // switched off again before starting leave it and wait apart, marked (startDormant_), so the
    // start pass walks only what can start; they return to their place when switched on.
    std::vector<Ref<Component>> pendingStart_;
    std::uint64_t nextStartOrder_ = 1;
    bool startListChanged_ = false;  // a component went back among those waiting
    std::vector<Ref<Object>> destroyQueue_;
    struct Delayed {
        Ref<Object> object;
        double due;
    };
    std::vector<Delayed> delayedDestroy_;
    bool needsCompact_ = false;
    // RefreshSubtree's working lists, one set per nesting level (the hooks it runs may refresh
    // other trees), kept so that a refresh allocates nothing once they have grown.
    struct RefreshLists {
        std::vector<Ref<GameObject>> tree;
        std::vector<GameObject*> stack;
        std::vector<Ref<Component>> components;
    };
    std::vector<std::unique_ptr<RefreshLists>> refreshLists_;
    std::size_t refreshDepth_ = 0;
};

}  // namespace platform
