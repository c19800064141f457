/*
 * Holds the decisions unit AIs share: choosing and reaching targets, turning, and sensing danger.
 * Positions are multiplied by the team's direction, so one comparison serves both armies. Most
 * methods fetch the owner anew and fall back to a harmless answer when it is gone.
 */
#include "units/Ai.h"

#include <cmath>

#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"

// Drawn once per unit, so units do not all feel threatened at the same distance.
Ai::Ai(Unit* owner) : unit(owner), safetyOffset(3.0f * platform::Random::value()) {}

int Ai::Direction() const {
    Unit* u = unit.get();
    return u && u->team ? u->team->direction : 1;
}

platform::Vector2 Ai::GetTargetAttackSpot(Unit* targetUnit, Unit*) {
    if (!targetUnit) return waypoint;
    const platform::Vector3 p = targetUnit->transform()->position();
    return {p.x, p.y};
}

// Only the forward side is limited; a target behind the unit is in range at any distance.
bool Ai::InAgroRange(Unit* targetUnit, Unit* self) {
    if (!targetUnit || !self || NeedsToRunAway()) return false;
    const float d = static_cast<float>(Direction());
    return self->transform()->position().x * d + AGRO_RANGE > targetUnit->transform()->position().x * d;
}

// A weighted cost, lower being preferred: at formation height a statue 2 away costs 30, like a
// soldier 30 away.
float Ai::AiDistance(Unit* targetUnit, Unit* self) {
    if (!targetUnit || !self) return platform::Mathf::Infinity;
    float w = 3.0f;  // miners
    if (targetUnit->type == Unit::Type::STATUE)
        w = 15.0f;
    else if (targetUnit->IsMilitaryUnit())
        w = 1.0f;
    const platform::Vector3 t = targetUnit->transform()->position();
    const float dy = 10.0f * (t.y - formationY);
    const float dx = w * (t.x - self->transform()->position().x);
    return std::sqrt(dy * dy + dx * dx);
}

void Ai::FaceDirection(int direction) {
    Unit* u = unit.get();
    if (!u) return;
    const float now = platform::Time::time();
    // A turn requested too early is dropped, not queued, and does not restart the wait.
    if (now - lastDirectionChangeTime <= DIRECTION_CHANGE_FREQUENCY) return;
    u->FaceDirection(direction);
    lastDirectionChangeTime = now;
}

bool Ai::AtWaypoint(Unit* u, platform::Vector2 at) {
    if (!u) return false;
    const platform::Vector3 p = u->transform()->position();
    const float dx = p.x - at.x, dy = p.y - at.y;
    return std::sqrt(dx * dx + dy * dy) < 0.1f;
}

bool Ai::IsBeingUserControlledByPro() {
    // Only a PRO tournament opponent steers an enemy unit, and no level here brings one.
    return false;
}

bool Ai::IsUnderThreat() {
    Unit* u = unit.get();
    if (!u || !u->team || !u->team->enemyTeam) return false;
    Team* enemy = u->team->enemyTeam;
    const float now = platform::Time::time();
    // Recent fire counts at any distance, but only while defending.
    if (u->team->stance == Team::Stance::DEFEND && now - enemy->lastProjectileLaunchTime < 5.0f) return true;
    Unit* front = enemy->mostForwardUnit.get();
    if (!front) return false;
    return std::fabs(front->transform()->position().x - u->transform()->position().x) < safetyOffset + 13.0f;
}
