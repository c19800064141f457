#pragma once
// Graphic: something a canvas draws (Image, Text). A raycast target takes pointer hits inside
// its rect; the hit goes to the nearest Selectable at or above it.
#include <string>

#include "platform/math/Color.h"
#include "platform/object/Component.h"

namespace platform {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // color.a times the alpha of the canvas groups above.
    float drawnAlpha() const;

    void VisitFields(FieldVisitor& v) override;

protected:
    Graphic() = default;
};

class Image final : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    // Radial fills start at fillOrigin (0 bottom, 1 right, 2 top, 3 left) and run clockwise
    // unless fillClockwise is false.
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

    std::string sprite;  // name of the sprite image; empty draws a plain rect of `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;  // 0..1 of the image shown when Filled
    bool fillClockwise = true;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 top.
    int fillOrigin = 0;
    bool preserveAspect = false;

    void SetFillAmount(float amount);  // clamped to 0..1
    // Whether the image's filled part covers the normalised point (0..1 across the rect).
    bool FilledAt(Vector2 normalized) const;

    std::string TypeName() const override { return "Image"; }
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
