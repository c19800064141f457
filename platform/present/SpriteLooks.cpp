#include "platform/present/SpriteLooks.h"

#include <fstream>
#include <sstream>

#include "platform/app/App.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

const SpriteLook kDefaultLook{};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color SpriteLook::DrawColor(const Color& tint) const {
    if (!color) return tint;
    return {color->r * tint.r, color->g * tint.g, color->b * tint.b, color->a * tint.a};
}

Color SpriteLook::OutlineColor(const Color& tint) const {
    Color c = outline.value_or(Color::clear);
    c.a *= tint.a;
    return c;
}

const SpriteLook* SpriteLooks::Lookup(std::string_view sprite) const {
    if (auto it = looks_.find(sprite); it != looks_.end()) return &it->second;
    std::size_t cut = sprite.rfind('_');
    if (cut == std::string_view::npos || cut == 0) return nullptr;
    auto it = suffixLooks_.find(sprite.substr(cut));
    return it == suffixLooks_.end() ? nullptr : &it->second;
}

const SpriteLook& SpriteLooks::Find(std::string_view sprite) const {
    const SpriteLook* look = Lookup(sprite);
    return look ? *look : kDefaultLook;
}

std::optional<Color> SpriteLooks::ParseHexColor(std::string_view text) {
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

std::optional<SpriteShape> SpriteLooks::ParseShape(std::string_view text) {
    static const std::pair<std::string_view, SpriteShape> kShapes[] = {
        {"rect", SpriteShape::Rect},       {"ellipse", SpriteShape::Ellipse}, {"triangle", SpriteShape::Triangle},
        {"diamond", SpriteShape::Diamond}, {"star", SpriteShape::Star},       {"ring", SpriteShape::Ring},
        {"none", SpriteShape::None},
    };
    for (const auto& [name, shape] : kShapes)
        if (name == text) return shape;
    return std::nullopt;
}

SpriteLooks SpriteLooks::FromJson(const JsonValue& document, std::string_view source) {
    SpriteLooks table;
    std::string where(source);
    if (!document.IsObject()) {
        Log::Error("present", "%s: the sprite look table is not a JSON object; drawing plain rectangles", where.c_str());
        return table;
    }
    if (const JsonValue* sprites = document.Find("sprites")) {
        if (!sprites->IsObject()) {
            Log::Error("present", "%s: \"sprites\" is not an object; no sprite looks", where.c_str());
        } else {
            for (const JsonMember& m : sprites->Members()) {
                const JsonValue& entry = m.value;
                if (!entry.IsObject()) {
                    Log::Error("present", "%s: sprite '%s' is not an object; skipped", where.c_str(), m.name.c_str());
                    continue;
                }
                SpriteLook look;
                bool ok = true;
                if (const JsonValue* shape = entry.Find("shape")) {
                    auto parsed = shape->IsString() ? ParseShape(shape->StringRef()) : std::nullopt;
                    if (parsed) look.shape = *parsed;
                    else ok = false;
                }
                if (const JsonValue* color = entry.Find("color")) {
                    look.color = color->IsString() ? ParseHexColor(color->StringRef()) : std::nullopt;
                    ok = ok && look.color.has_value();
                }
                if (const JsonValue* outline = entry.Find("outline")) {
                    look.outline = outline->IsString() ? ParseHexColor(outline->StringRef()) : std::nullopt;
                    ok = ok && look.outline.has_value();
                }
                if (const JsonValue* size = entry.Find("size")) {
                    if (size->IsArray() && size->Size() == 2 && size->At(0)->IsNumber() && size->At(1)->IsNumber() &&
                        size->At(0)->AsFloat() > 0.0f && size->At(1)->AsFloat() > 0.0f)
                        look.size = {size->At(0)->AsFloat(), size->At(1)->AsFloat()};
                    else
                        ok = false;
                }
                if (!ok) {
                    Log::Error("present", "%s: sprite '%s' has a bad shape, color, outline or size; drawn as a plain rectangle",
                               where.c_str(), m.name.c_str());
                    continue;
                }
                if (m.name.size() > 2 && m.name[0] == '*' && m.name[1] == '_')
                    table.suffixLooks_[m.name.substr(1)] = look;
                else
                    table.looks_[m.name] = look;
            }
        }
    }
    if (const JsonValue* layer = document.Find("skeletonSortingLayer")) {
        if (layer->IsString()) table.skeletonSortingLayer_ = layer->StringRef();
        else Log::Error("present", "%s: \"skeletonSortingLayer\" is not text; using Default", where.c_str());
    }
    if (const JsonValue* bands = document.Find("backdrop")) {
        if (!bands->IsArray()) {
            Log::Error("present", "%s: \"backdrop\" is not an array; no backdrop", where.c_str());
        } else {
            for (std::size_t i = 0; i < bands->Size(); ++i) {
                const JsonValue& b = *bands->At(i);
                const JsonValue* y0 = b.IsObject() ? b.Find("yMin") : nullptr;
                const JsonValue* y1 = b.IsObject() ? b.Find("yMax") : nullptr;
                const JsonValue* c = b.IsObject() ? b.Find("color") : nullptr;
                auto color = c && c->IsString() ? ParseHexColor(c->StringRef()) : std::nullopt;
                if (!y0 || !y1 || !y0->IsNumber() || !y1->IsNumber() || !color) {
                    Log::Error("present", "%s: backdrop band %zu needs yMin, yMax and color; skipped", where.c_str(), i);
                    continue;
                }
                table.backdrop_.push_back({y0->AsFloat(), y1->AsFloat(), *color});
            }
        }
    }
    return table;
}

SpriteLooks SpriteLooks::Parse(std::string_view text, std::string_view source) {
    std::optional<JsonValue> document = Json::Parse(text, source);
    if (!document) {
        Log::Error("present", "%s: the sprite look table is not valid JSON; drawing plain rectangles",
                   std::string(source).c_str());
        return {};
    }
    return FromJson(*document, source);
}

SpriteLooks SpriteLooks::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("present", "no sprite look table at '%s'; drawing plain rectangles", path.c_str());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

std::string SpriteLooks::DefaultPath() { return Application::dataPath() + "/Config/sprite_looks.json"; }

}  // namespace platform
