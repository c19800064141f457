#pragma once
// The scenes of the daily features ("Missions", "PickerWheel", "Achievements") and every
// component type of frontend/daily.
namespace platform {
class ComponentRegistry;
class SceneManager;
}  // namespace platform

void RegisterDailyScenes(platform::SceneManager& scenes);
void RegisterDailyComponents(platform::ComponentRegistry& registry);
