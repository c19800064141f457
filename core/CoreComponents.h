#pragma once
// Registers the component types of core/ under the names templates use.
#include "platform/resources/Registry.h"

namespace game {

void RegisterCoreComponents(platform::ComponentRegistry& registry);

}  // namespace game
