/*
 * Builds the profile strip and runs its popups. A click on the avatar button shows the chooser and
 * raises ChooseAvatar, the one static event through which the chooser learns the current choice
 * and the cells redraw their marks; nothing is saved until submit. A new name passes the name
 * rule, is stored through CoreUser, and the popup then shrinks away in a coroutine. The strip
 * redraws itself on CoreUser::userDataChange. Callbacks hold a Ref to their component and test it,
 * so one that fires late finds an empty Ref instead of a dead object.
 */
#include "frontend/boards/ProfilePopups.h"

#include "frontend/UISupport.h"
#include "frontend/boards/BoardKit.h"
#include "frontend/boards/LeaderBoard.h"
#include "frontend/menus/MenuKit.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/ProfileName.h"

using platform::GameObject;

namespace {

constexpr const char* kLog = "profile";

// Connects a click to a member function and skips a button that was not set, so a screen with a
// missing widget still starts. This form takes the Refs filled in by AddProfileWidgets; BindLink
// below does the same for ObjectLinks.
template <typename T>
void BindButton(const platform::Ref<platform::Button>& button, T* target, void (T::*op)()) {
    if (platform::Button* b = button.get()) menukit::Bind(b, target, op);
}

template <typename T>
void BindLink(const platform::ObjectLink<platform::Button>& button, T* target, void (T::*op)()) {
    if (platform::Button* b = button.get()) menukit::Bind(b, target, op);
}

// Without a BackendGM instance the player counts as logged out.
bool LoggedIn() {
    BackendGM* backend = BackendGM::instance();
    return backend && backend->_isLogin;
}

}  // namespace

// ---------------------------------------------------------------- AvatarItem

void AvatarItem::Awake() {
    // A click only announces this cell's id. The cell does not mark itself here; its mark changes
    // when the event comes back through the handler connected in OnEnable, the same way as for its
    // neighbours.
    if (platform::Button* b = btnIcon.get()) {
        platform::Ref<AvatarItem> self(this);
        b->onClick.Connect(this, [self] {
            if (AvatarItem* cell = self.get()) AvatarUI::ChooseAvatar.Emit(cell->id);
        });
    }
}

// Connected while enabled and dropped in OnDisable, so cells under a hidden popup do not hear
// choices. Whoever raises the event for them has to show the popup first.
void AvatarItem::OnEnable() {
    platform::Ref<AvatarItem> self(this);
    chosen_ = AvatarUI::ChooseAvatar.Connect(this, [self](int chosen) {
        if (AvatarItem* cell = self.get()) cell->SetIcon(chosen);
    });
}

void AvatarItem::OnDisable() { chosen_.Disconnect(); }

// The id is the cell's index in the avatar set, and it is the same number that ChooseAvatar
// carries and SaveIcon receives.
void AvatarItem::SetData(int avatarId, const std::string& sprite) {
    id = avatarId;
    if (platform::Image* i = icon.get()) i->sprite = sprite;
}

// Tick and light go together and the dark cover is their opposite. With id 3, a choice of 3 shows
// tick and light; a choice of 4 hides both and shows the cover.
void AvatarItem::SetIcon(int curId) {
    const bool mine = curId == id;
    boardkit::Show(tick.get(), mine);
    boardkit::Show(lightObj.get(), mine);
    boardkit::Show(lockObj.get(), !mine);
}

void AvatarItem::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("btnIcon", btnIcon);
    v.Visit("icon", icon);
    v.Visit("tick", tick);
    v.Visit("lockObj", lockObj);
    v.Visit("lightObj", lightObj);
    v.Visit("id", id);
}

// ---------------------------------------------------------------- AvatarUI

void AvatarUI::Start() {
    BindButton(btnSubmit, this, &AvatarUI::BtnSubmit_Click);
    BindButton(btnEditIcon, this, &AvatarUI::BtnEditIcon_Click);
    BindButton(btnClose, this, &AvatarUI::BtnClose_Click);
    GameObject* cellTemplate = item.get();
    platform::Transform* parent = transItems.get();
    if (!cellTemplate || !parent) return;
    const AvatarData* set = &UnitDataCache::Avatars();
    const int columns = 6;
    for (std::size_t i = 0; i < set->avatars.size(); ++i) {
        GameObject* cell = platform::Resources::Clone(cellTemplate, parent);
        cell->name = "AvatarItem_" + std::to_string(i);
        // Six cells to a row, 150 units apart, so a row runs from -375 to 375 around the centre.
        // Index 8 falls in column 2 of row 1: x = -375 + 300 = -75, y = 95 - 150 = -55.
        if (auto* rt = cell->GetComponent<platform::RectTransform>())
            rt->anchoredPosition = {-375.0f + 150.0f * static_cast<float>(i % columns),
                                    95.0f - 150.0f * static_cast<float>(i / columns)};
        // The template was switched off in AddProfileWidgets, so a copy has to be switched on.
        cell->SetActive(true);
        if (auto* avatar = cell->GetComponent<AvatarItem>()) {
            avatar->SetData(static_cast<int>(i), set->avatars[i]);
            avatar->SetIcon(curID);
        }
    }
}

// The chooser's object stands beside the popup, not inside it, so it stays subscribed while the
// popup is hidden.
void AvatarUI::OnEnable() {
    platform::Ref<AvatarUI> self(this);
    chosen_ = ChooseAvatar.Connect(this, [self](int chosen) {
        if (AvatarUI* ui = self.get()) ui->curID = chosen;
    });
}

void AvatarUI::OnDisable() { chosen_.Disconnect(); }

void AvatarUI::Show(bool isShow) { boardkit::ShowOnTop(popup.get(), isShow); }

// Opens the chooser for a logged-in player and otherwise offers the login popup, if there is a
// UISupport to open it.
void AvatarUI::BtnEditIcon_Click() {
    if (LoggedIn()) {
        Show(true);
        // Comes after Show(true) because the cells subscribe in OnEnable. It also sets curID back
        // to the saved avatar, which discards a choice left over from an earlier opening that was
        // closed without submit.
        ChooseAvatar.Emit(CoreUser::IdIcon());
    } else if (UISupport* support = UISupport::instance()) {
        support->LoginV2();
    }
}

void AvatarUI::BtnSubmit_Click() {
    // curID holds the last avatar announced by ChooseAvatar; this is the step that makes the
    // choice lasting.
    if (CoreUser* user = CoreUser::ins.get()) user->SaveIcon(curID);
    Show(false);
}

void AvatarUI::BtnClose_Click() { Show(false); }

void AvatarUI::VisitState(platform::FieldVisitor& v) { v.Visit("curID", curID); }

// ---------------------------------------------------------------- EnterNameUI

void EnterNameUI::Start() {
    BindButton(btnSubmit, this, &EnterNameUI::BtnSubmit_Click);
    BindButton(btnClose, this, &EnterNameUI::BtnClose_Click);
    BindButton(btnEditName, this, &EnterNameUI::BtnEditName_Click);
    // Limits typing to the longest name; ProfileName::Check still judges the text on submit.
    if (platform::InputField* input = inputName.get()) input->characterLimit = ProfileName::kMaxLength;
}

// Each call replaces the stored callback, also when hiding, so closing with nullptr drops a
// callback that has not run yet.
void EnterNameUI::Show(bool isShow, std::function<void()> onCompleted) {
    completed = std::move(onCompleted);
    GameObject* panel = popup.get();
    if (!panel) return;
    boardkit::ShowOnTop(panel, isShow);
    if (isShow) {
        // A successful submit leaves the panel scaled to zero, so opening it again must restore
        // the scale, or it would be active but invisible. The old refusal message is cleared too.
        hiding_ = false;
        panel->transform()->SetLocalScale({1, 1, 1});
        if (platform::Text* t = txtMessage.get()) t->text.clear();
    }
}

// Checks the text, stores it and starts the closing animation. A refused name leaves the popup
// open with the reason in txtMessage.
void EnterNameUI::BtnSubmit_Click() {
    // The panel can still be pressed while it shrinks; this keeps a second press from saving twice
    // and starting a second routine.
    if (hiding_) return;
    platform::InputField* input = inputName.get();
    const std::string text = input ? input->text : std::string();
    const ProfileName::Problem problem = ProfileName::Check(text);
    if (problem != ProfileName::Problem::NONE) {
        if (platform::Text* t = txtMessage.get()) t->text = ProfileName::Message(problem);
        return;
    }
    if (platform::Text* t = txtMessage.get()) t->text.clear();
    // With a CoreUser instance SaveName does the work. Without one the name is set through the
    // static call, the change is announced so that the strip redraws, and the backend gets the
    // name if it exists.
    if (CoreUser* user = CoreUser::ins.get()) {
        user->SaveName(text);
    } else {
        CoreUser::SetName(text);
        CoreUser::userDataChange.Emit();
        if (BackendGM* backend = BackendGM::instance()) backend->SubmitName(text);
    }
    platform::Log::Info(kLog, "the player's name was changed");
    hiding_ = true;
    StartCoroutine(HideRoutine());
}

// Shrinks the panel, waits, runs the callback and then hides the popup. The tween and the wait
// both last 0.3 seconds and must be changed together, or the panel vanishes early or lingers at
// zero size.
platform::Routine EnterNameUI::HideRoutine() {
    if (GameObject* panel = popup.get()) platform::DOScale(panel->transform(), 0.0f, 0.3f);
    co_await platform::WaitForSeconds(0.3f);
    // Works on a copy because the callback may itself call Show, which replaces `completed`;
    // running the member directly would then destroy the function while it executes.
    std::function<void()> done = completed;
    hiding_ = false;
    if (done) done();
    Show(false, nullptr);
}

void EnterNameUI::BtnEditName_Click() { Show(true, nullptr); }
void EnterNameUI::BtnClose_Click() { Show(false, nullptr); }

void EnterNameUI::VisitState(platform::FieldVisitor& v) {
    // The visitor gets a local copy of the label's text, so a value it writes does not reach the
    // label.
    std::string message = txtMessage ? txtMessage->text : std::string();
    v.Visit("message", message);
}

// ---------------------------------------------------------------- UserUI

void UserUI::Start() {
    // Draws once at the start, since the event reports only later changes.
    ShowData();
    platform::Ref<UserUI> self(this);
    CoreUser::userDataChange.Connect(this, [self] {
        if (UserUI* ui = self.get()) ui->ShowData();
    });
}

// Reads name and avatar afresh from CoreUser and keeps no copy, so it can be called at any time; a
// label or image that is not set is skipped.
void UserUI::ShowData() {
    if (platform::Text* t = txtUsername.get()) t->text = ProfileName::ForDisplay(CoreUser::GetName());
    if (platform::Image* i = icon.get()) i->sprite = LeaderBoard::Icon(CoreUser::IdIcon());
}

// ---------------------------------------------------------------- LoginV2

void LoginV2::Awake() {
    PopupUIV2<LoginV2>::Awake();
    BindLink(_btnLogin, this, &LoginV2::BtnLogin_Click);
    BindLink(_btnClose, this, &LoginV2::BtnClose_Click);
    BindLink(_btnOk, this, &LoginV2::BtnOK_Click);
}

// Puts the panels back to the login state before the base class shows the popup, so it does not
// reopen on the result of the last attempt.
void LoginV2::Show() {
    ShowLogin(true);
    ShowLoading(false);
    PopupUIV2<LoginV2>::Show();
}

// Login panel and message panel are exclusive: showing one hides the other. The loading sign is
// separate.
void LoginV2::ShowLogin(bool isShow) {
    boardkit::Show(_objLogin.get(), isShow);
    boardkit::Show(_objMessage.get(), !isShow);
}

void LoginV2::ShowLoading(bool isShow) { boardkit::Show(_objLoading.get(), isShow); }

void LoginV2::BtnLogin_Click() {
    BackendGM* backend = BackendGM::instance();
    if (!backend) return;
    ShowLoading(true);
    // Hides the login panel directly because ShowLogin(false) would also bring up the message
    // panel, which has no result to show yet.
    boardkit::Show(_objLogin.get(), false);
    platform::Ref<LoginV2> self(this);
    // Set before Login() is called, so the callback is in place however soon the answer comes.
    backend->_callBackLogin = Callback<bool, const std::string&>(this, [self](bool ok, const std::string& mess) {
        if (LoginV2* popup = self.get()) popup->LoginDone(ok, mess);
    });
    backend->Login();
}

// Shows the outcome in the message panel. An answer that arrives after the popup was hidden is
// dropped.
void LoginV2::LoginDone(bool isSuccess, const std::string& mess) {
    if (!gameObject()->activeInHierarchy()) return;
    ShowLoading(false);
    ShowLogin(false);
    // On success `mess` is taken as the player's name and greeted in display form. On failure it
    // is the message itself, escaped so that markup characters in it appear as plain text.
    if (platform::Text* t = _txtMess.get()) t->text = isSuccess ? "Hi, " + ProfileName::ForDisplay(mess) : platform::Text::EscapeMarkup(mess);
}

void LoginV2::BtnOK_Click() { Close(); }
void LoginV2::BtnClose_Click() { Close(); }

void LoginV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<LoginV2>::VisitFields(v);
    v.Visit("_btnClose", _btnClose);
    v.Visit("_btnLogin", _btnLogin);
    v.Visit("_btnOk", _btnOk);
    v.Visit("_objLoading", _objLoading);
    v.Visit("_objLogin", _objLogin);
    v.Visit("_objMessage", _objMessage);
    v.Visit("_txtMess", _txtMess);
}

// ---------------------------------------------------------------- building

EnterNameUI* AddProfileWidgets(platform::Transform& canvas) {
    // The widget: avatar and name at the top left; the avatar opens the chooser, the pen the
    // name entry.
    GameObject* strip = menukit::Panel("UserUI", &canvas, {-475, 215}, {320, 80}, {0.1f, 0.12f, 0.2f, 0.9f});
    // The strip holds both edit buttons, but they are bound by the AvatarUI and EnterNameUI
    // objects made below, which receive them as Refs.
    auto* user = strip->AddComponent<UserUI>();
    platform::Button* editIcon = menukit::TermButton("AvatarUI.BtnEditIcon_Click", strip->transform(), {-115, 0}, {76, 76}, "",
                                                     {0.2f, 0.25f, 0.35f, 1});
    GameObject* avatar = boardkit::Box("icon", editIcon->transform(), {0, 0}, {68, 68}, menukit::kWhite);
    user->icon = platform::Ref<platform::Image>(avatar->GetComponent<platform::Image>());
    user->txtUsername = platform::Ref<platform::Text>(
        boardkit::Text("txtUsername", strip->transform(), {18, 0}, {176, 50}, 21, platform::TextAnchor::MiddleLeft));
    platform::Button* editName = menukit::TermButton("EnterNameUI.BtnEditName_Click", strip->transform(), {135, 0}, {44, 44},
                                                     "Edit", {0.3f, 0.45f, 0.7f, 1});

    // The avatar chooser.
    GameObject* chooserObject = GameObject::Create("AvatarUI");
    // Kept inactive until its Refs are filled in, and switched on at the end of this block, so
    // that Start finds the buttons to bind and the template to copy.
    chooserObject->SetActive(false);
    chooserObject->AddComponent<platform::RectTransform>();
    chooserObject->transform()->SetParent(&canvas, false);
    GameObject* avatarPopup = menukit::Panel("AvatarPopup", &canvas, {0, 0}, {1280, 720}, {0, 0, 0, 0.7f});
    GameObject* avatarPanel = menukit::Panel("Panel", avatarPopup->transform(), {0, 0}, {1000, 560});
    menukit::TermLabel("Title", avatarPanel->transform(), {0, 235}, {600, 56}, "Choose your avatar", 36);
    GameObject* items = menukit::Group("Items", avatarPanel->transform(), {0, 0}, {1000, 400});
    platform::Button* cellButton = menukit::TermButton("AvatarItem", items->transform(), {0, 0}, {130, 130}, "",
                                                      {0.2f, 0.25f, 0.35f, 1});
    GameObject* cell = cellButton->gameObject();
    auto* avatarItem = cell->AddComponent<AvatarItem>();
    avatarItem->btnIcon.Set(cellButton);
    // The light is 130 units wide and the icon 110, which leaves a 10-unit border around the icon
    // of the chosen cell.
    GameObject* light = boardkit::Box("lightObj", cell->transform(), {0, 0}, {130, 130}, boardkit::kTabOn);
    GameObject* cellIcon = boardkit::Box("icon", cell->transform(), {0, 0}, {110, 110}, menukit::kWhite);
    GameObject* tick = boardkit::Box("tick", cell->transform(), {45, -45}, {34, 34}, {0.2f, 0.8f, 0.3f, 1});
    GameObject* lock = boardkit::Box("lockObj", cell->transform(), {0, 0}, {130, 130}, {0, 0, 0, 0.35f});
    avatarItem->icon.Set(cellIcon->GetComponent<platform::Image>());
    avatarItem->lightObj.Set(light);
    avatarItem->tick.Set(tick);
    avatarItem->lockObj.Set(lock);
    // This cell is only the template that AvatarUI::Start copies, so it stays hidden itself.
    cell->SetActive(false);
    platform::Button* submit = menukit::TermButton("AvatarUI.BtnSubmit_Click", avatarPanel->transform(), {-120, -230}, {220, 64},
                                                   "Submit");
    platform::Button* closeAvatar = menukit::TermButton("AvatarUI.BtnClose_Click", avatarPanel->transform(), {120, -230},
                                                        {220, 64}, "Close", {0.5f, 0.3f, 0.3f, 1});
    avatarPopup->SetActive(false);
    auto* chooser = chooserObject->AddComponent<AvatarUI>();
    chooser->popup = platform::Ref<GameObject>(avatarPopup);
    chooser->transItems = platform::Ref<platform::Transform>(items->transform());
    chooser->item = platform::Ref<GameObject>(cell);
    chooser->btnSubmit = platform::Ref<platform::Button>(submit);
    chooser->btnEditIcon = platform::Ref<platform::Button>(editIcon);
    chooser->btnClose = platform::Ref<platform::Button>(closeAvatar);
    chooserObject->SetActive(true);

    // The name entry.
    GameObject* nameObject = GameObject::Create("EnterNameUI");
    // Same order as for the chooser: inactive while it is wired, active once the popup, the input
    // and the buttons are set.
    nameObject->SetActive(false);
    nameObject->AddComponent<platform::RectTransform>();
    nameObject->transform()->SetParent(&canvas, false);
    GameObject* namePopup = menukit::Panel("EnterNamePopup", &canvas, {0, 0}, {1280, 720}, {0, 0, 0, 0.7f});
    GameObject* namePanel = menukit::Panel("Panel", namePopup->transform(), {0, 0}, {720, 360});
    menukit::TermLabel("Title", namePanel->transform(), {0, 130}, {600, 56}, "Enter your name", 36);
    GameObject* field = menukit::Panel("inputName", namePanel->transform(), {0, 30}, {560, 70}, {0.95f, 0.95f, 0.95f, 1});
    platform::Text* fieldText = menukit::Label("Text", field->transform(), {0, 0}, {540, 60}, "", 30, {0.1f, 0.1f, 0.1f, 1});
    auto* input = field->AddComponent<platform::InputField>();
    input->textComponent.Bind(fieldText->gameObject());
    platform::Text* message = boardkit::Text("txtMessage", namePanel->transform(), {0, -40}, {680, 40}, 22);
    message->color = {1.0f, 0.5f, 0.4f, 1};
    platform::Button* submitName = menukit::TermButton("EnterNameUI.BtnSubmit_Click", namePanel->transform(), {-120, -120},
                                                       {220, 64}, "OK");
    platform::Button* closeName = menukit::TermButton("EnterNameUI.BtnClose_Click", namePanel->transform(), {120, -120},
                                                      {220, 64}, "Close", {0.5f, 0.3f, 0.3f, 1});
    namePopup->SetActive(false);
    auto* entry = nameObject->AddComponent<EnterNameUI>();
    entry->popup = platform::Ref<GameObject>(namePopup);
    entry->txtMessage = platform::Ref<platform::Text>(message);
    entry->inputName = platform::Ref<platform::InputField>(input);
    entry->btnSubmit = platform::Ref<platform::Button>(submitName);
    entry->btnEditName = platform::Ref<platform::Button>(editName);
    entry->btnClose = platform::Ref<platform::Button>(closeName);
    nameObject->SetActive(true);
    return entry;
}

// Each name equals what the class returns from TypeName(), so the two must be changed together.
void RegisterProfileComponents(platform::ComponentRegistry& registry) {
    registry.Register<AvatarItem>("AvatarItem");
    registry.Register<AvatarUI>("AvatarUI");
    registry.Register<EnterNameUI>("EnterNameUI");
    registry.Register<UserUI>("UserUI");
    registry.Register<LoginV2>("LoginV2");
}
