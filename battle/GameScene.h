#pragma once
// The battle scene "Game": camera, controller, screen edges, HUD root and background scroll
// view; the controller loads the level when it starts.
#include "platform/scene/Scene.h"

namespace platform {
class ComponentRegistry;
}

void BuildGameScene(platform::Scene& scene);
void RegisterBattleComponents(platform::ComponentRegistry& registry);
