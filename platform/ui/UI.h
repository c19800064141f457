#pragma once
// The UI module: canvases, rect transforms, canvas groups, graphics (Image, Text), widgets
// (Button, Toggle, ToggleGroup, ScrollRect, InputField, Dropdown, RecyclingListView), Mask,
// the menus' pointer module, and the hit test every pointer goes through.
//
// Hit test. Canvases are searched from the top (higher sortingOrder first, then the later
// made); inside a canvas, later drawn objects are on top: depth-first hierarchy order, a
// later sibling over an earlier one, a child over its parent. The first Graphic that is a
// raycast target, enabled on an active object, contains the point and whose canvas groups
// allow raycasts is the hit. The click then goes to the nearest Selectable at or above the
// hit; if that one is not interactable the click is swallowed (a disabled button still
// covers what lies beneath it).
#include <optional>
#include <string_view>

#include "platform/math/Vector.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Mask.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {

class ComponentRegistry;

struct UiHit {
    Graphic* graphic = nullptr;        // what the point hit
    Selectable* selectable = nullptr;  // the widget that receives it (may be non-interactable)
    Canvas* canvas = nullptr;
    Vector2 canvasPoint;               // the point on that canvas
};

class UI {
public:
    UI() = delete;

    // Topmost hit under a screen point; empty when the point hits no UI. Pointers valid for
    // this frame.
    static std::optional<UiHit> RaycastScreen(Vector2 screenPoint);
    // Topmost hit under a point of the given canvas (other canvases are converted through the
    // screen).
    static std::optional<UiHit> Raycast(const Canvas& canvas, Vector2 canvasPoint);
    // The interactable widget under a screen point, or null.
    static Selectable* FindInteractableAt(Vector2 screenPoint);
    // Whether a screen point is over any UI raycast target (the battlefield then ignores it).
    static bool IsPointerOverUI(Vector2 screenPoint);
    // Whether the touch of that finger (or, for -1, the mouse) is over the UI this frame.
    static bool IsPointerOverGameObject(int fingerId = -1);

    // A UI object by path from a root ("Hud/BuildButtons/Miner"), active objects only.
    static GameObject* Find(std::string_view path);
    // Clicks the centre of the object's rect through the hit test, as a tap there would:
    // the widget found there receives the click. Returns whether an interactable widget got
    // it; logs when the path is missing or something else covers the point.
    static bool Click(std::string_view path);
    static bool ClickScreen(Vector2 screenPoint);
};

// Registers RectTransform, Canvas, CanvasGroup, Image, Text, Button, Toggle, ToggleGroup,
// ScrollRect, Mask, PointerInput, InputField, Dropdown and RecyclingListView by those names.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace platform
