#include "platform/ui/Text.h"

#include "platform/json/Fields.h"

namespace platform {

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
