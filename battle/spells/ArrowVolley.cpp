/*
 * Drops arrows from the sky for the army that cast the volley. Each physics step draws against a
 * spawn chance once enough of the spell's life has passed; a hit makes SpawnArrow take an arrow
 * from AssetCache, set its damage, side and flame, place it at a random x and launch it. The life
 * itself is timed by Spell, and AiShouldCast tells a computer commander when the rain is worth its
 * cost.
 */
#include "battle/spells/ArrowVolley.h"

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/projectiles/Arrow.h"
#include "battle/projectiles/ArrowEffect.h"
#include "platform/json/Fields.h"
#include "platform/math/Quaternion.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "battle/Statue.h"

using platform::Vector3;

void ArrowVolley::VisitFields(platform::FieldVisitor& v) {
    Spell::VisitFields(v);
    v.Visit("damage", damage);
    v.Visit("arrowSpawnChancePerFixedUpdate", arrowSpawnChancePerFixedUpdate);
    v.Visit("arrowEffectChance", arrowEffectChance);
}

void ArrowVolley::Start() {
    Spell::Start();
    PlaySound("ArrowVolley", CameraPosition(), 2.0f, false, 1, "UI");
}

bool ArrowVolley::AiShouldCast(Team* team) {
    if (!team) return false;
    Team* enemy = team->enemyTeam;
    const Statue* statue = team->statue.get();
    if (!enemy || !statue || enemy->stance != Team::Stance::ATTACK) return false;
    // A defensive cast: the attacking army's average military position must be within 30 of the
    // caster's statue in x.
    return platform::Mathf::Abs(enemy->AverageMilitaryPositionX() - statue->transform()->position().x) < 30.0f;
}

void ArrowVolley::FixedUpdate() {
    // With a cooldown of 10 the ratio drops below 0.88 after 1.2 s, so no arrow falls before then.
    if (GetCooldownRatioRemaining() >= SPAWN_BELOW_RATIO) return;
    if (platform::Random::value() < arrowSpawnChancePerFixedUpdate) SpawnArrow();
}

void ArrowVolley::SpawnArrow() {
    Team* army = LiveTeam();
    if (!army) return;
    platform::GameObject* go = AssetCache::GetEffect("VolleyArrow");
    Arrow* arrow = go ? go->GetComponent<Arrow>() : nullptr;
    if (!arrow) {
        // An effect without an Arrow component is switched off again, so it does not stay active
        // in the scene.
        if (go) go->SetActive(false);
        return;
    }
    arrow->damage = army->IsFriendly() ? damage : damage * ENEMY_DAMAGE_FACTOR;
    arrow->team = army;
    // Pooled arrows may still hold a flame from an earlier flight, so both flame fields are
    // cleared before the new draw.
    arrow->hasEffect = false;
    arrow->ArrowEffect = nullptr;

    if (platform::Random::value() < arrowEffectChance) {
        if (platform::GameObject* flame = AssetCache::GetEffect("ArrowFlame")) {
            arrow->hasEffect = true;
            ArrowEffect::SetEmission(flame, true);
            platform::Transform* t = flame->transform();
            t->SetParent(go->transform(), false);
            // The local transform is set in full, so nothing of the flame's previous placement
            // carries over to this arrow.
            t->SetLocalPosition(Vector3::zero);
            t->SetLocalScale(Vector3(1, 1, 1));
            t->SetLocalEulerAngles(Vector3(0, 90, 0));
            arrow->ArrowEffect = platform::Ref<platform::GameObject>(flame);
        }
    }

    constexpr float height = Game::BATTLEFIELD_TOP - Game::BATTLEFIELD_BOTTOM;
    // Lands between 5 % and 95 % of the battlefield's height, which keeps launchY off both edges.
    arrow->launchY = Game::BATTLEFIELD_BOTTOM + 0.05f * height + 0.9f * platform::Random::value() * height;

    const float d = static_cast<float>(army->direction);
    const platform::GameObject* ownWall = army->wall.get();
    const platform::GameObject* enemyWall = army->enemyTeam ? army->enemyTeam->wall.get() : nullptr;
    // Both ends shift against the army's direction, because the arrows travel forward as they
    // fall. With d = 1 and walls at x = -50 and 50, arrows start between -90 and 10. A missing
    // wall counts as x = 0.
    const float a = (ownWall ? ownWall->transform()->position().x : 0.0f) - SPAWN_BACK_OFFSET * d;
    const float b = (enemyWall ? enemyWall->transform()->position().x : 0.0f) - SPAWN_BACK_OFFSET * d;
    go->transform()->SetPosition({a + platform::Random::value() * (b - a), SPAWN_HEIGHT, 0.0f});
    arrow->Init(Vector3(d, 1.0f, 0.0f), 1.0f, nullptr);

    if (platform::Random::value() < 0.8f) PlaySound("ShootBow", CameraPosition(), 1.0f, false, 128, "DEFAULT");
    if (Team* friendly = FriendlyTeam()) friendly->lastProjectileLaunchTime = platform::Time::time();
}
