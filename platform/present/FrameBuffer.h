#pragma once
// FrameBuffer: an RGBA image in memory and the software rasteriser that draws into it. The
// presenter draws every frame here, so the same pictures come out with a window (the buffer is
// shown through a texture) and without one (the buffer is written as a PNG).
//
// Pixel coordinates: x to the right, y downwards, (0, 0) the top-left corner of the top-left
// pixel; a pixel is covered when its centre (x + 0.5, y + 0.5) is inside the shape. Colours
// are blended "over" what is there by their alpha (straight, not premultiplied).
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace platform {

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows top to bottom, 4 bytes a pixel in the order r, g, b, a.
    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(pixels_.data()); }

    // Out of range reads give a transparent pixel.
    Pixel At(int x, int y) const;
    void Set(int x, int y, Pixel p);
    // Every pixel set to the colour, alpha included (no blending).
    void Clear(const Color& color);
    // A new size; the content is cleared to transparent black.
    void Resize(int width, int height);

    // Blends `color` over one pixel, its alpha scaled by `coverage` (0..1).
    void Blend(int x, int y, const Color& color, float coverage = 1.0f);

    // Axis-aligned rectangle from (x0, y0) to (x1, y1), corners in any order.
    void FillRect(float x0, float y0, float x1, float y1, const Color& color);
    // Polygons by the even-odd rule: contours may be concave and a second contour inside the
    // first cuts a hole (a ring). Each contour is closed implicitly.
    void FillPolygon(std::span<const Vector2> points, const Color& color);
    void FillContours(std::span<const std::vector<Vector2>> contours, const Color& color);
    // An ellipse with the given centre and half axes (the axes may be rotated, not skewed).
    void FillEllipse(Vector2 centre, Vector2 halfAxisU, Vector2 halfAxisV, const Color& color);
    // A segment `width` pixels wide (at least one pixel is drawn across).
    void DrawLine(Vector2 a, Vector2 b, float width, const Color& color);
    // The pixels of the rectangle for which `inside(u, v)` holds, u and v running 0..1 from
    // the rectangle's left and bottom edges to its right and top (the image fill's test).
    void FillRectWhere(float x0, float y0, float x1, float y1, const Color& color,
                       const std::function<bool(float u, float v)>& inside);
    // Drawing (Blend and the fills) is limited to pixels [x0, x1) x [y0, y1) until the clip is
    // cleared; a UI mask sets it for its children. Set and Clear ignore it.
    void SetClip(int x0, int y0, int x1, int y1);
    void ClearClip();

    // An 8-bit coverage mask (text glyphs) drawn with its top-left corner at (x, y).
    void BlendMask(int x, int y, const std::uint8_t* mask, int maskWidth, int maskHeight, int pitch,
                   const Color& color);

private:
    // Pixels [x0, x1) of row y, clipped.
    void Span(int y, int x0, int x1, const Color& color);
    // Narrows the pixel box [x0, x1) x [y0, y1) to the clip, when one is set.
    void ClipBox(int& x0, int& y0, int& x1, int& y1) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
    bool clipped_ = false;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    // Scratch of the polygon filler, kept to avoid reallocating.
    std::vector<float> crossings_;
    std::vector<std::vector<Vector2>> polygon_;
};

// The colour as bytes, channels clamped to 0..1.
Pixel ToPixel(const Color& color);

}  // namespace platform
