#pragma once
// The battle HUD's root: for now the intro scroll that opens every battle and the feedback the
// army gives when a purchase is refused; its buttons, stance toggles and item cards are built
// on this component.
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"

namespace platform {
class GameObject;
}

class Hud : public platform::Component {
public:
    std::string TypeName() const override { return "Hud"; }

    // The scroll shown while the battle waits to start.
    platform::Ref<platform::GameObject> startOfGameScroll;
    bool IsStartOfGameScrollOpen() const;
    void ShowStartOfGameScroll();
    void HideStartOfGameScroll();

    // Screens the battle controller and the levels open; hidden at the start.
    platform::Ref<platform::GameObject> pauseMenu;
    platform::Ref<platform::GameObject> unitUnlockedMenu;
    platform::Ref<platform::GameObject> winScreen;  // carries the WinMenu
    platform::Ref<platform::GameObject> defeatScreen;
    platform::Ref<platform::GameObject> endlessDeadsDefeatScreen;
    platform::Ref<platform::GameObject> personalityMessage;
    platform::Ref<platform::GameObject> restartButton;

    // Refreshes the build buttons, gold and population labels.
    void UpdateHud() {}
    // Shows only the build buttons of the kinds the level allows.
    void UpdateHudForLockedUnits() {}

    // A purchase refused for want of gold or room: the labels flash "NotEnough".
    void NotEnoughGold() { ++notEnoughGoldTriggers; }
    void NotEnoughPopulation() { ++notEnoughPopulationTriggers; }
    int notEnoughGoldTriggers = 0;
    int notEnoughPopulationTriggers = 0;

    void VisitState(platform::FieldVisitor& v) override;
};
