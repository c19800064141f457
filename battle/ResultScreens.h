#pragma once
// The battle's result screens (win, defeat, the endless-night defeat, unit unlocked) under the
// HUD root, hidden until the end of a battle opens one.
namespace platform {
class ComponentRegistry;
class GameObject;
}
class BattleProfileUI;
class Hud;

void BuildResultScreens(platform::GameObject* hudRoot, Hud& hud);
// The battle-profile panel (avatar, name, league, Elo, victories, defeats) laid out in a
// 520 x 60 object `root`, which gets the BattleProfileUI. The result screens and the opponent
// board use it.
BattleProfileUI* BuildBattleProfilePanel(platform::GameObject* root);
void RegisterResultScreenComponents(platform::ComponentRegistry& registry);
