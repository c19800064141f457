/*
 * Tells the player about a newer app version. MailGM::Start parses the remote mail text into
 * FetchMailData, compares its version with the running app's and hands the outcome to
 * MailUI::SetData. That method shows or hides the alert button and, for an update, fills the
 * version, the messages and the link that BtnUpdate_Click opens. The popup is shown and closed by
 * scaling its panel.
 */
#include "services/MailGM.h"

#include <charconv>
#include <optional>

#include "platform/app/App.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/RemoteData.h"

namespace {

// Drops the dots and reads the rest as one number: "1.4.2" gives 142. An empty text, a letter or
// an overflow gives no value.
std::optional<long long> DigitsValue(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != '.') digits += c;
    long long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

// Empty or unreadable text leaves the members at their defaults; an empty version then means no
// update in MailGM::Start.
FetchMailData::FetchMailData(std::string_view json) {
    if (json.empty()) return;
    std::optional<platform::JsonValue> doc = platform::Json::Parse(json, "mails");
    if (!doc || !doc->IsObject()) return;
    if (const platform::JsonValue* v = doc->Find("Version")) version = v->AsString();
    if (const platform::JsonValue* v = doc->Find("ID")) ID = v->AsInt();
    if (const platform::JsonValue* v = doc->Find("Link")) link = v->AsString();
    if (const platform::JsonValue* v = doc->Find("Messages")) {
        std::string text = v->AsString();
        std::size_t start = 0;
        while (true) {
            // Each comma ends a message, so a message cannot contain one. "a,b" gives two
            // messages, "a," gives "a" and an empty one, and an empty text gives a single empty
            // message.
            std::size_t comma = text.find(',', start);
            messages.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
}

bool MailGM::IsNewer(std::string_view remoteVersion, std::string_view appVersion) {
    std::optional<long long> remote = DigitsValue(remoteVersion);
    std::optional<long long> app = DigitsValue(appVersion);
    // Both versions must be readable, and equal ones do not count as newer: 143 against 142 does,
    // 142 against 142 does not.
    return remote && app && *app < *remote;
}

void MailGM::Start() {
    FetchMailData data(RemoteData::mails.value_or(std::string()));
    bool update = !data.version.empty() && IsNewer(data.version, platform::Application::version());
    if (update) platform::Log::Info("mail", "a newer version %s is available", data.version.c_str());
    // Called without an update too, because SetData is what hides the alert button.
    if (MailUI* view = ui.get()) view->SetData(update, data);
}

void MailUI::Awake() {
    // Labels start hidden, and SetData turns on just those that receive a message.
    for (auto& label : txtMess)
        if (platform::Text* t = label.get()) t->gameObject()->SetActive(false);
}

void MailUI::Start() {
    platform::Ref<MailUI> self(this);
    auto bind = [&self](platform::Button* button, void (MailUI::*handler)()) {
        if (!button) return;
        // The handler copies self because the one in Start is gone by the time of a click. Looking
        // the view up again on each click makes the handler do nothing once the view no longer
        // exists.
        button->onClick.Connect(button, [self, handler] {
            if (MailUI* ui = self.get()) (ui->*handler)();
        });
    };
    bind(btnAlert.get(), &MailUI::BtnAlert_Click);
    bind(btnUpdate.get(), &MailUI::BtnUpdate_Click);
    bind(btnClose.get(), &MailUI::BtnClose_Click);
}

void MailUI::SetData(bool isUpdate, const FetchMailData& data) {
    if (platform::Button* alert = btnAlert.get()) alert->gameObject()->SetActive(isUpdate);
    if (!isUpdate) return;
    if (platform::Text* t = txtVersions.get()) t->text = data.version;
    // Stops at the shorter list: surplus messages are not shown, and surplus labels stay hidden.
    for (std::size_t i = 0; i < txtMess.size() && i < data.messages.size(); ++i)
        if (platform::Text* t = txtMess[i].get()) {
            t->gameObject()->SetActive(true);
            t->text = data.messages[i];
        }
    // Without a link from the server, the button opens the app's own store page, built from its
    // identifier.
    linkUpdate = !data.link.empty() ? data.link
                                    : "market://details?id=" + platform::Application::identifier();
}

void MailUI::ShowPopup() {
    // Only the scale changes, so the panel object must already be active to be seen.
    if (platform::GameObject* panel = popupUpdate.get()) platform::DOScale(panel->transform(), 1.0f, 0.1f);
}

void MailUI::BtnClose_Click() {
    if (platform::GameObject* panel = popupUpdate.get()) platform::DOScale(panel->transform(), 0.0f, 0.1f);
}

void MailUI::BtnUpdate_Click() { platform::Application::OpenURL(linkUpdate); }

void RegisterMailComponents(platform::ComponentRegistry& registry) {
    registry.Register<MailUI>("MailUI");
    registry.Register<MailGM>("MailGM");
}
