#pragma once
// Rules shared by the soldiers that fight with spells (wizard, minion, lightning caster).
#include "units/Ai.h"

class Unit;

// Reach tests of the casters' AIs: the target within reach in x only (no depth, wall or speed
// test), never while retreating.
namespace CasterReach {
// |target x - unit x| < attackRange.
bool InAgroRange(Ai& ai, Unit* target, Unit* unit);
// |target x - unit x| < 0.8 x the reach of the unit's formation column.
bool CanAttack(Ai& ai, Unit* target, Unit* unit);
}  // namespace CasterReach

// The body's drag of a caster: falling 0 for the first 0.8 s of the fall then 4; stunned the
// running drag; running (a run command under 0.1 s old) the blocking drag when `blockingCounts`,
// the unit blocks and that drag is set, else the running drag x `runningFactor`; standing the
// static drag after 1 s, else the stopping drag. Unlike the base, a fall keeps the animation's
// time scale and the drag is not corrected for it.
float CasterDrag(Unit& unit, bool blockingCounts, float runningFactor);
