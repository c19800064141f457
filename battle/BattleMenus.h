#pragma once
// The battle's two menus beside the controller: the intro scroll that opens every battle with
// the level's title and objective and starts the battle when the player closes it, and the
// pause menu, which holds game time at 0 while it is shown and carries the sound switches.
#include "platform/event/Event.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"

namespace platform {
class GameObject;
class Text;
class Toggle;
}  // namespace platform

class StartOfGameScroll : public platform::Component {
public:
    std::string TypeName() const override { return "StartOfGameScroll"; }

    platform::Ref<platform::Text> title, description, objective;
    platform::Ref<platform::GameObject> endlessDeadSurvivorsDisplay;
    platform::Ref<platform::Text> endlessDeadGold;

    // Fills the scroll from the level and plays its opening sound.
    void Load();
    // The scroll's button: the battle starts.
    void Close();
    // Raised by Close once the battle has started, for the panels a battle scene adds on top
    // (the sandbox's starts with it).
    static inline platform::Event<> onClosed;

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
};

class PauseMenu : public platform::Component {
public:
    PauseMenu() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "PauseMenu"; }

    platform::Ref<platform::Toggle> toggleMusic, toggleSound;
    platform::Ref<platform::GameObject> campaignMenu, tournamentMenu, endlessDeadMenu, areyouSure;

    void MusicToggle();
    void SoundToggle();

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    // Set while OnEnable writes the toggles, so their change events do not write the settings.
    bool loading_ = false;
};
