#pragma once
// Rules shared by the soldiers that fight with spells (wizard, minion, lightning caster).
#include <string>

#include "battle/Unit.h"
#include "battle/Ai.h"

// A soldier whose attack is a cast (the wizard's blast, the lightning caster's bolt): the cast
// animation plays once its cooldown is over and its "Cast" event does the work.
class StunCaster : public Unit {
public:
    std::string stunAnimation;
    float lastStunCast = 0.0f;  // game time of the last cast
    float stunDuration = 3.0f;  // s a struck unit stays stunned
    float originalStunDuration = 3.0f;

    // Alive, not casting, not stunned and not being reaped.
    bool CanAttack() override;
    // The cast when its cooldown is over; faces the AI's target unless the player steers it.
    void Attack() override;
    void CastStun();
    // Readiness in [0, 1]: (now - last cast) / cooldown.
    float StunCooldown() const;

protected:
    // Seconds between casts.
    virtual float StunCooldownSeconds() const = 0;
    // At every Init: the first keeps the template's stun duration, later ones restore it.
    void RestoreStunDuration();
    // The friendly caster in the tournament under the VORAKEL avatar.
    bool HasVorakelAvatar() const;

private:
    bool hasOriginalStunDuration_ = false;
};

// Readiness in [0, 1] of a cooldown of `cooldown` seconds `since` seconds after its start.
float CastReadiness(float since, float cooldown);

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
