#pragma once
// WinMenu: the view of the victory panel. The battle's result step fills its labels and shows
// or hides its parts by game type; the battle-profile panel (`uiProfile`) of the army battles
// shows the player's profile and rewards.
#include <string>

#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
class GameObject;
}  // namespace platform

class BattleProfileUI;

class WinMenu : public platform::Component {
public:
    // The object holding the battle-profile panel (BattleProfileUI).
    platform::ObjectLink<platform::GameObject> uiProfile;
    platform::ObjectLink<platform::Text> gemsText;
    platform::ObjectLink<platform::Text> winMessageText;
    platform::ObjectLink<platform::Text> timeText;
    // One child per tournament opponent, named after the opponent's type.
    platform::ObjectLink<platform::GameObject> tournamentModeProfiles;
    platform::ObjectLink<platform::Text> titleText;
    platform::ObjectLink<platform::GameObject> endlessBackground;
    platform::ObjectLink<platform::GameObject> standardBackground;
    platform::ObjectLink<platform::Text> gemsEndlessText;
    platform::ObjectLink<platform::Text> goldText;

    // The profile panel after a won PvP battle: the Elo counts up to the new value.
    void ShowProfile();
    // The profile panel after a won shadow-tower, survival or sandbox battle.
    void ShowData();
    // Shows the panel object and returns its BattleProfileUI (null without one).
    static BattleProfileUI* ShownProfile(platform::GameObject* uiProfile);

    std::string TypeName() const override { return "WinMenu"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

void RegisterWinMenuComponents(platform::ComponentRegistry& registry);
