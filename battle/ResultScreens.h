#pragma once
// The battle's result screens (win, defeat, the endless-night defeat, unit unlocked) under the
// HUD root, hidden until the end of a battle opens one.
namespace platform {
class ComponentRegistry;
class GameObject;
}
class Hud;

void BuildResultScreens(platform::GameObject* hudRoot, Hud& hud);
void RegisterResultScreenComponents(platform::ComponentRegistry& registry);
