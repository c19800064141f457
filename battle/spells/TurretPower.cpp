/*
 * Runs the statue's turret for as long as the spell lives. Start heals the statue, Update shows
 * the tower and fires a beam at the enemy's front unit when reload time and range allow, and
 * OnDestroy hides the tower again. Each step reaches the statue through CasterStatue, so nothing
 * happens once the battle or the statue is gone.
 */
#include "battle/spells/TurretPower.h"

#include "battle/AssetCache.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/projectiles/LazerBeam.h"
#include "platform/animator/Animator.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "battle/Statue.h"

void TurretPower::VisitFields(platform::FieldVisitor& v) {
    Spell::VisitFields(v);
    v.Visit("turretAttackSpeed", turretAttackSpeed);
    v.Visit("turretAttackDamage", turretAttackDamage);
    v.Visit("attackRange", attackRange);
    v.Visit("healthIncrease", healthIncrease);
}

void TurretPower::VisitState(platform::FieldVisitor& v) {
    Spell::VisitState(v);
    v.Visit("lastShootTime", lastShootTime);
}

Statue* TurretPower::CasterStatue() const {
    Team* army = LiveTeam();
    return army ? army->statue.get() : nullptr;
}

void TurretPower::Start() {
    Spell::Start();
    PlaySound("StatueTurret", CameraPosition(), 1.0f, false, 1, "UI");
    // The heal is a whole number, so any fraction of healthIncrease is dropped.
    if (Statue* statue = CasterStatue()) statue->Heal(static_cast<int>(healthIncrease), false, false);
}

void TurretPower::Update() {
    Spell::Update();
    Statue* statue = CasterStatue();
    if (!statue) return;
    platform::GameObject* tower = statue->towerPowerAnimator.get();
    // Checked every frame, so the tower comes back if an older turret spell of the same army hides
    // it when it ends.
    if (tower && !tower->activeSelf()) tower->SetActive(true);

    const float now = platform::Time::time();
    // The stamp moves only when a shot is due and a target is in range, so a loaded turret fires
    // in the first frame that a target comes close enough.
    if (now - lastShootTime <= turretAttackSpeed) return;
    // Reading team directly is fine here, as CasterStatue returned a statue only after LiveTeam
    // had matched team to a current army.
    Team* enemy = team->enemyTeam;
    Unit* front = enemy ? enemy->mostForwardUnit.get() : nullptr;
    if (!front) return;
    // Straight-line distance on the battlefield; z is only the drawing depth.
    const platform::Vector2 frontAt(front->transform()->position());
    const platform::Vector2 statueAt(statue->transform()->position());
    if (platform::Vector2::Distance(frontAt, statueAt) >= attackRange) return;
    if (auto* animator = tower ? tower->GetComponent<platform::Animator>() : nullptr) animator->SetTrigger("Fire");
    if (platform::GameObject* go = AssetCache::GetEffect("LazerBeam")) {
        if (LazerBeam* beam = go->GetComponent<LazerBeam>()) {
            go->transform()->SetPosition((tower ? tower->transform() : statue->transform())->position());
            const float factor = team->IsFriendly() ? 1.0f : ENEMY_DAMAGE_FACTOR;
            // The damage is cut to a whole number: 100 at the enemy factor 0.6 gives 60, and 55.5
            // for a friendly army gives 55.
            beam->Init(front, static_cast<float>(static_cast<int>(turretAttackDamage * factor)), team);
        } else {
            go->SetActive(false);
        }
    }
    // Stamped even if no beam could be had, so the next attempt waits a full reload too.
    lastShootTime = now;
}

void TurretPower::OnDestroy() {
    Spell::OnDestroy();
    // Null when the battle has been torn down, in which case there is no tower to hide.
    if (Statue* statue = CasterStatue())
        if (platform::GameObject* tower = statue->towerPowerAnimator.get()) tower->SetActive(false);
}

bool TurretPower::AiShouldCast(Team* team) {
    if (!team) return false;
    Team* enemy = team->enemyTeam;
    const Statue* statue = team->statue.get();
    if (!enemy || !statue || enemy->stance != Team::Stance::ATTACK) return false;
    // The statue is compared in x alone, and the distance of 10 is a little more than the default
    // attackRange of 8, so the turret can be up just before the enemy arrives.
    return platform::Mathf::Abs(enemy->AverageMilitaryPositionX() - statue->transform()->position().x) < 10.0f;
}
