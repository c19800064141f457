/*
 * Holds what drawable UI elements share, their colour and hit flag, and decides which part of a
 * partly filled image is covered. The fill test works on points normalised to the rect, so it does
 * not depend on size or position. The drawn alpha is looked up through the canvas groups on each
 * call, so changes to a group take effect without any update here.
 */
#include "platform/ui/Graphic.h"

#include <cmath>

#include "platform/json/Fields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

float Graphic::drawnAlpha() const { return color.a * CanvasGroup::EffectiveAlpha(gameObject()); }

void Graphic::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("color", color);
    v.Visit("raycastTarget", raycastTarget);
}

void Image::SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }

bool Image::FilledAt(Vector2 n) const {
    if (type != Type::Filled) return true;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // With a fill of 0.25, origin 1 covers x from 0.75 up, and other origins cover x up to
            // 0.25.
            return fillOrigin == 1 ? n.x >= 1.0f - fillAmount : n.x <= fillAmount;
        case FillMethod::Vertical:
            return fillOrigin == 1 ? n.y >= 1.0f - fillAmount : n.y <= fillAmount;
        case FillMethod::Radial360: {
            if (fillAmount >= 1.0f) return true;
            // A point exactly on the starting ray has turn 0 and would pass the final comparison
            // even at a fill of 0.
            if (fillAmount <= 0.0f) return false;
            // Angle clockwise from the top, in turns, then measured from the origin's side.
            float turn = std::atan2(n.x - 0.5f, n.y - 0.5f) / (2.0f * Mathf::PI);
            static constexpr float kOriginTurn[4] = {0.5f, 0.25f, 0.0f, 0.75f};
            // The double modulo keeps the table index in 0..3 for negative origins too: -1 becomes
            // 3.
            turn -= kOriginTurn[(fillOrigin % 4 + 4) % 4];
            // Wraps into 0..1. For the left edge's middle (0, 0.5) and origin 0, the turn is -0.25
            // - 0.5 = -0.75, which becomes 0.25: a quarter clockwise from the bottom.
            turn -= std::floor(turn);
            if (!fillClockwise) turn = 1.0f - turn;
            return turn <= fillAmount;
        }
    }
    return true;
}

void Image::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Visit("sprite", sprite);
    v.Visit("type", type);
    v.Visit("fillMethod", fillMethod);
    v.Visit("fillAmount", fillAmount);
    v.Visit("fillClockwise", fillClockwise);
    v.Visit("fillOrigin", fillOrigin);
    v.Visit("preserveAspect", preserveAspect);
}

}  // namespace platform
