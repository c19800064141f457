/*
 * Rasterises shapes into a row-by-row array of RGBA pixels. Shapes are reduced to pixel ranges by
 * testing pixel centres; rectangles, polygons and lines end in Span, while ellipses and tested
 * rectangles write pixels themselves and glyph masks go through Blend. Colour is turned into a
 * Paint, which does the blending. Whichever path writes must first limit itself to both the image
 * and the clip, because Paint::Apply gets a bare pixel reference and checks nothing.
 */
#include "platform/present/FrameBuffer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp keeps the
// result within a byte.
std::uint8_t ToByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

// A colour ready to blend: bytes and an alpha of 0..255, worked out once per shape.
struct Paint {
    Pixel src;
    std::uint32_t alpha;

    // Coverage scales the alpha only: alpha 0.5 at coverage 0.5 is 0.25, stored as 64. The 255 in
    // `src` matters only when an opaque paint is copied whole.
    Paint(const Color& c, float coverage) {
        src = {ToByte(c.r), ToByte(c.g), ToByte(c.b), 255};
        alpha = ToByte(c.a * coverage);
    }
    void Apply(Pixel& d) const {
        if (alpha == 255) {
            d = src;
            return;
        }
        std::uint32_t keep = 255 - alpha;
        // The weights add up to 255 and the 127 rounds to nearest, so the result fits a byte.
        // Source 200 at alpha 64 over 100 gives (12800 + 19100 + 127) / 255 = 125.
        d.r = static_cast<std::uint8_t>((src.r * alpha + d.r * keep + 127) / 255);
        d.g = static_cast<std::uint8_t>((src.g * alpha + d.g * keep + 127) / 255);
        d.b = static_cast<std::uint8_t>((src.b * alpha + d.b * keep + 127) / 255);
        // An opaque destination stays opaque: with d.a = 255 the second term equals `keep`, and
        // alpha + keep is 255.
        d.a = static_cast<std::uint8_t>(alpha + (d.a * keep + 127) / 255);
    }
};

}  // namespace

Pixel ToPixel(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

FrameBuffer::FrameBuffer(int width, int height) { Resize(width, height); }

// Negative sizes count as 0, which gives an empty image. The clip is left as it was, and pointers
// from data() may no longer be valid afterwards.
void FrameBuffer::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Pixel{});
}

Pixel FrameBuffer::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void FrameBuffer::Set(int x, int y, Pixel p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = p;
}

void FrameBuffer::Clear(const Color& color) { std::fill(pixels_.begin(), pixels_.end(), ToPixel(color)); }

void FrameBuffer::SetClip(int x0, int y0, int x1, int y1) {
    clipped_ = true;
    clipX0_ = x0;
    clipY0_ = y0;
    clipX1_ = x1;
    clipY1_ = y1;
}

void FrameBuffer::ClearClip() { clipped_ = false; }

// The result may be empty or reversed when box and clip do not meet; the callers' loops then run
// zero times.
void FrameBuffer::ClipBox(int& x0, int& y0, int& x1, int& y1) const {
    if (!clipped_) return;
    x0 = std::max(x0, clipX0_);
    y0 = std::max(y0, clipY0_);
    x1 = std::min(x1, clipX1_);
    y1 = std::min(y1, clipY1_);
}

void FrameBuffer::Blend(int x, int y, const Color& color, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (clipped_ && (x < clipX0_ || y < clipY0_ || x >= clipX1_ || y >= clipY1_)) return;
    Paint paint(color, coverage);
    if (paint.alpha == 0) return;
    paint.Apply(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

// Both ends are cut to the image and the clip before the row pointer is used, so callers may pass
// any range, including a reversed one, which draws nothing. The opaque case is a plain fill with
// the same result as Apply.
void FrameBuffer::Span(int y, int x0, int x1, const Color& color) {
    x0 = std::max(0, x0);
    x1 = std::min(width_, x1);
    if (clipped_) {
        if (y < clipY0_ || y >= clipY1_) return;
        x0 = std::max(clipX0_, x0);
        x1 = std::min(clipX1_, x1);
    }
    if (y < 0 || y >= height_ || x0 >= x1) return;
    Paint paint(color, 1.0f);
    if (paint.alpha == 0) return;
    Pixel* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    if (paint.alpha == 255) {
        std::fill(row + x0, row + x1, paint.src);
        return;
    }
    for (int x = x0; x < x1; ++x) paint.Apply(row[x]);
}

void FrameBuffer::FillRect(float x0, float y0, float x1, float y1, const Color& color) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // Pixels whose centres lie in [x0, x1) x [y0, y1).
    int ix0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
    // With x from 1.2 to 3.5 the range is ceil(0.7) = 1 up to ceil(3.0) = 3, so pixels 1 and 2 are
    // filled. A neighbour starting at 3.5 begins at pixel 3, so translucent rectangles sharing an
    // edge do not blend twice there.
    int ix1 = std::min(width_, static_cast<int>(std::ceil(x1 - 0.5f)));
    int iy0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5f)));
    int iy1 = std::min(height_, static_cast<int>(std::ceil(y1 - 0.5f)));
    for (int y = iy0; y < iy1; ++y) Span(y, ix0, ix1, color);
}

void FrameBuffer::FillPolygon(std::span<const Vector2> points, const Color& color) {
    if (points.size() < 3) return;
    // Copied into a kept buffer, so drawing lines and quads allocates nothing once warm.
    polygon_.resize(1);
    polygon_[0].assign(points.begin(), points.end());
    FillContours(polygon_, color);
}

// Scanline fill: for each pixel row it collects where the contours' edges cross the row's centre
// line, sorts those x values and fills between pairs. All contours share one crossing list, which
// is what makes an inner contour cut a hole.
void FrameBuffer::FillContours(std::span<const std::vector<Vector2>> contours, const Color& color) {
    float minY = 1e30f, maxY = -1e30f;
    for (const auto& c : contours)
        for (const Vector2& p : c) {
            // One NaN or infinite coordinate drops the whole shape, before any of it is drawn or
            // converted to int.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    // Without any points the starting values remain, with minY above maxY.
    if (minY > maxY) return;
    int iy0 = std::max(0, static_cast<int>(std::ceil(minY - 0.5f)));
    int iy1 = std::min(height_, static_cast<int>(std::ceil(maxY - 0.5f)));
    for (int y = iy0; y < iy1; ++y) {
        float cy = y + 0.5f;
        crossings_.clear();
        for (const auto& c : contours) {
            std::size_t n = c.size();
            if (n < 3) continue;
            for (std::size_t i = 0; i < n; ++i) {
                const Vector2& p = c[i];
                const Vector2& q = c[(i + 1) % n];
                // Each edge is half-open in y, so a vertex lying exactly on the centre line is not
                // counted twice where the outline passes through it. Horizontal edges never match,
                // which also keeps the divisor from being zero. An edge from (2, 0) to (6, 4) at
                // cy = 1.5 crosses at 2 + 1.5 * 4 / 4 = 3.5.
                if ((p.y <= cy && cy < q.y) || (q.y <= cy && cy < p.y))
                    crossings_.push_back(p.x + (cy - p.y) * (q.x - p.x) / (q.y - p.y));
            }
        }
        std::sort(crossings_.begin(), crossings_.end());
        // Crossings 1, 4, 6, 9 of a ring fill pixels 1 to 3 and 6 to 8 and leave the hole between
        // them untouched.
        for (std::size_t i = 0; i + 1 < crossings_.size(); i += 2) {
            Span(y, static_cast<int>(std::ceil(crossings_[i] - 0.5f)),
                 static_cast<int>(std::ceil(crossings_[i + 1] - 0.5f)), color);
        }
    }
}

void FrameBuffer::FillEllipse(Vector2 c, Vector2 u, Vector2 v, const Color& color) {
    float det = u.x * v.y - v.x * u.y;
    // A determinant near zero means that the axes are parallel or have no length, and the
    // divisions below would fail.
    if (std::fabs(det) < 1e-6f || !std::isfinite(det)) return;
    // The sum of the absolute parts is never less than the ellipse's true reach, even when
    // rotated, so the box misses no pixel.
    float ex = std::fabs(u.x) + std::fabs(v.x), ey = std::fabs(u.y) + std::fabs(v.y);
    int ix0 = std::max(0, static_cast<int>(std::floor(c.x - ex)));
    int ix1 = std::min(width_, static_cast<int>(std::ceil(c.x + ex)) + 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(c.y - ey)));
    int iy1 = std::min(height_, static_cast<int>(std::ceil(c.y + ey)) + 1);
    // Needed here because the loop writes to pixels_ directly, without the clip tests of Span and
    // Blend.
    ClipBox(ix0, iy0, ix1, iy1);
    Paint paint(color, 1.0f);
    if (paint.alpha == 0) return;
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            // The pixel centre in the ellipse's axes: d = s * u + t * v.
            float dx = x + 0.5f - c.x, dy = y + 0.5f - c.y;
            // Cramer's rule. With u = (4, 0), v = (0, 2) and d = (2, 1), det is 8 and s and t are
            // both 0.5; 0.25 + 0.25 is at most 1, so the pixel is inside.
            float s = (dx * v.y - v.x * dy) / det;
            float t = (u.x * dy - dx * u.y) / det;
            if (s * s + t * t <= 1.0f) paint.Apply(pixels_[static_cast<std::size_t>(y) * width_ + x]);
        }
}

void FrameBuffer::DrawLine(Vector2 a, Vector2 b, float width, const Color& color) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float length = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(length)) return;
    float half = 0.5f * std::max(1.0f, width);
    // Too short to give a direction, and dividing by the length would be unsound, so a square of
    // the line's width is drawn.
    if (length < 1e-4f) {
        FillRect(a.x - half, a.y - half, a.x + half, a.y + half, color);
        return;
    }
    // The normal, scaled to half the width: a line from (0, 0) to (10, 0) of width 2 gives (0, 1),
    // so the quad spans y from -1 to 1.
    Vector2 n(-dy / length * half, dx / length * half);
    const Vector2 quad[4] = {{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y},
                             {a.x - n.x, a.y - n.y}};
    FillPolygon(quad, color);
}

void FrameBuffer::FillRectWhere(float x0, float y0, float x1, float y1, const Color& color,
                                const std::function<bool(float, float)>& inside) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    float w = x1 - x0, h = y1 - y0;
    // An empty rectangle has to leave here, since w and h are divisors below.
    if (w <= 0.0f || h <= 0.0f) return;
    int ix0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
    int ix1 = std::min(width_, static_cast<int>(std::ceil(x1 - 0.5f)));
    int iy0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5f)));
    int iy1 = std::min(height_, static_cast<int>(std::ceil(y1 - 0.5f)));
    ClipBox(ix0, iy0, ix1, iy1);
    Paint paint(color, 1.0f);
    if (paint.alpha == 0) return;
    for (int y = iy0; y < iy1; ++y) {
        // For y from 10 to 20, row 10 gives (20 - 10.5) / 10 = 0.95 and row 19 gives 0.05.
        float v = (y1 - (y + 0.5f)) / h;  // rows run downwards, v upwards
        for (int x = ix0; x < ix1; ++x)
            if (inside((x + 0.5f - x0) / w, v)) paint.Apply(pixels_[static_cast<std::size_t>(y) * width_ + x]);
    }
}

void FrameBuffer::BlendMask(int x, int y, const std::uint8_t* mask, int maskWidth, int maskHeight, int pitch,
                            const Color& color) {
    if (!mask) return;
    // Limits the loops to the part of the mask that lies on the image: at x = -3 the first column
    // used is 3, which lands on image column 0. The clip is left to Blend.
    int row0 = std::max(0, -y), row1 = std::min(maskHeight, height_ - y);
    int col0 = std::max(0, -x), col1 = std::min(maskWidth, width_ - x);
    for (int r = row0; r < row1; ++r) {
        // `pitch` is the byte distance between mask rows and may differ from maskWidth; the signed
        // product also allows a negative one.
        const std::uint8_t* line = mask + static_cast<std::ptrdiff_t>(r) * pitch;
        for (int c = col0; c < col1; ++c)
            if (line[c]) Blend(x + c, y + r, color, line[c] / 255.0f);
    }
}

}  // namespace platform
