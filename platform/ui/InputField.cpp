/*
 * Edits a line of UTF-8 text from the frame's typed input while the field has focus. Update
 * applies the keystrokes to a copy and hands it to SetText, which cuts it to the limit, refreshes
 * the display and raises the change event. Focus begins with a click or a call and ends through
 * DeactivateInputField, which reports the final text, or silently when the component is disabled.
 */
#include "platform/ui/InputField.h"

#include "platform/input/Input.h"
#include "platform/json/Fields.h"

namespace platform {
namespace {

// UTF-8 continuation bytes have the top bits 10, so counting the other bytes counts code points.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CharacterCount(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Strips the trailing continuation bytes, then the lead byte, so a multi-byte character goes as a
// whole and no broken sequence stays behind.
void PopCharacter(std::string& s) {
    while (!s.empty() && IsContinuation(s.back())) s.pop_back();
    if (!s.empty()) s.pop_back();
}

std::string Limited(std::string value, std::int32_t limit) {
    // Negative limits also mean no limit.
    if (limit <= 0) return value;
    while (CharacterCount(value) > static_cast<std::size_t>(limit)) PopCharacter(value);
    return value;
}

}  // namespace

void InputField::SetTextWithoutNotify(std::string value) {
    text = Limited(std::move(value), characterLimit);
    Show();
}

void InputField::SetText(std::string value) {
    const std::string before = text;
    SetTextWithoutNotify(std::move(value));
    // Compares after the cut, so typing into a field already at its limit raises nothing.
    if (text != before) onValueChanged.Emit(text);
}

void InputField::ActivateInputField() {
    if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that calls this again returns early and does not
    // raise it twice.
    focused_ = false;
    onEndEdit.Emit(text);
}

void InputField::OnPointerClick() { ActivateInputField(); }

void InputField::Start() { Show(); }

void InputField::Update() {
    if (!focused_) return;
    if (Input::GetKeyDown(KeyCode::Return)) {
        DeactivateInputField();
        return;
    }
    const std::string typed = Input::inputString();
    if (typed.empty()) return;
    // Working on a copy gives at most one change event per frame: typing "b", backspace, "c" after
    // "a" reports just "ac".
    std::string value = text;
    for (char c : typed) {
        if (c == '\b') {
            PopCharacter(value);
        } else if (c == '\n' || c == '\r') {
            continue;
        } else {
            value += c;
        }
    }
    SetText(std::move(value));
}

void InputField::OnDisable() { focused_ = false; }

void InputField::Show() {
    // Typed text shows as typed: a '<' the player types never opens markup.
    if (Text* t = textComponent.get()) {
        t->supportRichText = false;
        t->text = text;
    }
    if (GameObject* p = placeholder.TargetObject()) p->SetActive(text.empty());
}

void InputField::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Visit("text", text);
    v.Visit("textComponent", textComponent);
    v.Visit("placeholder", placeholder);
    v.Visit("characterLimit", characterLimit);
}

}  // namespace platform
