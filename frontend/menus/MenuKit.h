#pragma once
// The few pieces every menu scene is built from in code: a camera, a 1280 x 720 canvas with its
// pointer input, labels that show a term of the text table in the current language, and
// buttons whose object is named after the operation they call.
#include <string>

#include "platform/handles/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace menukit {

inline const platform::Color kBackground{0.12f, 0.16f, 0.24f, 1.0f};
inline const platform::Color kButton{0.85f, 0.55f, 0.15f, 1.0f};
inline const platform::Color kLocked{0.4f, 0.4f, 0.42f, 1.0f};
inline const platform::Color kPanel{0.16f, 0.2f, 0.3f, 0.97f};
inline const platform::Color kTitle{1.0f, 0.92f, 0.7f, 1.0f};
inline const platform::Color kWhite{1, 1, 1, 1};

void Camera();
// The scene's canvas (with an opaque background) under a new "Canvas" object.
platform::Transform* MenuCanvas(const platform::Color& background = kBackground);
// A plain label.
platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                      const std::string& text, int fontSize, const platform::Color& color = kWhite);
// A label showing a term of the text table, re-translated when the language changes.
platform::Text* TermLabel(const char* name, platform::Transform* parent, platform::Vector2 position,
                          platform::Vector2 size, const char* term, int fontSize, const platform::Color& color = kTitle);
// A button with a translated caption.
platform::Button* TermButton(const char* name, platform::Transform* parent, platform::Vector2 position,
                             platform::Vector2 size, const char* term, const platform::Color& color = kButton);
// A box (panel) under `parent`.
platform::GameObject* Panel(const char* name, platform::Transform* parent, platform::Vector2 position,
                            platform::Vector2 size, const platform::Color& color = kPanel);

// Binds a button to an operation of a component; the call is dropped once the component is gone.
template <typename T>
void Bind(platform::Button* button, T* target, void (T::*operation)()) {
    platform::Ref<T> ref(target);
    button->onClick.Connect(target, [ref, operation] {
        if (T* t = ref.get()) (t->*operation)();
    });
}

}  // namespace menukit
