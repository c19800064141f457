/*
 * Hands the scene manager a builder per scene and passes one component registry through each wave
 * module's own registration function.
 */
#include "frontend/waves/WavesScenes.h"

#include <string>

#include "battle/SceneNames.h"
#include "frontend/waves/ShadowTowerTile.h"
#include "frontend/waves/SurvivalMenu.h"
#include "frontend/waves/SurvivalPopups.h"
#include "frontend/waves/TimedWaveLevels.h"
#include "platform/scene/Scene.h"

void RegisterWavesScenes(platform::SceneManager& scenes) {
    scenes.Register(SCENE_NAME::ShadowTower, BuildShadowTowerScene);
    scenes.Register(SCENE_NAME::Survival, BuildSurvivalScene);
    // ShadowTowerMenuScene falls back to this scene while SCENE_NAME::Battle is not registered.
    scenes.Register(std::string(kShadowTowerTileScene), BuildShadowTowerTileScene);
}

void RegisterWavesComponents(platform::ComponentRegistry& registry) {
    // Adds only the two concrete levels, since their base TimedWaveLevel is abstract.
    RegisterTimedWaveComponents(registry);
    RegisterShadowTowerComponents(registry);
    RegisterSurvivalMenuComponents(registry);
    RegisterSurvivalPopupComponents(registry);
}
