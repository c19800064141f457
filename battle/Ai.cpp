/*
 * Runs a unit's decisions for one step and answers the questions those decisions ask. Update picks
 * an instantiation of the step template, which chooses a target and then strikes, chases, follows
 * the formation or walks to the waypoint. The rules are shared with the virtual operations, which
 * wrap them so that subclasses can override or reuse them. Within a step, answers come from facts
 * the step has kept; outside one, they are read live from the unit. The turn timer, the retreat
 * flag and the follow timer carry over from step to step.
 */
#include "battle/Ai.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "battle/AiStep.h"

#include "battle/Formation.h"
#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/tournament/Personality.h"
#include "platform/math/Mathf.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "battle/Barricade.h"

namespace {

using platform::Vector2;
using platform::Vector3;


float VelocityX(const Unit* u) { return u->rigidbody2d ? u->rigidbody2d->velocity().x : 0.0f; }

}  // namespace

// The draw spreads the threat distance in IsUnderThreat between 13 and 16, so units standing side
// by side need not react at the same moment.
Ai::Ai(Unit* owner) : unit(owner), safetyOffset(3.0f * platform::Random::value()) {}

int Ai::Direction() const { return StepDirection(); }

float Ai::OwnWallX() const { return StepWallX(); }

bool Ai::IsBehindOwnWall() const { return StepBehindWall(); }

void Ai::Update() {
    // A plain brain runs every operation as this class's rule; any other kind through its own.
    if (plain_ < 0) plain_ = typeid(*this) == typeid(Ai) ? 1 : 0;
    // With false, the step asks each replaceable operation through the virtual table, so a
    // subclass's overrides take effect.
    if (plain_)
        Step<Ai, true>(*this);
    else
        Step<Ai, false>(*this);
}

// True means the formation has settled this unit's movement, even if no run order was given; false
// lets the step try the waypoint instead.
bool Ai::FollowFormation(bool& endsStep) {
    Unit* u = unit.get();
    Team* team = u ? u->team : nullptr;
    if (!team || team->stance == Team::Stance::GARRISON) return false;
    Unit* leader = unitToStayBehind.get();
    if (!leader || leader->IsUserControlled() || !leader->ai || !leader->ai->hasMadeItToFormationAfterSpawn)
        return false;

    const float d = static_cast<float>(Direction());
    const float now = platform::Time::time();
    const Vector3 lp = leader->transform()->position();
    const float y = unitsInColumn > 0 ? Team::GetYPositionFromRow(rowInFormation, unitsInColumn) : formationY;
    // One row gap behind the leader, led by its speed, on the formation's slant at this depth.
    const float x = lp.x - Formation::ROW_GAP * d + 0.5f * VelocityX(leader) - team->GetXOffsetFromY(lp.x, lp.y) +
                    team->GetXOffsetFromY(lp.x, y);
    // A leader moving at 2 shifts the spot by 1 in x. The two slant offsets cancel when this
    // unit's depth equals the leader's.
    const Vector2 spot{x, y};
    const Vector3 p = u->transform()->position();

    if (Unit* t = target.get()) {
        const float dx = x - p.x, dy = y - p.y, dz = lp.z - p.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.1f) {
            if (u->type == Unit::Type::OLMIRA)
                FaceDirection(Direction());
            else
                FaceDirection(static_cast<int>(platform::Mathf::Sign(t->transform()->position().x - p.x)));
        }
    }
    const float gap = std::fabs(x - p.x);
    // Ending the step here also skips setting hasMadeItToFormationAfterSpawn, so a newly made unit
    // 4 or more away in x is not yet followed by others.
    if (gap >= 4.0f) {
        RunToTarget(u, spot, false);
        lastFollowUpdate = now;
        endsStep = true;
        return true;
    }
    if (!leader->IsStunned()) {
        // Close behind a leader who is taking blows: hold the line for up to 5 s.
        const bool hold = gap <= 0.7f && leader->IsBeingDamaged() && now - lastFollowUpdate <= 5.0f;
        // Holding leaves lastFollowUpdate alone, so the 5 s run out; the run order that follows
        // restarts them.
        if (!hold) {
            RunToTarget(u, spot, false);
            lastFollowUpdate = now;
        }
    }
    return true;
}

void Ai::UpdateBlock() { UpdateBlockRule<Ai, false>(*this); }

bool Ai::NeedsToRunAway() { return NeedsToRunAwayRule(); }

bool Ai::DecideRunAway() {
    Unit* u = unit.get();
    Team* team = u ? u->team : nullptr;
    // The attack stance is answered before this rule is asked (NeedsToRunAwayRule).
    if (!team) return false;
    // This return leaves neededToRunAway as it was.
    if (u->IsUserControlled()) return false;
    // Giants never retreat into the castle.
    if (team->stance == Team::Stance::GARRISON && u->formationGroup != Formation::GIANTS) return true;
    const float castleX = team->castle ? team->castle->transform()->position().x : 0.0f;
    float distance = 21.0f;
    Level* level = Level::instance();
    if (level && level->goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH)
        distance = std::fabs(castleX - team->GetDefendPositionX()) + 7.0f;
    if (team->stance == Team::Stance::DEFEND) {
        // With the default 21, a retreat starts beyond 21 and lasts until the unit is 17 or less
        // ahead, which stops it flickering at the border.
        const float limit = neededToRunAway ? distance - 4.0f : distance;
        const float ahead = (u->transform()->position().x - castleX) * static_cast<float>(team->direction);
        if (ahead > limit && team->UnitSelected() != u) {
            neededToRunAway = true;
            return true;
        }
    }
    neededToRunAway = false;
    return false;
}

void Ai::UpdateTarget() { UpdateTargetRule<Ai, false>(*this); }

platform::Vector2 Ai::GetTargetAttackSpot(Unit* targetUnit, Unit* self) { return GetTargetAttackSpotRule(targetUnit, self); }

void Ai::RunToTarget(Unit* self, platform::Vector2 goal, bool adjustYEarly) { RunToTargetRule(self, goal, adjustYEarly); }

bool Ai::CanAttack(Unit* targetUnit, Unit* self) { return CanAttackRule<Ai, false>(*this, targetUnit, self); }

bool Ai::InAgroRange(Unit* targetUnit, Unit* self) { return InAgroRangeRule<Ai, false>(*this, targetUnit, self); }

float Ai::AiDistance(Unit* targetUnit, Unit* self) { return AiDistanceRule(targetUnit, self); }

// A refused turn is dropped, not queued. The timer restarts even if the unit already faced that
// way, and run orders read and set the same timer.
void Ai::FaceDirection(int direction) {
    Unit* u = unit.get();
    if (!u) return;
    const float now = platform::Time::time();
    if (now - lastDirectionChangeTime <= DIRECTION_CHANGE_FREQUENCY) return;
    u->FaceDirection(direction);
    lastDirectionChangeTime = now;
}

bool Ai::AtWaypoint(Unit* u, platform::Vector2 at) { return u && AtWaypointAt(u->transform()->position(), at); }

bool Ai::IsBeingUserControlledByPro() { return StepPro(); }

bool Ai::IsUnderThreat() {
    // Within a step, the unit the step found.
    const Unit* u = inStep_ ? step_.self : unit.get();
    if (!u || !u->team || !u->team->enemyTeam) return false;
    Team* enemy = u->team->enemyTeam;
    const float now = platform::Time::time();
    if (u->team->stance == Team::Stance::DEFEND && now - enemy->lastProjectileLaunchTime < 5.0f) return true;
    Unit* front = enemy->mostForwardUnit.get();
    if (!front) return false;
    // This distance test applies in every stance and on either side; an offset of 2 gives a threat
    // below 15.
    return std::fabs(front->transform()->position().x - u->transform()->position().x) < safetyOffset + 13.0f;
}
