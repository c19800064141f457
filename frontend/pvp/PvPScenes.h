#pragma once
// The PvP scenes and component types: the battle scene "PvP", and "PvPBoard", a plain screen
// with the opponent board and its Battle button, the way into a PvP battle until the army
// screen "Battle" carries the board (--scene PvPBoard).
namespace platform {
class ComponentRegistry;
class Scene;
class SceneManager;
}  // namespace platform

void BuildPvPBoardScene(platform::Scene& scene);
void RegisterPvPComponents(platform::ComponentRegistry& registry);
