#include "battle/Barricade.h"

#include <algorithm>

#include "battle/BattleEffects.h"
#include "battle/Game.h"
#include "battle/HealthBar.h"
#include "economy/SkinData.h"
#include "platform/json/Fields.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/resources/Resources.h"

void Barricade::VisitFields(platform::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Visit("renderer", renderer);
}

void Barricade::Init(Team* newTeam) {
    FindBodyParts();
    if (!renderer) renderer.Set(gameObject()->GetComponentInChildren<platform::Renderer>(true));
    ai = std::make_unique<BarricadeAi>(this);
    team = newTeam;
    SetEnabled(true);
    type = Type::BARRICADE;
    ClearStatusEffects();  // a pooled structure starts clean
    // It stands on the enemy's side facing the player's army, so a blow of an attacker coming
    // from the left lands on its front, not in its back.
    directionFacing = -1.0f;
    // The template's health every time: a pooled barricade comes back whole.
    if (!hasOriginalValues) {
        hasOriginalValues = true;
        originalMaxHealth = maxHealth;
    }
    maxHealth = originalMaxHealth;
    health = maxHealth;
    currentSkin = SkinData::none();

    PrepareStructureBody(renderer.get());
    if (HealthBar* bar = healthBar.get()) bar->SetGood(false);
    hasInited = true;
}

void Barricade::CreateHealthBar() {
    if (healthBar) return;  // made once, kept across Inits
    const platform::Vector3 p = transform()->position();
    const float x = collider2d ? collider2d->bounds().center.x : p.x;
    const float top = renderer ? renderer->bounds().max().y : p.y;
    MakeHealthBar(x, top + 2.5f, 0.6f);
}

void Barricade::DoUpdate() {
    HealthBar* bar = healthBar.get();
    if (!bar) return;
    if (IsDead()) {
        bar->Hide();
        return;
    }
    if (health >= maxHealth || bar->IsShowing())
        bar->SetBarAmount(maxHealth > 0.0f ? health / maxHealth : 0.0f, 0.1f);
    else
        bar->Show();
}

void Barricade::Kill(bool, int, bool) {
    if (Game* game = Game::instance()) {
        auto& list = game->barricades;
        list.erase(std::remove_if(list.begin(), list.end(), [this](const platform::Ref<Barricade>& b) { return b == this; }),
                   list.end());
    }
    if (HealthBar* bar = healthBar.get()) bar->Hide();
    PlaySound("BarricadeDestroy", 1.0f, false, 128, "DEFAULT");
    const float x = transform()->position().x;
    gameObject()->SetActive(false);

    // The rubble: the shared stone chips, scattered over the barricade's width and the depth of
    // the battlefield.
    StoneParticleSystem* stones = StoneParticleSystem::instance();
    platform::ParticleSystem* chips = stones ? stones->particleSystem.get() : nullptr;
    if (!chips) return;
    const float middle = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2.0f;
    for (int i = 0; i < kRubbleBursts; ++i) {
        const float px = x - 0.5f + platform::Random::value();
        const float pz = -0.5f - 6.0f * platform::Random::value();
        chips->transform()->SetPosition({px, middle, pz});
        chips->Emit(platform::Random::Range(1, 3));
    }
}
