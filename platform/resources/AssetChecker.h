#pragma once
// The asset checker: reads every template under a Resources folder the way the loader does,
// without an engine, and lists what is wrong with the data.
#include <string>
#include <vector>

#include "platform/resources/Registry.h"

namespace platform {

// Problems as "Units/Archer: Archer/Body: Mine.gold: expected number". A template is wrong
// when it is not valid JSON or not of the template form, names an unregistered component type,
// has a key its component does not read or a value of the wrong JSON type, or a link whose
// target is missing or lacks the linked type. Register the game's components in `registry`
// before calling.
std::vector<std::string> CheckAssets(const std::string& resourcesDir,
                                     const ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace platform
