#pragma once
// Canvas: the root of a screen-space UI. It scales its reference resolution to the screen
// (scale with screen size, matching width or height by `matchWidthOrHeight`, the same
// logarithmic blend the engine's canvas scaler uses) and converts screen <-> canvas points.
// Screen points are pixels from the bottom-left corner; canvas points are canvas units from
// the canvas's bottom-left corner.
//
// CanvasGroup: alpha, interactability and raycast blocking for a subtree, combined with the
// groups above it up to the canvas (or up to a group that ignores its parents).
#include "platform/handles/Ref.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

class Camera;

class Canvas final : public Component {
public:
    Vector2 referenceResolution{1280.0f, 720.0f};
    // 0 matches the width, 1 the height, in between blends on a log scale.
    float matchWidthOrHeight = 0.0f;
    // Canvases are drawn and hit in sortingOrder (higher on top), then creation order.
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's extent in canvas units (the screen divided by the scale factor).
    Vector2 size() const;

    Vector2 ScreenToCanvasPoint(Vector2 screen) const;
    Vector2 CanvasToScreenPoint(Vector2 canvasPoint) const;
    // A world point seen by `camera` (the main camera when null) on this canvas, so the HUD
    // can point at the battlefield; and back to the world at depth z in front of the camera.
    Vector2 WorldToCanvasPoint(const Vector3& world, const Camera* camera = nullptr) const;
    Vector3 CanvasToWorldPoint(Vector2 canvasPoint, float z, const Camera* camera = nullptr) const;

    // The camera the canvas is drawn with (the loading overlay follows each scene's main
    // camera). Screen-space canvases keep their screen mapping; null when none was set or it
    // is gone.
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);

    std::string TypeName() const override { return "Canvas"; }
    void VisitFields(FieldVisitor& v) override;

private:
    Ref<Camera> worldCamera_;
};

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Products and conjunctions over this object's groups (the nearest first), stopping
    // after a group that ignores its parents. Disabled groups are skipped.
    static float EffectiveAlpha(const GameObject* object);
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);

    std::string TypeName() const override { return "CanvasGroup"; }
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
