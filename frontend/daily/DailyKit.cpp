/*
 * Wraps the hudui builders with the look the daily screens share: centre anchoring, common colours
 * and captions that follow the language. ScreenCanvas sets up a scene and returns the canvas,
 * which serves as the parent for the other builders. Label, Button and the screen title pass their
 * text through Localized, so a caller may hand over either a term or plain text. List and Bar
 * return the part a caller works on afterwards, not the outer object.
 */
#include "frontend/daily/DailyKit.h"

#include "battle/Hud.h"
#include "frontend/LoadingScreen.h"
#include "frontend/PopupUIV2.h"
#include "frontend/SharedPopups.h"
#include "platform/i18n/Localization.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UI.h"

using platform::GameObject;

namespace dailyui {

namespace {
// A caption that is a term of the text table follows the current language.
platform::Text* Localized(platform::Text* label) {
    // The caption doubles as the lookup key: a text that is no term stays as written, and a null
    // or empty label passes through untouched.
    if (label && !label->text.empty() && platform::Localization::HasTerm(label->text))
        label->gameObject()->AddComponent<platform::Localize>()->SetTerm(label->text);
    return label;
}
}  // namespace

// The persistent objects come first, so the popup layer and loading overlay exist before the
// screen is used. The title is centred at y = 310 with a height of 80, so it spans 270 to 350,
// just inside the top edge of the 720-high canvas at 360.
platform::Transform* ScreenCanvas(const char* canvasName, const std::string& title) {
    FrontEnd::EnsurePersistentObjects();
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<platform::Camera>();
    GameObject::Create("EventSystem")->AddComponent<platform::PointerInput>();
    GameObject* canvas = GameObject::Create(canvasName);
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    hudui::Box("Background", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720}, kBackground)->raycastTarget = false;
    Localized(hudui::NoHit(hudui::Label("Title", canvas->transform(), {0.5f, 0.5f}, {0, 310}, {900, 80}, title, 48, kTitle)));
    return canvas->transform();
}

platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                      const std::string& text, int fontSize) {
    return Localized(hudui::NoHit(hudui::Label(name, parent, {0.5f, 0.5f}, position, size, text, fontSize, kText)));
}

platform::Image* Box(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                     const platform::Color& color) {
    return hudui::NoHit(hudui::Box(name, parent, {0.5f, 0.5f}, position, size, color));
}

// The caption is restyled through the child named "Caption"; if that is not found, the button
// still works with its default text style.
platform::Button* Button(const char* name, platform::Transform* parent, platform::Vector2 position,
                         platform::Vector2 size, const std::string& caption, const platform::Color& color,
                         platform::Component* owner, std::function<void()> onClick) {
    platform::Button* button = hudui::TextButton(name, parent, {0.5f, 0.5f}, position, size, caption, color);
    if (platform::Transform* c = button->transform()->Find("Caption"))
        if (auto* t = c->gameObject()->GetComponent<platform::Text>()) {
            t->fontSize = 24;
            // Keeps the caption from catching the pointer in place of the button beneath it.
            t->raycastTarget = false;
            Localized(t);
        }
    button->onClick.Connect(owner, std::move(onClick));
    return button;
}

// The fill is a child of the same size as the dark back, so a full bar covers it completely. The
// fill is what comes back; the back is its parent.
platform::Image* Bar(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size) {
    platform::Image* back = Box(name, parent, position, size, platform::Color(0.05f, 0.05f, 0.08f, 1));
    platform::Image* fill = Box("Fill", back->transform(), {0, 0}, size, platform::Color(0.95f, 0.75f, 0.2f, 1));
    // The fill method below takes effect only for an image of the Filled type.
    fill->type = platform::Image::Type::Filled;
    fill->fillMethod = platform::Image::FillMethod::Horizontal;
    return fill;
}

// Rows are 8 lower than the spacing and 20 narrower than the view: a rowHeight of 84 and a width
// of 600 give a row of 580 by 76 with a gap of 8.
platform::RecyclingListView* List(platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                                  float rowHeight, platform::Transform*& rowTemplate) {
    GameObject* view = hudui::Rect("List", parent, {0.5f, 0.5f}, position, size);
    view->AddComponent<platform::Mask>()->showMaskGraphic = false;
    GameObject* content = hudui::Rect("Content", view->transform(), {0.5f, 1.0f}, {0, 0}, {size.x, 0});
    GameObject* row = hudui::Rect("Row", content->transform(), {0.5f, 1.0f}, {0, 0}, {size.x - 20, rowHeight - 8});
    row->AddComponent<platform::Image>()->color = kRow;
    auto* scroll = view->AddComponent<platform::ScrollRect>();
    scroll->content.Set(content->GetComponent<platform::RectTransform>());
    scroll->horizontal = false;
    auto* list = view->AddComponent<platform::RecyclingListView>();
    list->itemTemplate.Set(row->GetComponent<platform::RectTransform>());
    // The spacing uses the full rowHeight, not the reduced height of the template.
    list->itemHeight = rowHeight;
    // Handed back so the caller can add the row's children to the template, which the list copies
    // for its rows.
    rowTemplate = row->transform();
    return list;
}

void GoldNeedsConnectionNotice() { GlobalPopup::ShowNotice(kGoldNeedsConnection); }

// Null comes back only for a null popup; a popup without "Window/Panel" gives its own transform,
// so there is still a parent to build rows under.
platform::Transform* PopupPanel(PopupBase* popup) {
    if (!popup) return nullptr;
    if (platform::Transform* panel = popup->transform()->Find("Window/Panel")) return panel;
    return popup->transform();
}

}  // namespace dailyui
