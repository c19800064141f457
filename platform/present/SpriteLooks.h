#pragma once
// SpriteLooks: how each sprite name is drawn while the game has no images: a shape, an
// optional colour and a size within the renderer's rectangle. The table is data
// (assets/Config/sprite_looks.json); a name it lacks is a rectangle of the renderer's colour
// and size.
//
//   {
//     "sprites": {                      a name, or "*_suffix" for every name ending in "_suffix"
//       "archer_torso": {"shape": "rect" | "ellipse" | "triangle" | "diamond" | "star" | "ring"
//                                 | "none" [rect],
//                        "color": "RRGGBB" | "RRGGBBAA" [the renderer's colour],
//                        "size": [w, h] [1, 1],          fraction of the renderer's rectangle
//                        "outline": "RRGGBB" | "RRGGBBAA" [none]}  a one-pixel edge
//     },
//     "skeletonSortingLayer": "Stage",   layer of skeletons and particles without a renderer
//     "backdrop": [                     world-space bands drawn behind everything
//       {"yMin": -30, "yMax": -2.3, "color": "6c8f3a"}
//     ]
//   }
//
// A look's colour is tinted by the renderer's colour (a skin's tint still shows). A name without
// an entry of its own takes the "*_suffix" entry of its last "_" part ("zombie_torso" takes
// "*_torso"), so a new kind of soldier has a body before it has its own looks. Bad entries are
// logged and skipped; a missing or malformed file gives the empty table.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace platform {

class JsonValue;

enum class SpriteShape { Rect, Ellipse, Triangle, Diamond, Star, Ring, None };

struct SpriteLook {
    SpriteShape shape = SpriteShape::Rect;
    std::optional<Color> color;
    Vector2 size{1.0f, 1.0f};
    std::optional<Color> outline;

    // The colour to draw with for a renderer of colour `tint`.
    Color DrawColor(const Color& tint) const;
    // The outline's colour, faded with the tint's alpha.
    Color OutlineColor(const Color& tint) const;
};

struct BackdropBand {
    float yMin = 0.0f;
    float yMax = 0.0f;
    Color color = Color::black;
};

class SpriteLooks {
public:
    // The look of a sprite name (its own, else its suffix entry); the default look (a rectangle
    // in the renderer's colour) when the table has neither.
    const SpriteLook& Find(std::string_view sprite) const;
    // Whether Find gives a look from the table.
    bool Contains(std::string_view sprite) const { return Lookup(sprite) != nullptr; }
    std::size_t size() const { return looks_.size() + suffixLooks_.size(); }

    const std::string& skeletonSortingLayer() const { return skeletonSortingLayer_; }
    const std::vector<BackdropBand>& backdrop() const { return backdrop_; }

    // Reads the table; problems are logged naming `source` and the entry.
    static SpriteLooks FromJson(const JsonValue& document, std::string_view source);
    static SpriteLooks Parse(std::string_view text, std::string_view source);
    // The file at `path`; a missing file is logged and gives the empty table.
    static SpriteLooks Load(const std::string& path);
    // `<dataPath>/Config/sprite_looks.json`.
    static std::string DefaultPath();

    // "RRGGBB" or "RRGGBBAA"; nullopt for anything else.
    static std::optional<Color> ParseHexColor(std::string_view text);
    static std::optional<SpriteShape> ParseShape(std::string_view text);

private:
    const SpriteLook* Lookup(std::string_view sprite) const;

    // Looked up by string_view without building a string each draw.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, SpriteLook, NameHash, std::equal_to<>> looks_;
    std::unordered_map<std::string, SpriteLook, NameHash, std::equal_to<>> suffixLooks_;  // by "_suffix"
    std::string skeletonSortingLayer_ = "Default";
    std::vector<BackdropBand> backdrop_;
};

}  // namespace platform
