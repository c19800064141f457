#pragma once
// The scene "Battle": the army screen of the online modes (PvP and the shadow tower) with the
// army editor, the record loader and the unit upgrade popup.
namespace platform {
class ComponentRegistry;
class Scene;
}  // namespace platform

void BuildBattleScene(platform::Scene& scene);
void RegisterArmySceneComponents(platform::ComponentRegistry& registry);
