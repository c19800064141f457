/*
 * Builds the mission, hidden-box and ads-pass popups in code, draws their rows and passes claims
 * on to the reward code. DailyFeatures is the way in: it finds or makes a popup through OpenPopup
 * and hands the mission and ads-pass ones their lists. Their rows are recycled, so a row redraws
 * itself from its data at each bind, while the twelve box views are built once and kept. Claims go
 * to DailyMissionGM, HiddenBoxConfig or AdsPassUltils, and the answer returns through a
 * Callback<bool> that may come late, so handlers hold a platform::Ref and test it before use.
 */
#include "frontend/daily/DailyPopups.h"

#include <algorithm>
#include <memory>

#include "ads/AnalyticsController.h"
#include "battle/Hud.h"
#include "battle/SceneNames.h"
#include "battle/AudioPlayer.h"
#include "core/TimeData.h"
#include "economy/PickerWheelGM.h"
#include "economy/ShopData.h"
#include "frontend/InternetChecker.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SharedPopups.h"
#include "frontend/UISupport.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/daily/MissionsScreen.h"
#include "frontend/daily/PickerWheelUI.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/ScrollRect.h"
#include "services/BackendGM.h"
#include "services/RemoteData.h"
#include "services/UpgradeConfig.h"

using platform::GameObject;

namespace {

// A null target is skipped, so rows can lack a part without each caller testing for it. Transforms
// take this overload, other components the template below.
void SetShown(platform::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}
template <typename C>
void SetShown(C* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
// Looks a component up by child path, where a slash goes down a level, as in "Bar/Fill". A missing
// child gives null, but row itself must not be null.
template <typename T>
T* Part(platform::Transform* row, const char* path) {
    platform::Transform* t = row->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// The hook is optional: with no home bar listening, the call does nothing.
void RefreshHomeBar() {
    if (ShopData::links.refreshHomeBar) ShopData::links.refreshHomeBar();
}

// Gives an empty string when there is no asset manager. HiddenBoxV2::GetIconReward replaces an
// empty name with its default, while AdsPassItem uses it as it is.
std::string CurrencyIcon(Currency currency) {
    ResourceAssetManager* assets = ResourceAssetManager::instance();
    return assets ? assets->GetSpCurrency(currency) : std::string();
}

// A popup of the daily features: the open one, or a new one shown.
template <typename T>
T* OpenPopup() {
    // A popup that is already closing is not handed back, since the caller would fill something
    // about to vanish; a new one is made instead. The opening sound belongs to new popups only.
    if (T* open = T::instance(); open && !open->IsClosing()) return open;
    T* popup = UISupport::CreatePopup<T>("popup");
    if (!popup) return nullptr;
    SoundManager2::PlayKey(SoundKey::POPUP_OPEN);
    popup->Show();
    return popup;
}

}  // namespace

// ---------------------------------------------------------------- DailyMissionItem

void DailyMissionItem::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("icon", icon);
    v.Visit("imgProcess", imgProcess);
    v.Visit("txtDes", txtDes);
    v.Visit("iconReward", iconReward);
    v.Visit("txtVal", txtVal);
    v.Visit("txtProcess", txtProcess);
    v.Visit("lockObj", lockObj);
    v.Visit("clearObj", clearObj);
    v.Visit("loadingObj", loadingObj);
    v.Visit("btnClaim", btnClaim);
    v.Visit("btnGo", btnGo);
    // bound_ is left out on purpose of this list: it tells whether this live object has its click
    // handlers connected, not what the row shows.
    v.Visit("_index", _index);
}

// Runs at each bind of a recycled row and again after a claim, so it must overwrite whatever the
// row showed before. The child names looked up here have to match those given in
// DailyMissionV2::Init; a mismatch leaves that part null and silently undrawn.
void DailyMissionItem::Init(int index) {
    _index = index;
    platform::Transform* row = transform();
    icon.Set(Part<platform::Image>(row, "Icon"));
    imgProcess.Set(Part<platform::Image>(row, "Bar/Fill"));
    txtDes.Set(Part<platform::Text>(row, "Description"));
    iconReward.Set(Part<platform::Image>(row, "RewardIcon"));
    txtVal.Set(Part<platform::Text>(row, "RewardValue"));
    txtProcess.Set(Part<platform::Text>(row, "Progress"));
    lockObj.Set(row->Find("Lock"));
    clearObj.Set(row->Find("Clear"));
    loadingObj.Set(row->Find("Loading"));
    btnClaim.Set(Part<platform::Button>(row, "BtnClaim"));
    btnGo.Set(Part<platform::Button>(row, "BtnGo"));
    // Connecting on each Init would stack handlers, and one click would then claim several times.
    // One connection is enough because the handlers read _index when clicked, so a reused row acts
    // on the mission it shows at that moment.
    if (!bound_) {
        bound_ = true;
        platform::Ref<DailyMissionItem> self(this);
        if (platform::Button* b = btnClaim.get()) b->onClick.Connect(this, [self] {
            if (DailyMissionItem* item = self.get()) item->BtnClaim_Click();
        });
        if (platform::Button* b = btnGo.get()) b->onClick.Connect(this, [self] {
            if (DailyMissionItem* item = self.get()) item->BtnGo_Click();
        });
    }

    DailyMissionGM* gm = DailyMissionGM::instance();
    // With no manager or an index out of range the row keeps its earlier look, loading marker
    // included.
    if (!gm || index < 0 || index >= static_cast<int>(gm->missionDatas.datas.size())) return;
    const DailyMissionData& data = gm->missionDatas.datas[static_cast<std::size_t>(index)];
    // The row may come from a mission in another state, so everything optional is hidden first and
    // the branches below switch on only what applies.
    SetShown(lockObj.get(), false);
    SetShown(clearObj.get(), false);
    SetShown(btnGo.get(), false);
    SetShown(btnClaim.get(), false);
    SetShown(loadingObj.get(), false);
    if (platform::Text* t = txtVal.get()) t->text = std::to_string(data.rewardData.reward);
    if (platform::Text* t = txtDes.get()) t->text = data.description;
    if (platform::Image* i = icon.get()) i->sprite = data.icon;
    if (platform::Image* i = iconReward.get()) i->sprite = gm->GetSpReward(data.rewardData);
    int shown = 0;
    // A received mission is drawn with its total as progress, whatever process holds, so a mission
    // with total 5 reads 5/5 with a full bar.
    if (data.IsReceived()) {
        SetShown(clearObj.get(), true);
        SetShown(btnClaim.get(), true);
        shown = data.total;
    } else {
        const bool done = data.process >= data.total;
        // These two types have no Go button, so their Claim button is shown before they are done;
        // BtnClaim_Click ignores it until process reaches total. LOGIN at 0/1 shows Lock and
        // Claim, PLAY_PVP at 1/3 shows Lock and Go, and PLAY_PVP at 3/3 shows Claim alone.
        const bool selfClaimed = data.type == DailyMissionType::LOGIN || data.type == DailyMissionType::COMPLETE;
        SetShown(lockObj.get(), !done);
        SetShown(btnGo.get(), !done && !selfClaimed);
        SetShown(btnClaim.get(), done || selfClaimed);
        // Progress can run past the goal: 7 out of 5 is shown as 5/5, which also keeps the bar's
        // fill at 1.
        shown = std::min(data.total, data.process);
    }
    if (platform::Text* t = txtProcess.get()) t->text = std::to_string(shown) + "/" + std::to_string(data.total);
    // The casts avoid integer division, so 2 of 5 fills 0.4 instead of 0. A total of zero would
    // divide by zero and counts as a full bar.
    if (platform::Image* fill = imgProcess.get())
        fill->SetFillAmount(data.total > 0 ? static_cast<float>(shown) / static_cast<float>(data.total) : 1.0f);
}

// Starts the claim and leaves the redraw to the callback. ClaimMission's return value says whether
// the claim was taken up, the callback's flag whether the reward was credited.
void DailyMissionItem::BtnClaim_Click() {
    DailyMissionGM* gm = DailyMissionGM::instance();
    if (!gm || _index < 0 || _index >= static_cast<int>(gm->missionDatas.datas.size())) return;
    const DailyMissionData& data = gm->missionDatas.datas[static_cast<std::size_t>(_index)];
    if (data.process < data.total) return;  // received ones included
    // Worked out before the claim, because the callback may run after this method has returned,
    // when the reference to the mission can no longer be relied on.
    const bool gold = data.rewardData.currency == Currency::GOLD;
    platform::Ref<DailyMissionItem> self(this);
    // Tells whether the callback has already run by the time ClaimMission returns. Without it, an
    // immediate answer would hide the loading marker first and the last line here would switch it
    // on again for good. It is shared because a late callback outlives this stack frame.
    auto answered = std::make_shared<bool>(false);
    if (!gm->ClaimMission(_index, Callback<bool>([self, gold, answered](bool credited) {
            *answered = true;
            if (!credited && gold) GlobalPopup::ShowGoldNeedsConnection();
            // The row is redrawn first if it still exists, then ShowMission sorts and redraws the
            // whole list. ShowMission also opens a new popup when none is open by the time the
            // answer arrives.
            if (DailyMissionItem* item = self.get()) item->ClaimDone();
            DailyFeatures::ShowMission();
            RefreshHomeBar();
        })))
        return;
    // The sound marks a claim that was taken up, even if its credit is still pending.
    SoundManager2::PlayKey(SoundKey::STAR_COLLECT);
    // Gold waits for the server's answer: the row shows it is on its way.
    if (!*answered) ShowLoading(true);
}

// The marker is hidden here as well as in Init, because Init returns before touching it when the
// index no longer fits the list.
void DailyMissionItem::ClaimDone() {
    ShowLoading(false);
    Init(_index);
}

void DailyMissionItem::ShowLoading(bool isShow) { SetShown(loadingObj.get(), isShow); }

void DailyMissionItem::BtnGo_Click() {
    DailyMissionGM* gm = DailyMissionGM::instance();
    if (!gm || _index < 0 || _index >= static_cast<int>(gm->missionDatas.datas.size())) return;
    SoundManager2::PlayKey(SoundKey::STAR_COLLECT);
    // Copied by value, so the choice below does not depend on the list once the scene change
    // starts.
    const DailyMissionType type = gm->missionDatas.datas[static_cast<std::size_t>(_index)].type;
    using D = DailyMissionType;
    // Both battle kinds need a login; without one the login dialog is opened and no scene is
    // loaded. The remaining mission types lead to the play menu.
    const bool pvp = type == D::PLAY_PVP || type == D::WIN_PVP;
    const bool tower = type == D::PLAY_TOWER || type == D::WIN_TOWER;
    if (pvp || tower) {
        BackendGM* backend = BackendGM::instance();
        if (backend && backend->IsLogin()) {
            // PVP and tower missions load the same Battle scene, so this flag is what tells them
            // apart. It is written for both kinds, or a tower battle would inherit true from an
            // earlier PVP one, and before the load starts.
            UpgradeConfig::IsPvPMode = pvp;
            FrontEnd::LoadLevel(SCENE_NAME::Battle, true);
        } else if (UISupport* support = UISupport::instance()) {
            support->LoginV2();
        }
    } else {
        FrontEnd::LoadLevel(SCENE_NAME::PlayMenu, true);
    }
    // The popup closes on each path, including the one that asks for a login.
    if (DailyMissionV2* popup = DailyMissionV2::instance()) popup->Close();
}

// ---------------------------------------------------------------- DailyMissionV2

void DailyMissionV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<DailyMissionV2>::VisitFields(v);
    // _data is not visited: it is derived from the manager and rebuilt by ReloadUI.
    v.Visit("scrollview", scrollview);
}

void DailyMissionV2::Init() {
    platform::Transform* panel = menukit::PopupPanel(this);
    // The list link doubles as the sign that the contents exist, so a second Init does not build
    // them twice.
    if (panel && !scrollview.get()) {
        menukit::Caption("Title", panel, {0, 270}, {800, 60}, "Daily Missions", 40);
        // menukit::List hands the row back through this pointer; the parts and the
        // DailyMissionItem are then added to it. It must be set before the first part is attached.
        platform::Transform* row = nullptr;
        platform::RecyclingListView* list = menukit::List(panel, {0, -40}, {1100, 520}, 100.0f, row);
        menukit::Backdrop("Icon", row, {-480, 0}, {70, 70}, platform::Color(0.9f, 0.7f, 0.3f, 1));
        menukit::Caption("Description", row, {-130, 18}, {560, 40}, "", 26);
        menukit::Bar("Bar", row, {-130, -22}, {560, 20});
        menukit::Caption("Progress", row, {-130, -22}, {560, 24}, "", 20);
        menukit::Backdrop("RewardIcon", row, {220, 0}, {50, 50}, platform::Color(0.3f, 0.8f, 1.0f, 1));
        menukit::Caption("RewardValue", row, {290, 0}, {100, 50}, "", 28);
        hudui::TextButton("BtnClaim", row, {0.5f, 0.5f}, {440, 0}, {170, 64}, "Claim", menukit::kConfirm);
        hudui::TextButton("BtnGo", row, {0.5f, 0.5f}, {440, 0}, {170, 64}, "Go", menukit::kGo);
        menukit::Backdrop("Lock", row, {-130, 0}, {560, 84}, platform::Color(0, 0, 0, 0.15f));
        menukit::Caption("Clear", row, {440, 40}, {170, 24}, "Received", 18);
        menukit::Caption("Loading", row, {440, -40}, {170, 24}, "...", 18);
        row->gameObject()->AddComponent<DailyMissionItem>();
        // The list passes a position on screen, which _data turns into the manager's index: with
        // _data {2, 0, 1}, the top row shows mission 2. The popup is looked up at each bind
        // instead of being captured, so a bind with no popup does nothing.
        list->onBindItem = [](GameObject* r, int index) {
            DailyMissionV2* popup = DailyMissionV2::instance();
            auto* item = r->GetComponent<DailyMissionItem>();
            if (!popup || !item || index < 0 || index >= static_cast<int>(popup->_data.size())) return;
            item->Init(popup->_data[static_cast<std::size_t>(index)]);
        };
        scrollview.Set(list);
    }
    PopupUIV2<DailyMissionV2>::Init();
}

// _data has to be replaced before the list is told its new count, because binding a row reads it.
// Without a manager the list is emptied. The view goes back to the top, as the order may have
// changed.
void DailyMissionV2::ReloadUI() {
    DailyMissionGM* gm = DailyMissionGM::instance();
    _data = gm ? gm->SortedIndices() : std::vector<int>{};
    if (platform::RecyclingListView* list = scrollview.get()) {
        list->SetItemCount(static_cast<int>(_data.size()));
        list->Refresh();
        list->ScrollTo(0);
    }
}

void DailyMissionV2::Close() {
    PopupUIV2<DailyMissionV2>::Close();
    // Claims made in the popup may have changed what the home bar displays, so it is redrawn on
    // the way out.
    RefreshHomeBar();
}

void DailyMissionV2::ClosePopUp() { platform::Log::Error("popup", "DailyMissionV2.ClosePopUp is not implemented"); }

// ---------------------------------------------------------------- HiddenBoxItem

void HiddenBoxItem::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("background", background);
    v.Visit("iconReward", iconReward);
    v.Visit("txtReward", txtReward);
    v.Visit("lockObj", lockObj);
    v.Visit("clearObj", clearObj);
    v.Visit("btnClaim", btnClaim);
    v.Visit("s_Data", s_Data);
}

// The view keeps its own copy of the slot for BtnClaim_Click. The copy is as fresh as the last
// HiddenBoxV2::LoadUI, so a change to the board reaches the view only through another redraw.
void HiddenBoxItem::Init(const HiddenBoxData& data) {
    s_Data = data;
    LoadData();
}

// Cover and "Opened" label are opposites, both driven by IsReceived. The two sprites need the
// popup for their names and stay unchanged when there is none.
void HiddenBoxItem::LoadData() {
    HiddenBoxV2* popup = HiddenBoxV2::instance();
    const bool open = s_Data.IsReceived();
    SetShown(lockObj.get(), !open);
    SetShown(clearObj.get(), open);
    if (platform::Image* bg = background.get(); bg && popup) bg->sprite = popup->GetBgItem(s_Data.type, open);
    if (platform::Text* t = txtReward.get()) t->text = std::to_string(s_Data.reward.reward);
    if (platform::Image* i = iconReward.get(); i && popup) i->sprite = popup->GetIconReward(s_Data.reward.currency);
}

// An opened box only clicks. With a key at hand the collecting sound is added; without one the
// request still goes on to Claim, which tells the player about it.
void HiddenBoxItem::BtnClaim_Click() {
    SoundManager2::PlayKey(SoundKey::CLICK);
    if (s_Data.IsReceived()) return;
    if (HiddenBoxConfig::IsHasKey()) SoundManager2::PlayKey(SoundKey::STAR_COLLECT);
    if (HiddenBoxV2* popup = HiddenBoxV2::instance()) popup->Claim(s_Data);
}

// ---------------------------------------------------------------- HiddenBoxV2

void HiddenBoxV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<HiddenBoxV2>::VisitFields(v);
    // Only the template and the default sprite names are visited; the dealt board and the views
    // are made again by LoadData and Init.
    v.Visit("s_HiddenBoxDatas", s_HiddenBoxDatas);
    v.Visit("spDefault", spDefault);
    v.Visit("spBgDefault", spBgDefault);
}

void HiddenBoxV2::VisitState(platform::FieldVisitor& v) {
    PopupUIV2<HiddenBoxV2>::VisitState(v);
    // A local copy of the count: a visitor that wrote to it would not change the player's keys,
    // whereas s_countDown is the live field.
    int keys = HiddenBoxConfig::Key();
    v.Visit("keys", keys);
    v.Visit("s_countDown", s_countDown);
}

void HiddenBoxV2::Init() {
    // The board must be loaded before LoadUI at the end, which draws s_Datas. Unlike the building
    // below, this is repeated on each Init, so a reopened board is checked against the current
    // day.
    LoadData();
    platform::Transform* panel = menukit::PopupPanel(this);
    if (panel && s_Items.empty()) {
        menukit::Caption("Title", panel, {0, 270}, {800, 60}, "Hidden Box", 40);
        s_LbKey.Set(menukit::Caption("Keys", panel, {-420, 270}, {220, 50}, "", 28));
        s_LbCountDown.Set(menukit::Caption("CountDown", panel, {400, 270}, {260, 50}, "", 24));
        s_LbBoxCommon.Set(menukit::Caption("Common", panel, {-420, 210}, {260, 40}, "", 20));
        s_LbBoxRace.Set(menukit::Caption("Race", panel, {-140, 210}, {260, 40}, "", 20));
        s_LbBoxEpic.Set(menukit::Caption("Epic", panel, {140, 210}, {260, 40}, "", 20));
        s_LbBoxLegendary.Set(menukit::Caption("Legendary", panel, {420, 210}, {260, 40}, "", 20));
        // Twelve box views, four rows of... three rows of four.
        for (int i = 0; i < 12; ++i) {
            const std::string name = "Box" + std::to_string(i);
            // Columns are 260 apart and rows 150, with the integer division picking the row. Box 5
            // is column 1 of row 1, at x = -390 + 260 = -130 and y = 100 - 150 = -50.
            const platform::Vector2 at{-390.0f + 260.0f * static_cast<float>(i % 4), 100.0f - 150.0f * static_cast<float>(i / 4)};
            platform::Button* box = hudui::TextButton(name.c_str(), panel, {0.5f, 0.5f}, at, {220, 130}, "",
                                                      platform::Color(0.35f, 0.3f, 0.45f, 1));
            platform::Transform* t = box->transform();
            auto* item = box->gameObject()->AddComponent<HiddenBoxItem>();
            item->background.Set(box->gameObject()->GetComponent<platform::Image>());
            item->iconReward.Set(menukit::Backdrop("Icon", t, {-50, 0}, {60, 60}, platform::Color(1, 0.85f, 0.3f, 1)));
            item->txtReward.Set(menukit::Caption("Reward", t, {40, 0}, {120, 50}, "", 26));
            item->clearObj.Set(menukit::Caption("Clear", t, {0, -48}, {200, 30}, "Opened", 18)->transform());
            platform::Image* cover = menukit::Backdrop("Lock", t, {0, 0}, {220, 130}, platform::Color(0.25f, 0.2f, 0.35f, 1));
            menukit::Caption("Label", cover->transform(), {0, 0}, {200, 50}, "?", 40);
            // The "?" label is a child of the cover, so hiding the cover on an opened box hides
            // both.
            item->lockObj.Set(cover->transform());
            item->btnClaim.Set(box);
            platform::Ref<HiddenBoxItem> ref(item);
            // Needs no guard like bound_, because the views are created once, while s_Items is
            // still empty, and are never rebound.
            box->onClick.Connect(item, [ref] {
                if (HiddenBoxItem* it = ref.get()) it->BtnClaim_Click();
            });
            s_Items.emplace_back(item);
        }
    }
    PopupUIV2<HiddenBoxV2>::Init();
    LoadUI();
}

// Fetches the board and restarts the countdown. CheckData goes first, so that GetData returns the
// board after the day check and not before it.
void HiddenBoxV2::LoadData() {
    CheckData();
    s_Datas = HiddenBoxConfig::GetData();
    s_Timming = 0;
    s_IsCheckTime = true;
    // Clamped at zero, so a clock already past the end of the day gives 0 and not a negative time.
    s_countDown = static_cast<int>(std::max<std::int64_t>(0, TimeData::WholeSeconds(HiddenBoxConfig::EndOfToday() - TimeData::Now())));
    ShowCountDown(s_countDown);
}

void HiddenBoxV2::CheckData() { HiddenBoxConfig::CheckData(s_HiddenBoxDatas); }
void HiddenBoxV2::ResetBox() { HiddenBoxConfig::ResetBox(s_HiddenBoxDatas); }

// Adds up frame times and acts once a second has gathered, so the label's text is not rebuilt on
// each frame.
void HiddenBoxV2::Update() {
    if (!s_IsCheckTime) return;
    s_Timming += platform::Time::deltaTime();
    if (s_Timming < 1.0f) return;
    s_Timming = 0;
    if (s_countDown > 0) {
        --s_countDown;
        ShowCountDown(s_countDown);
    } else {
        // The tick after zero stops the countdown until LoadData switches it on again. Running out
        // does not deal a new board by itself.
        s_IsCheckTime = false;
    }
}

void HiddenBoxV2::ShowCountDown(int seconds) {
    if (platform::Text* t = s_LbCountDown.get()) t->text = TimeData::GetTimeStr(seconds, true);
}

std::string HiddenBoxV2::GetIconReward(Currency currency) const {
    std::string icon = CurrencyIcon(currency);
    return icon.empty() ? spDefault : icon;
}

std::string HiddenBoxV2::GetBgItem(HiddenBoxType type, bool isReceived) const {
    // A covered box never shows its rarity.
    static const char* kBackgrounds[] = {"BoxCommon", "BoxRace", "BoxEpic", "BoxLegendary"};
    // The names are indexed by the numeric value of HiddenBoxType, so their order must follow the
    // enum. The mask keeps any value inside the four entries: 5 would read entry 1.
    return isReceived ? kBackgrounds[static_cast<int>(type) & 3] : spBgDefault;
}

// Both tables follow the enum's numeric order, like the backgrounds above. Type 1 with 2 of 5 open
// gives "<color=green>2/5 Race boxes</color>"; the singular is used for a total of exactly 1, so 0
// reads "boxes".
std::string HiddenBoxV2::RarityLabel(HiddenBoxType type, int open, int total) {
    static const char* kColours[] = {"grey", "green", "yellow", "red"};
    static const char* kNames[] = {"Common", "Race", "Epic", "Legendary"};
    const int t = static_cast<int>(type) & 3;
    return std::string("<color=") + kColours[t] + ">" + std::to_string(open) + "/" + std::to_string(total) + " " + kNames[t] +
           (total == 1 ? " box" : " boxes") + "</color>";
}

// Draws the slots and counts them in the same pass. Views without a slot are hidden: with 10
// slots, views 10 and 11 disappear. A slot with no view is neither drawn nor counted.
void HiddenBoxV2::LoadUI() {
    int total[4] = {0, 0, 0, 0};
    int open[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < s_Items.size(); ++i) {
        HiddenBoxItem* view = s_Items[i].get();
        if (!view) continue;
        const bool shown = i < s_Datas.size();
        view->gameObject()->SetActive(shown);
        if (!shown) continue;
        const HiddenBoxData& slot = s_Datas[i];
        const int t = static_cast<int>(slot.type) & 3;
        ++total[t];
        if (slot.IsReceived()) ++open[t];
        view->Init(slot);
    }
    if (platform::Text* t = s_LbKey.get()) t->text = std::to_string(HiddenBoxConfig::Key()) + " keys";
    // The position in this array is the rarity's number, the same index as in total and open, so
    // the order must not change.
    platform::Text* labels[] = {s_LbBoxCommon.get(), s_LbBoxRace.get(), s_LbBoxEpic.get(), s_LbBoxLegendary.get()};
    for (int t = 0; t < 4; ++t)
        if (labels[t]) labels[t]->text = RarityLabel(static_cast<HiddenBoxType>(t), open[t], total[t]);
}

void HiddenBoxV2::Claim(const HiddenBoxData& data) {
    // Worked out before the call: data can refer to a view's own s_Data, which LoadUI overwrites,
    // and the callback may run after this method has ended.
    const bool gold = data.reward.currency == Currency::GOLD;
    platform::Ref<HiddenBoxV2> self(this);
    const auto result = HiddenBoxConfig::OpenBox(data, GetIconReward(data.reward.currency), Callback<bool>([self, gold](bool ok) {
        if (ok)
            SoundManager2::PlayKey(SoundKey::MAGICAL_STAR);
        else if (gold)
            GlobalPopup::ShowGoldNeedsConnection();
        // Redraws after success and failure alike, since the views hold copies that do not follow
        // the board.
        if (HiddenBoxV2* popup = self.get()) popup->LoadUI();
    }));
    // A missing key is reported by the return value, apart from the credit result that the
    // callback brings.
    if (result == HiddenBoxConfig::OpenResult::NO_KEY) {
        SoundManager2::PlayKey(SoundKey::WRONG_ITEM);
        GlobalPopup::ShowNotice("You don't have enough box");
    }
}

void HiddenBoxV2::Close() {
    PopupUIV2<HiddenBoxV2>::Close();
    RefreshHomeBar();
}

// ---------------------------------------------------------------- AdsPassItem

void AdsPassItem::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("_imgBg", _imgBg);
    v.Visit("iconReward", iconReward);
    v.Visit("txtVal", txtVal);
    v.Visit("txtAdsTimeToClaimable", txtAdsTimeToClaimable);
    v.Visit("lockObj", lockObj);
    v.Visit("doneObj", doneObj);
    v.Visit("btnClaim", btnClaim);
    v.Visit("_data", _data);
}

// Redraws a recycled row for one tier. OnComplete passes _data itself, so data may be the very
// field assigned here; nothing may clear _data before the rest has been read.
void AdsPassItem::Init(const AdsPassData& data) {
    _data = data;
    platform::Transform* row = transform();
    _imgBg.Set(row->gameObject()->GetComponent<platform::Image>());
    iconReward.Set(Part<platform::Image>(row, "Icon"));
    txtVal.Set(Part<platform::Text>(row, "Amount"));
    txtAdsTimeToClaimable.Set(Part<platform::Text>(row, "Tier"));
    lockObj.Set(row->Find("Lock"));
    doneObj.Set(row->Find("Done"));
    btnClaim.Set(Part<platform::Button>(row, "BtnClaim"));
    // As with the mission rows, the handler is connected once and reads _data when clicked. The
    // flag is set only when a button was found, so a row without one tries again at the next bind.
    if (platform::Button* b = btnClaim.get(); b && !bound_) {
        bound_ = true;
        platform::Ref<AdsPassItem> self(this);
        b->onClick.Connect(this, [self] {
            if (AdsPassItem* item = self.get()) item->BtnClaim_Click();
        });
    }
    // All three markers are hidden first, then one branch shows exactly one of them and sets the
    // matching background, so nothing is left over from the row's last tier.
    SetShown(lockObj.get(), false);
    SetShown(doneObj.get(), false);
    SetShown(btnClaim.get(), false);
    if (platform::Image* i = iconReward.get()) i->sprite.clear();
    const int n = data.AdsTimeToClaimable;
    platform::Image* bg = _imgBg.get();
    // Received is tested first, so a claimed tier reads "Claimed" whatever IsCanReceive answers
    // for it.
    if (AdsPassUltils::IsReceived(n)) {
        SetShown(doneObj.get(), true);
        if (bg) bg->color = platform::Color(0.2f, 0.3f, 0.22f, 0.95f);
    } else if (AdsPassUltils::IsCanReceive(n)) {
        SetShown(btnClaim.get(), true);
        if (bg) bg->color = platform::Color(0.3f, 0.28f, 0.12f, 0.95f);
    } else {
        SetShown(lockObj.get(), true);
        if (bg) bg->color = menukit::kRow;
    }
    if (platform::Text* t = txtAdsTimeToClaimable.get()) t->text = std::to_string(n);
    if (platform::Text* t = txtVal.get()) t->text = "+" + std::to_string(data.rewardData.reward);
    // Kept in a field because BtnClaim_Click passes the same icon on with the claim.
    _spIcon = CurrencyIcon(data.rewardData.currency);
    if (platform::Image* i = iconReward.get()) i->sprite = _spIcon;
}

void AdsPassItem::BtnClaim_Click() {
    const int n = _data.AdsTimeToClaimable;
    // Asked again at the click, because the button shows the state at the last redraw, which may
    // be out of date.
    if (!AdsPassUltils::IsCanReceive(n)) return;
    const bool gold = _data.rewardData.currency == Currency::GOLD;
    platform::Ref<AdsPassItem> self(this);
    if (!AdsPassUltils::Claim(_data, _spIcon, Callback<bool>([self, gold](bool ok) {
            if (!ok && gold) GlobalPopup::ShowGoldNeedsConnection();
            if (AdsPassItem* item = self.get()) item->OnComplete(ok);
        })))
        return;
    // Reached as soon as the claim is taken up, without waiting for the callback, so sound and
    // analytics mark the request and not the credit. The tier is logged by its advert count.
    SoundManager2::PlayKey(SoundKey::STAR_COLLECT);
    AnalyticsController::LogClaimAds(std::to_string(n));
}

// The row is redrawn on failure too, which leaves it in whatever state AdsPassUltils reports. The
// totals are reloaded only on success. If the row was reused while waiting, _data is the tier it
// shows now.
void AdsPassItem::OnComplete(bool isComplete) {
    Init(_data);
    if (isComplete)
        if (AdsPassV2* popup = AdsPassV2::instance()) popup->LoadUI();
}

// ---------------------------------------------------------------- AdsPassV2

void AdsPassV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<AdsPassV2>::VisitFields(v);
    v.Visit("scrollview", scrollview);
}

void AdsPassV2::Init() {
    platform::Transform* panel = menukit::PopupPanel(this);
    if (panel && !scrollview.get()) {
        menukit::Caption("Title", panel, {0, 270}, {800, 60}, "Ads Pass", 40);
        _txtAdsTimeToClaimable.Set(menukit::Caption("Watched", panel, {-420, 270}, {260, 50}, "", 26));
        txtGem.Set(menukit::Caption("Gems", panel, {-440, 210}, {200, 40}, "", 20));
        txtGold.Set(menukit::Caption("Gold", panel, {-220, 210}, {200, 40}, "", 20));
        txtSpin.Set(menukit::Caption("Spins", panel, {0, 210}, {200, 40}, "", 20));
        txtBoxes.Set(menukit::Caption("Boxes", panel, {220, 210}, {200, 40}, "", 20));
        txtMeats.Set(menukit::Caption("Meats", panel, {440, 210}, {200, 40}, "", 20));
        platform::Transform* row = nullptr;
        platform::RecyclingListView* list = menukit::List(panel, {0, -60}, {1100, 480}, 96.0f, row);
        menukit::Caption("Tier", row, {-470, 0}, {120, 60}, "", 34);
        menukit::Backdrop("Icon", row, {-200, 0}, {64, 64}, platform::Color(1, 0.85f, 0.3f, 1));
        menukit::Caption("Amount", row, {-60, 0}, {200, 60}, "", 30);
        // The button and the two captions below share one spot; AdsPassItem::Init makes sure that
        // only one of them is visible.
        hudui::TextButton("BtnClaim", row, {0.5f, 0.5f}, {420, 0}, {180, 64}, "Claim", menukit::kConfirm);
        menukit::Caption("Lock", row, {420, 0}, {180, 64}, "Locked", 24);
        menukit::Caption("Done", row, {420, 0}, {180, 64}, "Claimed", 24);
        row->gameObject()->AddComponent<AdsPassItem>();
        list->onBindItem = [](GameObject* r, int index) {
            AdsPassV2* popup = AdsPassV2::instance();
            auto* item = r->GetComponent<AdsPassItem>();
            // A bind can ask for a row the list does not hold, so the index is checked against the
            // copy that Setup stored.
            if (!popup || !item || index < 0 || index >= static_cast<int>(popup->_listDatas.size())) return;
            item->Init(popup->_listDatas[static_cast<std::size_t>(index)]);
        };
        scrollview.Set(list);
    }
    LoadUI();
    PopupUIV2<AdsPassV2>::Init();
}

// Expects tiers in ascending order; a tier equal to count is already reached. With tiers 1, 3, 5,
// 10 and count 4, the first unreached is at 2, giving row 0; with count 10 the result is 4 - 3 =
// 1. Early tiers and short lists give negative rows (count 0 gives -2), which Jump raises to 0.
int AdsPassV2::JumpRow(const std::vector<AdsPassData>& list, int count) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].AdsTimeToClaimable > count) return static_cast<int>(i) - 2;
    return static_cast<int>(list.size()) - 3;
}

void AdsPassV2::Setup(const std::vector<AdsPassData>& list) {
    // Stored before the list gets its count, because the bind handler reads rows from _listDatas.
    _listDatas = list;
    Show();
    if (platform::RecyclingListView* view = scrollview.get()) {
        view->SetItemCount(static_cast<int>(_listDatas.size()));
        view->Refresh();
        view->ScrollTo(0);
    }
    // The target row is computed now, with the present advert count; only the scrolling itself
    // waits.
    StartCoroutine(Jump(JumpRow(_listDatas, AdsPassUltils::CountAdsInter())));
}

platform::Routine AdsPassV2::Jump(int row) {
    co_await platform::WaitForSeconds(0.3f);
    // The list is looked up after the wait, not before it, so the coroutine holds no pointer
    // across the pause.
    if (platform::RecyclingListView* view = scrollview.get()) view->ScrollTo(std::max(0, row));
}

void AdsPassV2::LoadUI() {
    // Loaded first, so the gem and meat counts below are read from the stored shop state.
    ShopData::Load();
    if (platform::Text* t = _txtAdsTimeToClaimable.get()) t->text = std::to_string(AdsPassUltils::CountAdsInter());
    if (platform::Text* t = txtGem.get()) t->text = std::to_string(ShopData::gems) + " gems";
    // A negative balance is displayed as 0; the stored value is not changed.
    if (platform::Text* t = txtGold.get()) t->text = std::to_string(std::max(0, UpgradeConfig::Gold)) + " gold";
    if (platform::Text* t = txtSpin.get()) t->text = std::to_string(PickerWheelData::Energy()) + " spins";
    if (platform::Text* t = txtBoxes.get()) t->text = std::to_string(HiddenBoxConfig::Key()) + " boxes";
    if (platform::Text* t = txtMeats.get()) t->text = std::to_string(ShopData::meats) + " meat";
    RefreshHomeBar();
}

// ---------------------------------------------------------------- the home bar's operations

DailyMissionGM* DailyFeatures::MissionManager() {
    if (DailyMissionGM* gm = DailyMissionGM::instance()) return gm;
    if (const platform::Template* t = platform::Resources::Load("Data/DailyMissionGM")) {
        // The error below covers a template that is missing or cannot be instantiated. Callers
        // must expect null, as ShowMission does.
        if (GameObject* go = platform::Resources::Instantiate(t)) return go->GetComponent<DailyMissionGM>();
    }
    platform::Log::Error("daily", "no daily-mission list (Data/DailyMissionGM)");
    return nullptr;
}

DailyMissionV2* DailyFeatures::ShowMission() {
    DailyMissionGM* gm = MissionManager();
    if (!gm) return nullptr;
    // The day check comes before any drawing, or the list would show the missions as they were
    // before it.
    gm->CheckData();
    if (DailyMissionV2* open = DailyMissionV2::instance(); open && !open->IsClosing()) {
        open->ReloadUI();
        return open;
    }
    DailyMissionV2* popup = OpenPopup<DailyMissionV2>();
    // A new popup has no rows until ReloadUI gives the list its count, so opening alone is not
    // enough.
    if (popup) popup->ReloadUI();
    return popup;
}

// A board that is already open comes back as it stands, without another LoadData.
HiddenBoxV2* DailyFeatures::OpenHiddenBox() { return OpenPopup<HiddenBoxV2>(); }

FreeRewardV2* DailyFeatures::OpenFreeReward() { return OpenPopup<FreeRewardV2>(); }

AdsPassV2* DailyFeatures::OpenAdsPass() {
    if (!RemoteData::AdsPass_Enable) return nullptr;
    AdsPassV2* popup = OpenPopup<AdsPassV2>();
    // Setup runs for an already open popup as well, so pressing the button again reads the tier
    // list anew and repeats the jump.
    if (popup) popup->Setup(AdsPassUltils::ParseList(RemoteData::AdsPass_1));
    return popup;
}

void DailyFeatures::OpenPickerWheel() { FrontEnd::LoadLevel(SCENE_NAME::PickerWheel, false); }

void DailyFeatures::OpenMissions() {
    // The result is not used here: the scene is loaded whatever the check finds.
    InternetChecker::CheckConnection();
    FrontEnd::LoadLevel("Missions", false);
}

void DailyFeatures::OpenAchievements() { FrontEnd::LoadLevel("Achievements", false); }

// Each call adds another badge and counter, so it is meant to run once per button. The counter
// sits on the button and writes into the caption inside the badge.
void DailyFeatures::AddMissionsBadge(platform::Transform* missionsButton) {
    if (!missionsButton) return;
    platform::Image* badge = menukit::Backdrop("Badge", missionsButton, {130, 30}, {40, 40}, platform::Color(0.85f, 0.15f, 0.15f, 1));
    missionsButton->gameObject()->AddComponent<MissionsInventoryCount>()->inventory.Set(
        menukit::Caption("Count", badge->transform(), {0, 0}, {40, 40}, "", 20));
}

// The names are the same strings that the classes return from TypeName, so the two must be changed
// together.
void RegisterDailyPopupComponents(platform::ComponentRegistry& registry) {
    registry.Register<DailyMissionItem>("DailyMissionItem");
    registry.Register<DailyMissionV2>("DailyMissionV2");
    registry.Register<HiddenBoxItem>("HiddenBoxItem");
    registry.Register<HiddenBoxV2>("HiddenBoxV2");
    registry.Register<AdsPassItem>("AdsPassItem");
    registry.Register<AdsPassV2>("AdsPassV2");
}
