/*
 * Takes components from Awake to OnDestroy with lists of handles and flags on the objects.
 * Activate puts a newly enabled component in pendingStart_ and pendingList_; RunStarts gives it
 * Start, and MergePending sorts it into the step lists that the Run passes walk. Destruction has
 * two stages: Destroy flags the object and runs OnDisable at once, DestroyQueued later runs
 * OnDestroy and frees. A hook may call back into this class, so flags are set before it runs and
 * handles are read again afterwards.
 */
#include "platform/lifecycle/Lifecycle.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

bool Live(const GameObject* go) { return go && !go->IsDestroying() && go->activeInHierarchy(); }

// The subtree in depth-first order, parent first, as handles (hooks may restructure it), into
// `out` (emptied first) with `stack` as working space.
void CollectSubtree(GameObject* root, std::vector<Ref<GameObject>>& out, std::vector<GameObject*>& stack) {
    out.clear();
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        out.emplace_back(go);
        const auto& kids = go->transform()->children();
        // Pushed last to first so that the first child is popped next: with children A and B, all
        // of A's subtree comes out before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

std::vector<Ref<GameObject>> Subtree(GameObject* root) {
    std::vector<Ref<GameObject>> out;
    std::vector<GameObject*> stack;
    CollectSubtree(root, out, stack);
    return out;
}

void CollectComponents(GameObject* go, std::vector<Ref<Component>>& out) {
    out.clear();
    for (auto& c : go->components()) out.emplace_back(c.get());
}

std::vector<Ref<Component>> ComponentsOf(GameObject* go) {
    std::vector<Ref<Component>> out;
    out.reserve(go->components().size());
    CollectComponents(go, out);
    return out;
}

// Callers set awoken_, enableCalled_, started_ or finalized_ before the hook it records, so a hook
// that throws counts as run and is not tried again.
template <typename F>
void Guarded(const char* hook, Component* c, F&& f) {
    // Exceptions never cross a frame step: a throwing hook is logged and the frame goes on.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("lifecycle", "%s of %s on '%s' threw: %s", hook, c->TypeName().c_str(), c->name().c_str(), e.what());
    }
}

void StopRoutines(Component* c) {
    if (Engine* e = Engine::Current()) e->routines().StopAll(c);
}

}  // namespace

Lifecycle::~Lifecycle() = default;

void Lifecycle::ComponentAttached(Component* c) {
    GameObject* go = c->gameObject();
    if (go->building_ || !Live(go)) return;
    Activate(c);
}

// Awake runs once, even for a component whose own switch is off; OnEnable needs the switch on as
// well. Calling this again on an active component does nothing.
void Lifecycle::Activate(Component* c) {
    if (c->IsDestroying()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        Guarded("Awake", c, [&] { c->Awake(); });
    }
    // Awake may have destroyed the component or switched its object off. IsAlive comes first
    // because the other tests read through c.
    if (!Object::IsAlive(c) || c->IsDestroying() || !Live(c->gameObject())) return;
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        List(c);
        if (c->startDormant_) WakeForStart(c);
        Guarded("OnEnable", c, [&] { c->OnEnable(); });
    }
}

// With 2, 5 and 9 waiting, 7 goes in before 9. If this happens during RunStarts, the component
// still starts in that pass when its place lies after the running one, otherwise in the next.
void Lifecycle::WakeForStart(Component* c) {
    c->startDormant_ = false;
    // Back to its first place among those waiting, as if it had waited there all along.
    auto at = std::find_if(pendingStart_.begin(), pendingStart_.end(), [c](const Ref<Component>& r) {
        const Component* x = r.get();
        return x && x->startOrder_ > c->startOrder_;
    });
    pendingStart_.insert(at, Ref<Component>(c));
    startListChanged_ = true;
}

// A component that never got OnEnable gets no OnDisable, and clearing the flag first stops a
// nested call from running the hook twice.
void Lifecycle::Deactivate(Component* c) {
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    Guarded("OnDisable", c, [&] { c->OnDisable(); });
}

void Lifecycle::List(Component* c) {
    if (c->listed_) return;
    c->listed_ = true;
    c->startOrder_ = nextStartOrder_++;
    pendingList_.emplace_back(c);
    pendingStart_.emplace_back(c);
}

void Lifecycle::RefreshSubtree(GameObject* root) {
    // Each nested refresh takes the next set: one begun in a hook of the outermost refresh uses
    // refreshLists_[1]. The sets sit behind unique_ptr, so the reference to ours stays valid when
    // the vector grows.
    if (refreshDepth_ == refreshLists_.size()) refreshLists_.push_back(std::make_unique<RefreshLists>());
    RefreshLists& lists = *refreshLists_[refreshDepth_];
    struct Level {
        std::size_t& depth;
        explicit Level(std::size_t& d) : depth(d) { ++depth; }
        ~Level() { --depth; }
    } level(refreshDepth_);
    CollectSubtree(root, lists.tree, lists.stack);
    for (std::size_t i = 0; i < lists.tree.size(); ++i) {
        GameObject* go = lists.tree[i].get();
        if (!go || go->building_) continue;
        CollectComponents(go, lists.components);
        for (std::size_t k = 0; k < lists.components.size(); ++k) {
            Component* c = lists.components[k].get();
            if (!c || c->IsDestroying()) continue;
            if (Live(go)) {
                Activate(c);
            } else {
                Deactivate(c);
                StopRoutines(c);
            }
        }
    }
}

// On an object that is not live nothing runs now; RefreshSubtree acts on the switch later.
// Switching a component off does not stop its routines, unlike switching off its object.
void Lifecycle::EnabledChanged(Component* c) {
    if (!Live(c->gameObject())) return;
    if (c->enabled_)
        Activate(c);
    else
        Deactivate(c);
}

// The whole tree is flagged before the first OnDisable, so those hooks already see every member as
// being destroyed, and Activate refuses to wake one again.
void Lifecycle::MarkTree(GameObject* root) {
    auto tree = Subtree(root);
    for (auto& g : tree) {
        g->destroying_ = true;
        for (auto& c : g->components()) c->destroying_ = true;
    }
    for (auto& g : tree) {
        if (!g) continue;
        for (auto& cRef : ComponentsOf(g.get())) {
            if (Component* c = cRef.get()) {
                Deactivate(c);
                StopRoutines(c);
            }
        }
    }
}

// An object already flagged is ignored, so it is not queued twice, and members of a flagged tree
// are left to the root's entry.
void Lifecycle::Destroy(Object* object) {
    if (!Object::IsAlive(object) || object->IsDestroying()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        MarkTree(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c) == c->gameObject()->transform()) {
            Log::Error("lifecycle", "the transform of '%s' cannot be destroyed on its own; destroy its game object",
                       c->name().c_str());
            return;
        }
        c->destroying_ = true;
        Deactivate(c);
        StopRoutines(c);
    } else {
        object->destroying_ = true;
    }
    destroyQueue_.emplace_back(object);
}

// The object stays unflagged and keeps running until its time comes: at time 12.5 a delay of 2
// gives 14.5, and the first end-of-frame pass at or after that destroys it. Without an engine the
// clock counts as 0.
void Lifecycle::DestroyAfter(Object* object, float delay) {
    Engine* e = Engine::Current();
    delayedDestroy_.push_back({Ref<Object>(object), (e ? e->time().time : 0.0) + delay});
}

void Lifecycle::DestroyImmediate(Object* object) {
    if (!Object::IsAlive(object)) return;
    if (!object->IsDestroying()) Destroy(object);
    if (!object->IsDestroying()) return;  // refused (a transform)
    // Take it out of the frame's queue and destroy it now.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [object](const Ref<Object>& r) { return r.get() == object; }),
                        destroyQueue_.end());
    std::vector<Ref<Object>> batch{Ref<Object>(object)};
    DestroyQueued(batch);
}

void Lifecycle::DestroyTreeNow(GameObject* root) {
    if (!Object::IsAlive(root)) return;
    if (!root->IsDestroying()) MarkTree(root);
    std::vector<Ref<Object>> batch{Ref<Object>(root)};
    DestroyQueued(batch);
}

void Lifecycle::DestroyQueued(std::vector<Ref<Object>>& batch) {
    // OnDestroy of everything in the batch runs before anything is freed, so the hooks may
    // still read each other.
    auto finalize = [](Component* c) {
        // A component can be reached twice, on its own and through its tree, or again from a
        // nested destroy; OnDestroy still runs once.
        if (c->finalized_) return;
        c->finalized_ = true;
        if (c->awoken_) Guarded("OnDestroy", c, [&] { c->OnDestroy(); });
        if (Engine* e = Engine::Current()) e->timers().CancelAll(c);
    };
    for (auto& ref : batch) {
        Object* o = ref.get();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            for (auto& g : Subtree(go)) {
                if (!g) continue;
                for (auto& cRef : ComponentsOf(g.get()))
                    if (Component* c = cRef.get()) finalize(c);
            }
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            finalize(c);
        }
    }
    for (auto& ref : batch) {
        if (auto* c = dynamic_cast<Component*>(ref.get())) {
            auto& list = c->gameObject()->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
    }
    for (auto& ref : batch) {
        if (auto* go = dynamic_cast<GameObject*>(ref.get())) FreeTree(go);
    }
    // The step lists still hold dead handles. Erasing them here could shift entries under a step
    // that is walking by index, since a hook may call DestroyImmediate.
    needsCompact_ = true;
}

void Lifecycle::FreeTree(GameObject* root) {
    root->transform()->DetachFromParent();
    auto tree = Subtree(root);
    // The tree's objects by scene (a tree normally lies in one).
    std::vector<std::pair<Scene*, std::vector<GameObject*>>> scenes;
    for (auto& g : tree) {
        g->freeNow_ = true;
        auto it = std::find_if(scenes.begin(), scenes.end(), [&](const auto& e) { return e.first == g->scene(); });
        if (it == scenes.end()) {
            scenes.push_back({g->scene(), {}});
            it = scenes.end() - 1;
        }
        it->second.push_back(g.get());
    }
    for (auto& [s, marked] : scenes)
        if (s) s->FreeMarked(marked);
}

void Lifecycle::RunEndOfFrameDestruction() {
    if (!delayedDestroy_.empty()) {
        Engine* e = Engine::Current();
        double now = e ? e->time().time : 0;
        std::vector<Delayed> due;
        // Entries still waiting move to the front, in order; the due ones and those whose object
        // is gone end up from split on. At time 4, entries due at 3, 5 and 4 leave 5 waiting and
        // destroy 3, then 4.
        auto split = std::stable_partition(delayedDestroy_.begin(), delayedDestroy_.end(),
                                           [now](const Delayed& d) { return d.due > now && d.object; });
        due.assign(split, delayedDestroy_.end());
        delayedDestroy_.erase(split, delayedDestroy_.end());
        for (auto& d : due)
            if (Object* o = d.object.get()) Destroy(o);
    }
    // OnDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        // Swapped out so that objects destroyed by a hook go to a fresh queue, not into the vector
        // being walked.
        batch.swap(destroyQueue_);
        DestroyQueued(batch);
    }
    if (needsCompact_) Compact();
}

void Lifecycle::Compact() {
    auto dead = [](const Ref<Component>& r) { return !r.get(); };
    for (auto* list : {&update_, &fixed_, &late_, &pendingList_, &pendingStart_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    needsCompact_ = false;
}

// Called only before a walk starts, since an insertion shifts the entries after it. The step lists
// follow creation order, not enable order: into 3, 8, 12 a component created as 10 goes between 8
// and 12, while 15 takes the quick append.
void Lifecycle::MergePending() {
    if (pendingList_.empty()) return;
    auto insert = [](std::vector<Ref<Component>>& list, Component* c) {
        auto order = c->creationOrder();
        if (list.empty() || (list.back().get() && list.back()->creationOrder() < order)) {
            list.emplace_back(c);
            return;
        }
        auto it = std::upper_bound(list.begin(), list.end(), order, [](std::uint64_t o, const Ref<Component>& r) {
            Component* x = r.get();
            return x && o < x->creationOrder();
        });
        list.insert(it, Ref<Component>(c));
    };
    std::vector<Ref<Component>> pending;
    pending.swap(pendingList_);
    for (auto& r : pending) {
        Component* c = r.get();
        if (!c) continue;
        if (c->steps_ & kStepUpdate) insert(update_, c);
        if (c->steps_ & kStepFixedUpdate) insert(fixed_, c);
        if (c->steps_ & kStepLateUpdate) insert(late_, c);
    }
}

namespace {
// A component stays in its lists while switched off; this test holds it back, and also keeps step
// hooks from running before Start.
inline bool Runs(Component* c) { return c && c->hasStarted() && c->isActiveAndEnabled() && !c->IsDestroying(); }
}  // namespace

void Lifecycle::RunFixedUpdates() {
    MergePending();
    std::size_t n = fixed_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = fixed_[i].get();
        if (Runs(c)) Guarded("FixedUpdate", c, [&] { c->FixedUpdate(); });
    }
}

void Lifecycle::RunStarts() {
    if (pendingStart_.empty()) return;
    // Those waiting when the pass begins, in the order they first waited; a component enabled
    // during the pass starts at the next one. The list stays sorted by start order.
    const std::uint64_t limit = nextStartOrder_;
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c) continue;
        if (c->startOrder_ >= limit) break;
        if (c->started_ || c->IsDestroying() || !c->enableCalled_) continue;
        c->started_ = true;
        startListChanged_ = false;
        // Copied now because Start may free the component.
        const std::uint64_t order = c->startOrder_;
        Guarded("Start", c, [&] { c->Start(); });
        if (startListChanged_) {
            // A Start switched on one waiting apart, which went back to its place: find ours.
            std::size_t j = 0;
            // Say 4, 6 and 9 wait and 6 is running. If it wakes 5, the list becomes 4, 5, 6, 9; j
            // stops at 9 and i returns to 6, so 9 is next and 5 waits for the next pass. If it
            // wakes 7, that one starts next.
            while (j < pendingStart_.size()) {
                const Component* x = pendingStart_[j].get();
                if (x && x->startOrder_ > order) break;
                ++j;
            }
            i = j - 1;  // j > 0: ours is at or before j - 1
        }
    }
    // Started and gone ones leave; those switched off wait apart until switched on again.
    std::vector<Ref<Component>> keep;
    for (const Ref<Component>& r : pendingStart_) {
        Component* c = r.get();
        if (!c || c->started_) continue;
        // Out of the list but still listed_, so Activate recognises it by startDormant_ and calls
        // WakeForStart.
        if (!c->enableCalled_ && !c->IsDestroying() && !c->startDormant_) {
            c->startDormant_ = true;
            continue;
        }
        keep.push_back(r);
    }
    pendingStart_.swap(keep);
}

void Lifecycle::RunUpdates() {
    MergePending();
    std::size_t n = update_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = update_[i].get();
        if (Runs(c)) Guarded("Update", c, [&] { c->Update(); });
    }
}

void Lifecycle::RunLateUpdates() {
    // A component created in Update enters late_ here, but Runs passes over it until RunStarts has
    // run its Start.
    MergePending();
    std::size_t n = late_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = late_[i].get();
        if (Runs(c)) Guarded("LateUpdate", c, [&] { c->LateUpdate(); });
    }
}

}  // namespace platform
