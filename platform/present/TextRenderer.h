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
    // Width in pixels of one line of text at a pixel size (0 without a font). While a font is
    // open, Text::preferredWidth measures with it.
    float Measure(std::string_view text, int pixelSize);

    // Draws `text` at `pixelSize` inside `rect` (pixels, y downwards: x, y the top-left corner),
    // placed by `alignment`; lines break at '\n' and, when wider than the rect, between words.
    // With bestFit the size shrinks (not below minSize) until the text fits.
    void Draw(FrameBuffer& target, std::string_view text, int pixelSize, const Rect& rect, TextAnchor alignment,
              const Color& color, bool bestFit = false, int minSize = 1);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
