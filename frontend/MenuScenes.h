#pragma once
// The main menu and the mode picker, with only what the scene loads need until their screens
// are built: MainMenu's "PlayMenuButton" and language choice, PlayMenu's "BackButton" (also
// Escape). Each button's object is named after the operation it calls.
#include "platform/resources/Registry.h"
#include <string>

#include "platform/object/Component.h"
#include "platform/scene/Scene.h"

class MainMenu : public platform::Component {
public:
    void PlayMenuButton();
    // The language of the table at that index becomes the current one.
    void ChooseLanguage(int index);

    std::string TypeName() const override { return "MainMenu"; }

protected:
    void Start() override;
};

class PlayMenu : public platform::Component {
public:
    PlayMenu() { UseSteps(platform::kStepUpdate); }

    void BackButton();
    // The endless nights' menu.
    void EndlessDeadsButton();

    std::string TypeName() const override { return "PlayMenu"; }

protected:
    void Update() override;
};

void BuildMainMenuScene(platform::Scene& scene);
void BuildPlayMenuScene(platform::Scene& scene);
void RegisterMenuComponents(platform::ComponentRegistry& registry);
