#pragma once
// The achievements screen (scene "Achievements"): one card per achievement in table order, with
// its title, description, picture and the mark of an unlocked one. Back (or Escape) returns to
// the main menu.
#include <string>

#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
class Scene;
}  // namespace platform

class AchievementCard : public platform::Component {
public:
    platform::ObjectLink<platform::Text> title;
    platform::ObjectLink<platform::Text> description;
    platform::ObjectLink<platform::Image> image;
    platform::ObjectLink<platform::Transform> check;

    std::string TypeName() const override { return "AchievementCard"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

class AchievementsMenu : public platform::Component {
public:
    AchievementsMenu() { UseSteps(platform::kStepUpdate); }

    // The card template, placed in the list; each card is a copy under its parent.
    platform::ObjectLink<AchievementCard> achievementPrefab;
    platform::ObjectLink<platform::Transform> achievementListTransform;
    float cardHeight = 84.0f;

    void MainMenuButton();

    std::string TypeName() const override { return "AchievementsMenu"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

void BuildAchievementsScene(platform::Scene& scene);
void RegisterAchievementsMenuComponents(platform::ComponentRegistry& registry);
