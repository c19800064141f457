#pragma once
// The shop screens' small building blocks, on the HUD's widget helpers: a button whose click
// reaches a component through its Ref (dropped once the component is gone).
#include <string>
#include <utility>

#include "battle/Hud.h"
#include "platform/handles/Ref.h"
#include "platform/ui/Selectable.h"

namespace shopui {

inline const platform::Color kPanel(0.14f, 0.17f, 0.26f, 0.97f);
inline const platform::Color kCard(0.22f, 0.26f, 0.38f, 1.0f);
inline const platform::Color kBuy(0.2f, 0.55f, 0.3f, 1.0f);
inline const platform::Color kTab(0.85f, 0.55f, 0.15f, 1.0f);
inline const platform::Color kGem(0.35f, 0.85f, 1.0f, 1.0f);
inline const platform::Color kText(1, 1, 1, 1);
inline const platform::Color kDim(0, 0, 0, 0.6f);

// A text button named after the operation it calls; `call` runs with the live owner.
template <typename T, typename F>
platform::Button* Button(const char* name, platform::Transform* parent, platform::Vector2 position,
                         platform::Vector2 size, const std::string& caption, const platform::Color& color, T* owner,
                         F call) {
    platform::Button* button = hudui::TextButton(name, parent, {0.5f, 0.5f}, position, size, caption, color);
    platform::Ref<T> ref(owner);
    button->onClick.Connect(owner, [ref, call] {
        if (T* o = ref.get()) call(*o);
    });
    return button;
}

inline platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 position,
                             platform::Vector2 size, const std::string& text, int fontSize,
                             const platform::Color& color = kText) {
    return hudui::NoHit(hudui::Label(name, parent, {0.5f, 0.5f}, position, size, text, fontSize, color));
}

// The caption label of a text button (its first Text child).
platform::Text* Caption(platform::Button* button);

}  // namespace shopui
