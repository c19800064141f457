/*
 * Sets up an army's statue, pays its passive income and leaves it as a ruin when it falls. Init
 * fixes the upgraded health and starts the income clock; DoFixedUpdate then adds gold straight to
 * the team, while DoUpdate keeps the health bar current. SetHealth, if used, has to come before
 * Init, which multiplies the base it leaves. Kill takes the statue off the team's unit list, which
 * ends the team's calls to its updates.
 */
#include "battle/Statue.h"

#include <algorithm>
#include <cmath>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/HealthBar.h"
#include "economy/SkinData.h"
#include "battle/Team.h"
#include "modes/classic/CampaignData.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

void ShowGoldIncomeLabel(const std::string& effect, const platform::Vector3& at, const std::string& text) {
    if (!AssetCache::GetEffectPrefab(effect)) return;
    platform::GameObject* label = AssetCache::GetEffect(effect);
    if (!label) return;
    if (Game* game = Game::instance(); game && game->screenSpaceCanvas)
        label->transform()->SetParent(game->screenSpaceCanvas->transform());
    // Placed after the parent is set, so the label ends at this world point whatever the new
    // parent did to its position.
    label->transform()->SetPosition(at);
    if (platform::Text* t = label->GetComponentInChildren<platform::Text>(true)) t->text = text;
}

void Statue::VisitFields(platform::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Visit("renderer", renderer);
    v.Visit("passiveIncomePerSecond", passiveIncomePerSecond);
    v.Visit("passiveIncomeUpgradePerLevel", passiveIncomeUpgradePerLevel);
    v.Visit("passiveIncomeAwardPeriod", passiveIncomeAwardPeriod);
    v.Visit("statueHealthUpgradePercentagePerLevel", statueHealthUpgradePercentagePerLevel);
    v.Visit("isPassiveIncomeEnabled", isPassiveIncomeEnabled);
    v.Visit("towerPowerAnimator", towerPowerAnimator);
}

void Statue::VisitState(platform::FieldVisitor& v) {
    Unit::VisitState(v);
    v.Visit("lastPassiveIncomeTime", lastPassiveIncomeTime);
}

void Statue::SetHealth(int value) {
    maxHealth = static_cast<float>(value);
    health = maxHealth;
    originalMaxHealth = maxHealth;
    // Tells Init that the base is already known, so it does not take it again from maxHealth.
    hasOriginalValues = true;
}

void Statue::FindParts() {
    FindBodyParts();
    if (!renderer) renderer.Set(gameObject()->GetComponentInChildren<platform::Renderer>(true));
}

void Statue::Init(Team* newTeam) {
    FindParts();
    ai = std::make_unique<StatueAi>(this);
    team = newTeam;
    SetEnabled(true);

    // The level's health (or the template's), raised by the statue health upgrade on both
    // sides. Kept apart so a second Init does not raise it twice.
    if (!hasOriginalValues) {
        hasOriginalValues = true;
        originalMaxHealth = maxHealth;
    }
    const int level = CampaignData::GetUpgradeLevel(CampaignData::U_STATUE_HEALTH);
    // With the header's 1.0 per level, a base of 1000 at upgrade level 2 gives 1000 x (1 + 2) =
    // 3000.
    maxHealth = originalMaxHealth * (1.0f + statueHealthUpgradePercentagePerLevel * static_cast<float>(level));
    health = maxHealth;
    type = Type::STATUE;
    ClearStatusEffects();  // a pooled structure starts clean
    currentSkin = SkinData::none();

    PrepareStructureBody(renderer.get());

    // The first payment is timed from here, so it comes more than one full period after Init.
    lastPassiveIncomeTime = platform::Time::time();
    lastHealthChange = lastPassiveIncomeTime;
    const int direction = team ? team->direction : 0;
    platform::Log::Info("Statue", "STATUE HEALTH: %g %d", static_cast<double>(health), direction);
    if (HealthBar* bar = healthBar.get()) bar->SetGood(direction == 1);
    hasInited = true;
}

void Statue::CreateHealthBar() {
    if (healthBar) return;  // made once, kept across Inits
    const platform::Vector3 p = transform()->position();
    // A missing collider or renderer falls back to the statue's own position.
    const float x = collider2d ? collider2d->bounds().center.x : p.x;
    const float top = renderer ? renderer->bounds().max().y : p.y;
    float y = top + 0.65f;
    // Kept under the HUD: no higher than the world y of the boundary's lower edge.
    Game* game = Game::instance();
    platform::RectTransform* boundary = game ? game->hudBoundary.get() : nullptr;
    platform::Canvas* canvas = boundary ? boundary->canvas() : nullptr;
    if (canvas && platform::Camera::main()) {
        const platform::Rect r = boundary->canvasRect();
        // The middle of the boundary's lower edge, turned from canvas to world units so that it
        // can be compared with the bar's y.
        const float worldY = canvas->CanvasToWorldPoint({r.center().x, r.yMin()}, 0.0f).y;
        platform::Log::Debug("statue", "Canvas space: %.2f", r.yMin());
        platform::Log::Debug("statue", "World y: %.2f", worldY);
        platform::Log::Debug("statue", "Health bar y: %.2f", y);
        y = std::min(y, worldY);
        platform::Log::Debug("statue", "Adjusted bar y: %.2f", y);
    }
    MakeHealthBar(x, y, 1.0f);
}

// With the header's defaults and upgrade level 2 a payment is (1 + 1 x 2) x 5 = 15 gold.
int Statue::PassiveIncome() const {
    const int level = CampaignData::GetUpgradeLevel(CampaignData::U_STATUE_INCOME);
    return static_cast<int>(std::floor((passiveIncomePerSecond + passiveIncomeUpgradePerLevel * static_cast<float>(level)) *
                                       static_cast<float>(passiveIncomeAwardPeriod)));
}

platform::Vector3 Statue::IncomeLabelPosition(float raise) const {
    // With no collider a box of no size at the statue's position stands in, so only the fixed
    // offsets apply.
    const platform::Bounds b = collider2d ? collider2d->bounds() : platform::Bounds(transform()->position(), {});
    return {b.center.x + 0.3f, b.center.y + b.extents.y + raise, b.center.z};
}

void Statue::DoFixedUpdate() {
    if (!team || !isPassiveIncomeEnabled || IsDead()) return;
    const float now = platform::Time::time();
    // At most one payment is made per step, and the clock restarts at the present time: after a
    // late payment the next one is not brought forward.
    if (now - lastPassiveIncomeTime > static_cast<float>(passiveIncomeAwardPeriod)) {
        const int income = PassiveIncome();
        team->gold += income;
        lastPassiveIncomeTime = now;
        if (team->IsFriendly()) ShowGoldIncomeLabel("GoldIncome", IncomeLabelPosition(0.0f), "+" + std::to_string(income));
    }
}

void Statue::DoUpdate() {
    if (IsDead()) {
        if (HealthBar* bar = healthBar.get()) bar->Hide();
        return;
    }
    UpdateHealthBar();
}

// The arguments are not used. This does not go through Team::RemoveUnit, so population and
// unitsLost stay as they were, and the team's unitStatue still refers to the ruin, which lets
// IsStatueDead answer afterwards.
void Statue::Kill(bool, int, bool) {
    // The statue stays on the field as a ruin; it only leaves its army's list.
    if (team) {
        auto& list = team->units;
        list.erase(std::remove_if(list.begin(), list.end(), [this](const platform::Ref<Unit>& u) { return u == this; }),
                   list.end());
    }
    SetEnabled(false);
    if (HealthBar* bar = healthBar.get()) bar->Hide();
    PlaySound("StatueDestroy", 1.0f, false, 128, "DEFAULT");
}
