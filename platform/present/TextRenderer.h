#pragma once
// TextRenderer: UI text drawn into a frame buffer with a TrueType font (SDL_ttf; no display is
// needed). The font is found at run time; without one, one error line is logged and no text
// is drawn.
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/present/FrameBuffer.h"
#include "platform/ui/Text.h"

namespace platform {

// How a label is drawn.
struct TextStyle {
    int pixelSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // The label's colour; a span's markup colour replaces its r, g, b and is multiplied by its a.
    Color color = Color::white;
    // Shrink the size (not below minSize, in pixels) until the text fits the rect.
    bool bestFit = false;
    int minSize = 1;
    // Read the markup of platform/ui/RichText.h; otherwise every character shows as typed.
    bool richText = false;
    // Pixels of a markup <size=N> per unit of N (the label's font size units to pixels).
    float pixelsPerPoint = 1.0f;
};

class TextRenderer {
public:
    // Tries `fontPath` (empty: the default font paths, see DefaultFontPaths in the source).
    explicit TextRenderer(std::string fontPath = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // A font was opened; otherwise Draw does nothing.
    bool available() const;
    const std::string& fontPath() const;
    // Width in pixels of one line of plain text at a pixel size (0 without a font). While a
    // font is open, Text::preferredWidth measures with it.
    float Measure(std::string_view text, int pixelSize);

    // Draws `text` inside `rect` (pixels, y downwards: x, y the top-left corner), placed by the
    // style's alignment; lines break at '\n' and, when wider than the rect, between words (a
    // word may change style midway). Runs of one line of several sizes share one baseline.
    void Draw(FrameBuffer& target, std::string_view text, const Rect& rect, const TextStyle& style);
    // Plain text at `pixelSize`, no markup.
    void Draw(FrameBuffer& target, std::string_view text, int pixelSize, const Rect& rect, TextAnchor alignment,
              const Color& color, bool bestFit = false, int minSize = 1);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
