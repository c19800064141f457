#pragma once
// RectTransform: the layout rectangle of a UI object, next to its Transform.
//
// Canvas space: canvas units (the reference resolution's units) from the bottom-left corner of
// the canvas. A rect's pivot sits at
//     parent.rect.min + Lerp(anchorMin, anchorMax, pivot) * parent.size + anchoredPosition
// in its parent's rect space, and its size is parent.size * (anchorMax - anchorMin) + sizeDelta.
// The Transform's localScale scales a rect about its pivot (and its children with it); the
// Transform's position is not used by the layout, UI objects are placed by anchoredPosition.
// The rect of a canvas's own object is the whole canvas.
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"

namespace platform {

class Canvas;

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};  // canvas units, pivot from the anchor reference point
    Vector2 sizeDelta{100.0f, 100.0f};     // canvas units added to the anchored size

    // The rect relative to the pivot, unscaled (x, y = -pivot * size).
    Rect rect() const;
    // The rect in canvas space, scale of this object and its parents applied.
    Rect canvasRect() const;
    // The canvas the object is drawn on (the nearest Canvas up the hierarchy), or null.
    Canvas* canvas() const;
    // Canvas-space point to the rect's own space (origin at the pivot, unscaled) and back.
    Vector2 CanvasToLocal(Vector2 canvasPoint) const;
    Vector2 LocalToCanvas(Vector2 localPoint) const;
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;

    // The lower-left and upper-right corners relative to their anchors: with anchors that
    // stretch (anchorMin != anchorMax), the insets from the stretched area. Setting one corner
    // keeps the other where it is.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Anchors spanning the whole parent with the given insets (left/bottom, right/top).
    void Stretch(Vector2 insetMin = {}, Vector2 insetMax = {});

    void SetSizeWithCurrentAnchors(bool horizontal, float size);
    // Anchors at a single point, rect of `size` at `position` relative to that point.
    void SetAnchorsAndPosition(Vector2 anchor, Vector2 position, Vector2 size);

    std::string TypeName() const override { return "RectTransform"; }
    void VisitFields(FieldVisitor& v) override;

private:
    struct Placement {
        Vector2 origin;  // canvas position of the pivot
        Vector2 scale;   // accumulated local scale
        Rect local;      // rect relative to the pivot, unscaled
    };
    Placement Place() const;
};

}  // namespace platform
