#pragma once
// The live scenes as JSON, for `--dump` and for tests: every object with name, tag, active
// flag, world position and each component's stored fields and live state, children nested.
#include <string>

namespace platform {

class Engine;
class JsonValue;

JsonValue DumpScenes(Engine& engine);
// Writes the dump (pretty) to a file; false and a log line when it cannot be written.
bool WriteSceneDump(Engine& engine, const std::string& path);

}  // namespace platform
