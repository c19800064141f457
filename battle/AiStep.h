#pragma once
// The brain's step and the rules of its operations, written once for every kind of brain
// (battle/Ai.h says what each rule does). Ai.cpp instantiates them for the virtual operations;
// a kind whose brain is final includes this header and runs Step over itself, so the operations
// it keeps from Ai run inline and its own ones without the virtual table.
//
// Only the calls change, never what is asked or in which order: the same operations run on the
// same values, with the same random draws and the same floating-point steps.
#include <cmath>
#include <limits>
#include <type_traits>

#include "battle/Ai.h"
#include "battle/Barricade.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/tournament/Personality.h"
#include "platform/math/Mathf.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"

// True when the brain is exactly a Self and Self keeps Ai's own operation Op.
#define AI_STEP_KEEPS(Op) (kExact && std::is_same_v<decltype(&Self::Op), decltype(&Ai::Op)>)

template <bool kExact>
inline int Ai::StepDirection() const {
    if (kExact || (inStep_ && step_.self)) return step_.direction;
    const Unit* u = unit.get();
    return u && u->team ? u->team->direction : 1;
}

template <bool kExact>
inline float Ai::StepWallX() const {
    const bool inStep = kExact || inStep_;
    if (inStep && step_.wallKnown) return step_.wallX;
    const Unit* u = inStep ? step_.self : unit.get();
    if (!u) return 0.0f;
    float x;
    if (platform::GameObject* wall = u->team ? u->team->wall.get() : nullptr)
        x = wall->transform()->position().x;
    else
        x = u->transform()->position().x;
    if (inStep) {
        step_.wallKnown = true;
        step_.wallX = x;
    }
    return x;
}

template <bool kExact>
inline bool Ai::StepBehindWall() const {
    const bool inStep = kExact || inStep_;
    if (inStep && step_.behindWall >= 0) return step_.behindWall != 0;
    const Unit* u = inStep ? step_.self : unit.get();
    if (!u) return false;
    const float d = static_cast<float>(StepDirection<kExact>());
    const bool behind = StepWallX<kExact>() * d > StepSelfPosition<kExact>(u).x * d;
    if (inStep) step_.behindWall = behind ? 1 : 0;
    return behind;
}

template <bool kExact>
inline bool Ai::StepPro() {
    const bool inStep = kExact || inStep_;
    if (inStep && step_.pro >= 0) return step_.pro != 0;
    const bool pro = DecideUserControlledByPro();
    if (inStep) step_.pro = pro ? 1 : 0;
    return pro;
}

inline bool Ai::DecideUserControlledByPro() const {
    // Every test is pure; the cheapest come first (most battles have no opponent personality).
    Level* level = Level::instance();
    if (!level || !level->HasProOpponent()) return false;
    const Unit* u = unit.get();
    return u && u->team && u->team->UnitSelected() == u;
}

template <bool kExact>
inline bool Ai::BodyVelocityX(const Unit* u, float& vx) {
    const bool inStep = kExact || inStep_;
    if (inStep && step_.velocityOf == u) {
        vx = step_.velocityX;
        return step_.hasBody;
    }
    const platform::Rigidbody2D* body = u->rigidbody2d.get();
    vx = body ? body->velocity().x : 0.0f;
    if (inStep) {
        step_.velocityOf = u;
        step_.velocityX = vx;
        step_.hasBody = body != nullptr;
    }
    return body != nullptr;
}

template <bool kExact>
inline Ai::StepPosition<kExact> Ai::StepSelfPosition(const Unit* self) const {
    if constexpr (kExact)
        return step_.selfPosition;
    else
        return self->transform()->position();
}

template <bool kExact>
inline Ai::StepPosition<kExact> Ai::StepPositionOf(const Unit* u) {
    if constexpr (kExact) {
        if (u != step_.positionOf) {
            step_.positionOf = u;
            step_.position = u->transform()->position();
        }
        return step_.position;
    } else {
        return u->transform()->position();
    }
}

inline Ai::StepScope::StepScope(Ai& a) : ai(a) {
    ai.inStep_ = true;
    ai.runAwayThisStep_ = -1;
    // Only the keys: each value is written before it is read.
    StepFacts& f = ai.step_;
    f.self = nullptr;
    f.wallKnown = false;
    f.behindWall = -1;
    f.pro = -1;
    f.agroOf = nullptr;
    f.velocityOf = nullptr;
    f.positionOf = nullptr;
}

// What the step kept is read only while inStep_ holds, so it need not be wiped here.
inline Ai::StepScope::~StepScope() {
    ai.inStep_ = false;
    ai.runAwayThisStep_ = -1;
}

template <bool kExact>
inline bool Ai::NeedsToRunAwayRule() {
    if (runAwayThisStep_ >= 0) return runAwayThisStep_ != 0;
    bool runs = false;
    const bool inStep = kExact || inStep_;
    const Unit* u = inStep ? step_.self : unit.get();
    if (u && u->team && u->team->stance == Team::Stance::ATTACK) {
        // Attacking, nobody retreats; the hysteresis flag clears unless the player steers the unit.
        if (neededToRunAway && !u->IsUserControlled()) neededToRunAway = false;
    } else {
        runs = DecideRunAway();
    }
    if (inStep) runAwayThisStep_ = runs ? 1 : 0;
    return runs;
}

template <class Self, bool kExact>
void Ai::Step(Self& brain) {
    StepScope scope(*this);
    Unit* u = unit.get();
    if (!u || u->hasBeenFrozen) return;
    step_.self = u;
    step_.direction = u->team ? u->team->direction : 1;
    if (const Team* team = u->team; team && team->brainLoop.valid) {
        // What every brain of the army asks alike, read once for the army's loop (Team::BrainLoop).
        step_.wallKnown = team->brainLoop.hasWall;  // without a wall StepWallX answers the unit's x
        step_.wallX = team->brainLoop.wallX;
        if (!team->brainLoop.proOpponent) step_.pro = 0;
        step_.game = team->brainLoop.game;
    } else {
        step_.game = Game::instance();
    }
    if constexpr (kExact) step_.selfPosition = u->transform()->position();
    Unit* t;
    if constexpr (AI_STEP_KEEPS(UpdateTarget)) {
        t = UpdateTargetRule<Self, kExact>(brain);
    } else {
        brain.UpdateTarget();
        t = target.get();
    }
    const float d = static_cast<float>(StepDirection<kExact>());
    bool strikes;
    if constexpr (AI_STEP_KEEPS(CanAttack))
        strikes = CanAttackRule<Self, kExact>(brain, t, u);
    else
        strikes = brain.CanAttack(t, u);
    bool chases = false;
    if (!strikes) {
        // The rule answers again from what it kept when the target choice asked it.
        if constexpr (AI_STEP_KEEPS(InAgroRange))
            chases = InAgroRangeRule<Self, kExact>(brain, t, u);
        else
            chases = brain.InAgroRange(t, u);
    }
    if (strikes) {
        step_.velocityOf = nullptr;
        u->Attack();
        u->ReleaseAttack();
    } else if (chases) {
        platform::Vector2 spot;
        if constexpr (AI_STEP_KEEPS(GetTargetAttackSpot))
            spot = GetTargetAttackSpotAt<kExact>(t, StepPositionOf<kExact>(t), u, StepSelfPosition<kExact>(u));
        else
            spot = brain.GetTargetAttackSpot(t, u);
        // Never leave the castle to chase something behind it.
        const float wallX = StepWallX<kExact>();
        if (spot.x * d < wallX * d) spot.x = wallX + 0.1f * d;
        step_.velocityOf = nullptr;
        if constexpr (AI_STEP_KEEPS(RunToTarget))
            RunToTargetAt<kExact>(u, StepSelfPosition<kExact>(u), spot, false);
        else
            brain.RunToTarget(u, spot, false);
        // A run order only pushes the body, so in an exact step the unit still stands where the
        // step found it.
        const platform::Vector3 p = StepSelfPosition<kExact>(u);
        const float dx = spot.x - p.x, dy = spot.y - p.y;
        if (std::sqrt(dx * dx + dy * dy + p.z * p.z) < 1.0f) FaceDirection(static_cast<int>(platform::Mathf::Sign(dx)));
    } else {
        bool endsStep = false;
        // Without a leader to stay behind formation following does not apply (FollowFormation's
        // other tests are pure).
        if (unitToStayBehind.get() && FollowFormation(endsStep)) {
            if (endsStep) return;
        } else if (!AtWaypointAt(StepSelfPosition<kExact>(u), waypoint)) {
            platform::Vector2 goal = waypoint;
            Game* game = step_.game;
            Team* enemy = u->team ? u->team->enemyTeam : nullptr;
            if (StepPro<kExact>() && game && game->barricades.empty() && enemy && enemy->unitStatue) {
                const float now = platform::Time::time();
                if (now > personalityNextYControlShift) {
                    personalityControlledY = platform::Random::Range(Game::BATTLEFIELD_TOP, Game::BATTLEFIELD_BOTTOM);
                    personalityNextYControlShift = now + 7.0f * platform::Random::value();
                }
                goal = {enemy->unitStatue->transform()->position().x, personalityControlledY};
            }
            if constexpr (AI_STEP_KEEPS(RunToTarget))
                RunToTargetAt<kExact>(u, StepSelfPosition<kExact>(u), goal, true);
            else
                brain.RunToTarget(u, goal, true);
            return;
        } else {
            FaceDirection(StepDirection<kExact>());
        }
    }
    hasMadeItToFormationAfterSpawn = true;
    if constexpr (AI_STEP_KEEPS(UpdateBlock))
        UpdateBlockRule<Self, kExact>(brain);
    else
        brain.UpdateBlock();
}

template <class Self, bool kExact>
Unit* Ai::UpdateTargetRule(Self& brain) {
    Unit* u = kExact || inStep_ ? const_cast<Unit*>(step_.self) : unit.get();
    if (!u) return target.get();
    Team* team = u->team;
    Team* enemy = team ? team->enemyTeam : nullptr;
    Unit* t = target.get();
    if (t && (t->IsDead() || (t->isGarrisoned && t->IsGarrisoned()) || t->team != enemy)) {
        target = nullptr;
        t = nullptr;
    }

    bool near = false;
    if (t) {
        if constexpr (AI_STEP_KEEPS(InAgroRange))
            near = InAgroRangeRule<Self, kExact>(brain, t, u);
        else
            near = brain.InAgroRange(t, u);
    }
    const float factor = near ? 1.2f : 1.0f;
    if (enemy && !enemy->units.empty()) {
        const int i = platform::Random::Range(0, static_cast<int>(enemy->units.size()));
        Unit* candidate = enemy->units[static_cast<std::size_t>(i)].get();
        // The distances are pure: asked only for a live candidate other than the target (the
        // target against itself never wins).
        if (candidate && candidate != t && !candidate->IsDead() &&
            !(candidate->isGarrisoned && candidate->IsGarrisoned())) {
            float current = std::numeric_limits<float>::max(), reach;
            if constexpr (AI_STEP_KEEPS(AiDistance)) {
                const float ux = StepSelfPosition<kExact>(u).x;
                if (t) current = AiDistanceAt(t, StepPositionOf<kExact>(t), ux);
                // Read once: should it win, the step's later asks of the target find it kept.
                const platform::Vector3 cp = candidate->transform()->position();
                reach = AiDistanceAt(candidate, cp, ux);
                if (current > factor * reach) {
                    target = platform::Ref<Unit>(candidate);
                    t = candidate;
                    if constexpr (kExact) {
                        step_.positionOf = candidate;
                        step_.position = cp;
                    }
                }
            } else {
                if (t) current = brain.AiDistance(t, u);
                reach = brain.AiDistance(candidate, u);
                if (current > factor * reach) {
                    target = platform::Ref<Unit>(candidate);
                    t = candidate;
                }
            }
        }
    }

    Game* game = kExact || inStep_ ? step_.game : Game::instance();
    if (!team || team->stance != Team::Stance::ATTACK || !game || game->barricades.empty()) return t;
    const float ux = StepSelfPosition<kExact>(u).x;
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
        if (std::fabs(bx) < std::fabs(tx) && platform::Mathf::Sign(bx) == platform::Mathf::Sign(tx))
            target = platform::Ref<Unit>(barricade);
    }
    return target.get();
}

template <class Self, bool kExact>
bool Ai::CanAttackRule(Self& brain, Unit* targetUnit, Unit* self) {
    if (!targetUnit || !self) return false;
    if constexpr (AI_STEP_KEEPS(NeedsToRunAway)) {
        if (NeedsToRunAwayRule<kExact>()) return false;
    } else {
        if (brain.NeedsToRunAway()) return false;
    }
    const float reach = colInFormation == 1 ? self->attackRangeSecondLine : self->attackRange * self->attackRangeMultiplier;
    if (StepBehindWall<kExact>()) return false;
    const StepPosition<kExact> tp = StepPositionOf<kExact>(targetUnit);
    const StepPosition<kExact> up = StepSelfPosition<kExact>(self);
    if (StepPro<kExact>()) {
        platform::Vector2 spot;
        if constexpr (AI_STEP_KEEPS(GetTargetAttackSpot))
            spot = GetTargetAttackSpotAt<kExact>(targetUnit, tp, self, up);
        else
            spot = brain.GetTargetAttackSpot(targetUnit, self);
        return std::fabs(spot.x - up.x) <= 0.15f * reach && std::fabs(spot.y - up.y) <= 0.1f;
    }
    const bool barricade = targetUnit->type == Unit::Type::BARRICADE;
    // A barricade is struck from 1.5 short of its x, at any depth.
    const float tx = barricade ? tp.x - 1.5f * static_cast<float>(StepDirection<kExact>()) : tp.x;
    float f = 0.8f;
    if (float vx; BodyVelocityX<kExact>(targetUnit, vx)) {
        if (platform::Mathf::Sign(vx) == platform::Mathf::Sign(tp.x - up.x) && std::fabs(vx) > 1.0f) f = 0.25f;  // escaping
    }
    return std::fabs(tx - up.x) < reach * f && (std::fabs(tp.y - up.y) < 0.2f || barricade);
}

template <class Self, bool kExact>
[[gnu::always_inline]] inline bool Ai::InAgroRangeRule(Self& brain, Unit* targetUnit, Unit* self) {
    if (!targetUnit || !self) return false;
    if constexpr (AI_STEP_KEEPS(NeedsToRunAway)) {
        if (NeedsToRunAwayRule<kExact>()) return false;
    } else {
        if (brain.NeedsToRunAway()) return false;
    }
    const bool memo = kExact || (inStep_ && self == step_.self);
    if (memo && step_.agroOf == targetUnit) return step_.agro;
    const float d = static_cast<float>(StepDirection<kExact>());
    const bool in = StepSelfPosition<kExact>(self).x * d + AGRO_RANGE > StepPositionOf<kExact>(targetUnit).x * d;
    if (memo) {
        step_.agroOf = targetUnit;
        step_.agro = in;
    }
    return in;
}

template <class Self, bool kExact>
void Ai::UpdateBlockRule(Self& brain) {
    Unit* u = kExact || inStep_ ? const_cast<Unit*>(step_.self) : unit.get();
    if (!u) return;
    if (u->IsRunning() || !IsUnderThreat()) return;
    bool runs;
    if constexpr (AI_STEP_KEEPS(NeedsToRunAway))
        runs = NeedsToRunAwayRule<kExact>();
    else
        runs = brain.NeedsToRunAway();
    if (!runs) u->Block();
}

inline platform::Vector2 Ai::GetTargetAttackSpotRule(Unit* targetUnit, Unit* self) {
    if (!targetUnit || !self) return waypoint;
    return GetTargetAttackSpotAt<false>(targetUnit, targetUnit->transform()->position(), self, self->transform()->position());
}

template <bool kExact>
[[gnu::always_inline]] inline platform::Vector2 Ai::GetTargetAttackSpotAt(const Unit* targetUnit, const platform::Vector3& tp,
                                                                        const Unit* self, const platform::Vector3& up) {
    float x = tp.x;
    if (float vx; BodyVelocityX<kExact>(targetUnit, vx)) {
        if (platform::Mathf::Sign(vx) == platform::Mathf::Sign(tp.x - up.x)) x += 0.8f * vx;
    }
    x += self->attackRangeMultiplier * platform::Mathf::Sign(up.x - x) * self->attackRange * 0.7f;
    return {x, targetUnit->type == Unit::Type::BARRICADE ? up.y : tp.y};
}

inline void Ai::RunToTargetRule(Unit* self, platform::Vector2 goal, bool adjustYEarly) {
    if (!self) return;
    RunToTargetAt<false>(self, self->transform()->position(), goal, adjustYEarly);
}

template <bool kExact>
[[gnu::always_inline]] inline void Ai::RunToTargetAt(Unit* self, const platform::Vector3& p, platform::Vector2 goal,
                                                   bool adjustYEarly) {
    const float dx = goal.x - p.x;
    const float ySpeed = adjustYEarly || std::fabs(dx) < 7.0f ? self->runPower * (goal.y - p.y) : 0.0f;
    const float want = platform::Mathf::Sign(dx);
    const float now = platform::Time::time();
    // In an exact step the unit is the step's own, whose brain is this one.
    Ai* selfAi = kExact ? this : self->ai.get();
    const float lastTurn = selfAi ? selfAi->lastDirectionChangeTime : lastDirectionChangeTime;
    float wallX = p.x;
    if (kExact || (self == step_.self && inStep_))
        wallX = StepWallX<kExact>();
    else if (platform::GameObject* wall = self->team ? self->team->wall.get() : nullptr)
        wallX = wall->transform()->position().x;
    const float d = kExact ? static_cast<float>(StepDirection<kExact>())
                           : self->team ? static_cast<float>(self->team->direction) : 1.0f;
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

inline float Ai::AiDistanceRule(Unit* targetUnit, Unit* self) {
    if (!targetUnit || !self) return platform::Mathf::Infinity;
    return AiDistanceAt(targetUnit, targetUnit->transform()->position(), self->transform()->position().x);
}

inline float Ai::AiDistanceAt(const Unit* targetUnit, const platform::Vector3& t, float selfX) const {
    float w = 3.0f;  // miners
    if (targetUnit->type == Unit::Type::STATUE)
        w = 15.0f;
    else if (targetUnit->IsMilitaryUnit())
        w = 1.0f;
    const float dy = 10.0f * (t.y - formationY);
    const float dx = w * (t.x - selfX);
    return std::sqrt(dy * dy + dx * dx);
}

inline bool Ai::AtWaypointAt(const platform::Vector3& p, platform::Vector2 at) {
    const float dx = p.x - at.x, dy = p.y - at.y;
    return std::sqrt(dx * dx + dy * dy) < 0.1f;
}

#undef AI_STEP_KEEPS
