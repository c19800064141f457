#pragma once
// The tournament's battle-side components: the opponent, its bubble, the levels and the data
// template.
namespace platform {
class ComponentRegistry;
}

void RegisterTournamentComponents(platform::ComponentRegistry& registry);
