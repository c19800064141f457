/*
 * Decides whether a canvas point is cut off by the enabled masks on an object or its ancestors: it
 * must lie in the rect of each one, and a mask without a RectTransform cuts nothing.
 */
#include "platform/ui/Mask.h"

#include "platform/json/Fields.h"
#include "platform/object/Transform.h"
#include "platform/ui/RectTransform.h"

namespace platform {

bool Mask::ClipsOut(const GameObject* object, Vector2 canvasPoint) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        const Mask* mask = t->gameObject()->GetComponent<Mask>();
        if (!mask || !mask->enabled()) continue;
        const RectTransform* rt = t->gameObject()->GetComponent<RectTransform>();
        if (rt && !rt->ContainsCanvasPoint(canvasPoint)) return true;
    }
    return false;
}

void Mask::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("showMaskGraphic", showMaskGraphic);
}

}  // namespace platform
