#pragma once
// Finding the soldiers a projectile touches. Soldiers switch their body collider off every
// frame, so they never reach a projectile as contacts; a projectile asks here instead, once per
// physics step, with its own trigger's box. Structures keep their colliders on and arrive as
// trigger contacts, so they are left out here.
//
// The soldiers' boxes are taken once per physics step and army, sorted by x, and shared by every
// projectile of that step: a query costs a binary search plus the boxes it overlaps, so many
// arrows over a full battlefield stay cheap.
#include <vector>

#include "platform/handles/Ref.h"
#include "platform/physics2d/Bounds.h"

namespace platform {
class Collider2D;
}
class Team;
class Unit;

namespace projectile_hits {

// Overlap in the battlefield plane (z is the drawing depth, not a place).
inline bool Overlap2D(const platform::Bounds& a, const platform::Bounds& b) {
    const platform::Vector3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y;
}

// One soldier's box as the current physics step sees it.
struct SoldierBox {
    float x = 0;  // the box's centre x (sort key)
    platform::Bounds box;
    platform::Ref<Unit> unit;
};

// The boxes of an army's active soldiers whose colliders are off, sorted by x, for the current
// physics step; `maxHalfWidth` is the widest half box among them.
const std::vector<SoldierBox>& SoldiersOf(const Team* army, float& maxHalfWidth);

// Calls hit(unit, collider) for every soldier of the armies other than `ownTeam` whose
// box overlaps `box`, until hit returns true.
template <typename F>
void ForEachTouchedSoldier(const Team* ownTeam, const platform::Bounds& box, F&& hit);

}  // namespace projectile_hits

#include "battle/projectiles/detail/ProjectileHitsImpl.h"
