#pragma once
// PointerInput: the UI's pointer module for screens without their own (the menus; the battle's
// HUD reads the pointer itself). It follows finger 0, which the window's left button also
// drives: a press and release over the same interactable widget, without dragging, clicks it;
// a drag that starts over a ScrollRect's subtree scrolls it; a click on a text field focuses it
// and a press elsewhere ends its editing.
#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"

namespace platform {

class InputField;
class ScrollRect;
class Selectable;

class PointerInput final : public Component {
public:
    // Screen pixels a press may travel and still click.
    static constexpr float kClickSlop = 12.0f;

    PointerInput() { UseSteps(kStepUpdate); }

    std::string TypeName() const override { return "PointerInput"; }

protected:
    void Update() override;

private:
    void Down(Vector2 at);
    void Move(Vector2 at);
    void Up(Vector2 at);

    bool down_ = false;
    bool dragging_ = false;
    Vector2 start_;
    Vector2 last_;
    Ref<Selectable> pressed_;
    Ref<ScrollRect> scroll_;
};

}  // namespace platform
