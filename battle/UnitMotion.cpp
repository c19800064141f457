// The unit's frame and physics steps and its motion: the walkable strip, the drag rule, run
// commands, facing and position (the steps' bodies and the walls, barricades and healing of the
// physics step are in UnitSteps.h).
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
