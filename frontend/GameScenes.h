#pragma once
// Wires the game into the engine: its scenes and its component types.
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"

// The build's first scene.
inline constexpr const char* kStartupScene = "Loading";

void RegisterGameScenes(platform::SceneManager& scenes);
// Every component type of the game, by the names templates use.
void RegisterGameComponents(platform::ComponentRegistry& registry);
