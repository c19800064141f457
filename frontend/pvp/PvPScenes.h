#pragma once
// The component types of the PvP screens: the opponent board, the backend side of the army
// screen and the PvP battle level.
namespace platform {
class ComponentRegistry;
}  // namespace platform

void RegisterPvPComponents(platform::ComponentRegistry& registry);
