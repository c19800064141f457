#include "frontend/menus/MenuKit.h"

#include "battle/Hud.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

using platform::GameObject;

namespace menukit {

void Camera() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<platform::Camera>();
}

platform::Transform* MenuCanvas(const platform::Color& background) {
    GameObject::Create("EventSystem")->AddComponent<platform::PointerInput>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    hudui::Box("Background", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720}, background)->raycastTarget = false;
    return canvas->transform();
}

platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                      const std::string& text, int fontSize, const platform::Color& color) {
    return hudui::Label(name, parent, {0.5f, 0.5f}, position, size, text, fontSize, color);
}

platform::Text* TermLabel(const char* name, platform::Transform* parent, platform::Vector2 position,
                          platform::Vector2 size, const char* term, int fontSize, const platform::Color& color) {
    platform::Text* label = hudui::Label(name, parent, {0.5f, 0.5f}, position, size, term, fontSize, color);
    label->gameObject()->AddComponent<platform::Localize>()->SetTerm(term);
    return label;
}

platform::Button* TermButton(const char* name, platform::Transform* parent, platform::Vector2 position,
                             platform::Vector2 size, const char* term, const platform::Color& color) {
    platform::Button* button = hudui::TextButton(name, parent, {0.5f, 0.5f}, position, size, "", color);
    const int fontSize = size.y >= 80 ? 34 : 26;
    TermLabel("Caption", button->transform(), {0, 0}, size, term, fontSize, kWhite);
    return button;
}

GameObject* Panel(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                  const platform::Color& color) {
    return hudui::Box(name, parent, {0.5f, 0.5f}, position, size, color)->gameObject();
}

}  // namespace menukit
