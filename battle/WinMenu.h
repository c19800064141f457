#pragma once
// WinMenu: the view of the victory panel. The battle's result step fills its labels and shows
// or hides its parts by game type; the battle-profile panel (`uiProfile`) of the army battles
// shows the player's profile and rewards.
#include <functional>
#include <string>

#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
class GameObject;
}  // namespace platform

class WinMenu : public platform::Component {
public:
    // The battle-profile panel's operations. Unset (no panel in this build): nothing.
    struct Links {
        std::function<void(platform::GameObject* uiProfile, bool isWin)> endGame;  // uiProfile.EndGame
        std::function<void(platform::GameObject* uiProfile)> showData;              // uiProfile.ShowData
    };
    static inline Links links;
    static void ResetForTests() { links = {}; }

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

    // The profile panel after a won army battle.
    void ShowProfile();
    void ShowData();

    std::string TypeName() const override { return "WinMenu"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

void RegisterWinMenuComponents(platform::ComponentRegistry& registry);
