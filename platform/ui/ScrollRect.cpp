/*
 * Translates between where the content lies in its viewport and a 0..1 position per axis. Reading
 * compares the two rects in canvas space, and SetAxis does the reverse by shifting the content's
 * anchoredPosition. Scroll and the single-axis setters go through SetNormalizedPosition, which
 * emits onValueChanged.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/json/Fields.h"
#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = ViewRect();
    if (!c || !v) return Vector2::zero;
    const Rect cr = c->canvasRect();
    const Rect vr = v->canvasRect();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float room = cr.size()[axis] - vr.size()[axis];
        // With content 300 and view 100 the room is 200; a content edge 50 below the view's edge
        // reads 0.25.
        out[axis] = room > 0 ? (vr.min()[axis] - cr.min()[axis]) / room : 0.0f;
    }
    return out;
}

void ScrollRect::SetAxis(int axis, float value) {
    RectTransform* c = content.get();
    RectTransform* v = ViewRect();
    if (!c || !v) return;
    const Rect cr = c->canvasRect();
    const Rect vr = v->canvasRect();
    const float room = cr.size()[axis] - vr.size()[axis];
    if (room <= 0) return;
    const float wantedMin = vr.min()[axis] - Mathf::Clamp01(value) * room;
    // Canvas units per anchoredPosition unit: the scale of the content's parents.
    const float own = c->rect().size()[axis] * (axis == 0 ? c->transform()->localScale().x : c->transform()->localScale().y);
    // Dividing the canvas size by the content's own scaled size leaves the parents' scale: 800 on
    // the canvas for 200 units at local scale 2 gives 2, so a canvas move of 30 adds 15 to
    // anchoredPosition. A zero size falls back to 1.
    const float parentScale = own != 0 ? cr.size()[axis] / std::fabs(own) : 1.0f;
    c->anchoredPosition[axis] += (wantedMin - cr.min()[axis]) / (parentScale != 0 ? parentScale : 1.0f);
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    const Vector2 before = normalizedPosition();
    SetAxis(0, position.x);
    SetAxis(1, position.y);
    // Read back rather than taken from the argument, because clamping or an axis without room may
    // leave the content where it was, and then nothing is emitted.
    const Vector2 after = normalizedPosition();
    if (!(after == before)) onValueChanged.Emit(after);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::Scroll(Vector2 delta) {
    RectTransform* c = content.get();
    RectTransform* v = ViewRect();
    if (!c || !v) return;
    const Vector2 room = c->canvasRect().size() - v->canvasRect().size();
    Vector2 n = normalizedPosition();
    // Dragging the content right shows more of its left side.
    if (horizontal && room.x > 0) n.x = Mathf::Clamp01(n.x - delta.x / room.x);
    // With room 200, dragging up by 50 takes 0.5 to 0.25.
    if (vertical && room.y > 0) n.y = Mathf::Clamp01(n.y - delta.y / room.y);
    SetNormalizedPosition(n);
}

void ScrollRect::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("content", content);
    v.Visit("viewport", viewport);
    v.Visit("horizontal", horizontal);
    v.Visit("vertical", vertical);
}

}  // namespace platform
