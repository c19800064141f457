/*
 * Handles clicks on buttons and toggles and lets a group switch its other toggles off. Toggle::Set
 * carries the change: it stores the value, lets the group overrule it, then updates the graphic
 * and notifies. The group turns other toggles off through the same Set, so they refresh and notify
 * as well. Writing isOn directly skips all of this. Toggles register on enable and unregister on
 * disable.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/json/Fields.h"
#include "platform/ui/Canvas.h"

namespace platform {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("interactable", interactable);
}

void Button::OnPointerClick() {
    if (IsInteractable()) onClick.Emit();
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (isOn == on) return;
    // Stored before the group is asked: when A goes on, NotifyOn calls Set(false) on B, and
    // AnyTogglesOn must already find A on, or B would switch itself back on.
    isOn = on;
    ToggleGroup* g = group.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The group keeps one toggle on: switching the last one off is refused, and the
        // change is still reported (with the value the toggle kept), as the engine does.
        if (isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn = true;
            g->NotifyOn(this, notify);
        }
    }
    ShowGraphic();
    if (notify) onValueChanged.Emit(isOn);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group.get()) old->Unregister(this);
    group.Set(newGroup);
    if (newGroup && isActiveAndEnabled()) {
        // An inactive toggle only keeps the link here; OnEnable registers it later.
        newGroup->Register(this);
        if (isOn) newGroup->NotifyOn(this, true);
    }
}

void Toggle::OnPointerClick() {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group.get()) g->Register(this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group.get()) g->Unregister(this);
}

void Toggle::ShowGraphic() {
    // A graphic that is the toggle's own object is left alone, since hiding it would deactivate
    // the toggle.
    if (GameObject* check = graphic.get(); check && check != gameObject()) check->SetActive(isOn);
}

void Toggle::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Visit("isOn", isOn);
    v.Visit("group", group);
    v.Visit("graphic", graphic);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (const Ref<Toggle>& t : toggles_)
        if (t && t->isOn) return true;
    return false;
}

// Returns a separate list, so callbacks that register or unregister toggles do not disturb a loop
// over it.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_)
        if (t && t->isActiveAndEnabled()) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool keep = allowSwitchOff;
    // Without this, Set would refuse to switch the last toggle off.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles()) t->Set(false, sendCallback);
    allowSwitchOff = keep;
}

void ToggleGroup::Register(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(toggle)) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // Also clears out references to toggles that no longer exist.
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t == toggle; });
}

void ToggleGroup::NotifyOn(Toggle* toggle, bool notify) {
    for (Toggle* other : ActiveToggles())
        if (other != toggle && other->isOn) other->Set(false, notify);
}

void ToggleGroup::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("allowSwitchOff", allowSwitchOff);
}

}  // namespace platform
