#pragma once
// The component types of the battle's units, by the names templates use.
#include "platform/resources/Registry.h"

// Unit, HealthBar, Statue, Barricade and Mine.
void RegisterUnitComponents(platform::ComponentRegistry& registry);
