#pragma once
namespace platform {
class ComponentRegistry;
}

// Registers the online modes' component types (UnitDataCache, SurvivalGM, BattleGameUI) under
// their names.
void RegisterOnlineModeComponents(platform::ComponentRegistry& registry);
