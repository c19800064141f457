#pragma once
// Text: a label's string, colour and font size. The renderer of the UI module draws it; game
// code sets `text` and reads it back.
#include <cstdint>
#include <string>

#include "platform/math/Color.h"
#include "platform/object/Component.h"

namespace platform {

class Text : public Component {
public:
    std::string TypeName() const override { return "Text"; }
    void VisitFields(FieldVisitor& v) override;

    std::string text;
    Color color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    std::int32_t fontSize = 14;  // in points at the canvas's reference resolution
};

}  // namespace platform
