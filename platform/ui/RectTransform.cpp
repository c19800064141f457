/*
 * Works out where a UI rect lies on its canvas from anchors, pivot, offset and size delta. Place
 * does this by recursing through the parents up to a canvas or to a parent without a
 * RectTransform, and the queries for rects and points build on its result. Nothing is cached: a
 * changed field shows in the next query, at a cost that grows with depth. The setters rewrite the
 * same few fields so that a wanted size or edge comes out of that layout.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/app/App.h"
#include "platform/json/Fields.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

Vector2 Scaled(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

Vector2 OwnScale(const Component& c) {
    Vector3 s = c.transform() ? c.transform()->localScale() : Vector3(1, 1, 1);
    return {s.x, s.y};
}

}  // namespace

// The placement holds the pivot's position on the canvas, the accumulated scale, and the rect in
// local units relative to the pivot. Only x and y scale are taken from the transforms; rotation
// plays no part.
RectTransform::Placement RectTransform::Place() const {
    Placement p;
    // An object with its own Canvas ends the recursion, whatever lies above it.
    if (const Canvas* own = GetComponent<Canvas>()) {
        // A canvas covers the screen: its rect is the canvas, unscaled, pivot where asked.
        const Vector2 s = own->size();
        p.local = Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
        p.origin = Scaled(pivot, s);
        p.scale = Vector2::one;
        return p;
    }
    Placement parent;
    const Transform* up = transform() ? transform()->parent() : nullptr;
    const RectTransform* parentRect = up ? up->GetComponent<RectTransform>() : nullptr;
    if (parentRect) {
        parent = parentRect->Place();
    } else {
        // Not under a UI parent: lay out against the screen in canvas units.
        const Canvas* c = canvas();
        const Vector2 s = c ? c->size() : Vector2((float)Screen::width(), (float)Screen::height());
        parent.origin = Vector2::zero;
        parent.scale = Vector2::one;
        parent.local = Rect(0, 0, s.x, s.y);
    }
    const Vector2 parentSize = parent.local.size();
    // The size is the parent's share between the anchors plus the delta: in a parent 400 wide,
    // anchors 0 and 1 with a delta of -20 give 380.
    const Vector2 size = Scaled(parentSize, anchorMax - anchorMin) + sizeDelta;
    const Vector2 anchorRef{Mathf::Lerp(anchorMin.x, anchorMax.x, pivot.x), Mathf::Lerp(anchorMin.y, anchorMax.y, pivot.y)};
    // The parent's rect is relative to its own pivot, so its minimum corner has to be added. In a
    // 400 wide parent with everything centred, -200 + 200 puts the child's pivot on the parent's.
    const Vector2 pivotInParent = parent.local.min() + Scaled(anchorRef, parentSize) + anchoredPosition;
    p.origin = parent.origin + Scaled(parent.scale, pivotInParent);
    // An object's own scale affects its rect and children but not its own position, which uses the
    // parent's scale alone.
    p.scale = Scaled(parent.scale, OwnScale(*this));
    p.local = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    return p;
}

Rect RectTransform::rect() const { return Place().local; }

Rect RectTransform::canvasRect() const {
    const Placement p = Place();
    const Vector2 a = p.origin + Scaled(p.scale, p.local.min());
    const Vector2 b = p.origin + Scaled(p.scale, p.local.max());
    // A negative scale swaps the corners, so they are sorted again to keep minimum below maximum.
    return Rect::MinMaxRect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y));
}

Canvas* RectTransform::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const {
    const Placement p = Place();
    const Vector2 d = canvasPoint - p.origin;
    // A zero scale has no inverse; that axis returns 0 instead of dividing by zero.
    return {p.scale.x != 0 ? d.x / p.scale.x : 0.0f, p.scale.y != 0 ? d.y / p.scale.y : 0.0f};
}

Vector2 RectTransform::LocalToCanvas(Vector2 localPoint) const {
    const Placement p = Place();
    return p.origin + Scaled(p.scale, localPoint);
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
    const Rect r = canvasRect();
    // Edges included on both sides, so a point on a shared border hits the one on top.
    return canvasPoint.x >= r.xMin() && canvasPoint.x <= r.xMax() && canvasPoint.y >= r.yMin() &&
           canvasPoint.y <= r.yMax();
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    const Transform* up = transform() ? transform()->parent() : nullptr;
    const RectTransform* parentRect = up ? up->GetComponent<RectTransform>() : nullptr;
    const Vector2 parentSize = parentRect ? parentRect->rect().size() : Vector2::zero;
    const int axis = horizontal ? 0 : 1;
    // Solves the size formula in Place for the delta: for a size of 300 in a parent 400 wide with
    // anchors 0.25 and 0.75, 300 - 200 = 100.
    sizeDelta[axis] = size - parentSize[axis] * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::SetAnchorsAndPosition(Vector2 anchor, Vector2 position, Vector2 size) {
    // With both anchors on one point the parent's size drops out, so the size delta is the size
    // itself.
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

// Distance from the lower anchor corner to the rect's lower corner. Position 10, delta 100 and
// pivot 0.5 give -40, and offsetMax gives 60.
Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1.0f - pivot.x), anchoredPosition.y + sizeDelta.y * (1.0f - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 value) {
    // Read before the fields change, since it depends on both of them. Moving the minimum from -40
    // to 0 with the maximum at 60 gives a delta of 60 and a position of 30.
    const Vector2 max = offsetMax();
    sizeDelta = max - value;
    anchoredPosition = {value.x + sizeDelta.x * pivot.x, value.y + sizeDelta.y * pivot.y};
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 min = offsetMin();
    sizeDelta = value - min;
    anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}

void RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    SetOffsetMin(insetMin);
    // Insets count inwards, so the upper one is negated. Insets of 10 on both sides end in a delta
    // of -20. Each offset setter keeps the opposite edge, so the second call does not disturb the
    // first.
    SetOffsetMax({-insetMax.x, -insetMax.y});
}

void RectTransform::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("anchorMin", anchorMin);
    v.Visit("anchorMax", anchorMax);
    v.Visit("pivot", pivot);
    v.Visit("anchoredPosition", anchoredPosition);
    v.Visit("sizeDelta", sizeDelta);
}

}  // namespace platform
