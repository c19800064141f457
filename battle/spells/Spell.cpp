/*
 * Creates spells, binds them to an army, times their life and removes them. Cast instantiates the
 * item's template and calls Init, which enters the spell in the army's map; Start then stamps
 * castTime, Update destroys the object once the cooldown has run out, and OnDestroy takes the
 * entry out again. AiCast puts the commander's checks in front of Cast. Subclasses that override
 * Start, Update or OnDestroy call the base version to keep this cycle going.
 */
#include "battle/spells/Spell.h"

#include <algorithm>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "core/SoundManager.h"
#include "battle/Team.h"
#include "core/UnitType.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"

void Spell::VisitFields(platform::FieldVisitor& v) {
    v.Visit("cooldown", cooldown);
    v.Visit("item", item);
}

void Spell::VisitState(platform::FieldVisitor& v) {
    v.Visit("castTime", castTime);
}

void Spell::Init(Team* team_) {
    team = team_;
    // The map holds one spell per item, so a second cast takes over the entry while the older
    // object lives on until its own time ends.
    if (team) team->spells[item] = platform::Ref<Spell>(this);
}

// The default for spells with no condition of their own, such as the summons.
bool Spell::AiShouldCast(Team*) { return true; }

float Spell::GetCooldownRatioRemaining() const {
    // Avoids dividing by zero; a spell without a cooldown counts as finished and goes at its first
    // Update.
    if (cooldown <= 0) return 0.0f;
    // Cast at 50 with a cooldown of 10, the ratio at 53 is 1 - 3 / 10 = 0.7. The clamp holds it at
    // 0 after the end.
    return std::clamp(1.0f - (platform::Time::time() - castTime) / cooldown, 0.0f, 1.0f);
}

Spell* Spell::Cast(ShopItem item, Team* team) {
    if (!team) {
        platform::Log::Error("battle", "cannot cast %s without an army", ShopItemNames::Name(item));
        return nullptr;
    }
    const platform::Template* source = AssetCache::GetSpellTemplate(item);
    if (!source) {
        platform::Log::Error("battle", "no spell template for %s", ShopItemNames::Name(item));
        return nullptr;
    }
    platform::GameObject* go = platform::Resources::Instantiate(source);
    Spell* spell = go ? go->GetComponent<Spell>() : nullptr;
    if (!spell) {
        platform::Log::Error("battle", "spell template '%s' has no Spell component", source->path().c_str());
        // The object was already instantiated, so it must be destroyed here or it would stay in
        // the scene without a spell.
        if (go) platform::Object::Destroy(go);
        return nullptr;
    }
    // Registered at once, before its start step and before the end of this frame, so a spell of
    // the same item that expires in this frame leaves the new entry alone.
    spell->Init(team);
    return spell;
}

Spell* Spell::AiCast(ShopItem item, Team* team) {
    if (!team || team->IsSpellActive(item)) return nullptr;
    // The question goes to the template's spell, which has not been through Init here.
    // AiShouldCast overrides must therefore work from their argument and not from the team member.
    Spell* prefab = AssetCache::GetSpellPrefab(item);
    if (!prefab || !prefab->AiShouldCast(team)) return nullptr;
    return Cast(item, team);
}

bool Spell::MayCast(ShopItem item) {
    Game* game = Game::instance();
    Team* friendly = game ? game->friendlyTeam.get() : nullptr;
    // Without a battle or friendly army this is false, so the three empowering items are refused
    // while the others stay allowed.
    auto has = [&](UnitTypes::Type type) { return friendly && friendly->NumberOfUnitsOfType(type) > 0; };
    switch (item) {
        case ShopItem::MINER_GOLD_RUSH: return has(UnitTypes::MINER);
        case ShopItem::ZEDUVUDURI_RAGE: return has(UnitTypes::ZEDUVUDURI);
        case ShopItem::VEZUZIDA_MADNESS: return has(UnitTypes::VEZUZIDA);
        default: return true;
    }
}

void Spell::Start() { castTime = platform::Time::time(); }

void Spell::Update() {
    if (GetCooldownRatioRemaining() <= 0.0f) platform::Object::Destroy(gameObject());
}

Team* Spell::LiveTeam() const {
    Game* game = Game::instance();
    if (!game || !team) return nullptr;
    // Only compares addresses and does not read through team, because the army may already be
    // gone. Callers must treat null as nothing left to act on.
    return game->friendlyTeam.get() == team || game->enemyTeam.get() == team ? team : nullptr;
}

Team* Spell::FriendlyTeam() {
    Game* game = Game::instance();
    return game ? game->friendlyTeam.get() : nullptr;
}

platform::Vector3 Spell::CameraPosition() {
    platform::Camera* camera = platform::Camera::main();
    return camera ? camera->transform()->position() : platform::Vector3::zero;
}

void Spell::PlaySound(std::string_view sound, const platform::Vector3& position, float volume, bool onlyIfOnScreen,
                      int priority, std::string_view mixerGroup) {
    SoundManager::PlayRandomSound(sound, position, volume, onlyIfOnScreen, priority,
                                  SoundManager::MixerGroupFromName(mixerGroup));
}

void Spell::OnDestroy() {
    // A spell of the same item cast since then owns the entry: leave it registered.
    Team* owner = LiveTeam();
    // With the battle gone there is no map left to clean up, and touching team could reach a dead
    // army.
    if (!owner) return;
    auto it = owner->spells.find(item);
    if (it != owner->spells.end() && it->second.get() == this) owner->spells.erase(it);
}
