#pragma once
// Registers every scene the game has with the engine's scene manager.
#include "platform/scene/Scene.h"

namespace game {

// The build's first scene.
inline constexpr const char* kStartupScene = "Loading";

void RegisterGameScenes(platform::SceneManager& scenes);

}  // namespace game
