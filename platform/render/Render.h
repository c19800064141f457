#pragma once
// Render state: what the world looks like, for a presenter to draw. Renderers (sprites, lines,
// trails, and other modules' renderers deriving from Renderer) hold their sorting layer and
// order; cameras convert between world, viewport and screen coordinates.
//
// Drawing order (RenderState::Visible): by sorting layer (its place in the SortingLayer table),
// then sortingOrder, then depth: the world z of the renderer's transform, a larger z being
// further back and so drawn first (the game sets z from the height on the battlefield), then
// creation order.
//
// Coordinates. Screen points are pixels from the bottom-left corner of the screen, z being the
// distance in front of the camera in world units; viewport points are 0..1 across the
// camera's rectangle. Cameras look along +z and are orthographic.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/physics2d/Bounds.h"

namespace platform {

class ComponentRegistry;

// The sorting layers, back to front. Process-wide, like a project setting.
class SortingLayer {
public:
    SortingLayer() = delete;

    // "Default", "Background", "Middleground", "Stage", "Foreground", "UI".
    static const std::vector<std::string>& layers();
    // Replaces the table; "Default" is put first when the list lacks it. Duplicates are dropped.
    static void SetLayers(std::vector<std::string> names);
    static void ResetLayers();
    // The layer's place in the table; an unknown name gives the value of "Default".
    static int GetLayerValueFromName(std::string_view name);
    static bool Exists(std::string_view name);
};

// The base of everything drawn in the world. Its switch is the component's `enabled`.
class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    // Order within the layer; higher is drawn later (in front).
    int sortingOrder = 0;

    int sortingLayerValue() const { return SortingLayer::GetLayerValueFromName(sortingLayerName); }
    // World box of what is drawn; a point at the transform unless the kind knows better.
    virtual Bounds bounds() const;

    void VisitFields(FieldVisitor& v) override;

protected:
    Renderer() = default;
};

class SpriteRenderer final : public Renderer {
public:
    // Name of the sprite image; empty draws nothing but still has bounds.
    std::string sprite;
    // Tint multiplied into the image; alpha fades it.
    Color color = Color::white;
    // Mirror the image horizontally / vertically (the transform is untouched).
    bool flipX = false;
    bool flipY = false;
    // World size of the image at scale 1, centred on the transform.
    Vector2 size{1.0f, 1.0f};

    // The quad's world corners for the texture corners (u, v) = (0, 0), (1, 0), (1, 1), (0, 1),
    // in that order: flipX swaps left and right, flipY bottom and top.
    std::array<Vector3, 4> WorldCorners() const;
    Bounds bounds() const override;

    std::string TypeName() const override { return "SpriteRenderer"; }
    void VisitFields(FieldVisitor& v) override;
};

// A polyline with a width and a colour running from start to end.
class LineRenderer final : public Renderer {
public:
    std::vector<Vector3> positions;
    // False: positions are in the object's space.
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white;
    Color endColor = Color::white;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with copies of the last point (or zeros), or cuts.
    void SetPositionCount(int count);
    // Out of range indices are logged and ignored (zero returned).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    std::vector<Vector3> WorldPositions() const;
    Bounds bounds() const override;

    std::string TypeName() const override { return "LineRenderer"; }
    void VisitFields(FieldVisitor& v) override;
};

// A trail behind a moving object: after each frame, when the object has moved at least
// minVertexDistance since the last point, a point is added; points older than `time`
// seconds of game time are dropped.
class TrailRenderer final : public Renderer {
public:
    float time = 5.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    // Destroy the object once its trail has faded out.
    bool autodestruct = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white;
    Color endColor = Color::white;

    struct Point {
        Vector3 position;
        float time;  // game time it was laid
    };
    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    void AddPosition(const Vector3& position);
    void Clear() { points_.clear(); }
    Bounds bounds() const override;

    std::string TypeName() const override { return "TrailRenderer"; }
    void VisitFields(FieldVisitor& v) override;

    TrailRenderer() { UseSteps(kStepLateUpdate); }

protected:
    void LateUpdate() override;
    void OnDisable() override { points_.clear(); }

private:
    std::vector<Point> points_;
};

class Camera final : public Component {
public:
    // Only orthographic projection is drawn; the flag is kept for templates.
    bool orthographic = true;
    // Half the view's height in world units.
    float orthographicSize = 5.0f;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // The part of the screen the camera draws to, 0..1.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};

    // The enabled camera of an active object tagged "MainCamera" (the first made), or null.
    static Camera* main();

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the camera's pixels (Screen::width()/height() for the full screen).
    float aspect() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;

    std::string TypeName() const override { return "Camera"; }
    void VisitFields(FieldVisitor& v) override;

protected:
    // Every camera is listed from its wake-up, so main() looks at cameras, not at every object.
    void Awake() override;
};

class RenderState {
public:
    RenderState() = delete;
    // Every enabled renderer of an active object, in drawing order (see the top of this file).
    // The pointers are valid for this frame.
    static std::vector<Renderer*> Visible();
};

// Registers SpriteRenderer, LineRenderer, TrailRenderer, Camera and ParticleSystem by those names.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace platform
