#include "frontend/GameScenes.h"

#include "core/CoreComponents.h"

namespace game {

void RegisterGameScenes(platform::SceneManager& scenes) {
    // The start-up scene: its loading screen arrives with the front end; until then it holds
    // only its root.
    scenes.Register(kStartupScene, [](platform::Scene&) { platform::GameObject::Create("LoadingScene"); });
}

void RegisterGameComponents(platform::ComponentRegistry& registry) { RegisterCoreComponents(registry); }

}  // namespace game
