#pragma once
// The timed-wave modes' scenes ("ShadowTower", "Survival" and the tower tile's own scene) and
// component types. Register the scenes after every other scene (see RegisterWavesScenes).
namespace platform {
class ComponentRegistry;
class SceneManager;
}  // namespace platform

void RegisterWavesScenes(platform::SceneManager& scenes);
void RegisterWavesComponents(platform::ComponentRegistry& registry);
