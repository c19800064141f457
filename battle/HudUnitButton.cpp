/*
 * Shows how one unit kind stands in the friendly build queue and cancels entries from it. The
 * button registers with Game while enabled and reads the team's queue afresh in DoUpdate, so
 * CancelButton need not touch the display: the next step picks up the change.
 */
#include "battle/HudUnitButton.h"

#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/ui/UI.h"

namespace {

template <typename C>
void SetShown(C* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

void HudUnitButton::OnEnable() {
    if (Game* game = Game::instance()) game->AddUnitButton(this);
}

void HudUnitButton::OnDisable() {
    if (Game* game = Game::instance()) game->SubUnitButton(this);
}

void HudUnitButton::CancelButton() {
    Game* game = Game::instance();
    if (!game || !game->friendlyTeam) return;
    game->friendlyTeam->DeQueueUnit(unitType);
    Hud::PlayHudSound("UnitBuild-Cancel", 1.0f, 1, true);
}

bool HudUnitButton::IsQueueShown() const {
    // The count's own active flag stands for the count, timer and cancel button, which DoUpdate
    // shows and hides together.
    const platform::Text* t = queueCount.get();
    return t && t->gameObject()->activeSelf();
}

void HudUnitButton::HideQueue() {
    SetShown(queueCount.get(), false);
    SetShown(buildTimer.get(), false);
    SetShown(cancelButton.get(), false);
}

void HudUnitButton::DoUpdate() {
    // A one-time check that the kind has unit data; despite the flag's name, no build time is kept
    // here.
    if (!hasLoadedUnitTypeBuildTime) {
        if (!Unit::GetUnitData(unitType)) {
            // No template for the kind: nothing will ever queue; stop being stepped.
            SetShown(queueCount.get(), false);
            SetShown(buildTimer.get(), false);
            SetEnabled(false);
            return;
        }
        hasLoadedUnitTypeBuildTime = true;
    }
    Game* game = Game::instance();
    Team* team = game ? game->friendlyTeam.get() : nullptr;
    if (!team) return;
    auto it = team->numberOfUnitsInBuildQueues.find(unitType);
    const int n = it == team->numberOfUnitsInBuildQueues.end() ? 0 : it->second;
    if (n > 0) {
        if (n != numToShow) {
            numToShow = n;
            if (platform::Text* t = queueCount.get()) t->text = std::to_string(n);
        }
        // Only the entry at the head of the queue has a running timer, so a kind waiting behind
        // another keeps a full one. With 3 s left of 12 the head shows 0.25; a build time of 0
        // gives 0 instead of a division by zero.
        float fill = 1.0f;
        if (!team->buildQueue.empty() && team->buildQueue.front().type == unitType) {
            const Team::UnitBuildQueue& head = team->buildQueue.front();
            fill = head.buildTime > 0 ? head.timeRemaining / head.buildTime : 0.0f;
        }
        if (platform::Image* timer = buildTimer.get()) timer->SetFillAmount(fill);
        if (!IsQueueShown()) {
            SetShown(queueCount.get(), true);
            SetShown(buildTimer.get(), true);
            SetShown(cancelButton.get(), true);
        }
    } else if (IsQueueShown()) {
        HideQueue();
    }
}

void HudUnitButton::VisitState(platform::FieldVisitor& v) {
    std::int32_t type = static_cast<std::int32_t>(unitType);
    v.Field("unitType", type);
    v.Field("numToShow", numToShow);
    bool shown = IsQueueShown();
    v.Field("queueShown", shown);
}
