/*
 * Lays a label out as lines of styled runs that suit a rectangle, then blends their glyph masks
 * into a frame buffer. Draw asks LayoutFor for a cached layout; on a miss the text is split into
 * paragraphs and words, Resolve picks the fonts for a size and Wrap builds the lines, again at
 * smaller sizes under best fit. Resolve must run before Wrap, Metrics and Height, which read the
 * shared `resolved` fonts. Fonts stay open as long as the Impl, so cached layouts can hold plain
 * font pointers.
 */
#include "platform/present/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/log/Log.h"
#include "platform/ui/RichText.h"

namespace platform {

namespace {

// Debian's fonts-dejavu-core first; the others cover machines with only the extra package.
const char* const kDefaultFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

constexpr int kMaxPixelSize = 400;
constexpr std::size_t kMaxCachedLines = 512;
constexpr std::size_t kMaxCachedLayouts = 256;

// Coverage of one rendered run, a byte per pixel, rows packed without padding. A run that failed
// to render is kept as a 0 x 0 mask.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

// Characters of one span's style on one line.
struct Run {
    // The same index finds the run's font in `resolved` and, once cached, in Layout::spans.
    std::size_t span = 0;
    std::string text;
    int advance = 0;  // pixels to the next run, once laid out
};

struct Line {
    std::vector<Run> runs;
    std::size_t span = 0;  // the style an empty line takes its height from
    int skip = 0, ascent = 0;  // pixels, once laid out
};

// Extends the last run when the span is the same, so text of one style is measured and rendered in
// one piece. Empty text adds no run; Empty() relies on that.
void Append(Line& line, std::size_t span, std::string_view text) {
    if (text.empty()) return;
    if (!line.runs.empty() && line.runs.back().span == span)
        line.runs.back().text.append(text);
    else
        line.runs.push_back(Run{span, std::string(text)});
}

bool Empty(const Line& line) { return line.runs.empty(); }

// The text between spaces, possibly in several styles, and the span of the space before it.
struct Word {
    Line pieces;
    std::size_t spaceSpan = 0;
};

// Split gives each paragraph at least one word, possibly empty, so a blank line in the text still
// becomes a line with a height.
struct Paragraph {
    std::vector<Word> words;
    std::size_t span = 0;
};

// Splits the spans at '\n' into paragraphs and at ' ' into words.
std::vector<Paragraph> Split(const std::vector<TextSpan>& spans) {
    std::vector<Paragraph> paragraphs(1);
    paragraphs.back().words.emplace_back();
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const std::string& text = spans[s].text;
        std::size_t start = 0;
        // Goes one step past the end to add the text after the last separator. The word stays open
        // there, so the spans "ab", "cd" and " e" give the word "abcd" in two runs, then "e".
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != ' ' && text[i] != '\n') continue;
            Append(paragraphs.back().words.back().pieces, s, std::string_view(text).substr(start, i - start));
            if (i == text.size()) break;
            if (text[i] == ' ') {
                paragraphs.back().words.emplace_back().spaceSpan = s;
            } else {
                paragraphs.emplace_back().span = s;
                paragraphs.back().words.emplace_back();
            }
            start = i + 1;
        }
    }
    return paragraphs;
}

// A span's font at the size being tried, and its markup colour.
struct Resolved {
    TTF_Font* font = nullptr;
    int size = 0;
    int style = TTF_STYLE_NORMAL;
    std::optional<Color> color;
};

// A label laid out in its rect: its lines at the size that fits and its spans' fonts.
struct Layout {
    std::vector<Line> lines;
    std::vector<Resolved> spans;
    int height = 0;
};

}  // namespace

struct TextRenderer::Impl {
    std::string path;
    bool ttfStarted = false;
    bool ok = false;
    // Open fonts by size and style (size * 4 + TTF style bits).
    std::unordered_map<int, TTF_Font*> fonts;
    // Rendered runs by size, style and text; dropped as a whole when full (at the start of a
    // Draw, so the masks of one draw stay valid while it runs).
    std::unordered_map<std::string, Mask> lines;
    // Laid out labels by text, style and rect size (the presenter draws the same labels every
    // frame); dropped as a whole when full.
    std::unordered_map<std::string, Layout> layouts;
    // Working state of the layout being built; LayoutFor copies or moves it into the cache.
    std::vector<Resolved> resolved;
    std::vector<Line> wrapped;

    // Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last.
    ~Impl() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        if (ttfStarted) TTF_Quit();
    }

    TTF_Font* Font(int size, int style = TTF_STYLE_NORMAL) {
        size = std::clamp(size, 1, kMaxPixelSize);
        // Bold is 1 and italic 2, so the style fits below the size: 14 bold is 14 * 4 + 1 = 57.
        const int key = size * 4 + style;
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (!font)
            Log::Error("present", "cannot open the font '%s' at size %d: %s", path.c_str(), size, TTF_GetError());
        else if (style != TTF_STYLE_NORMAL)
            TTF_SetFontStyle(font, style);
        // A failed open is stored as null too, so it is logged once per size and style, not every
        // frame.
        fonts[key] = font;
        return font;
    }

    int Width(TTF_Font* font, const std::string& text) {
        int w = 0, h = 0;
        if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    int Width(const Line& line) {
        int w = 0;
        for (const Run& r : line.runs) w += Width(resolved[r.span].font, r.text);
        return w;
    }

    // The pointer survives later insertions, since unordered_map does not move its elements when
    // it grows; clearing `lines` ends it.
    const Mask* Rendered(const Resolved& r, const std::string& text) {
        std::string key = std::to_string(r.size);
        key += static_cast<char>('0' + r.style);
        key += '\n';
        key += text;
        if (auto it = lines.find(key); it != lines.end()) return &it->second;
        Mask mask;
        // Only the alpha is kept, so one mask serves every colour the run is drawn in.
        SDL_Color white{255, 255, 255, 255};
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(r.font, text.c_str(), white)) {
            // RGBA32 orders the bytes R, G, B, A on any machine, which puts alpha at byte 3. Rows
            // are stepped by the pitch, which may exceed width * 4.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (rgba) {
                mask.width = rgba->w;
                mask.height = rgba->h;
                mask.alpha.resize(static_cast<std::size_t>(mask.width) * mask.height);
                SDL_LockSurface(rgba);
                for (int y = 0; y < rgba->h; ++y) {
                    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
                    for (int x = 0; x < rgba->w; ++x) mask.alpha[static_cast<std::size_t>(y) * mask.width + x] = row[x * 4 + 3];
                }
                SDL_UnlockSurface(rgba);
                SDL_FreeSurface(rgba);
            }
        }
        return &(lines[key] = std::move(mask));
    }

    // Fonts of the spans with the label at `size` (its sizes started at `startSize`).
    bool Resolve(const std::vector<TextSpan>& spans, int size, int startSize, const TextStyle& style) {
        resolved.resize(spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const TextSpan& s = spans[i];
            Resolved& r = resolved[i];
            r.size = size;
            if (s.size > 0) {
                // A markup size shrinks in step with the label: 20 units at 1.5 pixels each are
                // 30, and once best fit has gone from 20 to 18 they are 30 * 18 / 20 = 27.
                const float scaled = static_cast<float>(s.size) * style.pixelsPerPoint * static_cast<float>(size) /
                                     static_cast<float>(startSize);
                r.size = std::clamp(static_cast<int>(std::lround(scaled)), 1, kMaxPixelSize);
            }
            r.style = (s.bold ? TTF_STYLE_BOLD : 0) | (s.italic ? TTF_STYLE_ITALIC : 0);
            r.font = Font(r.size, r.style);
            // One font that cannot be opened gives up the whole label: LayoutFor returns null and
            // Draw draws nothing.
            if (!r.font) return false;
            r.color = s.color;
        }
        return true;
    }

    // Fills `wrapped` so each line fits `maxWidth` (a lone long word stays whole).
    void Wrap(const std::vector<Paragraph>& paragraphs, int maxWidth) {
        wrapped.clear();
        for (const Paragraph& p : paragraphs) {
            Line line;
            line.span = p.span;
            for (const Word& w : p.words) {
                Line candidate = line;
                // No space goes before a line's first word, so leading spaces vanish. Two spaces
                // inside a line make an empty word between them, and both are kept.
                if (!Empty(line)) Append(candidate, w.spaceSpan, " ");
                for (const Run& r : w.pieces.runs) Append(candidate, r.span, r.text);
                // An empty line takes the word however wide it is; otherwise a long first word
                // would leave a blank line above it.
                if (!Empty(line) && Width(candidate) > maxWidth) {
                    wrapped.push_back(std::move(line));
                    // The space at the break is dropped. The word's pieces carry span 0, so the
                    // paragraph's span is set again.
                    line = w.pieces;
                    line.span = p.span;
                } else {
                    line = std::move(candidate);
                }
            }
            wrapped.push_back(std::move(line));
        }
    }

    // The tallest line skip and ascent of the line's fonts (an empty line: its style's font).
    void Metrics(const Line& line, int& skip, int& ascent) const {
        skip = 0;
        ascent = 0;
        auto take = [&](TTF_Font* f) {
            skip = std::max(skip, TTF_FontLineSkip(f));
            ascent = std::max(ascent, TTF_FontAscent(f));
        };
        if (line.runs.empty()) {
            if (line.span < resolved.size()) take(resolved[line.span].font);
            return;
        }
        for (const Run& r : line.runs) take(resolved[r.span].font);
    }

    int Height() const {
        int total = 0;
        for (const Line& l : wrapped) {
            int skip = 0, ascent = 0;
            Metrics(l, skip, ascent);
            total += skip;
        }
        return total;
    }

    // The lines of `text` in `rect`, shrunk to fit with best fit; null when nothing can be drawn.
    const Layout* LayoutFor(std::string_view text, const Rect& rect, const TextStyle& style) {
        const int maxWidth = std::max(1, static_cast<int>(std::floor(rect.width)));
        // The key holds what the layout depends on, floats by their exact bits; a new style field
        // that affects layout must join it. Plain 14-pixel text, 200 wide at 1 pixel per point,
        // starts "p14,200,1065353216". The height matters just for best fit, and Draw applies
        // colour and alignment later, so they are left out.
        std::string key;
        key += style.richText ? 'r' : 'p';
        key += std::to_string(style.pixelSize) + ',' + std::to_string(maxWidth) + ',' +
               std::to_string(std::bit_cast<std::uint32_t>(style.pixelsPerPoint));
        if (style.bestFit)
            key += ',' + std::to_string(style.minSize) + ',' + std::to_string(std::bit_cast<std::uint32_t>(rect.height));
        key += '\n';
        key += text;
        if (auto it = layouts.find(key); it != layouts.end()) return &it->second;
        // This ends pointers from earlier calls, so a returned layout must not be kept past the
        // next LayoutFor.
        if (layouts.size() >= kMaxCachedLayouts) layouts.clear();

        std::vector<TextSpan> spans;
        if (style.richText) {
            spans = ParseRichText(text);
        } else {
            spans.emplace_back().text.assign(text);
        }
        if (spans.empty()) return nullptr;
        const std::vector<Paragraph> paragraphs = Split(spans);
        const int startSize = std::clamp(style.pixelSize, 1, kMaxPixelSize);
        int size = startSize;
        if (!Resolve(spans, size, startSize, style)) return nullptr;
        Wrap(paragraphs, maxWidth);
        if (style.bestFit) {
            // Shrink until the wrapped lines fit the rect's height and width.
            const int floorSize = std::max(1, style.minSize);
            // From 20 the sizes go 18, 16, 14, 12, 10, 9. Integer division makes every step
            // smaller, so the loop reaches floorSize at the latest; text that still does not fit
            // there is kept and overflows.
            for (;;) {
                int widest = 0;
                // Wrapped lines can still be too wide, because Wrap leaves a lone long word whole.
                for (const Line& l : wrapped) widest = std::max(widest, Width(l));
                if ((widest <= maxWidth && Height() <= rect.height) || size <= floorSize) break;
                size = std::max(floorSize, size * 9 / 10);
                if (!Resolve(spans, size, startSize, style)) return nullptr;
                Wrap(paragraphs, maxWidth);
            }
        }
        Layout layout;
        // A copy, since the next label's Resolve overwrites `resolved` while this layout stays
        // cached.
        layout.spans = resolved;
        for (Line& line : wrapped) {
            Metrics(line, line.skip, line.ascent);
            layout.height += line.skip;
            for (Run& r : line.runs) r.advance = Width(resolved[r.span].font, r.text);
        }
        layout.lines = std::move(wrapped);
        wrapped.clear();
        return &(layouts[key] = std::move(layout));
    }
};

TextRenderer::TextRenderer(std::string fontPath) : impl_(std::make_unique<Impl>()) {
    // The defaults are tried just when no path was given; a given path that is not a regular file
    // leaves text off.
    if (fontPath.empty()) {
        for (const char* p : kDefaultFontPaths) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) {
                fontPath = p;
                break;
            }
        }
    }
    std::error_code ec;
    if (fontPath.empty() || !std::filesystem::is_regular_file(fontPath, ec)) {
        Log::Error("present", "no font found (%s); text is not drawn",
                   fontPath.empty() ? "install fonts-dejavu-core" : fontPath.c_str());
        return;
    }
    // Set before the library starts, so fontPath() names the file even if starting or opening it
    // then fails.
    impl_->path = fontPath;
    if (TTF_Init() != 0) {
        Log::Error("present", "the font library failed to start: %s; text is not drawn", TTF_GetError());
        return;
    }
    impl_->ttfStarted = true;
    // Opening one size proves that the file is a usable font; 14 is then already in the cache.
    impl_->ok = impl_->Font(14) != nullptr;
    if (impl_->ok) Text::SetMeasure([this](std::string_view text, int pixelSize) { return Measure(text, pixelSize); });
}

TextRenderer::~TextRenderer() {
    // The callback holds `this`, so it is taken away before the fonts it measures with are closed.
    if (impl_->ok) Text::SetMeasure({});
}

// Treats the text as one line: '\n' does not break it and markup is not read. Sizes above 400 are
// measured at 400, the cap that Draw uses too.
float TextRenderer::Measure(std::string_view text, int pixelSize) {
    if (!impl_->ok || text.empty() || pixelSize <= 0) return 0.0f;
    TTF_Font* font = impl_->Font(std::clamp(pixelSize, 1, kMaxPixelSize));
    return font ? static_cast<float>(impl_->Width(font, std::string(text))) : 0.0f;
}

bool TextRenderer::available() const { return impl_->ok; }

const std::string& TextRenderer::fontPath() const { return impl_->path; }

void TextRenderer::Draw(FrameBuffer& target, std::string_view text, int pixelSize, const Rect& rect,
                        TextAnchor alignment, const Color& color, bool bestFit, int minSize) {
    TextStyle style;
    style.pixelSize = pixelSize;
    style.alignment = alignment;
    style.color = color;
    style.bestFit = bestFit;
    style.minSize = minSize;
    Draw(target, text, rect, style);
}

void TextRenderer::Draw(FrameBuffer& target, std::string_view text, const Rect& rect, const TextStyle& style) {
    // A span's alpha is multiplied by the label's, so a label with alpha 0 can show nothing.
    if (!impl_->ok || text.empty() || style.pixelSize <= 0 || style.color.a <= 0.0f) return;
    Impl& im = *impl_;
    if (im.lines.size() >= kMaxCachedLines) im.lines.clear();
    const Layout* layout = im.LayoutFor(text, rect, style);
    if (!layout) return;
    // Relies on TextAnchor running row by row, three to a row: value 5 gives column 2 and row 1,
    // right and middle.
    const int column = static_cast<int>(style.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(style.alignment) / 3;     // upper, middle, lower
    const float total = static_cast<float>(layout->height);
    // With y 10, height 100 and 40 pixels of lines, the text starts at 10, 40 or 70. Text taller
    // than the rect sticks out equally above and below in the middle row.
    float y = row == 0 ? rect.y : row == 1 ? rect.y + 0.5f * (rect.height - total) : rect.y + rect.height - total;
    std::vector<const Mask*> masks;
    for (const Line& line : layout->lines) {
        if (!line.runs.empty()) {
            // The line is as wide as its runs' advances, the last one as wide as its picture.
            masks.clear();
            int width = 0;
            for (std::size_t i = 0; i < line.runs.size(); ++i) {
                const Run& r = line.runs[i];
                // The masks are gathered before drawing because the line's starting x needs its
                // full width.
                masks.push_back(im.Rendered(layout->spans[r.span], r.text));
                width += i + 1 < line.runs.size() ? r.advance : masks.back()->width;
            }
            float x = column == 0 ? rect.x : column == 1 ? rect.x + 0.5f * (rect.width - width) : rect.x + rect.width - width;
            for (std::size_t i = 0; i < line.runs.size(); ++i) {
                const Run& r = line.runs[i];
                const Resolved& span = layout->spans[r.span];
                Color color = style.color;
                if (span.color) color = Color(span.color->r, span.color->g, span.color->b, span.color->a * style.color.a);
                const Mask* m = masks[i];
                // Lowers smaller fonts to the shared baseline: with ascents 20 and 12 on a line,
                // the smaller run starts 8 pixels further down.
                const int top = static_cast<int>(std::lround(y)) + line.ascent - TTF_FontAscent(span.font);
                if (color.a > 0.0f)
                    target.BlendMask(static_cast<int>(std::lround(x)), top, m->alpha.data(), m->width, m->height,
                                     m->width, color);
                // An invisible run still advances x, so the runs after it keep their place.
                x += static_cast<float>(r.advance);
            }
        }
        y += line.skip;
    }
}

}  // namespace platform
