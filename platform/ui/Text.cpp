#include "platform/ui/Text.h"

#include "platform/json/Fields.h"

namespace platform {

void Text::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("text", text);
    v.Visit("color", color);
    v.Visit("fontSize", fontSize);
}

}  // namespace platform
