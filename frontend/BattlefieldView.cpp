/*
 * Builds a scrolling battlefield scene out of plain sprites and hands its parts to a
 * MoveBackground component. The world part comes first: sky, hills, ground with walls, and the two
 * edges. With a canvas it then adds the scroll panel and an idling soldier, and thins the canvas's
 * own background. Parts are passed on as Refs in the view's fields, and a part that could not be
 * made leaves its field unset.
 */
#include "frontend/BattlefieldView.h"

#include "battle/BattleEffects.h"
#include "battle/Hud.h"
#include "battle/MoveBackground.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"
#include "platform/resources/Resources.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

using platform::Color;
using platform::GameObject;

namespace {

// World units: the battlefield runs between the edges' inner sides, as a battle's does.
constexpr float kEdgeX = 32.0f;
// The ground spans the battlefield exactly, as a battle puts its edges at the foreground's ends.
constexpr float kGroundWidth = 2 * kEdgeX;
constexpr float kHillsWidth = 44.0f;

// Makes one sprite object. The parent is set before the position, so `at` counts in the parent's
// space; without a parent the object stays at the scene root.
GameObject* Piece(const char* name, platform::Transform* parent, platform::Vector3 at, platform::Vector2 size,
                  const Color& color, const char* layer, const char* sprite) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(at);
    auto* r = go->AddComponent<platform::SpriteRenderer>();
    r->sprite = sprite;
    r->size = size;
    r->color = color;
    r->sortingLayerName = layer;
    return go;
}

// The collider is 2 wide and centred on `x`, so its inner side lies 1 unit nearer the middle.
// Callers therefore pass kEdgeX + 1 = 33 to get the inner side at 32.
GameObject* Edge(const char* name, float x) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({x, 0, 0});
    go->AddComponent<platform::BoxCollider2D>()->size = {2, 20};
    return go;
}

}  // namespace

MoveBackground* AddBattlefieldView(platform::Transform* canvas, const std::string& background) {
    GameObject* root = GameObject::Create("BattlefieldView");
    auto* view = root->AddComponent<MoveBackground>();

    // The sky follows the camera, as a level's background does.
    if (const platform::Template* t = platform::Resources::Load("LevelBackgrounds/" + background)) {
        if (GameObject* bg = platform::Resources::Instantiate(t)) {
            bg->name = "Background";
            if (platform::Camera* cam = platform::Camera::main()) bg->transform()->SetParent(cam->transform(), false);
            view->backgroundObject = platform::Ref<GameObject>(bg);
        }
    }

    GameObject* middle = GameObject::Create("Middleground");
    for (int i = 0; i < 5; ++i) {
        // Five hills spread evenly, with the outer centres 4 units in from the ends of
        // kHillsWidth: -22 + 4 = -18, then steps of 36 / 4 = 9, giving -18, -9, 0, 9 and 18. The
        // divisor is the hill count minus one, so change both together.
        const float x = -kHillsWidth / 2 + 4.0f + static_cast<float>(i) * (kHillsWidth - 8.0f) / 4.0f;
        Piece("Hill", middle->transform(), {x, -1.0f, 5}, {6.0f, 3.0f}, Color(0.45f, 0.62f, 0.36f, 1), "Middleground", "Hill");
    }
    view->middlegroundObject = platform::Ref<GameObject>(middle);

    GameObject* fore = GameObject::Create("Foreground");
    Piece("Ground", fore->transform(), {0, -3.6f, 1}, {kGroundWidth, 2.6f}, Color(0.54f, 0.67f, 0.32f, 1), "Stage", "Ground");
    // The walls stand at -28.7 and 28.7, inside the ground's ends at -32 and 32.
    Piece("Wall", fore->transform(), {-kEdgeX + 3.3f, -2.6f, 0}, {1.0f, 3.0f}, Color(0.55f, 0.5f, 0.45f, 1), "Stage", "Wall");
    Piece("Wall", fore->transform(), {kEdgeX - 3.3f, -2.6f, 0}, {1.0f, 3.0f}, Color(0.55f, 0.5f, 0.45f, 1), "Stage", "Wall");
    view->foregroundObject = platform::Ref<GameObject>(fore);

    view->screenEdgeLeft = platform::Ref<GameObject>(Edge("ScreenEdgeLeft", -kEdgeX - 1.0f));
    view->screenEdgeRight = platform::Ref<GameObject>(Edge("ScreenEdgeRight", kEdgeX + 1.0f));

    if (canvas) {
        // A clear full-screen panel that takes the drags, under the menu's widgets.
        platform::Image* panel = hudui::Box("BackgroundScrollView", canvas, {0.5f, 0.5f}, {0, 0}, {1280, 720}, Color(1, 1, 1, 0));
        // First among the siblings means drawn first and hit last, so the menu's widgets get their
        // touches before the panel does.
        panel->transform()->SetSiblingIndex(0);
        auto* scroll = panel->gameObject()->AddComponent<platform::ScrollRect>();
        scroll->vertical = false;
        GameObject* content = hudui::Rect("Content", panel->transform(), {0, 0.5f}, {0, 0}, {1280, 720});
        auto* contentRect = content->GetComponent<platform::RectTransform>();
        scroll->content.Set(contentRect);
        view->backgroundScrollRect = platform::Ref<platform::ScrollRect>(scroll);
        view->backgroundViewPort = platform::Ref<platform::RectTransform>(panel->GetComponent<platform::RectTransform>());
        view->backgroundContent = platform::Ref<platform::RectTransform>(contentRect);
        // A swordsman keeps watch at the left, idling through his animations in random turns.
        GameObject* soldier = hudui::Rect("MenuSoldier", canvas, {0, 0}, {80, 95}, {150, 240});
        // With the pivot at the bottom centre, the position marks where the soldier stands.
        soldier->GetComponent<platform::RectTransform>()->pivot = {0.5f, 0};
        soldier->transform()->SetSiblingIndex(2);
        auto* graphic = soldier->AddComponent<platform::SkeletonGraphic>();
        // Drags that start on the soldier pass through to the scroll panel.
        graphic->raycastTarget = false;
        graphic->pixelsPerUnit = 110.0f;
        graphic->skeletonDataName = "Zeduvuduri";
        graphic->animationName = "Zeduvuduri-Stand";
        // He keeps idling even while the game's time scale is 0.
        graphic->unscaledTime = true;
        graphic->Initialize(true);
        auto* randomator = soldier->AddComponent<SkeletonAnimationRandomator>();
        randomator->animations = {{"Zeduvuduri-Idle", 3}, {"Zeduvuduri-Stand", 2}, {"Cheering", 1}};
        randomator->skeletonGraphic.Set(graphic);
        // Only direct children present at this moment are thinned, so the menu's "Background" must
        // exist before this call. The sky has the same name but does not hang under the canvas.
        for (platform::Transform* child : canvas->children())
            if (child->gameObject()->name == "Background")
                if (auto* image = child->gameObject()->GetComponent<platform::Image>()) image->color.a = 0.35f;
    }
    return view;
}
