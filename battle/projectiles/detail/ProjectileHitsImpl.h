/*
 * Finds the soldiers in the battle's armies, except ownTeam, whose boxes overlap a given box, and
 * passes each to a callback.
 */
#pragma once
// The template part of ProjectileHits.h.
#include <algorithm>

#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/physics2d/Physics2D.h"

namespace projectile_hits {

template <typename F>
void ForEachTouchedSoldier(const Team* ownTeam, const platform::Bounds& box, F&& hit) {
    Game* game = Game::instance();
    if (!game) return;
    Team* armies[2] = {game->friendlyTeam.get(), game->enemyTeam.get()};
    for (Team* army : armies) {
        if (!army || army == ownTeam) continue;
        float maxHalf = 0;
        const std::vector<SoldierBox>& soldiers = SoldiersOf(army, maxHalf);
        // The search goes by x alone, so it is widened by maxHalf; otherwise a wide soldier just
        // outside the box's x range could be missed.
        const float from = box.min().x - maxHalf;
        const float to = box.max().x + maxHalf;
        auto it = std::lower_bound(soldiers.begin(), soldiers.end(), from,
                                   [](const SoldierBox& s, float x) { return s.x < x; });
        for (; it != soldiers.end() && it->x <= to; ++it) {
            if (!Overlap2D(it->box, box)) continue;
            Unit* u = it->unit.get();
            if (!u) continue;
            // True from the callback ends the whole walk, the other army included.
            if (hit(u, u->collider2d.get())) return;
        }
    }
}

}  // namespace projectile_hits
