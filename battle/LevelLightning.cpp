/*
 * Runs a level's storm on game time: a per-frame check decides when a sequence is due, the
 * sequence rolls one pair of end points into the members, and each of its strikes reads them from
 * there. A strike without a bolt or a camera still plays its thunder and whitens the background.
 */
#include "battle/LevelLightning.h"

#include "battle/AssetCache.h"
#include "battle/Level.h"
#include "battle/LightningBolt.h"
#include "core/SoundManager.h"
#include "platform/handles/Ref.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

void LevelLightning::LightningUpdate(Level& level) {
    const float now = platform::Time::time();
    if (now <= nextLightningStrike) return;
    if (nextLightningStrike != 0) LightningMultipleStrikes(level);
    // Counted from the start of the sequence: a roll of 0.5 gives (5 + 4) * 2 = 18 s. Even the
    // shortest gap, 8 s, is far longer than the two follow-up delays of at most 0.3 s each.
    nextLightningStrike = now + (platform::Random::value() * 10.0f + 4.0f) * 2.0f;
}

void LevelLightning::LightningMultipleStrikes(Level& level) {
    const float r1 = platform::Random::value();
    const float r2 = platform::Random::value();
    // One roll sets both x and height: r1 = 0.75 gives x = 5 and y = 10, or y = -5 with the fixed
    // height.
    lightningTop = {20.0f * r1 - 10.0f, fixedTopHeight ? -5.0f : 20.0f * r1 - 5.0f, 19.0f};
    lightningBottom = {lightningTop.x - 1.0f + 2.0f * r2, 5.0f, 19.0f};
    LightningStrike(level);
    // Half of the sequences stop here, a quarter after the second strike, and a quarter reach the
    // third.
    if (platform::Random::value() >= 0.5f) return;
    // The delayed strikes belong to the level: a level gone with its scene strikes no more.
    platform::Ref<Level> owner(&level);
    const float second = platform::Random::value() * 0.3f;
    platform::DOVirtual::DelayedCall(&level, second, [this, owner] {
        Level* l = owner.get();
        if (!l) return;
        LightningStrike(*l);
        if (platform::Random::value() >= 0.5f) return;
        platform::DOVirtual::DelayedCall(l, platform::Random::value() * 0.3f, [this, owner] {
            if (Level* last = owner.get()) LightningStrike(*last);
        }, false);
    }, false);
}

void LevelLightning::LightningStrike(Level& level) {
    platform::Camera* camera = platform::Camera::main();
    const platform::Vector3 at = camera ? camera->transform()->position() : platform::Vector3{0, 0, 0};
    SoundManager::PlayRandomSound("Thunder", at, 1.0f, false, 50, SoundManager::MIXER_GROUP::DUCK2);
    // The bolt comes from the asset cache's pool when the battle has one (the thunder and the
    // flash do without).
    platform::GameObject* bolt = AssetCache::GetEffectPrefab("Lightning") ? AssetCache::GetEffect("Lightning") : nullptr;
    if (bolt) {
        // The end points are camera-relative, so the bolt needs the camera as parent and a zero
        // local position.
        if (camera) bolt->transform()->SetParent(camera->transform(), false);
        bolt->transform()->SetLocalPosition({0, 0, 0});
        if (Lightning* lightning = bolt->GetComponent<Lightning>()) lightning->Create(lightningTop, lightningBottom);
    }
    if (platform::GameObject* background = level.backgroundObject.get())
        if (auto* r = background->GetComponentInChildren<platform::SpriteRenderer>(true)) r->color = platform::Color(1, 1, 1, 1);
}
