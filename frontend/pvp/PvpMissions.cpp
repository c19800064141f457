/*
 * Runs the PvP missions from check-in to reward: a manager asks the server for progress, copies it
 * into a list read from an asset, and drives a button with a dot and a popup of rows.
 * BtMissionConfig holds the shared progress and signals its changes; the manager's list is a
 * working copy, refreshed from it before the dot or the popup is drawn. A claim goes from the row
 * to the manager to the server and returns to the row through a callback. Objects may be gone when
 * an answer arrives, so the callbacks hold a Ref and test it before use.
 */
#include "frontend/pvp/PvpMissions.h"

#include <algorithm>
#include <optional>

#include "battle/ResultScreens.h"
#include "frontend/SharedPopups.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/pvp/BattleEditor.h"
#include "modes/online/AudioController.h"
#include "modes/online/BattleProfileUI.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Localization.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/ui/ScrollRect.h"
#include "services/BackendGM.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "services/UpgradeConfig.h"

using platform::GameObject;
using platform::Log;
using platform::JsonValue;
using platform::Ref;

namespace {

constexpr const char* kLog = "pvp missions";

// A link that yields no object is skipped, so callers need not check optional parts.
void Show(const platform::ObjectLink<GameObject>& link, bool on) {
    if (GameObject* go = link.get()) go->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- the list asset

void CfMissionData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("type", type);
    v.Visit("description", description);
    v.Visit("total", total);
    v.Visit("reward", reward);
    // A value from the asset is only a starting one: RefreshProcess overwrites it from
    // BtMissionConfig.
    v.Visit("process", process);
    v.Visit("icon", icon);
}

void CfMission::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("datas", datas);
}

// Reads the component's fields straight from the template into a local CfMission. No engine, no
// such path and a template without the component all end in the same empty list, so callers need
// no error case.
std::vector<CfMissionData> CfMission::Load(std::string_view path) {
    const std::string name(path);
    const platform::Template* source =
        platform::Engine::Current() && platform::Resources::Exists(name) ? platform::Resources::Load(name) : nullptr;
    const JsonValue* fields = source ? source->ComponentFields("CfMission") : nullptr;
    if (!fields) {
        Log::Error(kLog, "the mission list '%s' is missing or holds no CfMission; no PvP missions", name.c_str());
        return {};
    }
    CfMission list;
    std::vector<std::string> problems;
    // Field problems are only logged; whatever was read is still used.
    platform::Json::FromValue(*fields, list, &problems);
    for (const std::string& p : problems) Log::Warning(kLog, "mission list '%s': %s", name.c_str(), p.c_str());
    // A mission without a positive target could never be drawn as a bar; it is left out.
    std::erase_if(list.datas, [](const CfMissionData& d) { return d.total <= 0; });
    return list.datas;
}

// ---------------------------------------------------------------- BtMissionUI

void BtMissionUI::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("popup", popup);
    v.Visit("scrollview", scrollview);
    v.Visit("btnShowObj", btnShowObj);
    v.Visit("dotObj", dotObj);
    v.Visit("btnShow", btnShow);
    v.Visit("btnClose", btnClose);
}

void BtMissionUI::Start() {
    if (platform::Button* b = btnShow.get())
        b->onClick.Connect(this, [] {
            if (BTMissionGM* gm = BTMissionGM::instance()) gm->ShowMission();
        });
    if (platform::Button* b = btnClose.get()) {
        Ref<BtMissionUI> self(this);
        // Closing also runs LoadUI, because claims made in the popup may have taken the last
        // waiting reward and the dot must follow.
        b->onClick.Connect(this, [self] {
            if (BtMissionUI* ui = self.get()) ui->HidePopup();
            if (BTMissionGM* gm = BTMissionGM::instance()) gm->LoadUI();
        });
    }
}

// The dot tells whether a reward is waiting. The button needs both a finished check-in and a team,
// and since the dot is its child, a hidden button hides the dot too.
void BtMissionUI::LoadUI(bool isClaim) {
    Show(dotObj, isClaim);
    // The builder's callback decides when there is one; without it the stored battle data does.
    const bool hasTeam = isHasTeam ? isHasTeam() : CfBattleData::IsSaveTeams();
    Show(btnShowObj, BtMissionConfig::IsCheckDone && hasTeam);
}

// Passing false means that an opening does not keep the scroll position of the last one.
void BtMissionUI::ShowPopup(const std::vector<CfMissionData>& list) {
    Show(popup, true);
    if (BTMissionScrollView* view = scrollview.get()) view->Show(list, false);
}

void BtMissionUI::HidePopup() { Show(popup, false); }

// ---------------------------------------------------------------- BTMissionGM

void BTMissionGM::VisitFields(platform::FieldVisitor& v) {
    Singleton<BTMissionGM>::VisitFields(v);
    v.Visit("ui", ui);
    v.Visit("missionDatas", missionDatas);
    v.Visit("iconGold", iconGold);
}

// The signal only reports later changes, so the first draw is made here.
void BTMissionGM::Start() {
    Ref<BTMissionGM> self(this);
    BtMissionConfig::onChanged.Connect(this, [self] {
        if (BTMissionGM* gm = self.get()) gm->LoadUI();
    });
    LoadUI();
}

// Waits frame by frame for the login, then sends one check-in for the life of this object. The
// flag is set before the request goes out, so a slow or failed request is not repeated every
// frame.
void BTMissionGM::Update() {
    if (_isLoaded) return;
    BackendGM* backend = BackendGM::instance();
    if (!backend || !backend->IsLogin()) return;
    _isLoaded = true;
    // Asked at every visit, not only until this login's check-in has answered: the answer is
    // the server's count of the wins and claims, which the screen shows instead of its own.
    CheckIn();
}

// Progress is looked up by type alone, so two list entries of the same type would show the same
// count.
void BTMissionGM::RefreshProcess() {
    for (CfMissionData& d : missionDatas) d.process = BtMissionConfig::GetProcess(d.type);
}

// The refresh must come first: the claimable test runs on the copies in missionDatas. One
// claimable mission is enough to light the dot.
void BTMissionGM::LoadUI() {
    RefreshProcess();
    const bool claimable =
        std::any_of(missionDatas.begin(), missionDatas.end(), [](const CfMissionData& d) { return d.IsCanReceive(); });
    if (BtMissionUI* view = ui.get()) view->LoadUI(claimable);
}

// Refreshes before opening so that the rows start from the current progress.
void BTMissionGM::ShowMission() {
    RefreshProcess();
    if (BtMissionUI* view = ui.get()) view->ShowPopup(missionDatas);
}

void BTMissionGM::CheckIn() {
    BackendGM* backend = BackendGM::instance();
    if (!backend) return;
    Log::Debug(kLog, "Checking-in with Server...");
    backend->RunFunction(
        "CheckIn", JsonValue::MakeObject(),
        [](BackendGM&, const std::string& result) {
            Log::Debug(kLog, "Done: %s", result.c_str());
            std::optional<JsonValue> answer = platform::Json::Parse(result, "CheckIn");
            if (answer && answer->IsObject()) {
                // The reset comes before the server's counts are applied, so that it cannot clear
                // the counts that arrive in the same answer.
                const JsonValue* reset = answer->Find("isReset");
                if (reset && reset->AsInt() == 1) BtMissionConfig::ResetMission();
                if (const JsonValue* missions = answer->Find("missions")) BtMissionConfig::ApplyServerMissions(*missions);
            }
            // Set on any successful reply, even one that does not parse as an object. It must be
            // set before the signal, because LoadUI reads it there to decide whether the button
            // shows.
            BtMissionConfig::IsCheckDone = true;
            BtMissionConfig::onChanged.Emit();
        },
        [](BackendGM&, const platform::BackendError&) {
            // The missions keep what they show; the next visit asks again.
        });
}

// Each outcome ends in onCompleted, if one was given: logged out or failed, it gets the data
// unchanged; after a reply, it gets a copy with the new progress. The caller relies on this to end
// its waiting state.
void BTMissionGM::ClaimMission(CfMissionType type, const CfMissionData& data,
                               std::function<void(const CfMissionData&)> onCompleted) {
    BackendGM* backend = BackendGM::instance();
    // Logged out the service client would drop the request without an answer, and the row
    // would wait for ever: it is redrawn as it was at once.
    if (!backend || !backend->IsLogin()) {
        if (onCompleted) onCompleted(data);
        return;
    }
    Log::Debug(kLog, "Checking-in with Server...");
    JsonValue args = JsonValue::MakeObject();
    args.AddMember("type", CfMissionTypeNames::Name(type));
    Ref<BTMissionGM> self(this);
    // The success and failure handlers both need the callback, which can be moved only once, so
    // they share it through one pointer.
    auto done = std::make_shared<std::function<void(const CfMissionData&)>>(std::move(onCompleted));
    backend->RunFunction(
        "ClaimMission", args,
        [self, type, data, done](BackendGM&, const std::string& result) {
            CfMissionData shown = data;
            std::optional<JsonValue> answer = platform::Json::Parse(result, "ClaimMission");
            if (answer && answer->IsObject()) {
                const JsonValue* claimed = answer->Find("isClaim");
                // Only an isClaim of 1 counts as paid. The mission is then marked in the shared
                // progress, in the manager's list if the manager still exists, and in the copy for
                // the row; -1 is the mark for a paid mission.
                if (claimed && claimed->AsInt() == 1) {
                    BtMissionConfig::SetComplete(type);
                    if (BTMissionGM* gm = self.get())
                        for (CfMissionData& d : gm->missionDatas)
                            if (d.type == type) d.process = -1;
                    shown.process = -1;
                    // The answer carries the new balance, not an amount to add, and the present
                    // gold is passed as the fallback. It is stored before the editor is told of
                    // the change.
                    if (const JsonValue* gold = answer->Find("Gold")) UpgradeConfig::Gold = gold->AsInt(UpgradeConfig::Gold);
                    if (BattleEditorGM* editor = BattleEditorGM::instance()) editor->ServerGoldChanged();
                    // The claim stands even if the manager has gone; the effect then uses the icon
                    // name "Gold".
                    BTMissionGM* gm = self.get();
                    GlobalPopup::EffReceiveCurrency(gm ? gm->iconGold : std::string("Gold"), data.reward);
                } else if (const JsonValue* why = answer->Find("error")) {
                    Log::Info(kLog, "the server pays nothing for %s: %s", CfMissionTypeNames::Name(type),
                              why->AsString().c_str());
                }
                // The row shows what the server counts, claimed or not.
                if (const JsonValue* missions = answer->Find("missions")) {
                    BtMissionConfig::ApplyServerMissions(*missions);
                    // Read back after the server's counts are applied, because shown is a separate
                    // copy. This replaces the -1 set above with whatever the shared progress now
                    // holds.
                    shown.process = BtMissionConfig::GetProcess(type);
                }
            }
            if (*done) (*done)(shown);
        },
        [data, done](BackendGM&, const platform::BackendError&) {
            if (*done) (*done)(data);
        });
}

// ---------------------------------------------------------------- BTMissionScrollView

void BTMissionScrollView::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("scroller", scroller);
    v.Visit("heightItem", heightItem);
}

void BTMissionScrollView::Start() { EnsureBound(); }

// Called from Start and from Show, because the popup is built hidden and its first Show may come
// before Start. A handler that is already set ends the call, so the second caller changes nothing.
void BTMissionScrollView::EnsureBound() {
    platform::RecyclingListView* list = scroller.get();
    if (!list || list->onBindItem) return;
    list->itemHeight = heightItem;
    Ref<BTMissionScrollView> self(this);
    list->onBindItem = [self](GameObject* row, int index) {
        BTMissionScrollView* view = self.get();
        auto* item = row->GetComponent<BTMissionItem>();
        // A row is left as it is when the view is gone, the row has no item component or the index
        // lies outside the data.
        if (!view || !item || index < 0 || index >= static_cast<int>(view->_data.size())) return;
        row->name = "item-" + std::to_string(index);
        item->Init(view->_data[static_cast<std::size_t>(index)]);
        row->SetActive(true);
    };
}

// The data is replaced before the list is counted and refreshed, since binding a row reads _data.
// It is kept even when there is no scroller.
void BTMissionScrollView::Show(const std::vector<CfMissionData>& list, bool isKeepPosition) {
    _data = list;
    _numberOfCells = static_cast<int>(_data.size());
    EnsureBound();
    platform::RecyclingListView* view = scroller.get();
    if (!view) return;
    auto* scroll = view->gameObject()->GetComponent<platform::ScrollRect>();
    // Taken before the item count changes, so that the old position can be put back if the caller
    // asks to keep it.
    const float position = scroll ? scroll->verticalNormalizedPosition() : 1.0f;
    view->SetItemCount(_numberOfCells);
    view->Refresh();
    if (scroll) scroll->SetVerticalNormalizedPosition(isKeepPosition ? position : 1.0f);
}

// ---------------------------------------------------------------- BTMissionItem

void BTMissionItem::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("icon", icon);
    v.Visit("imgProcess", imgProcess);
    v.Visit("txtDes", txtDes);
    v.Visit("txtVal", txtVal);
    v.Visit("txtProcess", txtProcess);
    v.Visit("lockObj", lockObj);
    v.Visit("clearObj", clearObj);
    v.Visit("loadingObj", loadingObj);
    v.Visit("btnClaim", btnClaim);
}

void BTMissionItem::Start() {
    if (platform::Button* b = btnClaim.get()) {
        Ref<BTMissionItem> self(this);
        b->onClick.Connect(this, [self] {
            if (BTMissionItem* item = self.get()) item->BtnClaim_Click();
        });
    }
}

// Rows are reused, so the lock, the done mark, the wait overlay and the button are all switched
// off first, then only those that fit this mission are switched on. With a total of 5, a process
// of 3 shows the lock, "3/5" and a bar at 0.6; a process of 7 shows no lock and "5/5".
void BTMissionItem::Init(const CfMissionData& data) {
    _data = data;
    Show(lockObj, false);
    Show(clearObj, false);
    Show(loadingObj, false);
    if (platform::Button* b = btnClaim.get()) b->gameObject()->SetActive(false);
    if (platform::Text* t = txtVal.get()) t->text = std::to_string(data.reward);
    if (platform::Text* t = txtDes.get()) t->text = platform::Localization::Translate(data.description);
    if (platform::Image* i = icon.get()) i->sprite = data.icon;
    int shown = 0;
    // A received mission shows its full total instead of its stored process, so -1 never reaches
    // the text or the bar.
    if (data.IsReceived()) {
        Show(clearObj, true);
        shown = data.total;
    } else {
        if (platform::Button* b = btnClaim.get()) b->gameObject()->SetActive(true);
        Show(lockObj, data.process < data.total);
        shown = std::clamp(data.process, 0, data.total);
    }
    if (platform::Text* t = txtProcess.get()) t->text = std::to_string(shown) + "/" + std::to_string(data.total);
    // The test on total keeps the division sound for data that did not come through Load, which
    // drops totals of zero or less.
    if (platform::Image* fill = imgProcess.get())
        fill->SetFillAmount(data.total > 0 ? static_cast<float>(shown) / static_cast<float>(data.total) : 0.0f);
}

// Checks the progress again instead of relying on the lock drawn over the button. A paid mission,
// at -1, is below any positive total and is turned away here too.
void BTMissionItem::BtnClaim_Click() {
    if (_data.process < _data.total) return;
    BTMissionGM* gm = BTMissionGM::instance();
    if (!gm) return;
    // Must be on before the claim is sent: when logged out, ClaimMission answers inside the call,
    // and an overlay switched on afterwards would stay.
    Show(loadingObj, true);
    Ref<BTMissionItem> self(this);
    gm->ClaimMission(_data.type, _data, [self](const CfMissionData& data) {
        if (BTMissionItem* item = self.get()) item->ClaimDone(data);
    });
}

// The full redraw also takes the wait overlay off, whatever the outcome.
void BTMissionItem::ClaimDone(const CfMissionData& data) { Init(data); }

// ---------------------------------------------------------------- the builder

BTMissionGM* AddPvpMissions(platform::Transform& canvas, std::function<bool()> isHasTeam) {
    using platform::Color;
    // The army editor's one-shot sounds, for the screens of the scene that play them.
    if (!AudioController::instance()) AudioController::Create();
    // The manager and its UI component sit on their own root, apart from the button and the popup,
    // so hiding those two does not switch off the scripts that show them again.
    GameObject* root = GameObject::Create("BTMissionGM");
    root->transform()->SetParent(&canvas, false);
    auto* gm = root->AddComponent<BTMissionGM>();
    gm->missionDatas = CfMission::Load();
    auto* ui = root->AddComponent<BtMissionUI>();
    ui->isHasTeam = std::move(isHasTeam);
    gm->ui.Set(ui);

    // The button, top right, with its red dot; hidden until the check-in has answered.
    platform::Button* show = menukit::TermButton("ShowMissionButton", &canvas, {540, 300}, {170, 64}, "PvP missions");
    GameObject* dot = menukit::Backdrop("Dot", show->transform(), {80, 27}, {22, 22}, Color(0.9f, 0.1f, 0.1f, 1))->gameObject();
    dot->GetComponent<platform::Image>()->sprite = "RedDot";
    // Without this the dot, which lies over the button's corner, could catch clicks meant for the
    // button.
    dot->GetComponent<platform::Image>()->raycastTarget = false;
    ui->btnShow.Set(show);
    ui->btnShowObj.Set(show->gameObject());
    ui->dotObj.Set(dot);
    show->gameObject()->SetActive(false);

    // The popup over everything else of the canvas.
    GameObject* popup = menukit::Panel("BtMissionPopup", &canvas, {0, 0}, {1280, 720}, menukit::kDim);
    GameObject* window = menukit::Panel("Window", popup->transform(), {0, 0}, {820, 560});
    menukit::TermLabel("Title", window->transform(), {0, 240}, {600, 50}, "PvP missions", 34);
    platform::Button* close = menukit::TermButton("CloseMissionButton", window->transform(), {350, 240}, {90, 54}, "Close");
    ui->btnClose.Set(close);
    ui->popup.Set(popup);

    // Used for the list and again for heightItem below; EnsureBound writes heightItem into the
    // list, so the two must agree.
    constexpr float kRow = 96.0f;
    platform::Transform* row = nullptr;
    platform::RecyclingListView* list = menukit::List(window->transform(), {0, -30}, {780, 480}, kRow, row);
    // The item component goes on the row itself, because the bind handler looks for it there with
    // GetComponent.
    auto* item = row->gameObject()->AddComponent<BTMissionItem>();
    item->icon.Set(menukit::Backdrop("Icon", row, {-320, 0}, {64, 64}, menukit::kWhite));
    item->txtDes.Set(menukit::Label("Description", row, {-80, 18}, {380, 34}, "", 22));
    item->imgProcess.Set(menukit::Bar("Bar", row, {-80, -20}, {380, 22}));
    item->txtProcess.Set(menukit::Label("Progress", row, {-80, -20}, {380, 22}, "", 18));
    menukit::Backdrop("GoldIcon", row, {140, 0}, {30, 30}, menukit::kGold)->sprite = gm->iconGold;
    item->txtVal.Set(menukit::Label("Reward", row, {195, 0}, {80, 40}, "", 26));
    platform::Button* claim = menukit::TermButton("ClaimMissionButton", row, {305, 0}, {140, 60}, "Claim", menukit::kConfirm);
    item->btnClaim.Set(claim);
    // The lock and the wait overlay are children of the claim button, so switching the button off
    // for a paid mission hides both.
    item->lockObj.Set(menukit::Backdrop("Lock", claim->transform(), {0, 0}, {140, 60}, menukit::kShade)->gameObject());
    GameObject* loading = menukit::Panel("Loading", claim->transform(), {0, 0}, {140, 60}, Color(0.1f, 0.1f, 0.12f, 0.85f));
    menukit::Label("Dots", loading->transform(), {0, 0}, {140, 60}, "...", 30);
    item->loadingObj.Set(loading);
    // A child of the row, not of the button, at the button's place: it can show while the button
    // is off.
    GameObject* clear = menukit::TermLabel("Clear", row, {305, 0}, {140, 60}, "Done", 26)->gameObject();
    item->clearObj.Set(clear);

    auto* view = window->AddComponent<BTMissionScrollView>();
    view->heightItem = kRow;
    view->scroller.Set(list);
    ui->scrollview.Set(view);
    popup->SetActive(false);
    return gm;
}

BattleProfileUI* AddBattleProfile(platform::Transform& canvas, platform::Vector2 position) {
    GameObject* slot = menukit::Group("BattleProfile", &canvas, position, {520, 60});
    BattleProfileUI* profile = BuildBattleProfilePanel(slot);
    // Drawn at once, so that the panel does not wait for the first signal.
    profile->ShowData();
    // The panel follows the profile: the login's statistics arrive before its check-in answers,
    // a battle profile raises the profile's change.
    Ref<BattleProfileUI> panel(profile);
    // One handler serves both signals; it reads the panel through a Ref and does nothing once the
    // panel is gone.
    auto redraw = [panel] {
        if (BattleProfileUI* p = panel.get()) p->ShowData();
    };
    CoreUser::userDataChange.Connect(profile, redraw);
    BtMissionConfig::onChanged.Connect(profile, redraw);
    return profile;
}

void RegisterPvpMissionComponents(platform::ComponentRegistry& registry) {
    // Load asks the template for its fields by this same text, so the two belong together.
    registry.Register<CfMission>("CfMission");
    registry.Register<BtMissionUI>("BtMissionUI");
    registry.Register<BTMissionGM>("BTMissionGM");
    registry.Register<BTMissionScrollView>("BTMissionScrollView");
    registry.Register<BTMissionItem>("BTMissionItem");
}
