/*
 * Picks what a zombie does on each update, in a fixed order: pounce, strike, close in, march.
 * Update refreshes the target first, then relies on the range tests and on the attack spot, which
 * the pounce and the approach share. A strike ends the update, while a pounce lets the later
 * checks run. The handle to the zombie can come back empty, so it is checked before use.
 */
#include "units/ZombieAi.h"

#include <cmath>

#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/math/Mathf.h"
#include "platform/physics2d/Physics2D.h"
#include "battle/Statue.h"
#include "units/Zombie.h"

using platform::Vector2;
using platform::Vector3;

namespace {

float VelocityX(const Unit* u) { return u->rigidbody2d ? u->rigidbody2d->velocity().x : 0.0f; }

bool IsBarricade(const Unit* u) { return u->type == Unit::Type::BARRICADE; }

}  // namespace

ZombieAi::ZombieAi(Zombie* zombie) : Ai(zombie), zombie_(zombie) {}

void ZombieAi::SetPouncePowerFromDistance(float distance) {
    if (Zombie* z = zombie_.get()) z->pouncePower = distance * POUNCE_POWER_PER_UNIT;
}

void ZombieAi::Update() {
    Zombie* z = zombie_.get();
    if (!z) return;
    UpdateTarget();
    Unit* t = target.get();
    const Vector3 p = z->transform()->position();

    if (t && !z->isInCrawlMode && z->canPounce) {
        // The pounce lands where the victim will be: its attack spot led by its speed.
        const float landing = GetTargetAttackSpot(t, z).x + 1.2f * VelocityX(t);
        const float ty = t->transform()->position().y;
        // With a facing of 1 and the zombie at x 10, a landing between 12.5 and 13.5 in nearly the
        // same lane qualifies. A gap of 3 gives a power of 120, set before PounceAttack is called.
        if (std::fabs(landing - (p.x + POUNCE_DISTANCE * z->directionFacing)) < 0.5f && std::fabs(p.y - ty) < 0.3f) {
            SetPouncePowerFromDistance(std::fabs(landing - p.x));
            z->PounceAttack();
        }
    }

    if (CanAttack(t, z)) {
        z->Attack();
        z->ReleaseAttack();
        return;
    }

    const float d = static_cast<float>(Direction());
    if (InAgroRange(t, z)) {
        Vector2 spot = GetTargetAttackSpot(t, z);
        const float wallX = OwnWallX();
        // Multiplying by d lets one comparison serve both sides. With d -1 and the wall at 10, a
        // spot at 12 lies behind it and moves to 9.9.
        if (spot.x * d < wallX * d) spot.x = wallX + 0.1f * d;
        const float dx = spot.x - p.x, dy = spot.y - p.y;
        const bool far = std::sqrt(dx * dx + dy * dy + p.z * p.z) >= 1.0f;
        // A thrower's spot can lie behind it, so it is turned to the target at any distance; a
        // melee zombie is turned here only when close to its spot.
        if (z->isRangedZombie || !far) FaceDirection(static_cast<int>(platform::Mathf::Sign(t->transform()->position().x - p.x)));
        RunToTarget(z, spot, false);
        return;
    }

    // March on the enemy statue, or on the enemy army when it has none.
    FaceDirection(Direction());
    Team* enemy = z->team ? z->team->enemyTeam : nullptr;
    if (!enemy) return;
    const float goalX = enemy->unitStatue ? enemy->unitStatue->transform()->position().x : enemy->AverageMilitaryPositionX();
    RunToTarget(z, {goalX, p.y}, false);
}

// The test is one-sided: a target already passed is in range however far back it is. With d 1, a
// zombie at 10 accepts a target at -50.
bool ZombieAi::InAgroRange(Unit* t, Unit* u) {
    if (!t || !u) return false;
    if (u->type == Unit::Type::ZOMBIE_KAI && IsBarricade(t)) return false;
    const Zombie* z = zombie_.get();
    const float r = z && z->isRangedZombie ? RANGED_AGRO_FACTOR * u->attackRange : AGRO_RANGE;
    const float d = static_cast<float>(Direction());
    return u->transform()->position().x * d + r > t->transform()->position().x * d;
}

bool ZombieAi::CanAttack(Unit* t, Unit* u) {
    if (!t || !u || IsBehindOwnWall()) return false;
    const bool barricade = IsBarricade(t);
    if (u->type == Unit::Type::ZOMBIE_KAI && barricade) return false;
    const Vector3 tp = t->transform()->position();
    const Vector3 up = u->transform()->position();
    float f = 0.8f;
    if (t->rigidbody2d) {
        const float vx = VelocityX(t);
        if (platform::Mathf::Sign(vx) == platform::Mathf::Sign(tp.x - up.x) && std::fabs(vx) > 1.0f) f = 0.25f;  // escaping
    }
    // An attackRange of 2 with a multiplier of 1 reaches 1.6, but only 0.5 against a target moving
    // away faster than 1, so the zombie must run closer before it strikes.
    const float reach = u->attackRange * u->attackRangeMultiplier * f;
    // A barricade is struck from 1.5 short of it.
    const float tx = barricade ? tp.x + 1.5f * platform::Mathf::Sign(up.x - tp.x) : tp.x;
    if (std::fabs(tx - up.x) >= reach) return false;
    const Zombie* z = zombie_.get();
    if (z && z->isSummoner) return true;
    return std::fabs(tp.y - up.y) < 0.2f || barricade;
}

Vector2 ZombieAi::GetTargetAttackSpot(Unit* t, Unit* u) {
    const Zombie* z = zombie_.get();
    if (!z || !z->isRangedZombie || !t || !u) return Ai::GetTargetAttackSpot(t, u);
    const Vector3 tp = t->transform()->position();
    const Vector3 up = u->transform()->position();
    const float gap = std::fabs(tp.x - up.x);
    // A thrower in range stays where it is; otherwise it keeps 3 units off on its own side.
    if (gap < u->attackRange && gap > 0.9f && !IsBehindOwnWall()) return {up.x, tp.y};
    // A thrower coming from the left at a target at 10 gets the spot 7, also when it stands closer
    // than 0.9 and has to back off.
    return {tp.x + RANGED_STAND_OFF * platform::Mathf::Sign(up.x - tp.x), tp.y};
}

float ZombieAi::AiDistance(Unit* t, Unit* u) {
    if (!t || !u) return platform::Mathf::Infinity;
    float w = t->IsMilitaryUnit() ? 1.0f : 3.0f;
    const bool hunter = u->type == Unit::Type::ZOMBIE_RUNNER || u->type == Unit::Type::ZOMBIE_KAI;
    // Tested before the hunter rule, so the statue weighs 15 for runners and Kai too, less than
    // the 20 of an ordinary soldier.
    if (t->type == Unit::Type::STATUE)
        w = 15.0f;
    else if (hunter && t->type != Unit::Type::ARCHER && t->type != Unit::Type::MINER)
        w = 20.0f;  // runners and Kai go for archers and miners
    const Vector3 tp = t->transform()->position();
    const float dy = 10.0f * (tp.y - formationY);
    const float dx = w * (tp.x - u->transform()->position().x);
    return std::sqrt(dy * dy + dx * dx);
}
