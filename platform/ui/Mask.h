#pragma once
// Mask: clips its object's children to its rect, both when drawn and when hit, so a scrolled
// list's rows outside the viewport neither show nor catch touches.
#include "platform/math/Vector.h"
#include "platform/object/Component.h"

namespace platform {

class Mask final : public Component {
public:
    // Whether the mask's own graphic (the viewport's image) is drawn.
    bool showMaskGraphic = true;

    // Whether an enabled mask on `object` or above it leaves the canvas point outside.
    static bool ClipsOut(const GameObject* object, Vector2 canvasPoint);

    std::string TypeName() const override { return "Mask"; }
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
