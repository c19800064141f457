#pragma once
// InputField: a line of typed text. A click focuses it; while focused it takes the frame's
// typed text (Input::inputString), a backspace removes the last character and Return (or a
// press elsewhere, see PointerInput) ends the editing. The text shows on `textComponent`; the
// placeholder object shows while the text is empty.
#include <cstdint>
#include <string>

#include "platform/event/Event.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {

class InputField final : public Selectable {
public:
    InputField() { UseSteps(kStepUpdate); }

    std::string text;
    ObjectLink<Text> textComponent;
    ObjectLink<GameObject> placeholder;
    std::int32_t characterLimit = 0;  // characters (not bytes); 0 for no limit

    // Sets the text (cut to the limit) and raises onValueChanged when it changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the editing and raises onEndEdit.
    void DeactivateInputField();

    void OnPointerClick() override;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    std::string TypeName() const override { return "InputField"; }
    void VisitFields(FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Show();
    bool focused_ = false;
};

}  // namespace platform
