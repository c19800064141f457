#pragma once
// The three small popups the whole game shares, and GlobalPopup, their static front. Each call
// of GlobalPopup creates a new popup from its template ("Data/popup/<class>"); an open popup of
// the same class is not reused.
//
// NoticeV2: a message that closes itself 1.5 s of game time after it shows.
// ReceiveCurrencyV2: a currency reward; plays "popup_open" as it shows, "star" when a FADE_IN
// has finished, and closes itself after 1 s. ReceiveItemV2: an item reward, closed by the
// player with its close button.
#include "platform/resources/Registry.h"
#include <string>

#include "frontend/PopupUIV2.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

class NoticeV2 : public PopupUIV2<NoticeV2> {
public:
    platform::ObjectLink<platform::Text> txtNotice;

    void Show() override;
    void ShowMess(const std::string& noticeStr);
    void ClosePopUp() override;

    std::string TypeName() const override { return "NoticeV2"; }
    void VisitFields(platform::FieldVisitor& v) override;

private:
    platform::Routine AutoClose(float seconds);
};

class ReceiveCurrencyV2 : public PopupUIV2<ReceiveCurrencyV2> {
public:
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::Text> txtAmount;

    void Show() override;
    void Showed() override;
    void SetData(const std::string& spItem, int amount);
    void ClosePopUp() override;

    std::string TypeName() const override { return "ReceiveCurrencyV2"; }
    void VisitFields(platform::FieldVisitor& v) override;

private:
    platform::Routine AutoClose(float seconds);
};

class ReceiveItemV2 : public PopupUIV2<ReceiveItemV2> {
public:
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::Text> txtAmount;

    void Showed() override;
    void SetData(const std::string& spItem, int amount);
    void ClosePopUp() override;

    std::string TypeName() const override { return "ReceiveItemV2"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

class GlobalPopup {
public:
    GlobalPopup() = delete;
    // Sprites are sprite names.
    static ReceiveItemV2* EffReceiveItem(const std::string& spIcon, int amount);
    static ReceiveCurrencyV2* EffReceiveCurrency(const std::string& spIcon, int amount);
    static NoticeV2* ShowNotice(const std::string& mess);
    // The notice of a gold reward that could not be credited (logged out): it stays to be claimed.
    static constexpr const char* kGoldNeedsConnection = "Gold needs the connection: claim it again online";
    static NoticeV2* ShowGoldNeedsConnection() { return ShowNotice(kGoldNeedsConnection); }
};

void RegisterPopupComponents(platform::ComponentRegistry& registry);
