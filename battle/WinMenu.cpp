/*
 * Opens the battle-profile panel linked to the victory view and hands over to one of its two
 * result displays, and registers the component with its linked fields.
 */
#include "battle/WinMenu.h"

#include "modes/online/BattleProfileUI.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Text.h"

BattleProfileUI* WinMenu::ShownProfile(platform::GameObject* uiProfile) {
    if (!uiProfile) return nullptr;
    // Activated before the lookup, so the object is already switched on when the caller starts the
    // panel's display. It stays on even if it holds no BattleProfileUI.
    uiProfile->SetActive(true);
    return uiProfile->GetComponent<BattleProfileUI>();
}

void WinMenu::ShowProfile() {
    // Without a linked object or its panel component this does nothing.
    if (BattleProfileUI* panel = ShownProfile(uiProfile.get())) panel->EndGame(true);
}

void WinMenu::ShowData() {
    if (BattleProfileUI* panel = ShownProfile(uiProfile.get())) panel->ShowData();
}

void WinMenu::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("uiProfile", uiProfile);
    v.Visit("gemsText", gemsText);
    v.Visit("winMessageText", winMessageText);
    v.Visit("timeText", timeText);
    v.Visit("tournamentModeProfiles", tournamentModeProfiles);
    v.Visit("titleText", titleText);
    v.Visit("endlessBackground", endlessBackground);
    v.Visit("standardBackground", standardBackground);
    v.Visit("gemsEndlessText", gemsEndlessText);
    v.Visit("goldText", goldText);
}

void RegisterWinMenuComponents(platform::ComponentRegistry& registry) { registry.Register<WinMenu>("WinMenu"); }
