#pragma once
// The profile's small screens: the avatar chooser (AvatarUI with one AvatarItem per avatar of
// the set), the name entry (EnterNameUI), the name-and-avatar widget (UserUI) and the login
// popup (LoginV2, opened through UISupport::LoginV2 by the features that need a login).
//
// Departures, each a fault: the name entry takes only names the name rule accepts
// (ProfileName: length, characters, no blank at either end) and says why it refuses one; the
// widget shows names through ProfileName::ForDisplay.
#include <functional>
#include <string>

#include "frontend/PopupUIV2.h"
#include "platform/event/Event.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}

class AvatarItem : public platform::Component {
public:
    platform::ObjectLink<platform::Button> btnIcon;
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::GameObject> tick;
    platform::ObjectLink<platform::GameObject> lockObj;
    platform::ObjectLink<platform::GameObject> lightObj;
    int id = 0;

    void SetData(int avatarId, const std::string& sprite);
    // Marked when `curId` is this cell's avatar.
    void SetIcon(int curId);

    std::string TypeName() const override { return "AvatarItem"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Connection chosen_;
};

class AvatarUI : public platform::Component {
public:
    // Raised with the chosen avatar; every enabled chooser and cell reacts.
    static inline platform::Event<int> ChooseAvatar;

    platform::Ref<platform::GameObject> popup;
    platform::Ref<platform::Transform> transItems;
    platform::Ref<platform::GameObject> item;
    platform::Ref<platform::Button> btnSubmit;
    platform::Ref<platform::Button> btnEditIcon;
    platform::Ref<platform::Button> btnClose;
    int curID = 0;

    void Show(bool isShow);
    void BtnEditIcon_Click();
    void BtnSubmit_Click();
    void BtnClose_Click();

    std::string TypeName() const override { return "AvatarUI"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Connection chosen_;
};

class EnterNameUI : public platform::Component {
public:
    platform::Ref<platform::GameObject> popup;
    platform::Ref<platform::Text> txtMessage;
    platform::Ref<platform::InputField> inputName;
    platform::Ref<platform::Button> btnSubmit;
    platform::Ref<platform::Button> btnEditName;
    platform::Ref<platform::Button> btnClose;
    std::function<void()> completed;

    void Show(bool isShow, std::function<void()> onCompleted);
    void BtnSubmit_Click();
    void BtnEditName_Click();
    void BtnClose_Click();

    std::string TypeName() const override { return "EnterNameUI"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    platform::Routine HideRoutine();
    bool hiding_ = false;
};

class UserUI : public platform::Component {
public:
    platform::Ref<platform::Text> txtUsername;
    platform::Ref<platform::Image> icon;

    void ShowData();

    std::string TypeName() const override { return "UserUI"; }

protected:
    void Start() override;
};

class LoginV2 : public PopupUIV2<LoginV2> {
public:
    platform::ObjectLink<platform::Button> _btnClose;
    platform::ObjectLink<platform::Button> _btnLogin;
    platform::ObjectLink<platform::Button> _btnOk;
    platform::ObjectLink<platform::GameObject> _objLoading;
    platform::ObjectLink<platform::GameObject> _objLogin;
    platform::ObjectLink<platform::GameObject> _objMessage;
    platform::ObjectLink<platform::Text> _txtMess;

    void Show() override;
    void ShowLogin(bool isShow);
    void ShowLoading(bool isShow);
    void BtnLogin_Click();
    void BtnOK_Click();
    void BtnClose_Click();
    void LoginDone(bool isSuccess, const std::string& mess);
    void ClosePopUp() override {}

    std::string TypeName() const override { return "LoginV2"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
};

// The profile strip of the main menu: the widget, the avatar chooser and the name entry, all
// under `canvas` (the chooser and the entry hidden until their edit buttons open them).
EnterNameUI* AddProfileWidgets(platform::Transform& canvas);
void RegisterProfileComponents(platform::ComponentRegistry& registry);
