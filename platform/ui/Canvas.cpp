/*
 * Maps between screen pixels and canvas units, and combines the canvas groups that apply to an
 * object. One scale factor drives the canvas size and the point conversions, and it is worked out
 * from the current screen on each call, so a resize needs no notification. World points go through
 * a camera to screen pixels first, then through the same scale. The group queries share one walk
 * from an object up through its parents and differ in how they combine what they meet.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/app/App.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"

namespace platform {

// Blends the two ratios as logarithms, so doubling one axis and halving the other cancel out at
// 0.5. With a 1280x720 reference on a 2560x720 screen the logs are 1 and 0; a match of 0.5 gives
// 2^0.5, about 1.41, where a plain average would give 1.5. A reference without a positive width
// and height yields 1, which keeps the divisions defined.
float Canvas::scaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const float logWidth = std::log2((float)Screen::width() / referenceResolution.x);
    const float logHeight = std::log2((float)Screen::height() / referenceResolution.y);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
}

Vector2 Canvas::size() const {
    const float s = scaleFactor();
    return {(float)Screen::width() / s, (float)Screen::height() / s};
}

Vector2 Canvas::ScreenToCanvasPoint(Vector2 screen) const { return screen / scaleFactor(); }

Vector2 Canvas::CanvasToScreenPoint(Vector2 canvasPoint) const { return canvasPoint * scaleFactor(); }

// Falls back to the main camera, not to worldCamera_. Without either it logs a warning and returns
// zero, which is also the canvas's bottom-left corner.
Vector2 Canvas::WorldToCanvasPoint(const Vector3& world, const Camera* camera) const {
    if (!camera) camera = Camera::main();
    if (!camera) {
        Log::Warning("ui", "WorldToCanvasPoint without a camera");
        return Vector2::zero;
    }
    return ScreenToCanvasPoint(Vector2(camera->WorldToScreenPoint(world)));
}

Vector3 Canvas::CanvasToWorldPoint(Vector2 canvasPoint, float z, const Camera* camera) const {
    if (!camera) camera = Camera::main();
    if (!camera) {
        Log::Warning("ui", "CanvasToWorldPoint without a camera");
        return Vector3::zero;
    }
    // The camera works in pixels, so the scale is undone before z is added as the depth.
    const Vector2 screen = CanvasToScreenPoint(canvasPoint);
    return camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, z));
}

Camera* Canvas::worldCamera() const { return worldCamera_.get(); }
void Canvas::SetWorldCamera(Camera* camera) { worldCamera_ = Ref<Camera>(camera); }

void Canvas::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("referenceResolution", referenceResolution);
    v.Visit("matchWidthOrHeight", matchWidthOrHeight);
    v.Visit("sortingOrder", sortingOrder);
}

namespace {

// Returns null for an object without a transform or a parent, which ends the upward walk.
const GameObject* ParentOf(const GameObject* go) {
    const Transform* up = go->transform() ? go->transform()->parent() : nullptr;
    return up ? up->gameObject() : nullptr;
}

// Visits the enabled groups from the object up; the visitor returns false to stop.
template <typename Visit>
void ForEachGroup(const GameObject* object, Visit visit) {
    for (const GameObject* go = object; go; go = ParentOf(go)) {
        bool stop = false;
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!visit(*g)) return;
            // The flag is acted on after the loop, so the other enabled groups on the same object
            // still count and the parents do not.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
    float alpha = 1.0f;
    // Multiplies all the way up: 0.5 on the object and 0.5 on its parent give 0.25, or 0.5 if the
    // object's group ignores its parents. Without groups the result is 1.
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool allowed = true;
    // The assignment is also the visitor's return value, so the walk ends at the first group that
    // forbids interaction and no later group can turn the answer back to true.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

void CanvasGroup::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("alpha", alpha);
    v.Visit("interactable", interactable);
    v.Visit("blocksRaycasts", blocksRaycasts);
    v.Visit("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace platform
