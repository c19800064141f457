#include "platform/present/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/log/Log.h"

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

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

}  // namespace

struct TextRenderer::Impl {
    std::string path;
    bool ttfStarted = false;
    bool ok = false;
    std::unordered_map<int, TTF_Font*> fonts;
    // Rendered lines by size and text; dropped as a whole when full.
    std::unordered_map<std::string, Mask> lines;
    std::vector<std::string> wrapped;  // scratch

    ~Impl() {
        for (auto& [size, font] : fonts)
            if (font) TTF_CloseFont(font);
        if (ttfStarted) TTF_Quit();
    }

    TTF_Font* Font(int size) {
        size = std::clamp(size, 1, kMaxPixelSize);
        auto it = fonts.find(size);
        if (it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (!font) Log::Error("present", "cannot open the font '%s' at size %d: %s", path.c_str(), size, TTF_GetError());
        fonts[size] = font;
        return font;
    }

    int Width(TTF_Font* font, const std::string& text) {
        int w = 0, h = 0;
        if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    const Mask* Line(TTF_Font* font, int size, const std::string& text) {
        std::string key = std::to_string(size) + '\n' + text;
        if (auto it = lines.find(key); it != lines.end()) return &it->second;
        if (lines.size() >= kMaxCachedLines) lines.clear();
        Mask mask;
        SDL_Color white{255, 255, 255, 255};
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white)) {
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

    // Splits at '\n' and between words so each line fits `maxWidth` (a lone long word stays whole).
    void Wrap(TTF_Font* font, std::string_view text, int maxWidth) {
        wrapped.clear();
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view paragraph = text.substr(start, end - start);
            std::string line;
            std::size_t i = 0;
            while (i < paragraph.size()) {
                std::size_t space = paragraph.find(' ', i);
                if (space == std::string_view::npos) space = paragraph.size();
                std::string word(paragraph.substr(i, space - i));
                std::string candidate = line.empty() ? word : line + ' ' + word;
                if (!line.empty() && Width(font, candidate) > maxWidth) {
                    wrapped.push_back(std::move(line));
                    line = word;
                } else {
                    line = std::move(candidate);
                }
                i = space + 1;
            }
            wrapped.push_back(std::move(line));
            start = end + 1;
        }
    }
};

TextRenderer::TextRenderer(std::string fontPath) : impl_(std::make_unique<Impl>()) {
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
    impl_->path = fontPath;
    if (TTF_Init() != 0) {
        Log::Error("present", "the font library failed to start: %s; text is not drawn", TTF_GetError());
        return;
    }
    impl_->ttfStarted = true;
    impl_->ok = impl_->Font(14) != nullptr;
    if (impl_->ok) Text::SetMeasure([this](std::string_view text, int pixelSize) { return Measure(text, pixelSize); });
}

TextRenderer::~TextRenderer() {
    if (impl_->ok) Text::SetMeasure({});
}

float TextRenderer::Measure(std::string_view text, int pixelSize) {
    if (!impl_->ok || text.empty() || pixelSize <= 0) return 0.0f;
    TTF_Font* font = impl_->Font(std::clamp(pixelSize, 1, kMaxPixelSize));
    return font ? static_cast<float>(impl_->Width(font, std::string(text))) : 0.0f;
}

bool TextRenderer::available() const { return impl_->ok; }

const std::string& TextRenderer::fontPath() const { return impl_->path; }

void TextRenderer::Draw(FrameBuffer& target, std::string_view text, int pixelSize, const Rect& rect,
                        TextAnchor alignment, const Color& color, bool bestFit, int minSize) {
    if (!impl_->ok || text.empty() || pixelSize <= 0 || color.a <= 0.0f) return;
    int size = std::clamp(pixelSize, 1, kMaxPixelSize);
    int maxWidth = std::max(1, static_cast<int>(std::floor(rect.width)));
    TTF_Font* font = impl_->Font(size);
    if (!font) return;
    impl_->Wrap(font, text, maxWidth);
    if (bestFit) {
        // Shrink until the wrapped lines fit the rect's height and width.
        for (;;) {
            int widest = 0;
            for (const std::string& l : impl_->wrapped) widest = std::max(widest, impl_->Width(font, l));
            int height = static_cast<int>(impl_->wrapped.size()) * TTF_FontLineSkip(font);
            if ((widest <= maxWidth && height <= rect.height) || size <= std::max(1, minSize)) break;
            size = std::max(std::max(1, minSize), size * 9 / 10);
            font = impl_->Font(size);
            if (!font) return;
            impl_->Wrap(font, text, maxWidth);
        }
    }
    int column = static_cast<int>(alignment) % 3;  // left, centre, right
    int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    int skip = TTF_FontLineSkip(font);
    float total = static_cast<float>(skip) * impl_->wrapped.size();
    float y = row == 0 ? rect.y : row == 1 ? rect.y + 0.5f * (rect.height - total) : rect.y + rect.height - total;
    for (const std::string& line : impl_->wrapped) {
        if (!line.empty()) {
            const Mask* m = impl_->Line(font, size, line);
            float x = column == 0 ? rect.x : column == 1 ? rect.x + 0.5f * (rect.width - m->width)
                                                           : rect.x + rect.width - m->width;
            target.BlendMask(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), m->alpha.data(),
                             m->width, m->height, m->width, color);
        }
        y += skip;
    }
}

}  // namespace platform
