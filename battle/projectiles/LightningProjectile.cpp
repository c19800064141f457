/*
 * Gives a bolt one hit per launch. Init stores the caster's values, finds the body and collider
 * and clears hasStopped. Soldiers found in FixedUpdate and colliders reported by OnTriggerEnter2D
 * then go through HitUnit, where the first accepted unit takes the damage and closes the bolt to
 * others.
 */
#include "battle/projectiles/LightningProjectile.h"

#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/projectiles/ProjectileHits.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"

using platform::Vector3;

void LightningProjectile::VisitState(platform::FieldVisitor& v) {
    v.Visit("launchY", launchY);
    v.Visit("damage", damage);
    v.Visit("hasStopped", hasStopped);
}

void LightningProjectile::Init(Unit* inflictor, Team* team_, float damage_) {
    team = team_;
    damage = damage_;
    hasStopped = false;
    // FixedUpdate and HitUnit use these references without looking them up, so before the first
    // Init the soldier search does nothing.
    if (!rigidbody2d) rigidbody2d = platform::Ref<platform::Rigidbody2D>(gameObject()->GetComponent<platform::Rigidbody2D>());
    if (!collider2D) collider2D = platform::Ref<platform::Collider2D>(gameObject()->GetComponent<platform::Collider2D>());
    if (platform::Rigidbody2D* body = rigidbody2d.get()) {
        body->SetIsKinematic(false);
        body->freezeRotation = false;
    }
    if (platform::Collider2D* c = collider2D.get()) c->SetEnabled(true);
    transform()->SetParent(nullptr, true);
    SetEnabled(true);
    transform()->SetLocalScale(Vector3(1, 1, 1) * Game::BattlefieldScale(launchY));
    Game::SetRenderLayer(gameObject(), inflictor ? inflictor->transform()->position().y : launchY);
}

void LightningProjectile::FixedUpdate() {
    if (hasStopped) return;
    platform::Collider2D* c = collider2D.get();
    if (!c || !c->enabled()) return;
    projectile_hits::ForEachTouchedSoldier(team, c->bounds(), [this](Unit* unit, platform::Collider2D*) {
        HitUnit(unit);
        return hasStopped;
    });
}

void LightningProjectile::OnTriggerEnter2D(platform::Collider2D* other) {
    if (!other || hasStopped) return;
    if (Unit* unit = other->gameObject()->GetComponentInParent<Unit>()) HitUnit(unit);
}

// Unlike the arrow's rule, this has no height test against launchY: touching the unit is enough.
void LightningProjectile::HitUnit(Unit* unit) {
    if (hasStopped || !unit || unit->IsDead()) return;
    if (unit->type != UnitTypes::BARRICADE) {
        const Team* own = unit->team;
        if (!own || own == team) return;
        const platform::GameObject* wall = own->wall.get();
        const float d = static_cast<float>(own->direction);
        const float wallX = wall ? wall->transform()->position().x : 0.0f;
        // The direction factor mirrors the test for the two armies: only units in front of their
        // own wall can be hit.
        if (!(unit->transform()->position().x * d > wallX * d)) return;
    }
    // Set before Damage, so nothing that call sets off can make the bolt hit twice. The body and
    // collider stay as they are.
    hasStopped = true;
    const platform::Rigidbody2D* body = rigidbody2d.get();
    const float vx = body ? body->velocity().x : 0.0f;
    // A bolt without sideways speed passes 0.
    const float direction = vx > 0.0f ? 1.0f : vx < 0.0f ? -1.0f : 0.0f;
    unit->Damage(damage, direction, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
}
