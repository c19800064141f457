#pragma once
// MoveBackground: a scrollable battlefield view for a scene without a battle controller (a menu
// standing on the battlefield). It repeats the controller's camera rules: the view scrolls
// between the two screen edges, a scroll view's position moves the camera, and the middleground
// slides across its moving area as the camera crosses the foreground (the parallax of a battle).
//
// At its start it sizes the scroll content to the battlefield, puts the camera at the left
// edge, measures the middleground and the foreground, and aligns the middleground to the
// foreground's left edge.
#include "platform/handles/Ref.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/physics2d/Bounds.h"

namespace platform {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace platform

class MoveBackground : public platform::Component {
public:
    std::string TypeName() const override { return "MoveBackground"; }

    platform::Ref<platform::GameObject> backgroundObject, middlegroundObject, foregroundObject;
    // Objects with box colliders: the battlefield ends at their inner sides.
    platform::Ref<platform::GameObject> screenEdgeLeft, screenEdgeRight;
    platform::Ref<platform::ScrollRect> backgroundScrollRect;
    platform::Ref<platform::RectTransform> backgroundViewPort, backgroundContent;
    // World units. cameraBounds spans the camera's x range (zero height).
    platform::Bounds cameraBounds, foregroundBounds, middlegroundBounds;
    // x and width: where the middleground's x may go as the camera crosses the foreground.
    platform::Rect middlegroundMovingArea;

    // Bound to the scroll view's value-changed event: camera x = the camera range's left end +
    // position.x times its width, then the parallax.
    void ScrollRectMove(platform::Vector2 position);
    // The camera range from the inner sides of the screen edges, and the scroll content sized so
    // that one viewport width is one screen width of the battlefield.
    void SetUpScrollRect();
    // Moves the camera `lerp` (0..1) of the way to x = position, kept inside the camera range,
    // and keeps the scroll view's position in step.
    void SetCameraPosition(float position, float lerp);
    // The main camera's view width in world units (0 without a camera).
    static float ScreenWidth();
    // The middleground's x across its moving area as the camera crosses the foreground.
    void UpdateBackgroundParallax();

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    void MeasureBackgrounds();
    // Set while SetCameraPosition moves the scroll view, so its event does not move the camera back.
    bool settingScroll_ = false;
};
