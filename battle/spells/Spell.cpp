#include "battle/spells/Spell.h"

#include <algorithm>

#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/UnitType.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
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
    if (team) team->spells[item] = platform::Ref<Spell>(this);
}

bool Spell::AiShouldCast(Team*) { return true; }

float Spell::GetCooldownRatioRemaining() const {
    if (cooldown <= 0) return 0.0f;
    return std::clamp(1.0f - (platform::Time::time() - castTime) / cooldown, 0.0f, 1.0f);
}

Spell* Spell::Cast(ShopItem, Team*) {
    // The spell templates come with the spell set.
    return nullptr;
}

bool Spell::MayCast(ShopItem item) {
    Game* game = Game::instance();
    Team* friendly = game ? game->friendlyTeam.get() : nullptr;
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

void Spell::OnDestroy() {
    // A spell of the same item cast since then owns the entry: leave it registered.
    if (!team) return;
    auto it = team->spells.find(item);
    if (it != team->spells.end() && it->second.get() == this) team->spells.erase(it);
}
