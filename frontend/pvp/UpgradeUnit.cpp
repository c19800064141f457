/*
 * Runs the unit upgrade popup against the server. UpgradeUnitGM waits for a login, fetches the
 * upgrade configuration and sends the upgrade requests; a granted upgrade is first stored in
 * UpgradeConfig and UpgradeData, and UpgradeUnitUI then redraws from there. A click on a tab goes
 * through UpgradeUnitGM::ChooseUnit to LoadUnit, which emits the chooseUnit signal that moves the
 * highlight between the tabs. LoadDataGM passes the busy and reload states on to LoadDataUI, whose
 * reload button starts a new login and so a new fetch.
 */
#include "frontend/pvp/UpgradeUnit.h"

#include <cmath>
#include <cstdio>

#include "battle/AudioPlayer.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/pvp/BattleBackendGM.h"
#include "frontend/pvp/BattleEditor.h"
#include "modes/online/UpgradeConfigRecord.h"
#include "modes/online/UpgradeData.h"
#include "platform/backend/Backend.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/BackendGM.h"
#include "services/UpgradeConfig.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr const char* kLog = "upgrade";

// A reference that yields no object is skipped, here and in SetText, so the callers need no null
// tests for optional parts of the popup.
void Show(const Ref<GameObject>& object, bool show) {
    if (GameObject* go = object.get()) go->SetActive(show);
}

void SetText(const Ref<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) t->text = text;
}

void Click() { SoundManager2::PlayKey(SoundKey::CLICK); }
// The upgrade's "Done" sound.
void Done() { SoundManager2::PlayKey(SoundKey::MAGICAL_STAR); }

// A missing backend counts as not logged in.
bool LoggedIn() {
    BackendGM* backend = BackendGM::instance();
    return backend && backend->IsLogin();
}

// The handler keeps a Ref to the target and resolves it at each click, so a click whose target no
// longer resolves does nothing. An unset button is skipped.
template <typename T>
void BindClick(platform::Component* owner, const Ref<platform::Button>& button, T* target, void (T::*op)()) {
    platform::Button* b = button.get();
    if (!b) return;
    b->onClick.Connect(owner, [ref = Ref<T>(target), op] {
        if (T* t = ref.get()) (t->*op)();
    });
}

}  // namespace

// ---------------------------------------------------------------- UpgradeUnitGM

void UpgradeUnitGM::Start() {
    // The units are copied from the cache because Entry hands out pointers into this vector and
    // UpgradeUnitUI keeps one in _curUnit. Changing the vector later would leave that pointer
    // dangling.
    units.clear();
    if (UnitDataCache* cache = UnitDataCache::Ensure())
        for (const UnitData* entry : cache->Entries()) units.push_back(*entry);
    if (UpgradeUnitUI* popup = ui.get()) popup->LoadBtnChooseUnits(units);
    _isCheckLogin = false;
    // Without a login there is nothing to fetch yet, so the reload button is offered; Update still
    // picks up a login that arrives by itself.
    if (!LoggedIn())
        if (LoadDataGM* load = LoadDataGM::instance()) load->ShowReload(true);
}

void UpgradeUnitGM::Update() {
    // The flag makes this run once per login wait and not on every frame. It is set before
    // LoadConfig, and Reload clears it to allow another fetch.
    if (!_isCheckLogin && LoggedIn()) {
        _isCheckLogin = true;
        LoadConfig();
    }
}

void UpgradeUnitGM::LoadConfig() {
    if (LoadDataGM* load = LoadDataGM::instance()) load->ShowLoading(true);
    BackendGM* backend = BackendGM::instance();
    if (!backend) {
        EndLoadConfig(false);
        return;
    }
    // The callbacks resolve this Ref when the answer arrives and drop the answer if the manager
    // can no longer be reached.
    Ref<UpgradeUnitGM> self(this);
    backend->RunFunction(
        "LoadConfigUpgradeV2", platform::JsonValue::MakeObject(),
        [self](BackendGM&, const std::string& result) {
            if (UpgradeUnitGM* gm = self.get()) gm->OnLoadConfig(result);
        },
        [self](BackendGM&, const platform::BackendError& error) {
            platform::Log::Error(kLog, "LoadConfigUpgradeV2 failed");
            platform::Log::Info(kLog, "%s", error.report.c_str());
            if (UpgradeUnitGM* gm = self.get()) gm->EndLoadConfig(false);
        });
}

// An empty answer counts as a failed load. Otherwise the record is applied first, so that
// LoadGold(0) shows the gold held after it. Teams in the answer go to the army editor even when
// the record reports that it did not complete; in that case the reload button appears as well.
void UpgradeUnitGM::OnLoadConfig(const std::string& result) {
    if (result.empty()) {
        EndLoadConfig(false);
        return;
    }
    UpgradeConfigRecord::Applied applied = UpgradeConfigRecord::Apply(result);
    if (UpgradeUnitUI* popup = ui.get()) popup->LoadGold(0);
    if (applied.teams)
        if (BattleEditorGM* editor = BattleEditorGM::instance()) editor->LoadData(*applied.teams);
    EndLoadConfig(applied.completed);
}

// Every way out of LoadConfig and its answers ends here. isLoadDone therefore means that an
// attempt has finished, not that it succeeded.
void UpgradeUnitGM::EndLoadConfig(bool isLoaded) {
    if (LoadDataGM* load = LoadDataGM::instance()) {
        load->ShowLoading(false);
        if (!isLoaded) load->ShowReload(true);
    }
    isLoadDone = true;
}

// The pointer refers to an element of units and is valid only while that vector stays unchanged.
const UnitData* UpgradeUnitGM::Entry(UnitTypes::Type type) const {
    for (const UnitData& entry : units)
        if (entry.unitType == type) return &entry;
    return nullptr;
}

void UpgradeUnitGM::ChooseUnit(UnitTypes::Type type) {
    const UnitData* entry = Entry(type);
    UpgradeUnitUI* popup = ui.get();
    if (entry && popup) popup->LoadUnit(*entry);
}

void UpgradeUnitGM::Upgrade(UnitTypes::Type type) {
    BackendGM* backend = BackendGM::instance();
    if (!backend) {
        // Takes the busy sign down again, since no answer will come to do it.
        if (UpgradeUnitUI* popup = ui.get()) popup->ShowLoadingUpgrade(false);
        return;
    }
    platform::JsonValue args = platform::JsonValue::MakeObject();
    // The kind travels as its name, not as its enum number.
    args.AddMember("unitType", std::string(UnitTypes::Name(type)));
    Ref<UpgradeUnitGM> self(this);
    backend->RunFunction(
        "UpgradeUnit", args,
        [self, type](BackendGM&, const std::string& result) {
            if (UpgradeUnitGM* gm = self.get()) gm->OnUpgrade(type, result);
        },
        [self](BackendGM&, const platform::BackendError& error) {
            platform::Log::Error(kLog, "UpgradeUnit failed");
            platform::Log::Info(kLog, "%s", error.report.c_str());
            if (UpgradeUnitGM* gm = self.get())
                if (UpgradeUnitUI* popup = gm->ui.get()) popup->ShowLoadingUpgrade(false);
        });
}

// Handles the server's answer to an upgrade. Only a JSON object whose isUpgrade is 1 counts as
// granted; an empty, unreadable or refusing answer just removes the busy sign and leaves gold and
// level as they were.
void UpgradeUnitGM::OnUpgrade(UnitTypes::Type type, const std::string& result) {
    UpgradeUnitUI* popup = ui.get();
    std::optional<platform::JsonValue> answer = result.empty() ? std::nullopt : platform::Json::Parse(result, "UpgradeUnit");
    const platform::JsonValue* flag = answer && answer->IsObject() ? answer->Find("isUpgrade") : nullptr;
    if (!flag || flag->AsInt() != 1) {
        if (popup) popup->ShowLoadingUpgrade(false);
        return;
    }
    // An answer without gold keeps the known amount, while one without a level counts as level 1.
    if (const platform::JsonValue* gold = answer->Find(UpConfig::Gold)) UpgradeConfig::Gold = gold->AsInt(UpgradeConfig::Gold);
    const platform::JsonValue* levelMember = answer->Find("level");
    const int level = levelMember ? levelMember->AsInt(1) : 1;
    // The level must be stored before ReloadData, because LoadUnit reads it back from UpgradeData
    // and would otherwise redraw the old one.
    UpgradeData::SetPlayerLevel(type, level);
    if (popup) popup->ReloadData(UpgradeConfig::Gold, level);
    // The army screen's gold label follows the server's gold.
    BattleBackendGM::CallLoadData();
    Done();
}

// Clearing the flag is what leads to the new fetch: the next Update that finds a login calls
// LoadConfig. The busy sign goes up before Login so that a failed login finds it active and
// LoadDataUI can bring the reload button back.
void UpgradeUnitGM::Reload() {
    _isCheckLogin = false;
    if (LoadDataGM* load = LoadDataGM::instance()) load->ShowLoading(true);
    if (BackendGM* backend = BackendGM::instance()) backend->Login();
}

void UpgradeUnitGM::VisitState(platform::FieldVisitor& v) {
    v.Visit("_isCheckLogin", _isCheckLogin);
    v.Visit("isLoadDone", isLoadDone);
}

// ---------------------------------------------------------------- BtnChooseUnitUp

void BtnChooseUnitUp::SetData(const UnitData& entry) {
    _unitType = entry.unitType;
    for (const Ref<platform::Text>& label : txtName) SetText(label, entry.name);
}

void BtnChooseUnitUp::Start() {
    if (platform::Button* b = btnUnit.get())
        b->onClick.Connect(this, [ref = Ref<BtnChooseUnitUp>(this)] {
            BtnChooseUnitUp* tab = ref.get();
            UpgradeUnitGM* gm = UpgradeUnitGM::instance();
            if (tab && gm) gm->ChooseUnit(tab->_unitType);
        });
}

void BtnChooseUnitUp::OnEnable() {
    // The handler compares with _unitType when the signal arrives, so SetData may set the kind
    // after this connection is made. Each emit turns the highlight on in the matching tab and off
    // in the other connected ones.
    choose_ = UpgradeUnitUI::chooseUnit.Connect(this, [this](UnitTypes::Type type) { Show(selected, type == _unitType); });
}

// The handler holds a bare this pointer, so it must not stay connected after the tab is disabled.
void BtnChooseUnitUp::OnDisable() { choose_.Disconnect(); }

// ---------------------------------------------------------------- UpgradeUnitUI

BtnChooseUnitUp* CreateChooseUnitTab(platform::Transform* parent, UnitTypes::Type type, int index) {
    if (!parent) return nullptr;
    using namespace menukit;
    const std::string name = std::string("ChooseUnit_") + UnitTypes::Name(type);
    // The button is made without a handler; BtnChooseUnitUp::Start connects the click through
    // btnUnit. Tabs are 56 high and 62 apart, which leaves a gap of 6: index 0 sits at y 194,
    // index 1 at 132. The type given here only names the object, and the tab's own kind comes from
    // SetData.
    platform::Button* button = menukit::Button<platform::Component, std::nullptr_t>(
        name.c_str(), parent, {0, 194.0f - 62.0f * static_cast<float>(index)}, {200, 56}, "", kButton, nullptr, nullptr);
    GameObject* selected = Backdrop("selected", button->transform(), {-96, 0}, {8, 56}, kGold)->gameObject();
    platform::Text* label = Label("txtName", button->transform(), {0, 0}, {190, 50}, "", 24, kWhite);
    auto* tab = button->gameObject()->AddComponent<BtnChooseUnitUp>();
    tab->btnUnit = Ref<platform::Button>(button);
    tab->txtName.emplace_back(label);
    tab->selected = Ref<GameObject>(selected);
    selected->SetActive(false);
    return tab;
}

void UpgradeUnitUI::Start() {
    BindClick(this, btnShow, this, &UpgradeUnitUI::BtnShow_Click);
    BindClick(this, btnUpgrade, this, &UpgradeUnitUI::BtnUpgrade_Click);
    BindClick(this, btnClose, this, &UpgradeUnitUI::BtnClose_Click);
}

// Formats a stat with at most two decimals: 12.5 gives "12.50" and then "12.5", and 100 gives
// "100.00", then "100." and then "100". The zeros are stripped only as far as the point, so those
// of the whole part stay. A tiny negative such as -0.001 rounds to "-0.00", is cut to "-0" and
// ends as "0".
std::string UpgradeUnitUI::FormatStat(float value) {
    const double rounded = std::nearbyint(static_cast<double>(value) * 100.0) / 100.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string text = buffer;
    // The float's own text: no trailing zeros, no bare point.
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

void UpgradeUnitUI::LoadBtnChooseUnits(const std::vector<UnitData>& units) {
    platform::Transform* parent = transBtn.get();
    for (const UnitData& entry : units) {
        if (!entry.isActive) continue;
        // The position comes from the number of tabs made so far and not from the place in units,
        // so an inactive unit leaves no gap in the column.
        BtnChooseUnitUp* tab = CreateChooseUnitTab(parent, entry.unitType, static_cast<int>(tabs.size()));
        if (!tab) continue;
        tab->SetData(entry);
        tab->gameObject()->SetActive(true);
        tabs.emplace_back(tab);
    }
}

// Makes the unit the current one and redraws the whole popup for it. The level is read first
// because every Load method below uses _level. Only the address of unitData is kept, so the
// caller's entry must outlive the choice.
void UpgradeUnitUI::LoadUnit(const UnitData& unitData) {
    _curUnit = &unitData;
    const UnitTypes::Type kind = unitData.unitType;
    _level = UpgradeData::GetPlayerLevel(kind);
    LoadLevel();
    LoadDamage();
    LoadRange();
    LoadHealth();
    LoadName();
    for (auto& [type, preview] : dicPreview)
        if (SlotsBase* p = preview.get()) p->gameObject()->SetActive(type == kind);
    if (auto it = dicPreview.find(kind); it != dicPreview.end())
        if (SlotsBase* p = it->second.get()) p->SetLevel(kind, _level);
    // Emitted last, when _curUnit, the texts and the preview already belong to the new kind.
    chooseUnit.Emit(kind);
}

void UpgradeUnitUI::LoadLevel() {
    if (!_curUnit) return;
    // The price is looked up with the current level, so at level 3 it is the cost of going from 3
    // to 4.
    const int cost = UpgradeData::GetGoldUp(_curUnit->unitType, _level);
    SetText(txtPreviewLevel, "Level " + std::to_string(_level));
    SetText(txtCurLevel, std::to_string(_level));
    SetText(txtNextLevel, std::to_string(_level + 1));
    SetText(txtGoldUpgrade, std::to_string(cost));
    const bool shortOfGold = !UpgradeConfig::IsEnoughtGold(cost);
    Show(lockObj, shortOfGold);
    Show(shopObj, shortOfGold);
}

void UpgradeUnitUI::LoadDamage() {
    if (!_curUnit) return;
    SetText(txtCurDamage, FormatStat(UpgradeData::GetDamage(*_curUnit, _level)));
    SetText(txtNextDamage, FormatStat(UpgradeData::GetDamage(*_curUnit, _level + 1)));
}

void UpgradeUnitUI::LoadRange() {
    if (!_curUnit) return;
    SetText(txtCurRange, FormatStat(UpgradeData::GetRange(*_curUnit, _level)));
    SetText(txtNextRange, FormatStat(UpgradeData::GetRange(*_curUnit, _level + 1)));
}

void UpgradeUnitUI::LoadHealth() {
    if (!_curUnit) return;
    auto health = [this](int level) {
        // Rounds to the nearest whole number before the cast, which alone would cut the fraction
        // off: 99.6 shows as 100 and not 99.
        return std::to_string(static_cast<int>(std::nearbyint(UpgradeData::GetHealth(*_curUnit, level))));
    };
    SetText(txtCurHealth, health(_level));
    SetText(txtNextHealth, health(_level + 1));
}

void UpgradeUnitUI::LoadName() {
    if (_curUnit) SetText(txtName, _curUnit->name);
}

void UpgradeUnitUI::LoadGold(int gold) {
    // Zero stands for "use the stored gold", so callers without a figure of their own pass 0. A
    // real balance of zero still shows correctly when UpgradeConfig::Gold is zero too.
    const int shown = gold == 0 ? UpgradeConfig::Gold : gold;
    for (const Ref<platform::Text>& label : txtGold) SetText(label, std::to_string(shown));
}

void UpgradeUnitUI::ShowLoadingUpgrade(bool isShow) {
    // The busy sign and the guard that BtnUpgrade_Click tests change together, so removing the
    // sign also allows the next upgrade.
    _isUpgrade = isShow;
    Show(loadingUpObj, isShow);
}

void UpgradeUnitUI::ReloadData(int gold, int level) {
    _level = level;
    LoadGold(gold);
    ShowLoadingUpgrade(false);
    // Choosing the same unit again refreshes its stats, price, lock and preview for the new level.
    if (_curUnit) LoadUnit(*_curUnit);
    _isUpgrade = false;
}

void UpgradeUnitUI::ShowPupup() {
    LoadGold(0);
    Show(goldHideObj, false);
    Show(popup, true);
    ShowLoadingUpgrade(false);
}

void UpgradeUnitUI::HidePopup() {
    Show(goldHideObj, true);
    Show(popup, false);
}

void UpgradeUnitUI::BtnShow_Click() {
    Click();
    if (UpgradeUnitGM* gm = UpgradeUnitGM::instance()) gm->ChooseUnit(UnitTypes::ZEDUVUDURI);
    ShowPupup();
    // LoadUnit has already emitted this kind, but tabs listen only while enabled. A tab that
    // became active with the popup missed that emit and gets its highlight from this one.
    chooseUnit.Emit(UnitTypes::ZEDUVUDURI);
}

void UpgradeUnitUI::BtnClose_Click() {
    Click();
    HidePopup();
}

void UpgradeUnitUI::BtnUpgrade_Click() {
    // One request at a time: further clicks are ignored until the answer or the error takes the
    // busy sign down.
    if (_isUpgrade || !_curUnit) return;
    Click();
    _isUpgrade = true;
    ShowLoadingUpgrade(true);
    // No gold test here: the server decides.
    if (UpgradeUnitGM* gm = UpgradeUnitGM::instance()) gm->Upgrade(_curUnit->unitType);
}

void UpgradeUnitUI::VisitState(platform::FieldVisitor& v) {
    // The pointer is visited as the name of its kind, or as an empty string before a unit has been
    // chosen.
    std::string kind = _curUnit ? UnitTypes::Name(_curUnit->unitType) : "";
    v.Visit("_curUnit", kind);
    v.Visit("_level", _level);
    v.Visit("_isUpgrade", _isUpgrade);
}

// ---------------------------------------------------------------- LoadDataUI / LoadDataGM

void LoadDataUI::Start() {
    if (platform::Button* b = btnReload.get())
        b->onClick.Connect(this, [] {
            if (UpgradeUnitGM* gm = UpgradeUnitGM::instance()) gm->Reload();
        });
}

void LoadDataUI::OnEnable() {
    // A login that fails while the overlay waits for it brings the reload button back.
    loginFailed_ = BackendGM::loginFailed.Connect(this, [this] {
        GameObject* busy = loading.get();
        // Login failures matter only while the busy sign is up; at other times the overlay stays
        // as it is.
        if (busy && busy->activeSelf()) ShowReload(true);
    });
}

void LoadDataUI::OnDisable() { loginFailed_.Disconnect(); }

// Turning one of the two signs on turns the other off, here and in ShowReload, so these calls
// never leave both visible. Turning one off does not bring the other back, which is why
// EndLoadConfig asks for the reload button itself.
void LoadDataUI::ShowLoading(bool isShow) {
    Show(loading, isShow);
    if (isShow) Show(reload, false);
}

void LoadDataUI::ShowReload(bool isShow) {
    Show(reload, isShow);
    if (isShow) Show(loading, false);
}

void LoadDataGM::ShowLoading(bool isShow) {
    if (LoadDataUI* u = ui.get()) u->ShowLoading(isShow);
}

void LoadDataGM::ShowReload(bool isShow) {
    if (LoadDataUI* u = ui.get()) u->ShowReload(isShow);
}

// ---------------------------------------------------------------- BattleBackendUI

void BattleBackendUI::Start() {
    if (platform::Button* b = btnReload.get())
        b->onClick.Connect(this, [] {
            // This button repeats only the fetch, without the new login that LoadDataUI's button
            // starts.
            if (UpgradeUnitGM* gm = UpgradeUnitGM::instance()) gm->LoadConfig();
        });
}

void BattleBackendUI::ShowLoading(bool isShow) { Show(loadingObj, isShow); }
void BattleBackendUI::ShowReload(bool isShow) { Show(popupReload, isShow); }

void RegisterUpgradeUnitComponents(platform::ComponentRegistry& registry) {
    registry.Register<UpgradeUnitGM>("UpgradeUnitGM");
    registry.Register<UpgradeUnitUI>("UpgradeUnitUI");
    registry.Register<BtnChooseUnitUp>("BtnChooseUnitUp");
    registry.Register<LoadDataGM>("LoadDataGM");
    registry.Register<LoadDataUI>("LoadDataUI");
    registry.Register<BattleBackendUI>("BattleBackendUI");
}
