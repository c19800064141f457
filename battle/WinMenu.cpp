#include "battle/WinMenu.h"

#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Text.h"

void WinMenu::ShowProfile() {
    if (uiProfile && links.endGame) links.endGame(uiProfile.get(), true);
}

void WinMenu::ShowData() {
    if (uiProfile && links.showData) links.showData(uiProfile.get());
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
