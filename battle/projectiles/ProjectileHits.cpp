/*
 * Keeps a sorted list of soldier boxes per army, so that projectiles in one physics step share the
 * work of collecting them. SoldiersOf returns a stored list when army, engine and step all match,
 * and otherwise has Fill rebuild one of the two slots.
 */
#include "battle/projectiles/ProjectileHits.h"

#include <algorithm>

#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/engine/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"

namespace projectile_hits {

namespace {

struct Snapshot {
    const platform::Engine* engine = nullptr;
    std::int64_t step = -1;
    const Team* army = nullptr;
    float maxHalfWidth = 0;
    std::vector<SoldierBox> soldiers;  // capacity kept between steps
};

// The two armies of a battle: two snapshots, filled on first use in each physics step.
Snapshot snapshots[2];

// The army must not be null, as its units are read directly.
void Fill(Snapshot& s, const Team* army) {
    s.soldiers.clear();
    s.maxHalfWidth = 0;
    for (const platform::Ref<Unit>& ref : army->units) {
        Unit* u = ref.get();
        if (!u) continue;
        const platform::Collider2D* c = u->collider2d.get();
        // An enabled collider is skipped because it reaches projectiles as a trigger contact.
        if (!c || c->enabled() || !u->gameObject()->activeInHierarchy()) continue;
        SoldierBox box;
        box.box = c->bounds();
        box.x = box.box.center.x;
        box.unit = ref;
        s.maxHalfWidth = std::max(s.maxHalfWidth, box.box.extents.x);
        s.soldiers.push_back(box);
    }
    std::sort(s.soldiers.begin(), s.soldiers.end(), [](const SoldierBox& a, const SoldierBox& b) { return a.x < b.x; });
}

}  // namespace

// The returned list belongs to a shared slot and changes when that slot is refilled, so it should
// not be kept beyond the step.
const std::vector<SoldierBox>& SoldiersOf(const Team* army, float& maxHalfWidth) {
    const platform::Engine* engine = platform::Engine::Current();
    const std::int64_t step = engine ? engine->time().physicsStepCount : -1;
    Snapshot* slot = nullptr;
    for (Snapshot& s : snapshots)
        if (s.army == army && s.engine == engine && s.step == step) {
            maxHalfWidth = s.maxHalfWidth;
            return s.soldiers;
        }
    // Reuse the slot of this army, else the stalest one.
    for (Snapshot& s : snapshots)
        if (s.army == army) slot = &s;
    // With slots from steps 40 and 42, a new army takes the first.
    if (!slot) slot = snapshots[0].step <= snapshots[1].step ? &snapshots[0] : &snapshots[1];
    slot->engine = engine;
    slot->step = step;
    slot->army = army;
    Fill(*slot, army);
    maxHalfWidth = slot->maxHalfWidth;
    return slot->soldiers;
}

}  // namespace projectile_hits
