#include "battle/Ai.h"

#include <cmath>
#include <limits>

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

Ai::Ai(Unit* owner) : unit(owner), safetyOffset(3.0f * platform::Random::value()) {}

int Ai::Direction() const {
    Unit* u = unit.get();
    return u && u->team ? u->team->direction : 1;
}

float Ai::OwnWallX() const {
    if (inStep_ && step_.wallKnown) return step_.wallX;
    const Unit* u = unit.get();
    if (!u) return 0.0f;
    float x;
    if (platform::GameObject* wall = u->team ? u->team->wall.get() : nullptr)
        x = wall->transform()->position().x;
    else
        x = u->transform()->position().x;
    if (inStep_) {
        step_.wallKnown = true;
        step_.wallX = x;
    }
    return x;
}

bool Ai::IsBehindOwnWall() const {
    if (inStep_ && step_.behindWall >= 0) return step_.behindWall != 0;
    const Unit* u = unit.get();
    if (!u) return false;
    const float d = static_cast<float>(Direction());
    const bool behind = OwnWallX() * d > u->transform()->position().x * d;
    if (inStep_) step_.behindWall = behind ? 1 : 0;
    return behind;
}

float Ai::BodyVelocityX(const Unit* u) {
    if (inStep_ && step_.velocityOf == u) return step_.velocityX;
    const float vx = VelocityX(u);
    if (inStep_) {
        step_.velocityOf = u;
        step_.velocityX = vx;
    }
    return vx;
}

void Ai::Update() {
    // The step's answer of NeedsToRunAway is kept from its first ask until the step ends.
    struct StepScope {
        Ai& ai;
        explicit StepScope(Ai& a) : ai(a) {
            ai.inStep_ = true;
            ai.runAwayThisStep_ = -1;
            ai.step_ = {};
        }
        ~StepScope() {
            ai.inStep_ = false;
            ai.runAwayThisStep_ = -1;
            ai.step_ = {};
        }
    } scope(*this);
    Unit* u = unit.get();
    if (!u || u->hasBeenFrozen) return;
    UpdateTarget();
    Unit* t = target.get();
    const float d = static_cast<float>(Direction());
    if (CanAttack(t, u)) {
        step_.velocityOf = nullptr;
        u->Attack();
        u->ReleaseAttack();
    } else if (InAgroRange(t, u)) {
        Vector2 spot = GetTargetAttackSpot(t, u);
        // Never leave the castle to chase something behind it.
        const float wallX = OwnWallX();
        if (spot.x * d < wallX * d) spot.x = wallX + 0.1f * d;
        step_.velocityOf = nullptr;
        RunToTarget(u, spot, false);
        const Vector3 p = u->transform()->position();
        const float dx = spot.x - p.x, dy = spot.y - p.y;
        if (std::sqrt(dx * dx + dy * dy + p.z * p.z) < 1.0f) FaceDirection(static_cast<int>(platform::Mathf::Sign(dx)));
    } else {
        bool endsStep = false;
        if (FollowFormation(endsStep)) {
            if (endsStep) return;
        } else if (!AtWaypoint(u, waypoint)) {
            Vector2 goal = waypoint;
            Game* game = Game::instance();
            Team* enemy = u->team ? u->team->enemyTeam : nullptr;
            if (IsBeingUserControlledByPro() && game && game->barricades.empty() && enemy && enemy->unitStatue) {
                const float now = platform::Time::time();
                if (now > personalityNextYControlShift) {
                    personalityControlledY = platform::Random::Range(Game::BATTLEFIELD_TOP, Game::BATTLEFIELD_BOTTOM);
                    personalityNextYControlShift = now + 7.0f * platform::Random::value();
                }
                goal = {enemy->unitStatue->transform()->position().x, personalityControlledY};
            }
            RunToTarget(u, goal, true);
            return;
        } else {
            FaceDirection(Direction());
        }
    }
    hasMadeItToFormationAfterSpawn = true;
    UpdateBlock();
}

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
    if (gap >= 4.0f) {
        RunToTarget(u, spot, false);
        lastFollowUpdate = now;
        endsStep = true;
        return true;
    }
    if (!leader->IsStunned()) {
        // Close behind a leader who is taking blows: hold the line for up to 5 s.
        const bool hold = gap <= 0.7f && leader->IsBeingDamaged() && now - lastFollowUpdate <= 5.0f;
        if (!hold) {
            RunToTarget(u, spot, false);
            lastFollowUpdate = now;
        }
    }
    return true;
}

void Ai::UpdateBlock() {
    Unit* u = unit.get();
    if (!u) return;
    if (!u->IsRunning() && IsUnderThreat() && !NeedsToRunAway()) u->Block();
}

bool Ai::NeedsToRunAway() {
    if (runAwayThisStep_ >= 0) return runAwayThisStep_ != 0;
    const bool runs = DecideRunAway();
    if (inStep_) runAwayThisStep_ = runs ? 1 : 0;
    return runs;
}

bool Ai::DecideRunAway() {
    Unit* u = unit.get();
    Team* team = u ? u->team : nullptr;
    if (!team) return false;
    if (team->stance == Team::Stance::ATTACK) {
        // Attacking, nobody retreats; the hysteresis flag clears unless the player steers the unit.
        if (neededToRunAway && !u->IsUserControlled()) neededToRunAway = false;
        return false;
    }
    if (u->IsUserControlled()) return false;
    // Giants never retreat into the castle.
    if (team->stance == Team::Stance::GARRISON && u->formationGroup != Formation::GIANTS) return true;
    const float castleX = team->castle ? team->castle->transform()->position().x : 0.0f;
    float distance = 21.0f;
    Level* level = Level::instance();
    if (level && level->goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH)
        distance = std::fabs(castleX - team->GetDefendPositionX()) + 7.0f;
    if (team->stance == Team::Stance::DEFEND) {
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

void Ai::UpdateTarget() {
    Unit* u = unit.get();
    if (!u) return;
    Team* team = u->team;
    Team* enemy = team ? team->enemyTeam : nullptr;
    Unit* t = target.get();
    if (t && (t->IsDead() || (t->isGarrisoned && t->IsGarrisoned()) || t->team != enemy)) {
        target = nullptr;
        t = nullptr;
    }

    const float factor = t && InAgroRange(t, u) ? 1.2f : 1.0f;
    if (enemy && !enemy->units.empty()) {
        const int i = platform::Random::Range(0, static_cast<int>(enemy->units.size()));
        Unit* candidate = enemy->units[static_cast<std::size_t>(i)].get();
        // The distances are pure: asked only for a live candidate other than the target (the
        // target against itself never wins).
        if (candidate && candidate != t && !candidate->IsDead() &&
            !(candidate->isGarrisoned && candidate->IsGarrisoned())) {
            const float current = t ? AiDistance(t, u) : std::numeric_limits<float>::max();
            if (current > factor * AiDistance(candidate, u)) target = platform::Ref<Unit>(candidate);
        }
    }

    Game* game = Game::instance();
    if (!team || team->stance != Team::Stance::ATTACK || !game) return;
    const float ux = u->transform()->position().x;
    for (const platform::Ref<Barricade>& ref : game->barricades) {
        Unit* barricade = ref.get();
        if (!barricade) continue;
        Unit* aimed = target.get();
        if (!aimed) {
            target = platform::Ref<Unit>(barricade);
            continue;
        }
        const float bx = barricade->transform()->position().x - ux;
        const float tx = aimed->transform()->position().x - ux;
        if (std::fabs(bx) < std::fabs(tx) && platform::Mathf::Sign(bx) == platform::Mathf::Sign(tx)) target = platform::Ref<Unit>(barricade);
    }
}

platform::Vector2 Ai::GetTargetAttackSpot(Unit* targetUnit, Unit* self) {
    if (!targetUnit || !self) return waypoint;
    const Vector3 tp = targetUnit->transform()->position();
    const Vector3 up = self->transform()->position();
    float x = tp.x;
    if (targetUnit->rigidbody2d) {
        const float vx = BodyVelocityX(targetUnit);
        if (platform::Mathf::Sign(vx) == platform::Mathf::Sign(tp.x - up.x)) x += 0.8f * vx;
    }
    x += self->attackRangeMultiplier * platform::Mathf::Sign(up.x - x) * self->attackRange * 0.7f;
    return {x, targetUnit->type == Unit::Type::BARRICADE ? up.y : tp.y};
}

void Ai::RunToTarget(Unit* self, platform::Vector2 goal, bool adjustYEarly) {
    if (!self) return;
    const Vector3 p = self->transform()->position();
    const float dx = goal.x - p.x;
    const float ySpeed = adjustYEarly || std::fabs(dx) < 7.0f ? self->runPower * (goal.y - p.y) : 0.0f;
    const float want = platform::Mathf::Sign(dx);
    const float now = platform::Time::time();
    Ai* selfAi = self->ai.get();
    const float lastTurn = selfAi ? selfAi->lastDirectionChangeTime : lastDirectionChangeTime;
    float wallX = p.x;
    if (self == unit.get())
        wallX = OwnWallX();
    else if (platform::GameObject* wall = self->team ? self->team->wall.get() : nullptr)
        wallX = wall->transform()->position().x;
    const float d = self->team ? static_cast<float>(self->team->direction) : 1.0f;
    const bool behindWall = p.x * d < wallX * d;
    // The soldier turns toward the way it was last ordered to run once it picks up speed, so
    // that direction is the one a run order turns.
    const bool turns = self->intendedRunDirection != want;
    if (turns && now - lastTurn <= DIRECTION_CHANGE_FREQUENCY && !behindWall) {
        // Turned less than a second ago: correct the depth only.
        self->Run(0.0f, ySpeed, false);
        return;
    }
    const float xSpeed = std::fabs(dx) > 0.5f ? self->runPower * want : self->runPower * dx;
    self->Run(xSpeed, ySpeed, true);
    if (turns && self->intendedRunDirection == want && selfAi) selfAi->lastDirectionChangeTime = now;
}

bool Ai::CanAttack(Unit* targetUnit, Unit* self) {
    if (!targetUnit || !self || NeedsToRunAway()) return false;
    const float reach = colInFormation == 1 ? self->attackRangeSecondLine : self->attackRange * self->attackRangeMultiplier;
    if (IsBehindOwnWall()) return false;
    const Vector3 tp = targetUnit->transform()->position();
    const Vector3 up = self->transform()->position();
    if (IsBeingUserControlledByPro()) {
        const Vector2 spot = GetTargetAttackSpot(targetUnit, self);
        return std::fabs(spot.x - up.x) <= 0.15f * reach && std::fabs(spot.y - up.y) <= 0.1f;
    }
    const bool barricade = targetUnit->type == Unit::Type::BARRICADE;
    // A barricade is struck from 1.5 short of its x, at any depth.
    const float tx = barricade ? tp.x - 1.5f * static_cast<float>(Direction()) : tp.x;
    float f = 0.8f;
    if (targetUnit->rigidbody2d) {
        const float vx = BodyVelocityX(targetUnit);
        if (platform::Mathf::Sign(vx) == platform::Mathf::Sign(tp.x - up.x) && std::fabs(vx) > 1.0f) f = 0.25f;  // escaping
    }
    return std::fabs(tx - up.x) < reach * f && (std::fabs(tp.y - up.y) < 0.2f || barricade);
}

bool Ai::InAgroRange(Unit* targetUnit, Unit* self) {
    if (!targetUnit || !self || NeedsToRunAway()) return false;
    const bool memo = inStep_ && self == unit.get();
    if (memo && step_.agroOf == targetUnit) return step_.agro;
    const float d = static_cast<float>(Direction());
    const bool in = self->transform()->position().x * d + AGRO_RANGE > targetUnit->transform()->position().x * d;
    if (memo) {
        step_.agroOf = targetUnit;
        step_.agro = in;
    }
    return in;
}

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
    if (inStep_ && step_.pro >= 0) return step_.pro != 0;
    const bool pro = DecideUserControlledByPro();
    if (inStep_) step_.pro = pro ? 1 : 0;
    return pro;
}

bool Ai::DecideUserControlledByPro() const {
    Unit* u = unit.get();
    if (!u || !u->team || u->team->UnitSelected() != u) return false;
    Level* level = Level::instance();
    if (!level || level->GetGameType() != Level::GAME_TYPE::TOURNAMENT) return false;
    const Personality* opponent = level->personality.get();
    return opponent && opponent->userControlSkill == Personality::UserControlSkill::PRO;
}

bool Ai::IsUnderThreat() {
    Unit* u = unit.get();
    if (!u || !u->team || !u->team->enemyTeam) return false;
    Team* enemy = u->team->enemyTeam;
    const float now = platform::Time::time();
    if (u->team->stance == Team::Stance::DEFEND && now - enemy->lastProjectileLaunchTime < 5.0f) return true;
    Unit* front = enemy->mostForwardUnit.get();
    if (!front) return false;
    return std::fabs(front->transform()->position().x - u->transform()->position().x) < safetyOffset + 13.0f;
}
