#pragma once
// Battlefield geometry that needs no battle: the width of the main camera's view in world units,
// the inner sides of the screen edges and the range the camera may scroll between them.
namespace platform {
class GameObject;
}

namespace Battlefield {
// The main camera's view width in world units (0 without a camera).
float ScreenWidth();
// The inner sides of the screen edges' collider boxes (an edge's own x when it has no box, 0
// without an edge): the right side of the left edge, the left side of the right edge.
float EdgeRight(platform::GameObject* edge);
float EdgeLeft(platform::GameObject* edge);

// The camera's centre range between the inner sides `left` and `right` for a view `screen`
// wide: centred, `width` wide (0 when the field is no wider than the screen).
struct CameraRange {
    float centre = 0;
    float width = 0;
    float min() const { return centre - width / 2.0f; }
    float max() const { return centre + width / 2.0f; }
};
CameraRange CameraRangeBetween(float left, float right, float screen);
}  // namespace Battlefield
