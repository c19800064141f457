/*
 * Finds the graphic under a screen point and turns that hit into a click. The public queries that
 * take a point end in RaycastScreen, which goes through the active canvases from the top and
 * searches each hierarchy backwards, so the first match is the object on top. FindInteractableAt
 * narrows a hit to a usable widget, and ClickScreen and Click build on it. No result is kept
 * between calls: each query collects and sorts the canvases again.
 */
#include "platform/ui/UI.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Topmost raycast target of `go`'s subtree at the point: children after their parent are on
// top, later siblings over earlier ones. Nested canvases are searched on their own.
Graphic* HitInSubtree(GameObject* go, Vector2 point, bool isCanvasRoot) {
    if (!go->activeInHierarchy()) return nullptr;
    // A nested canvas has its own place in CanvasesTopFirst, so its branch is left out here. The
    // flag lets the canvas that starts the search through, which would otherwise reject itself.
    if (!isCanvasRoot && go->GetComponent<Canvas>()) return nullptr;
    // Outside the mask's rect the whole branch is cut off, children included, even where a child's
    // own rect reaches the point.
    if (const Mask* mask = go->GetComponent<Mask>();
        mask && mask->enabled() && go->GetComponent<RectTransform>() &&
        !go->GetComponent<RectTransform>()->ContainsCanvasPoint(point))
        return nullptr;
    const auto& children = go->transform()->children();
    // The index is unsigned, so it is tested before it is lowered: three children are visited as
    // 2, 1, 0, and an empty list ends the loop at once.
    for (std::size_t i = children.size(); i-- > 0;)
        if (Graphic* g = HitInSubtree(children[i]->gameObject(), point, false)) return g;
    const auto graphics = go->GetComponents<Graphic>();
    for (std::size_t i = graphics.size(); i-- > 0;) {
        Graphic* g = graphics[i];
        // A graphic that fails a test is passed over, not treated as a miss for the point: the
        // search goes on to the object's other graphics, then to what lies beneath.
        if (!g->enabled() || !g->raycastTarget) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt || !rt->ContainsCanvasPoint(point)) continue;
        if (!CanvasGroup::AllowsRaycasts(go)) continue;
        return g;
    }
    return nullptr;
}

// Active canvases, the one on top first.
std::vector<Canvas*> CanvasesTopFirst() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) canvases.push_back(c);
    // Orders 0, 5, 5 made in that sequence come out as third, second, first.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->creationOrder() > b->creationOrder();
    });
    return canvases;
}

std::string PathOf(const GameObject* go) {
    std::string path = go->name;
    // Each step up puts the parent's name in front: "Miner", "BuildButtons/Miner",
    // "Hud/BuildButtons/Miner".
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
    return path;
}

}  // namespace

std::optional<UiHit> UI::RaycastScreen(Vector2 screenPoint) {
    for (Canvas* canvas : CanvasesTopFirst()) {
        const Vector2 p = canvas->ScreenToCanvasPoint(screenPoint);
        if (Graphic* g = HitInSubtree(canvas->gameObject(), p, true)) {
            UiHit hit;
            hit.graphic = g;
            // May be null for a plain graphic; the hit still counts and hides lower widgets.
            hit.selectable = g->gameObject()->GetComponentInParent<Selectable>();
            hit.canvas = canvas;
            hit.canvasPoint = p;
            return hit;
        }
    }
    return std::nullopt;
}

std::optional<UiHit> UI::Raycast(const Canvas& canvas, Vector2 canvasPoint) {
    // Because this goes through the screen, a canvas above the given one can win, so the hit's
    // canvas may be a different one.
    return RaycastScreen(canvas.CanvasToScreenPoint(canvasPoint));
}

Selectable* UI::FindInteractableAt(Vector2 screenPoint) {
    auto hit = RaycastScreen(screenPoint);
    return hit && hit->selectable && hit->selectable->IsInteractable() ? hit->selectable : nullptr;
}

bool UI::IsPointerOverUI(Vector2 screenPoint) { return RaycastScreen(screenPoint).has_value(); }

bool UI::IsPointerOverGameObject(int fingerId) {
    // Any negative id means the mouse, not just -1.
    if (fingerId < 0) return IsPointerOverUI(Vector2(Input::mousePosition()));
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return IsPointerOverUI(t.position);
    return false;
}

GameObject* UI::Find(std::string_view path) { return GameObject::Find(path); }

bool UI::Click(std::string_view path) {
    GameObject* go = Find(path);
    if (!go) {
        Log::Error("ui", "Click: no active object at '%.*s'", (int)path.size(), path.data());
        return false;
    }
    RectTransform* rt = go->GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!rt || !canvas) {
        Log::Error("ui", "Click: '%.*s' is not on a canvas", (int)path.size(), path.data());
        return false;
    }
    const Vector2 screen = canvas->CanvasToScreenPoint(rt->canvasRect().center());
    auto hit = RaycastScreen(screen);
    Selectable* wanted = go->GetComponentInParent<Selectable>();
    // The widgets are compared, not the objects, so a button's own label over its centre is no
    // obstacle. A mismatch is only logged; the click still goes to whatever is on top.
    if (!hit || hit->selectable != wanted) {
        Log::Warning("ui", "Click: '%.*s' is covered by '%s'", (int)path.size(), path.data(),
                     hit ? PathOf(hit->graphic->gameObject()).c_str() : "nothing (not a raycast target)");
    }
    return hit && ClickScreen(screen);
}

bool UI::ClickScreen(Vector2 screenPoint) {
    Selectable* s = FindInteractableAt(screenPoint);
    if (!s) return false;
    s->OnPointerClick();
    return true;
}

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<ScrollRect>("ScrollRect");
    registry.Register<Mask>("Mask");
    registry.Register<PointerInput>("PointerInput");
    registry.Register<InputField>("InputField");
    registry.Register<Dropdown>("Dropdown");
    registry.Register<RecyclingListView>("RecyclingListView");
}

}  // namespace platform
