#pragma once
// The component types of the battle's units, by the names templates use.
#include "platform/resources/Registry.h"

namespace game {

// Unit, HealthBar, Statue, Barricade and Mine.
void RegisterUnitComponents(platform::ComponentRegistry& registry);

}  // namespace game
