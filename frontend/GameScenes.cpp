#include "frontend/GameScenes.h"

namespace game {

void RegisterGameScenes(platform::SceneManager& scenes) {
    // The start-up scene: its loading screen arrives with the front end; until then it holds
    // only its root.
    scenes.Register(kStartupScene, [](platform::Scene&) { platform::GameObject::Create("LoadingScene"); });
}

}  // namespace game
