/*
 * Turns the touches of finger 0 into clicks, scrolling and the end of text editing. Down records
 * the widget and the scroll view under the press, Move decides whether the press has become a drag
 * and scrolls, and Up clicks if it has not. Move and Up do nothing unless a Down came before, and
 * the pressed widget and scroll view are held by Ref between frames.
 */
#include "platform/ui/PointerInput.h"

#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UI.h"

namespace platform {

void PointerInput::Update() {
    for (const Touch& t : Input::touches()) {
        if (t.fingerId != 0) continue;
        switch (t.phase) {
            case TouchPhase::Began: Down(t.position); break;
            case TouchPhase::Moved: Move(t.position); break;
            case TouchPhase::Ended: Up(t.position); break;
            // Dropping the press makes later Move and Up calls do nothing, so a cancelled touch
            // does not click.
            case TouchPhase::Canceled: down_ = false; break;
            case TouchPhase::Stationary: break;
        }
    }
}

void PointerInput::Down(Vector2 at) {
    down_ = true;
    dragging_ = false;
    start_ = last_ = at;
    auto hit = UI::RaycastScreen(at);
    pressed_ = Ref<Selectable>(hit && hit->selectable && hit->selectable->IsInteractable() ? hit->selectable : nullptr);
    // Looked up from the graphic that was hit, independently of the pressed widget, so a drag that
    // starts on a button inside a list can still scroll it.
    scroll_ = Ref<ScrollRect>(hit ? hit->graphic->gameObject()->GetComponentInParent<ScrollRect>() : nullptr);
    // A press anywhere but on the focused field ends its editing.
    for (InputField* field : FindObjectsOfType<InputField>())
        if (field->isFocused() && field != pressed_.get()) field->DeactivateInputField();
}

void PointerInput::Move(Vector2 at) {
    if (!down_) return;
    const Vector2 delta = at - last_;
    last_ = at;
    // Stays set until the next press, so returning to the starting point does not turn a drag back
    // into a click.
    if (!dragging_ && (at - start_).magnitude() > kClickSlop) dragging_ = true;
    ScrollRect* scroll = scroll_.get();
    if (!dragging_ || !scroll) return;
    RectTransform* rt = scroll->GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    // Pointer travel is in pixels and scrolling in canvas units: at a scale of 2, 30 pixels scroll
    // 15 units.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    // The first move past the slop scrolls by the whole travel so far.
    scroll->Scroll((at - start_).magnitude() > kClickSlop && (at - delta - start_).magnitude() <= kClickSlop
                       ? (at - start_) * (1.0f / scale)
                       : delta * (1.0f / scale));
}

void PointerInput::Up(Vector2 at) {
    if (!down_) return;
    down_ = false;
    Selectable* pressed = pressed_.get();
    pressed_.Reset();
    scroll_.Reset();
    if (dragging_ || !pressed) return;
    // Tests again at the release point, so sliding off the widget cancels the click even within
    // the slop.
    if (UI::FindInteractableAt(at) == pressed) pressed->OnPointerClick();
}

}  // namespace platform
