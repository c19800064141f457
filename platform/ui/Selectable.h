#pragma once
// Widgets that take pointer input. A Selectable is interactable when its own flag is on, it
// is active and enabled, and the canvas groups above allow interaction.
#include <vector>

#include "platform/event/Event.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"

namespace platform {

class Graphic;

class Selectable : public Component {
public:
    bool interactable = true;

    bool IsInteractable() const;
    // A pointer pressed and released over the widget (UI::Click, the pointer module).
    virtual void OnPointerClick() {}

    void VisitFields(FieldVisitor& v) override;

protected:
    Selectable() = default;
};

class Button final : public Selectable {
public:
    Event<> onClick;

    // Emits onClick when interactable.
    void OnPointerClick() override;

    std::string TypeName() const override { return "Button"; }
};

class Toggle;

// At most one of its toggles is on; with allowSwitchOff false, the one that is on cannot be
// switched off by a click (switching another on turns it off).
class ToggleGroup final : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The enabled toggles of active objects that name this group, in registration order.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

    std::string TypeName() const override { return "ToggleGroup"; }
    void VisitFields(FieldVisitor& v) override;

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // A toggle of the group was switched on: the others go off.
    void NotifyOn(Toggle* toggle, bool notify);
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle final : public Selectable {
public:
    bool isOn = true;
    ObjectLink<ToggleGroup> group;
    // Shown while on (the checkmark); its object is set active to match isOn.
    ObjectLink<GameObject> graphic;

    // Emitted with the new value whenever isOn changes (not when set to the same value).
    Event<bool> onValueChanged;

    void SetIsOn(bool on);
    // Sets the value without emitting onValueChanged.
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* newGroup);
    // Flips isOn when interactable; a group may refuse to switch its last toggle off.
    void OnPointerClick() override;

    std::string TypeName() const override { return "Toggle"; }
    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
};

}  // namespace platform
