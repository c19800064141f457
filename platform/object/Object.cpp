#include "platform/assert/Assert.h"
#include "platform/object/Object.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/lifecycle/Lifecycle.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

using Slot = ObjectTable::Slot;

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so the zero id stays null
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
    std::uint64_t nextOrder = 1;
};

Table& table() {
    // Never destroyed: objects held by statics (stores, caches) unregister during exit, after
    // a function-local table would already be gone.
    static Table& t = *new Table;
    return t;
}

}  // namespace

ObjectId ObjectTable::Register(Object* object) {
    Table& t = table();
    std::uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({nullptr, 1});
        slots_ = t.slots.data();
    }
    // A reused slot's generation moved on when its last object left.
    Slot& s = t.slots[slot];
    s.object = object;
    ++t.live;
    return {slot * ObjectId::kSlotBytes, s.generation};
}

void ObjectTable::Unregister(ObjectId id) {
    Table& t = table();
    if (id.IsNull() || id.slot() >= t.slots.size()) return;
    Slot& s = t.slots[id.slot()];
    if (s.generation != id.generation || !s.object) return;
    s.object = nullptr;
    // Handles to it read null from now on; 0 (the null id's) and slot 0's are never used.
    if (++s.generation == 0 || s.generation == ObjectTable::kUnusedGeneration) s.generation = 1;
    t.free.push_back(id.slot());
    --t.live;
}

std::size_t ObjectTable::LiveCount() { return table().live; }

Object::Object() {
    id_ = ObjectTable::Register(this);
    creationOrder_ = table().nextOrder++;
}

Object::~Object() { ObjectTable::Unregister(id_); }

void Object::Destroy(Object* object, float delay) {
    if (!IsAlive(object)) return;
    Engine* engine = Engine::Current();
    CONTRACT_ASSERT(engine, "Destroy needs a running engine");
    if (!engine) return;
    if (delay > 0.0f) {
        engine->lifecycle().DestroyAfter(object, delay);
        return;
    }
    engine->lifecycle().Destroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (!IsAlive(object)) return;
    Engine* engine = Engine::Current();
    CONTRACT_ASSERT(engine, "DestroyImmediate needs a running engine");
    if (!engine) return;
    engine->lifecycle().DestroyImmediate(object);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!IsAlive(object)) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    }
    if (!go) return;
    Engine* engine = Engine::Current();
    if (!engine) return;
    engine->scenes().MoveToPersistent(go);
}

}  // namespace platform
