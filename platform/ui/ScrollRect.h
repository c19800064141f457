#pragma once
// ScrollRect: a content rect moved inside a viewport. normalizedPosition is 0..1 per axis:
// (0, 0) shows the content's bottom-left corner in the viewport's bottom-left corner, (1, 1)
// its top-right in the top-right. An axis whose content fits the viewport reads 0.
#include "platform/event/Event.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class ScrollRect final : public Component {
public:
    ObjectLink<RectTransform> content;
    // The visible area; the scroll rect's own rect when unset.
    ObjectLink<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    // Moves the content by a drag of `delta` canvas units along the enabled axes, kept inside
    // the viewport's bounds.
    void Scroll(Vector2 delta);

    Event<Vector2> onValueChanged;

    std::string TypeName() const override { return "ScrollRect"; }
    void VisitFields(FieldVisitor& v) override;

private:
    RectTransform* ViewRect() const;
    void SetAxis(int axis, float value);
};

}  // namespace platform
