/*
 * Gives the platform what it needs for the daily features: one function ties each scene name to
 * the function that builds that scene, and the other registers component types, leaving each
 * screen to register its own so that its list stays beside its classes.
 */
#include "frontend/daily/DailyScenes.h"

#include "battle/SceneNames.h"
#include "frontend/daily/AchievementsMenu.h"
#include "frontend/daily/DailyPopups.h"
#include "frontend/daily/MissionsScreen.h"
#include "frontend/daily/PickerWheelUI.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/PrizeWheel.h"

void RegisterDailyScenes(platform::SceneManager& scenes) {
    scenes.Register("Missions", BuildMissionsScene);
    scenes.Register(SCENE_NAME::PickerWheel, BuildPickerWheelScene);
    scenes.Register("Achievements", BuildAchievementsScene);
}

void RegisterDailyComponents(platform::ComponentRegistry& registry) {
    registry.Register<platform::PrizeWheel>("PrizeWheel");
    RegisterMissionsScreenComponents(registry);
    RegisterAchievementsMenuComponents(registry);
    RegisterPickerWheelScreenComponents(registry);
    RegisterDailyPopupComponents(registry);
}
