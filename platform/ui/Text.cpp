/*
 * Provides a label's visible text and its preferred width. The width is that of the widest line
 * once markup is removed, taken from the function installed by SetMeasure or, without one, from an
 * estimate by character count.
 */
#include "platform/ui/Text.h"

#include "platform/json/Fields.h"
#include "platform/ui/RichText.h"

namespace platform {
namespace {
// One measure shared by all labels, created on first use and empty until SetMeasure is called.
Text::Measure& InstalledMeasure() {
    static Text::Measure measure;
    return measure;
}
}  // namespace

void Text::SetMeasure(Measure measure) { InstalledMeasure() = std::move(measure); }

std::string Text::PlainText() const { return supportRichText ? StripRichText(text) : text; }

std::string Text::EscapeMarkup(std::string_view text) { return EscapeRichText(text); }

float Text::preferredWidth() const {
    const std::string shown = PlainText();
    float widest = 0.0f;
    std::size_t start = 0;
    // The <= lets empty text or a trailing newline count as an empty line; the loop ends once
    // start passes size().
    while (start <= shown.size()) {
        std::size_t end = shown.find('\n', start);
        if (end == std::string::npos) end = shown.size();
        const std::string_view line(shown.data() + start, end - start);
        float w = 0.0f;
        if (const Measure& m = InstalledMeasure()) {
            w = m(line, fontSize);
        } else {
            std::size_t characters = 0;
            // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once.
            // Ten characters at size 20 give about 110.
            for (char c : line)
                if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
            w = 0.55f * static_cast<float>(fontSize) * static_cast<float>(characters);
        }
        widest = w > widest ? w : widest;
        start = end + 1;
    }
    return widest;
}

void Text::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("text", text);
    v.Visit("color", color);
    v.Visit("fontSize", fontSize);
    v.Visit("raycastTarget", raycastTarget);
    v.Visit("alignment", alignment);
    v.Visit("font", font);
    v.Visit("resizeTextForBestFit", resizeTextForBestFit);
    v.Visit("resizeTextMinSize", resizeTextMinSize);
    v.Visit("resizeTextMaxSize", resizeTextMaxSize);
    v.Visit("supportRichText", supportRichText);
}

}  // namespace platform
