#pragma once
// The update notice: the remote key "mails" ({"ID", "Version", "Messages", "Link"}) names the
// newest version; when it is above the app's own, the menu's alert button shows and opens a
// panel with the release notes and an update button. Nothing is stored on the device.
#include <string>
#include <string_view>
#include <vector>

#include "platform/handles/Ref.h"
#include "platform/object/Component.h"

namespace platform {
class ComponentRegistry;
class GameObject;
class Button;
class Text;
}  // namespace platform

// The record of the notice. Empty when "mails" is empty or not a JSON object.
struct FetchMailData {
    int ID = 0;
    std::string version;
    std::string link;
    std::vector<std::string> messages;

    FetchMailData() = default;
    explicit FetchMailData(std::string_view json);
};

class MailUI : public platform::Component {
public:
    platform::Ref<platform::GameObject> popupUpdate;
    platform::Ref<platform::Button> btnAlert;
    platform::Ref<platform::Button> btnUpdate;
    platform::Ref<platform::Button> btnClose;
    platform::Ref<platform::Text> txtVersions;
    std::vector<platform::Ref<platform::Text>> txtMess;
    std::string linkUpdate;

    void SetData(bool isUpdate, const FetchMailData& data);
    void ShowPopup();
    void BtnAlert_Click() { ShowPopup(); }
    void BtnUpdate_Click();
    void BtnClose_Click();

protected:
    void Awake() override;
    void Start() override;
};

class MailGM : public platform::Component {
public:
    platform::Ref<MailUI> ui;

    // Versions compare as the integers their digits form ("5.0.0.1" is 5001); false when either
    // does not parse.
    static bool IsNewer(std::string_view remoteVersion, std::string_view appVersion);

protected:
    void Start() override;
};

void RegisterMailComponents(platform::ComponentRegistry& registry);
