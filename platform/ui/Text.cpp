#include "platform/ui/Text.h"

#include "platform/json/Fields.h"

namespace platform {
namespace {
Text::Measure& InstalledMeasure() {
    static Text::Measure measure;
    return measure;
}
}  // namespace

void Text::SetMeasure(Measure measure) { InstalledMeasure() = std::move(measure); }

float Text::preferredWidth() const {
    float widest = 0.0f;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        float w = 0.0f;
        if (const Measure& m = InstalledMeasure()) {
            w = m(line, fontSize);
        } else {
            std::size_t characters = 0;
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
}

}  // namespace platform
