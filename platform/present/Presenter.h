#pragma once
// Presenter: draws the render state of the live scenes into a frame buffer, with simple shapes
// in place of images (see SpriteLooks.h).
//
// The world is seen by the main camera: first the backdrop bands of the look table, then
// sprites, skeletons, lines, trails and particles in drawing order (sorting layer, then
// sortingOrder, then depth: a larger world z further back, then creation order). Skeletons and
// particle systems take the sorting layer and order of a renderer on their own object, else
// the table's skeleton layer. The UI canvases follow, in their sortingOrder, each drawn in
// hierarchy order (a parent under its children, an earlier sibling under a later one).
//
// The buffer may have any size: screen points are scaled from Screen::width() x height().
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/present/FrameBuffer.h"
#include "platform/present/SpriteLooks.h"

namespace platform {

class Camera;
class Canvas;
class Component;
class LineRenderer;
class ParticleSystem;
class Skeleton;
class SkeletonAnimation;
class SkeletonGraphic;
class SpriteRenderer;
class TextRenderer;
class Transform;
class TrailRenderer;

class Presenter {
public:
    // `text` may be null (no text is drawn).
    Presenter(SpriteLooks looks, std::unique_ptr<TextRenderer> text);
    ~Presenter();

    // The scenes of the current engine as they are now.
    void Render(FrameBuffer& target);

    const SpriteLooks& looks() const { return looks_; }

    // The unit-square outline of a shape, (0, 0) bottom-left to (1, 1) top-right, as contours
    // (a ring has two). Empty for None; an ellipse comes as a polygon.
    static std::vector<std::vector<Vector2>> ShapeContours(SpriteShape shape);

private:
    struct Item {
        int layer;
        int order;
        float depth;
        std::uint64_t creation;
        Component* component;
    };

    // Screen point (pixels from the bottom-left) to buffer pixel (y downwards).
    Vector2 ToPixel(const Vector3& screen) const;
    Vector2 WorldToPixel(const Vector3& world) const;
    float PixelsPerUnit() const;

    void CollectWorld();
    void DrawBackdrop();
    // A look inside the quad whose corners are the unit square's (0,0), (1,0), (1,1), (0,1).
    void DrawShape(const SpriteLook& look, const Vector2 (&quad)[4], const Color& color);
    void DrawSprite(const SpriteRenderer& sprite);
    void DrawSkeleton(const SkeletonAnimation& animation);
    void DrawSkeletonGraphic(const SkeletonGraphic& graphic, const Canvas& canvas);
    // The region attachments of the posed skeleton through the map origin + x * ex + y * ey
    // (skeleton space to pixels), their alpha times `alpha`.
    void DrawSkeletonSlots(const Skeleton& skeleton, Vector2 origin, Vector2 ex, Vector2 ey, float alpha);
    void DrawLine(const LineRenderer& line);
    void DrawTrail(const TrailRenderer& trail);
    void DrawParticles(const ParticleSystem& particles);
    void DrawCanvas(const Canvas& canvas);
    void DrawUiNode(const Transform& node, const Canvas& canvas);

    SpriteLooks looks_;
    std::unique_ptr<TextRenderer> text_;
    std::vector<std::vector<Vector2>> shapes_[7];  // unit contours per SpriteShape
    std::vector<std::vector<Vector2>> scratch_;    // mapped contours
    std::vector<Item> items_;
    std::vector<const Canvas*> canvases_;
    struct Clip {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool on = false;
    };
    Clip clip_;  // the masks' clip while a canvas is drawn
    FrameBuffer* target_ = nullptr;
    const Camera* camera_ = nullptr;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;  // buffer pixels per screen pixel
};

}  // namespace platform
