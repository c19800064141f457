#pragma once
// The pieces every screen of the front end is built from in code: a camera, a 1280 x 720 canvas
// with its pointer input, labels (plain, following a term of the text table, or following the
// language whenever their text is a term), boxes, buttons whose object is named after the
// operation they call, a bar, a scrolling list of recycled rows, and one palette.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/handles/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class PopupBase;

namespace menukit {

// The palette.
inline const platform::Color kBackground{0.12f, 0.16f, 0.24f, 1.0f};
inline const platform::Color kButton{0.85f, 0.55f, 0.15f, 1.0f};
inline const platform::Color kLocked{0.4f, 0.4f, 0.42f, 1.0f};
inline const platform::Color kPanel{0.16f, 0.2f, 0.3f, 0.97f};
inline const platform::Color kTitle{1.0f, 0.92f, 0.7f, 1.0f};
inline const platform::Color kWhite{1, 1, 1, 1};
inline const platform::Color kQuiet{0.3f, 0.33f, 0.4f, 1.0f};
inline const platform::Color kDanger{0.75f, 0.2f, 0.18f, 1.0f};
inline const platform::Color kGold{1.0f, 0.84f, 0.3f, 1};
inline const platform::Color kGem{0.35f, 0.85f, 1.0f, 1.0f};
inline const platform::Color kCard{0.22f, 0.26f, 0.38f, 1.0f};
inline const platform::Color kRow{0.2f, 0.24f, 0.34f, 0.95f};
inline const platform::Color kConfirm{0.2f, 0.55f, 0.28f, 1.0f};  // buy, claim, collect
inline const platform::Color kGo{0.2f, 0.4f, 0.7f, 1.0f};
inline const platform::Color kShade{0.1f, 0.1f, 0.12f, 0.6f};     // over a locked card
inline const platform::Color kDim{0, 0, 0, 0.6f};

void Camera();
// The scene's event system and canvas under a new object `canvasName`, with a full-screen
// background unless it is transparent.
platform::Transform* MenuCanvas(const platform::Color& background = kBackground, const char* canvasName = "Canvas");
// A screen: the persistent objects (popup layer, loading overlay) made when missing, the camera,
// the canvas and its title (a term of the text table). Returns the canvas.
platform::Transform* ScreenCanvas(const char* canvasName, const std::string& title);

// A label; labels never take taps, so a tap reaches what lies under them.
platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                      const std::string& text, int fontSize, const platform::Color& color = kWhite);
// A label showing a term of the text table, re-translated when the language changes.
platform::Text* TermLabel(const char* name, platform::Transform* parent, platform::Vector2 position,
                          platform::Vector2 size, const char* term, int fontSize, const platform::Color& color = kTitle);
// A label that follows the language while its text is a term of the text table.
platform::Text* Caption(const char* name, platform::Transform* parent, platform::Vector2 position,
                        platform::Vector2 size, const std::string& text, int fontSize,
                        const platform::Color& color = kWhite);
// Makes `label` follow the language when its text is a term; other texts stay as they are.
platform::Text* FollowTerm(platform::Text* label);

// A coloured box that takes taps (a card, a modal backdrop).
platform::Image* Box(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                     const platform::Color& color);
// A coloured box that lets taps through (decoration).
platform::Image* Backdrop(const char* name, platform::Transform* parent, platform::Vector2 position,
                          platform::Vector2 size, const platform::Color& color);
// A panel (a box) under `parent`.
platform::GameObject* Panel(const char* name, platform::Transform* parent, platform::Vector2 position,
                            platform::Vector2 size, const platform::Color& color = kPanel);
// An empty placed object that groups others.
platform::GameObject* Group(const char* name, platform::Transform* parent, platform::Vector2 position,
                            platform::Vector2 size);
// A horizontal bar whose child "Fill" (returned) is a filled image.
platform::Image* Bar(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size);
// A vertical scrolling list "List" of recycled rows copied from its hidden child "Content/Row"
// (returned through `rowTemplate`); rows are named "Item <index>".
platform::RecyclingListView* List(platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                                  float rowHeight, platform::Transform*& rowTemplate);
// The panel of a popup made from a popup template ("Window/Panel"), or the popup itself.
platform::Transform* PopupPanel(PopupBase* popup);

void SetShown(platform::GameObject* go, bool shown);
void PlayClick();

// A button with a term caption (made when the button is built, the operation bound later).
platform::Button* TermButton(const char* name, platform::Transform* parent, platform::Vector2 position,
                             platform::Vector2 size, const char* term, const platform::Color& color = kButton);
// The caption label "Caption" of a button, or null.
platform::Text* ButtonCaption(platform::Button* button);

namespace detail {
platform::Button* CaptionedButton(const char* name, platform::Transform* parent, platform::Vector2 position,
                                  platform::Vector2 size, const std::string& caption, const platform::Color& color);
}

// A button with a caption (followed in the current language when it is a term). A tap calls
// `call` while `owner` lives: `call()` or `call(*owner)`; a null
// `call` leaves the button unbound.
template <typename T, typename F>
platform::Button* Button(const char* name, platform::Transform* parent, platform::Vector2 position,
                         platform::Vector2 size, const std::string& caption, const platform::Color& color, T* owner,
                         F call) {
    platform::Button* button = detail::CaptionedButton(name, parent, position, size, caption, color);
    if constexpr (std::is_same_v<F, std::nullptr_t>) {
        return button;  // bound later by the screen
    } else {
    platform::Ref<T> ref(owner);
    button->onClick.Connect(owner, [ref, call = std::move(call)] {
        T* o = ref.get();
        if (!o) return;
        if constexpr (std::is_invocable_v<F&, T&>)
            call(*o);
        else
            call();
    });
    return button;
    }
}

// Binds a button to an operation of a component; the call is dropped once the component is gone.
template <typename T>
void Bind(platform::Button* button, T* target, void (T::*operation)()) {
    platform::Ref<T> ref(target);
    button->onClick.Connect(target, [ref, operation] {
        if (T* t = ref.get()) (t->*operation)();
    });
}

}  // namespace menukit
