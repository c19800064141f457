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
    scenes.Register(std::string(kShadowTowerTileScene), BuildShadowTowerTileScene);
    // Until the army editor's scene exists, "Battle" (where the tower's tile lives, and where
    // the play menu's shadow-tower button and the tower's result screens lead) is the tile's
    // own scene. Called after every other registration, so a real "Battle" is never replaced.
    if (!scenes.IsRegistered(SCENE_NAME::Battle)) scenes.Register(SCENE_NAME::Battle, BuildShadowTowerTileScene);
}

void RegisterWavesComponents(platform::ComponentRegistry& registry) {
    RegisterTimedWaveComponents(registry);
    RegisterShadowTowerComponents(registry);
    RegisterSurvivalMenuComponents(registry);
    RegisterSurvivalPopupComponents(registry);
}
