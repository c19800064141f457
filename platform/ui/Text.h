#pragma once
// Text: a label's string, colour and font size. The renderer of the UI module draws it; game
// code sets `text` and reads it back. Labels are not raycast targets unless asked, so a label
// on a button never swallows the button's clicks.
#include <cstdint>
#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    Text() {
        color = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
        raycastTarget = false;
    }
    std::string TypeName() const override { return "Text"; }
    void VisitFields(FieldVisitor& v) override;

    std::string text;
    std::int32_t fontSize = 14;  // in points at the canvas's reference resolution
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;            // font name; empty is the default font
    bool resizeTextForBestFit = false;
    std::int32_t resizeTextMinSize = 10;
    std::int32_t resizeTextMaxSize = 40;
};

}  // namespace platform
