/*
 * Builds menu objects in code through small factory functions stacked on one another. The basic
 * ones call hudui with the anchor {0.5, 0.5}, so a position is an offset from the parent's centre;
 * the larger ones combine them, as Caption does with Label and FollowTerm. Taps are settled at the
 * same level: labels and backdrops pass through NoHit, while boxes and panels do not. Nothing is
 * remembered between calls; callers get a pointer to the new piece and fill or bind it themselves.
 */
#include "frontend/menus/MenuKit.h"

#include "battle/AudioPlayer.h"
#include "battle/Hud.h"
#include "frontend/LoadingScreen.h"
#include "frontend/PopupUIV2.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UI.h"

using platform::GameObject;

namespace menukit {

void Camera() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<platform::Camera>();
}

// Each call adds its own EventSystem, so two canvases made this way in one scene bring two of
// them. A background with alpha 0 creates no "Background" child at all.
platform::Transform* MenuCanvas(const platform::Color& background, const char* canvasName) {
    GameObject::Create("EventSystem")->AddComponent<platform::PointerInput>();
    GameObject* canvas = GameObject::Create(canvasName);
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    if (background.a > 0) Backdrop("Background", canvas->transform(), {0, 0}, {1280, 720}, background);
    return canvas->transform();
}

platform::Transform* ScreenCanvas(const char* canvasName, const std::string& title) {
    FrontEnd::EnsurePersistentObjects();
    Camera();
    platform::Transform* canvas = MenuCanvas(kBackground, canvasName);
    // The canvas reaches 360 units above its centre; a title 80 high at 310 spans 270 to 350,
    // which leaves 10 free at the top.
    Caption("Title", canvas, {0, 310}, {900, 80}, title, 48, kTitle);
    return canvas;
}

platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                      const std::string& text, int fontSize, const platform::Color& color) {
    return hudui::NoHit(hudui::Label(name, parent, {0.5f, 0.5f}, position, size, text, fontSize, color));
}

// The term itself serves as the label's first text. The Localize component is added without asking
// whether the table has the term, unlike in FollowTerm.
platform::Text* TermLabel(const char* name, platform::Transform* parent, platform::Vector2 position,
                          platform::Vector2 size, const char* term, int fontSize, const platform::Color& color) {
    platform::Text* label = Label(name, parent, position, size, term, fontSize, color);
    label->gameObject()->AddComponent<platform::Localize>()->SetTerm(term);
    return label;
}

// Decides once, from the text at the time of the call. A label that is empty or holds plain text,
// such as a number, gets no Localize, and if a term is written into it later this must be called
// again. A second call on a label that already follows a term adds a second Localize. Null passes
// through.
platform::Text* FollowTerm(platform::Text* label) {
    if (label && !label->text.empty() && platform::Localization::HasTerm(label->text))
        label->gameObject()->AddComponent<platform::Localize>()->SetTerm(label->text);
    return label;
}

platform::Text* Caption(const char* name, platform::Transform* parent, platform::Vector2 position,
                        platform::Vector2 size, const std::string& text, int fontSize, const platform::Color& color) {
    return FollowTerm(Label(name, parent, position, size, text, fontSize, color));
}

platform::Image* Box(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                     const platform::Color& color) {
    return hudui::Box(name, parent, {0.5f, 0.5f}, position, size, color);
}

platform::Image* Backdrop(const char* name, platform::Transform* parent, platform::Vector2 position,
                          platform::Vector2 size, const platform::Color& color) {
    return hudui::NoHit(Box(name, parent, position, size, color));
}

GameObject* Panel(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                  const platform::Color& color) {
    return Box(name, parent, position, size, color)->gameObject();
}

GameObject* Group(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size) {
    return hudui::Rect(name, parent, {0.5f, 0.5f}, position, size);
}

// Fill has the full size of the back and is cut horizontally by its fill type. The returned image
// is the child, so moving or hiding the whole bar means going through its parent.
platform::Image* Bar(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size) {
    platform::Image* back = Backdrop(name, parent, position, size, platform::Color(0.05f, 0.05f, 0.08f, 1));
    platform::Image* fill = Backdrop("Fill", back->transform(), {0, 0}, size, platform::Color(0.95f, 0.75f, 0.2f, 1));
    fill->type = platform::Image::Type::Filled;
    fill->fillMethod = platform::Image::FillMethod::Horizontal;
    return fill;
}

// Rows are copies of the template, so the caller should add a row's children to rowTemplate before
// the list makes its rows. Content and row are anchored at the top centre, so the list runs
// downwards.
platform::RecyclingListView* List(platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                                  float rowHeight, platform::Transform*& rowTemplate) {
    GameObject* view = Group("List", parent, position, size);
    view->AddComponent<platform::Mask>()->showMaskGraphic = false;
    GameObject* content = hudui::Rect("Content", view->transform(), {0.5f, 1.0f}, {0, 0}, {size.x, 0});
    // The row is smaller than its slot: for a width of 600 and a rowHeight of 90 it measures 580 x
    // 82, while itemHeight stays 90, which leaves a gap of 8 between rows.
    GameObject* row = hudui::Rect("Row", content->transform(), {0.5f, 1.0f}, {0, 0}, {size.x - 20, rowHeight - 8});
    row->AddComponent<platform::Image>()->color = kRow;
    auto* scroll = view->AddComponent<platform::ScrollRect>();
    scroll->content.Set(content->GetComponent<platform::RectTransform>());
    scroll->horizontal = false;
    auto* list = view->AddComponent<platform::RecyclingListView>();
    list->itemTemplate.Set(row->GetComponent<platform::RectTransform>());
    list->itemHeight = rowHeight;
    rowTemplate = row->transform();
    return list;
}

// Falls back to the popup's own transform when the path isn't found, so the result is null only
// for a null popup.
platform::Transform* PopupPanel(PopupBase* popup) {
    if (!popup) return nullptr;
    if (platform::Transform* panel = popup->transform()->Find("Window/Panel")) return panel;
    return popup->transform();
}

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

void PlayClick() { SoundManager2::PlayKey(SoundKey::CLICK); }

platform::Button* TermButton(const char* name, platform::Transform* parent, platform::Vector2 position,
                             platform::Vector2 size, const char* term, const platform::Color& color) {
    // The text is passed empty because the caption is added below as a separate child that follows
    // its term. A height of 80 or more gets font size 34, anything lower 26.
    platform::Button* button = hudui::TextButton(name, parent, {0.5f, 0.5f}, position, size, "", color);
    const int fontSize = size.y >= 80 ? 34 : 26;
    TermLabel("Caption", button->transform(), {0, 0}, size, term, fontSize, kWhite);
    return button;
}

platform::Text* ButtonCaption(platform::Button* button) {
    if (!button) return nullptr;
    // Depends on the child name that TermButton and CaptionedButton give their labels; renaming it
    // there makes this return null.
    platform::Transform* caption = button->transform()->Find("Caption");
    return caption ? caption->gameObject()->GetComponent<platform::Text>() : nullptr;
}

namespace detail {
// Heights from 100 up get font size 30, from 60 up 26, and lower ones 22. An empty caption still
// creates the label but no Localize, so a term filled in later needs FollowTerm.
platform::Button* CaptionedButton(const char* name, platform::Transform* parent, platform::Vector2 position,
                                  platform::Vector2 size, const std::string& caption, const platform::Color& color) {
    platform::Button* button = hudui::TextButton(name, parent, {0.5f, 0.5f}, position, size, "", color);
    // Every button has its caption label, so a screen may fill an empty one later.
    const int fontSize = size.y >= 100 ? 30 : size.y >= 60 ? 26 : 22;
    Caption("Caption", button->transform(), {0, 0}, size, caption, fontSize);
    return button;
}
}  // namespace detail

}  // namespace menukit
