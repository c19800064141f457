/*
 * Keeps a chosen index into a list of strings, shows it on a caption and builds the popup list out
 * of plain UI objects when opened. Changes of value run through SetValueWithoutNotify, which
 * clamps and refreshes the caption, and SetValue adds the event on top. Show creates the rows from
 * the options as they stand at that moment, and each row's button leads back to SetValue and Hide.
 * The reference to the list object doubles as the open or closed state.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Dropdown::SetValueWithoutNotify(std::int32_t index) {
    const auto count = static_cast<std::int32_t>(options.size());
    // The empty case is split off because std::clamp is undefined when the upper bound, here -1,
    // lies below the lower one. The value is then 0 although no option exists.
    value = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    RefreshShownValue();
}

void Dropdown::SetValue(std::int32_t index) {
    const std::int32_t before = value;
    SetValueWithoutNotify(index);
    // Compares after clamping: with three options and value 2, SetValue(9) stays at 2 and raises
    // nothing. The caption is already up to date when handlers run.
    if (value != before) onValueChanged.Emit(value);
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.get();
    if (!caption) return;
    // The value is a public field and may not have been clamped, so the range is tested here and
    // an index outside it shows an empty caption.
    caption->text = value >= 0 && value < static_cast<std::int32_t>(options.size()) ? options[static_cast<std::size_t>(value)]
                                                                                   : std::string();
}

bool Dropdown::IsExpanded() const { return static_cast<bool>(list_); }

void Dropdown::Show() {
    // Prevents a second list over an open one. Hide has no such interactability test, so a list
    // can still be closed after the dropdown is disabled.
    if (IsExpanded() || !IsInteractable()) return;
    GameObject* list = GameObject::Create("Dropdown List");
    list->transform()->SetParent(transform(), false);
    auto* rt = list->AddComponent<RectTransform>();
    const float height = itemHeight * static_cast<float>(options.size());
    // Hangs from the dropdown's lower edge.
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {1.0f, 0.0f};
    // Anchors on both lower corners plus a zero width delta make the list as wide as the dropdown;
    // the pivot on its top edge makes it grow downwards.
    rt->pivot = {0.5f, 1.0f};
    rt->anchoredPosition = {0.0f, 0.0f};
    rt->sizeDelta = {0.0f, height};
    list->AddComponent<Image>()->color = Color{0.95f, 0.95f, 0.95f, 1.0f};
    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject* item = GameObject::Create("Item " + std::to_string(i));
        item->transform()->SetParent(list->transform(), false);
        auto* irt = item->AddComponent<RectTransform>();
        irt->anchorMin = {0.0f, 1.0f};
        irt->anchorMax = {1.0f, 1.0f};
        irt->pivot = {0.5f, 1.0f};
        // Rows hang from the list's top edge, so offsets are negative: at a height of 40, row 2
        // sits at -80.
        irt->anchoredPosition = {0.0f, -itemHeight * static_cast<float>(i)};
        irt->sizeDelta = {0.0f, itemHeight};
        item->AddComponent<Image>()->color =
            static_cast<std::int32_t>(i) == value ? Color{0.8f, 0.85f, 1.0f, 1.0f} : Color{1.0f, 1.0f, 1.0f, 1.0f};
        const int index = static_cast<int>(i);
        // The handler holds a Ref, not a bare pointer, and checks it on the click, since the
        // dropdown may be gone by then. The index is captured by value, as the loop variable does
        // not outlive Show.
        Ref<Dropdown> self(this);
        item->AddComponent<Button>()->onClick.Connect([self, index] {
            if (Dropdown* d = self.get()) {
                d->SetValue(index);
                d->Hide();
            }
        });
        GameObject* label = GameObject::Create("Item Label");
        label->transform()->SetParent(item->transform(), false);
        label->AddComponent<RectTransform>()->Stretch({10.0f, 0.0f}, {10.0f, 0.0f});
        auto* t = label->AddComponent<Text>();
        t->text = options[i];
        t->alignment = TextAnchor::MiddleLeft;
        t->fontSize = static_cast<std::int32_t>(itemHeight * 0.5f);
    }
    list_ = Ref<GameObject>(list);
}

void Dropdown::Hide() {
    if (GameObject* list = list_.get()) Object::Destroy(list);
    // Cleared at once so that IsExpanded reports closed straight after Hide and Show can build a
    // new list.
    list_.Reset();
}

void Dropdown::OnPointerClick() {
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Visit("options", options);
    v.Visit("value", value);
    v.Visit("captionText", captionText);
    v.Visit("itemHeight", itemHeight);
}

}  // namespace platform
