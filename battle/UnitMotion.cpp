// The unit's frame and physics steps and its motion: walls, barricades, the walkable strip, the
// drag rule, run commands, facing and position.
#include "battle/Unit.h"
#include "battle/UnitSteps.h"

#include <algorithm>
#include <cmath>

#include "battle/Barricade.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/time/Time.h"

using platform::Mathf;
using platform::Vector3;

// ---------------------------------------------------------------- frame and physics steps

float Unit::Speed() const { return SpeedOf(rigidbody2d.get()); }

void Unit::SetBodyX(float x) {
    // The transform is read, not the body: a transform moved since the last step (a spawn, a
    // wall) is where the unit is.
    const Vector3 p = transform()->position();
    if (platform::Rigidbody2D* body = rigidbody2d.get()) {
        body->SetPosition({x, p.y});
        body->SetVelocity({0.0f, 0.0f});
    } else {
        transform()->SetPosition({x, p.y, p.z});
    }
}

void Unit::DoUpdate() { UpdateAs(*this); }

void Unit::DoFixedUpdate() { FixedUpdateAs(*this); }

void Unit::PushOutOfOwnWall(float x) {
    platform::GameObject* wall = team->wall.get();
    if (!wall) return;
    const bool steered = IsUserControlled();
    if (isGarrisoned && !steered) return;
    const float d = static_cast<float>(team->direction);
    // The 0.6 is added unscaled by d: the left army is pushed up to 0.6 in front of its wall,
    // the right army only while more than 0.6 behind it.
    if (x * d >= wall->transform()->position().x * d + 0.6f * d) return;
    const float vx = rigidbody2d ? rigidbody2d->velocity().x : 0.0f;
    const float sign = vx >= 0.0f ? 1.0f : -1.0f;
    if (sign != d || steered) Run(runPower * d, 0.0f, true);
}

void Unit::StopAtEnemyWall(float x) {
    Team* other = team->enemyTeam;
    platform::GameObject* wall = other ? other->wall.get() : nullptr;
    if (!wall) return;
    const float d = static_cast<float>(team->direction);
    const float limit = wall->transform()->position().x + static_cast<float>(other->direction) * 1.2f;
    if (x * d > limit * d) SetBodyX(limit);
}

void Unit::StopAtBarricades() {
    Game* game = Game::instance();
    if (!game) return;
    for (std::size_t i = 0; i < game->barricades.size(); ++i) {
        Barricade* b = game->barricades[i].get();
        if (!b) continue;
        const float bx = b->transform()->position().x;
        const float x = transform()->position().x;
        if (std::fabs(bx - x) < 1.5f) SetBodyX(x < bx ? bx - 1.5f : bx + 1.5f);
    }
}

void Unit::Regenerate() {
    if (health >= maxHealth || team->UnitSelected() != this) return;
    if (Now() - lastHealthRegenTime <= healthRegenTimePeriod) return;
    Heal(static_cast<int>(healthRegenPerSecondWhenUserControlled * healthRegenTimePeriod), false, false);
    lastHealthRegenTime = Now();
    lastHealthChange = Now();
}

void Unit::HealInGarrison() {
    // Health first: it is the cheapest to ask, and the three questions change nothing.
    if (health >= maxHealth || !team->IsFriendly() || !IsGarrisoned()) return;
    if (Now() - lastGarrisonHealthTime <= garrisonTimePeriod) return;
    Heal(static_cast<int>(garrisonTimePeriod * garrisonHealRatePerSecond), true, false);
    lastGarrisonHealthTime = Now();
}

void Unit::PhysicsDragAndBounds() { PhysicsDragAndBoundsAs(*this); }

void Unit::UpdateDrag() {
    platform::Rigidbody2D* body = rigidbody2d.get();
    if (!body) return;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    // A falling body plays its fall at full speed whatever its status effects.
    if (sa && IsFalling()) sa->timeScale = 1.0f;
    float drag = DragRule(runningDrag);
    // Slowed and frozen units move slower in step with their animation.
    const float scale = sa ? std::min(sa->timeScale, 1.0f) : 1.0f;
    drag *= scale < 0.00001f ? 100000.0f : 1.0f / scale;
    body->drag = drag;
}

void Unit::Run(float x, float y, bool shouldFaceDirection) { RunAs(*this, x, y, shouldFaceDirection); }

void Unit::BaseRun(float x, float y, bool shouldFaceDirection) { BaseRunAs(*this, x, y, shouldFaceDirection); }

bool Unit::CanRun() {
    if (IsStunned() || IsFrozen() || IsDead()) return false;
    if (!Current(0)) return true;
    return !IsAttacking(false);
}

void Unit::FaceDirection(int direction) {
    if (IsAtEndOfAttackAnimationAndSoCanNotChangeDirections()) return;
    directionFacing = static_cast<float>(direction);
    intendedRunDirection = static_cast<float>(direction);
}

void Unit::SetPosition(const Vector3& position) {
    transform()->SetPosition(position);
    Game::SetRenderLayer(gameObject(), position.y);
}
