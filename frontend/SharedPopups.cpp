/*
 * Fills in and shows the small shared popups and runs their sounds and timers on top of the base
 * popup. A GlobalPopup call creates the popup through UISupport, then hands it the data; the popup
 * writes its text and icon first and calls Show last. NoticeV2 and ReceiveCurrencyV2 start a
 * coroutine in Show that ends in the base Close, so they leave by the same path as a pressed close
 * button.
 */
#include "frontend/SharedPopups.h"

#include "battle/AudioPlayer.h"
#include "frontend/UISupport.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"

namespace {
// The shared popups' close-popup operation is not used by anything; it is refused loudly.
void NotImplemented(const char* popup) { platform::Log::Error("popup", "%s.ClosePopUp is not implemented", popup); }
}  // namespace

// ---------------------------------------------------------------- NoticeV2

void NoticeV2::Show() {
    // The base Show makes the same check but returns nothing, so without this one a repeated call
    // would start a second timer.
    if (IsShowing()) return;
    PopupUIV2<NoticeV2>::Show();
    // The time counts from the start of the show animation. With an animationTime of 0.3 the popup
    // begins to close at 1.5 s and is removed after a further 0.6 s.
    StartCoroutine(AutoClose(1.5f));
}

platform::Routine NoticeV2::AutoClose(float seconds) {
    co_await platform::WaitForSeconds(seconds);
    Close();
}

// On a notice that already shows, the text changes but the timer is not restarted.
void NoticeV2::ShowMess(const std::string& noticeStr) {
    if (platform::Text* t = txtNotice.get()) t->text = noticeStr;
    Show();
}

void NoticeV2::ClosePopUp() { NotImplemented("NoticeV2"); }

void NoticeV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<NoticeV2>::VisitFields(v);
    v.Visit("txtNotice", txtNotice);
}

// ---------------------------------------------------------------- ReceiveCurrencyV2

void ReceiveCurrencyV2::Show() {
    // Checked ahead of the sound, so a repeated call neither plays it again nor adds a timer.
    if (IsShowing()) return;
    SoundManager2::PlayKey(SoundKey::POPUP_OPEN);
    PopupUIV2<ReceiveCurrencyV2>::Show();
    StartCoroutine(AutoClose(1.0f));
}

void ReceiveCurrencyV2::Showed() {
    PopupUIV2<ReceiveCurrencyV2>::Showed();
    SoundManager2::PlayKey(SoundKey::STAR_COLLECT);
}

platform::Routine ReceiveCurrencyV2::AutoClose(float seconds) {
    co_await platform::WaitForSeconds(seconds);
    // Does nothing if the popup is already closing, for instance through its button.
    Close();
}

void ReceiveCurrencyV2::SetData(const std::string& spItem, int amount) {
    if (platform::Image* i = icon.get()) i->sprite = spItem;
    if (platform::Text* t = txtAmount.get()) t->text = std::to_string(amount);
    Show();
}

void ReceiveCurrencyV2::ClosePopUp() { NotImplemented("ReceiveCurrencyV2"); }

void ReceiveCurrencyV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<ReceiveCurrencyV2>::VisitFields(v);
    v.Visit("icon", icon);
    v.Visit("txtAmount", txtAmount);
}

// ---------------------------------------------------------------- ReceiveItemV2

void ReceiveItemV2::Showed() {
    PopupUIV2<ReceiveItemV2>::Showed();
    SoundManager2::PlayKey(SoundKey::STAR_COLLECT);
}

// Calls the base Show directly, as this class does not override it; no timer is started.
void ReceiveItemV2::SetData(const std::string& spItem, int amount) {
    if (platform::Image* i = icon.get()) i->sprite = spItem;
    if (platform::Text* t = txtAmount.get()) t->text = std::to_string(amount);
    Show();
}

void ReceiveItemV2::ClosePopUp() { NotImplemented("ReceiveItemV2"); }

void ReceiveItemV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<ReceiveItemV2>::VisitFields(v);
    v.Visit("icon", icon);
    v.Visit("txtAmount", txtAmount);
}

// ---------------------------------------------------------------- GlobalPopup

ReceiveItemV2* GlobalPopup::EffReceiveItem(const std::string& spIcon, int amount) {
    // A popup that could not be created comes back as null, so callers have to check the result
    // before using it.
    ReceiveItemV2* popup = UISupport::CreatePopup<ReceiveItemV2>("popup");
    if (popup) popup->SetData(spIcon, amount);
    return popup;
}

ReceiveCurrencyV2* GlobalPopup::EffReceiveCurrency(const std::string& spIcon, int amount) {
    ReceiveCurrencyV2* popup = UISupport::CreatePopup<ReceiveCurrencyV2>("popup");
    if (popup) popup->SetData(spIcon, amount);
    return popup;
}

NoticeV2* GlobalPopup::ShowNotice(const std::string& mess) {
    NoticeV2* popup = UISupport::CreatePopup<NoticeV2>("popup");
    if (popup) popup->ShowMess(mess);
    return popup;
}

void RegisterPopupComponents(platform::ComponentRegistry& registry) {
    registry.Register<NoticeV2>("NoticeV2");
    registry.Register<ReceiveCurrencyV2>("ReceiveCurrencyV2");
    registry.Register<ReceiveItemV2>("ReceiveItemV2");
    registry.Register<UISupport>("UISupport");
    registry.Register<ResourceAssetManager>("ResourceAssetManager");
}
