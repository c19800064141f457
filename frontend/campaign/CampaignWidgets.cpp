/*
 * Builds the basic interface pieces for the campaign's screens by wrapping the hudui builders with
 * a centre anchor, so positions count from the middle of the parent. Canvas supplies the root that
 * a screen hangs its labels, boxes, panels and buttons on. Captions that are text-table terms get
 * a Localize component, which puts the translation in place of the raw term.
 */
#include "frontend/campaign/CampaignWidgets.h"

#include "battle/AudioPlayer.h"
#include "battle/Hud.h"
#include "platform/i18n/Localization.h"
#include "platform/render/Render.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

using platform::GameObject;

namespace campaignui {

void Camera() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    // The camera stands back at z -10 so that objects at z 0 lie in front of it.
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<platform::Camera>();
}

platform::Transform* Canvas(const platform::Color& background) {
    GameObject::Create("EventSystem")->AddComponent<platform::PointerInput>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    // A background colour with alpha 0 creates no box at all, which lets the scene behind show
    // through. The box does not take part in raycasts, so it cannot catch clicks meant for other
    // objects.
    if (background.a > 0)
        hudui::Box("Background", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720}, background)->raycastTarget =
            false;
    return canvas->transform();
}

platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                      const std::string& text, int fontSize, const platform::Color& color) {
    return hudui::Label(name, parent, {0.5f, 0.5f}, position, size, text, fontSize, color);
}

platform::Text* TermLabel(const char* name, platform::Transform* parent, platform::Vector2 position,
                          platform::Vector2 size, const char* term, int fontSize, const platform::Color& color) {
    platform::Text* label = Label(name, parent, position, size, term, fontSize, color);
    label->gameObject()->AddComponent<platform::Localize>()->SetTerm(term);
    return label;
}

platform::Button* Button(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                         const std::string& caption, const platform::Color& color, platform::Component* owner,
                         std::function<void()> click, bool term) {
    // The button is made with an empty text of its own, and the caption is added as a separate
    // child label that Localize can be attached to.
    platform::Button* button = hudui::TextButton(name, parent, {0.5f, 0.5f}, position, size, "", color);
    platform::Text* label = Label("Caption", button->transform(), {0, 0}, size, caption, 28);
    // Pass term as false for text that must appear as written, such as a number; an empty caption
    // has no term to look up.
    if (term && !caption.empty()) label->gameObject()->AddComponent<platform::Localize>()->SetTerm(caption);
    // An empty function or nullptr connects nothing, which lets the caller attach its own handler
    // later.
    if (click) button->onClick.Connect(owner, std::move(click));
    return button;
}

platform::Image* Box(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                     const platform::Color& color) {
    return hudui::Box(name, parent, {0.5f, 0.5f}, position, size, color);
}

GameObject* Panel(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size) {
    return hudui::Rect(name, parent, {0.5f, 0.5f}, position, size);
}

void SetShown(GameObject* go, bool shown) {
    // A null object is accepted, so callers can pass an optional link without checking it.
    if (go) go->SetActive(shown);
}

void PlayClick() { SoundManager2::PlayKey(SoundKey::CLICK); }

}  // namespace campaignui
