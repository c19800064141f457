#pragma once
// Text: a label's string, colour and font size. The renderer of the UI module draws it; game
// code sets `text` and reads it back. With `supportRichText` the string may carry markup
// (<b>, <i>, <color=...>, <size=N>; see platform/ui/RichText.h); text from outside (a player's
// name) goes through EscapeMarkup first so it shows as typed. Labels are not raycast targets
// unless asked, so a label on a button never swallows the button's clicks.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
    // The width the text needs on one line at its font size, in canvas units: the plain text
    // measured with the font when the presenter has one, otherwise estimated (0.55 of the size
    // a character).
    float preferredWidth() const;
    // The text as shown: without its markup when supportRichText is on, else as it stands.
    std::string PlainText() const;
    // `text` made to show literally in a label with markup (see EscapeRichText).
    static std::string EscapeMarkup(std::string_view text);
    // The presenter's measure: text width in pixels at a pixel size; empty for the estimate.
    using Measure = std::function<float(std::string_view text, int pixelSize)>;
    static void SetMeasure(Measure measure);

    std::string TypeName() const override { return "Text"; }
    void VisitFields(FieldVisitor& v) override;

    std::string text;
    std::int32_t fontSize = 14;  // in points at the canvas's reference resolution
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;            // font name; empty is the default font
    bool resizeTextForBestFit = false;
    std::int32_t resizeTextMinSize = 10;
    std::int32_t resizeTextMaxSize = 40;
    bool supportRichText = true;
};

}  // namespace platform
