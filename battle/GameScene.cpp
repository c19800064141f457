#include "battle/GameScene.h"

#include "battle/AssetCache.h"
#include "battle/CfData.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Level.h"
#include "battle/ResultScreens.h"
#include "battle/spells/EmpowerSpells.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Text.h"

using platform::GameObject;
using platform::Ref;

namespace {

// Half the distance between the two screen edges. The foreground of a level moves the edges to
// its own extent; without one the battle is this wide.
constexpr float kEdgeX = 30.0f;

GameObject* ScreenEdge(const char* name, float x) {
    GameObject* edge = GameObject::Create(name);
    edge->transform()->SetPosition({x, 0, 0});
    auto* box = edge->AddComponent<platform::BoxCollider2D>();
    box->size = {2.0f, 20.0f};
    return edge;
}

}  // namespace

void BuildGameScene(platform::Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<platform::Camera>();

    GameObject* left = ScreenEdge("ScreenEdgeLeft", -kEdgeX);
    GameObject* right = ScreenEdge("ScreenEdgeRight", kEdgeX);

    GameObject* hudObject = GameObject::Create("Hud");
    Hud* hud = hudObject->AddComponent<Hud>();
    GameObject* scroll = GameObject::Create("StartOfGameScroll");
    scroll->transform()->SetParent(hudObject->transform(), false);
    scroll->SetActive(false);
    hud->startOfGameScroll = Ref<GameObject>(scroll);
    GameObject* message = GameObject::Create("TutorialMessage");
    message->transform()->SetParent(hudObject->transform(), false);
    auto* messageText = message->AddComponent<platform::Text>();
    GameObject* canvas = GameObject::Create("ScreenSpaceCanvas");
    BuildResultScreens(hudObject, *hud);

    GameObject* scrollView = GameObject::Create("BackgroundScrollView");
    GameObject* viewport = GameObject::Create("Viewport");
    viewport->transform()->SetParent(scrollView->transform(), false);
    GameObject* content = GameObject::Create("Content");
    content->transform()->SetParent(viewport->transform(), false);

    // The controller last, so every object it refers to exists when it wakes.
    GameObject* root = GameObject::Create("Game");
    root->AddComponent<AssetCache>();
    Game* game = root->AddComponent<Game>();
    game->hud = Ref<Hud>(hud);
    game->screenEdgeLeft = Ref<GameObject>(left);
    game->screenEdgeRight = Ref<GameObject>(right);
    game->screenSpaceCanvas = Ref<GameObject>(canvas);
    game->tutorialMessage = Ref<platform::Text>(messageText);
    game->backgroundScrollRect = Ref<GameObject>(scrollView);
    game->backgroundViewPort = Ref<GameObject>(viewport);
    game->backgroundContent = Ref<GameObject>(content);
}

void RegisterBattleComponents(platform::ComponentRegistry& registry) {
    registry.Register<Game>("Game");
    registry.Register<AssetCache>("AssetCache");
    registry.Register<Level>("Level");
    registry.Register<Hud>("Hud");
    registry.Register<Spell>("Spell");
    registry.Register<MinerGoldRush>("MinerGoldRush");
    registry.Register<ZeduvuduriRage>("ZeduvuduriRage");
    registry.Register<VezuzidaMadness>("VezuzidaMadness");
    RegisterResultScreenComponents(registry);
    RegisterCfDataComponents(registry);
}
