#pragma once
// Registers the component types of core/ under the names templates use.
#include "platform/resources/Registry.h"

void RegisterCoreComponents(platform::ComponentRegistry& registry);
