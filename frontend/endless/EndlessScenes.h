#pragma once
// The endless modes' screens: the menu "EndlessDeadsPlay" (new game, continue, the run's night,
// total kills and best), its twin "EndlessSpartasPlay" on the second mode's descriptor (reached
// from the first menu's "EndlessSpartasButton"), and the end-of-run scene "EndOfDeads", which
// shows the nights of the run closed last, whichever mode it was.
// Each button's object is named after the operation it calls.
#include <string>

#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/scene/Scene.h"

namespace platform {
class ComponentRegistry;
class GameObject;
class Text;
}  // namespace platform

struct EndlessMode;

class EndlessDeadsMenu : public platform::Component {
public:
    EndlessDeadsMenu();
    platform::Ref<platform::GameObject> continueButton, areYouSure;
    platform::Ref<platform::Text> currentDayText, totalZombiesKilled, bestDaysSurvived;

    // With a run in progress asks first (areYouSure); otherwise starts one.
    void NewGameButton();
    void ContinueButton();
    // Closes the run in progress (it counts toward the best) and starts a new one.
    void StartNewGame();
    void MainMenuButton();
    void ShowLeaderboard();
    // The other endless mode's menu ("EndlessSpartasButton" on this one, "EndlessDeadsButton"
    // on the Spartas').
    void OtherEndlessModeButton();

    const EndlessMode& mode() const { return *mode_; }
    std::string TypeName() const override { return "EndlessDeadsMenu"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    explicit EndlessDeadsMenu(const EndlessMode& mode);
    void Start() override;
    void Update() override;

private:
    // To the night when the slot has no points left to spend, else to the armory.
    void Route();
    const EndlessMode* mode_;
};

class EndlessSpartasMenu : public EndlessDeadsMenu {
public:
    EndlessSpartasMenu();
    std::string TypeName() const override { return "EndlessSpartasMenu"; }
};

class EndOfDeadsMenu : public platform::Component {
public:
    EndOfDeadsMenu() { UseSteps(platform::kStepUpdate); }
    platform::Ref<platform::Text> endOfDeadText;
    platform::Ref<platform::GameObject> trumpet, music;  // objects with an AudioSource

    void MainMenuButton();
    void ShowLeaderboard();
    void StartTrumpet();
    void StartMusic();

    std::string TypeName() const override { return "EndOfDeadsMenu"; }

protected:
    void Start() override;
    void Update() override;
};

void BuildEndlessDeadsPlayScene(platform::Scene& scene);
void BuildEndlessSpartasPlayScene(platform::Scene& scene);
void BuildEndOfDeadsScene(platform::Scene& scene);
void RegisterEndlessComponents(platform::ComponentRegistry& registry);
