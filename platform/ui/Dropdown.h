#pragma once
// Dropdown: a button that shows the chosen option on `captionText`; a click opens a list of
// every option below it (a child "Dropdown List" with one button "Item <i>" per option, on
// top of the canvas), a click on an option chooses it and closes the list.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/event/Event.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {

class Dropdown final : public Selectable {
public:
    std::vector<std::string> options;
    std::int32_t value = 0;
    ObjectLink<Text> captionText;
    float itemHeight = 40.0f;  // canvas units per option row

    // Chooses an option (clamped to the list) and raises onValueChanged when it changed.
    void SetValue(std::int32_t index);
    void SetValueWithoutNotify(std::int32_t index);
    void RefreshShownValue();
    void Show();
    void Hide();
    bool IsExpanded() const;

    void OnPointerClick() override;

    Event<std::int32_t> onValueChanged;

    std::string TypeName() const override { return "Dropdown"; }
    void VisitFields(FieldVisitor& v) override;

protected:
    void Start() override;

private:
    Ref<GameObject> list_;
};

}  // namespace platform
