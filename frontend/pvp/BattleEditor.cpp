/*
 * Runs the army editor: buying and dropping units with gold, drawing the army, and saving it as
 * JSON text through BattleBackendGM. BattleEditorGM holds the units, the gold and the editing
 * state. A tap on a buy button or a drop button goes to AddUnit, which changes gold and units,
 * redraws the slots and raises addUnitEvent so that locks, gold label and Save button follow. From
 * EditTeam until SaveDone or CancelEditTeam the gold is a running balance, and isEditTeam keeps
 * server updates from overwriting it. Static events link the parts, and the items listen while
 * they are enabled.
 */
#include "frontend/pvp/BattleEditor.h"

#include <algorithm>
#include <cctype>

#include "battle/AudioPlayer.h"
#include "battle/SceneNames.h"
#include "frontend/LoadingScreen.h"
#include "frontend/boards/WorldBossV2.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/pvp/BattleBackendGM.h"
#include "frontend/pvp/BattleBoard.h"
#include "frontend/pvp/PvpMissions.h"
#include "modes/online/UpgradeData.h"
#include "platform/animator/Animator.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "services/RemoteData.h"
#include "services/UpgradeConfig.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr const char* kLog = "army";

void Show(const Ref<GameObject>& object, bool show) {
    if (GameObject* go = object.get()) go->SetActive(show);
}

template <typename T>
void ShowOf(const Ref<T>& component, bool show) {
    if (T* c = component.get()) c->gameObject()->SetActive(show);
}

void Click() { SoundManager2::PlayKey(SoundKey::CLICK); }

// A button bound by its owner.
platform::Button* PlainButton(const char* name, platform::Transform* parent, platform::Vector2 position,
                              platform::Vector2 size, const std::string& caption, const platform::Color& color) {
    return menukit::Button<platform::Component, std::nullptr_t>(name, parent, position, size, caption, color, nullptr, nullptr);
}

// A negative remote value becomes 0. SaveTeam converts the result to size_t, where a negative
// number would turn into a huge size.
int MaxPopulation() { return std::max(0, RemoteData::PvPMaxPopulation); }

}  // namespace

// ---------------------------------------------------------------- SavedArmy

std::string SavedArmy::Write(const std::vector<UnitTypes::Type>& units) {
    platform::JsonValue datas = platform::JsonValue::MakeArray();
    for (UnitTypes::Type type : units) {
        platform::JsonValue element = platform::JsonValue::MakeObject();
        element.AddMember("unitType", std::string(UnitTypes::Name(type)));
        datas.Append(std::move(element));
    }
    platform::JsonValue army = platform::JsonValue::MakeObject();
    army.AddMember("Datas", std::move(datas));
    return platform::Json::Dump(army);
}

std::vector<UnitTypes::Type> SavedArmy::Read(const platform::JsonValue& army) {
    // Anything that is not an object with a Datas array gives an empty army. A bad element is
    // logged and skipped, so the units around it still load.
    std::vector<UnitTypes::Type> units;
    const platform::JsonValue* datas = army.IsObject() ? army.Find("Datas") : nullptr;
    if (!datas || !datas->IsArray()) return units;
    for (const platform::JsonValue& element : datas->Elements()) {
        const platform::JsonValue* kind = element.IsObject() ? element.Find("unitType") : nullptr;
        UnitTypes::Type type;
        // Member names only: a number is not a kind's name here.
        if (kind && kind->IsString() && !kind->StringRef().empty() && !std::isdigit(static_cast<unsigned char>(kind->StringRef()[0])) &&
            UnitTypes::Parse(kind->StringRef(), type))
            units.push_back(type);
        else
            platform::Log::Warning(kLog, "a saved army names no unit kind: skipped");
    }
    return units;
}

// ---------------------------------------------------------------- BattleEditorGM

const std::map<UnitTypes::Type, int>& BattleEditorGM::enumOrder() {
    // A higher number puts a kind nearer the front of the army. SortUnits gives a kind without an
    // entry the key -1, which places it after MINION.
    static const std::map<UnitTypes::Type, int> order = {
        {UnitTypes::OLMIRA, 14},        {UnitTypes::VORAKEL, 13},           {UnitTypes::ZEUS, 12},
        {UnitTypes::ARCHER, 11},        {UnitTypes::ZEDUVUDURI, 10},        {UnitTypes::VEZUZIDA, 9},
        {UnitTypes::GIANT, 8},          {UnitTypes::GIANT_BOSS, 7},         {UnitTypes::GIANT_LEADER, 6},
        {UnitTypes::THANOS_LEADER, 5},  {UnitTypes::ZOMBIE_KAI, 4},         {UnitTypes::ZOMBIE_LEADER, 3},
        {UnitTypes::ZOMBIE_TANK_LEADER, 2}, {UnitTypes::ZOMBIE_TANK_SUMMON, 1},
        // An offered kind needs a key; MINION sorts last.
        {UnitTypes::MINION, 0},
    };
    return order;
}

void BattleEditorGM::Awake() {
    Singleton<BattleEditorGM>::Awake();
    if (UnitDataCache* cache = UnitDataCache::Ensure())
        for (const UnitData* entry : cache->Entries()) dicUnits[entry->unitType] = *entry;
}

void BattleEditorGM::Start() {
    // Collected by enum value, which fixes the order of the buy buttons. The pointers refer into
    // dicUnits and are used during Init only, which copies what it keeps.
    std::vector<const UnitData*> entries;
    for (int i = 0; i < UnitTypes::Count; ++i)
        if (auto it = dicUnits.find(static_cast<UnitTypes::Type>(i)); it != dicUnits.end()) entries.push_back(&it->second);
    if (BattleBuildUnitUI* row = buildUI.get()) row->Init(entries);
    // A level bought in the upgrade popup redraws the buy row's level labels.
    levelChanged_ = UpgradeData::OnLevelChanged.Connect(this, [](UnitTypes::Type) { addUnitEvent.Emit(); });
}

int BattleEditorGM::PriceOf(UnitTypes::Type type) const {
    auto it = dicUnits.find(type);
    return it == dicUnits.end() ? 0 : it->second.price;
}

int BattleEditorGM::ServerGold() const {
    // Negative gold counts as 0. Until the first army is accepted the start gold is shown as a
    // minimum, because the server grants it with that save: if GoldStart were 500 and the server
    // held 0, a player without an army would see 500 and one with an army 0.
    const int server = std::max(UpgradeConfig::Gold, 0);
    return hasArmy ? server : std::max(server, UpgradeConfig::GoldStart);
}

void BattleEditorGM::RefreshGold() {
    // While editing, gold is the server's amount less unsaved purchases; copying the server's
    // amount over it would give the spent gold back.
    if (!isEditTeam) gold = ServerGold();
}

void BattleEditorGM::ServerGoldChanged() {
    RefreshGold();
    if (BattleEditorUI* screen = ui.get()) screen->ShowGold();
}

void BattleEditorGM::LoadData(const platform::JsonValue& jsonObj) {
    units.clear();
    const bool empty = !jsonObj.IsObject() || jsonObj.Members().empty();
    // hasArmy and isEditTeam must be settled before RefreshGold: ServerGold chooses by the first,
    // and the second would block the refresh while true. An army is judged present by the object
    // having members, not by the units Read finds in it.
    hasArmy = !empty;
    isEditTeam = false;
    RefreshGold();
    if (empty) {
        if (BattleBackendGM* backend = BattleBackendGM::instance())
            backend->InitBattle();
        else
            platform::Log::Error(kLog, "the army screen has no backend manager: no start hints");
    } else
        units = SavedArmy::Read(jsonObj);
    StateBattle();
}

void BattleEditorGM::LoadData(std::string_view text) {
    std::optional<platform::JsonValue> army = text.empty() ? std::nullopt : platform::Json::Parse(text, "Teams");
    LoadData(army ? *army : platform::JsonValue::MakeObject());
}

void BattleEditorGM::StateBattle() {
    BattleEditorUI* screen = ui.get();
    if (!screen) return;
    screen->ShowArmyState();
    screen->BuildUnits(units);
    screen->ShowLoading(false);
    screen->ShowGold();
    // The missions' button shows only with an army.
    if (BTMissionGM* missions = BTMissionGM::instance()) missions->LoadUI();
}

bool BattleEditorGM::IsSaveTeam() const {
    // The army qualifies by its total price, not by its size: with a GoldCheck of 100, two units
    // at 40 make 80 and fall short, a third makes 120 and passes. An exact match passes too.
    int total = 0;
    for (UnitTypes::Type type : units) total += PriceOf(type);
    return total >= UpgradeConfig::GoldCheck;
}

bool BattleEditorGM::CheckGem() const {
    for (const auto& [type, entry] : dicUnits)
        if (IsEnoughtGem(entry.price)) return false;
    return true;
}

void BattleEditorGM::ShowHelp(bool isShow) {
    if (BattleHelpUI* help = helpUI.get()) help->ShowHelp(isShow);
}

void BattleEditorGM::SortUnits() {
    const auto& order = enumOrder();
    auto key = [&order](UnitTypes::Type t) {
        auto it = order.find(t);
        return it == order.end() ? -1 : it->second;
    };
    // Descending by key: MINION, ARCHER, GIANT with keys 0, 11, 8 become ARCHER, GIANT, MINION.
    // The stable sort keeps kinds that share the key -1 in their present order.
    std::stable_sort(units.begin(), units.end(), [&key](UnitTypes::Type a, UnitTypes::Type b) { return key(a) > key(b); });
}

void BattleEditorGM::AddUnit(bool isAdd, UnitTypes::Type unitType) {
    if (!dicUnits.contains(unitType)) return;
    const int price = PriceOf(unitType);
    if (isAdd) {
        if (!IsEnoughtGem(price)) {
            ShowHelp(IsSaveTeam());
            return;
        }
        // Gold is taken only when the unit finds a place. With 100 gold and a price of 30 the buy
        // leaves 70; at the population limit the 100 stays and the alert plays.
        if (static_cast<int>(units.size()) < MaxPopulation()) {
            gold -= price;
            units.push_back(unitType);
        } else if (BattleEditorUI* screen = ui.get()) {
            screen->PlayAlert();
        }
    } else {
        auto it = std::find(units.begin(), units.end(), unitType);
        // Stops here if the army has no such unit; otherwise gold would be returned for a unit
        // that is not there. A drop refunds the full price.
        if (it == units.end()) return;
        gold += price;
        units.erase(it);
    }
    // Sorting precedes BuildUnits because a unit's slot follows from its place in the vector. The
    // event comes after gold and units are final, as its listeners depend on both: the gold label,
    // the locks on the buy buttons and the Save button.
    SortUnits();
    if (BattleEditorUI* screen = ui.get()) screen->BuildUnits(units);
    addUnitEvent.Emit();
    ShowHelp(IsSaveTeam());
}

void BattleEditorGM::EditTeam() {
    // The copy is what CancelEditTeam goes back to. isEditTeam is set before the event so that
    // slots filled later in the session, which read the flag in SetData, agree with those that
    // heard the event.
    saveUnits = units;
    isEditTeam = true;
    ShowHelp(false);
    editTeamEvent.Emit(true);
}

void BattleEditorGM::CancelEditTeam() {
    units = saveUnits;
    // While editing, isEditTeam is still true here, so BuildUnits shows the drop buttons again;
    // the event below hides them and therefore has to follow. The gold is put back by
    // BtnCancel_Click, not here.
    if (BattleEditorUI* screen = ui.get()) screen->BuildUnits(units);
    isEditTeam = false;
    editTeamEvent.Emit(false);
}

void BattleEditorGM::SaveTeam() {
    editTeamEvent.Emit(false);
    if (units.empty()) {
        platform::Log::Error(kLog, "Ban Chua Chon Xong");
        return;
    }
    // AddUnit limits purchases, but an army read from the server can exceed the present limit; the
    // units at the end are then cut.
    if (static_cast<int>(units.size()) > MaxPopulation()) units.resize(static_cast<std::size_t>(MaxPopulation()));
    const std::string text = SavedArmy::Write(units);
    // The loading sign must be up before SetUserData, which answers within the call when logged
    // out; shown afterwards, it would stay after SaveDone had hidden it. isEditTeam remains true
    // until SaveDone, so server updates do not touch the gold meanwhile.
    if (BattleEditorUI* screen = ui.get()) screen->ShowLoading(true);
    BattleBackendGM* backend = BattleBackendGM::instance();
    if (!backend) {
        platform::Log::Error(kLog, "the army screen has no backend manager: the army is not saved");
        SaveDone(false, UpgradeConfig::Gold);
        return;
    }
    Ref<BattleEditorGM> self(this);
    backend->SetUserData(text, [self](bool saved, int newGold) {
        if (BattleEditorGM* gm = self.get()) gm->SaveDone(saved, newGold);
    });
}

void BattleEditorGM::SaveDone(bool isComplete, int newGold) {
    // An accepted save makes the server's gold the new balance and the saved units the state that
    // a later cancel returns to.
    if (isComplete) {
        UpgradeConfig::Gold = newGold;
        hasArmy = true;
        gold = newGold;
        saveUnits = units;
    }
    CfBattleData::SetIsShowHelp(false);
    platform::Prefs::Save();
    // Cleared before BuildUnits, so that SetData hides the drop buttons of the slots it fills.
    isEditTeam = false;
    if (BattleEditorUI* screen = ui.get()) {
        screen->ShowLoading(false);
        screen->ShowArmyState();
        screen->ShowGold();
        screen->BuildUnits(units);
    }
    if (BTMissionGM* missions = BTMissionGM::instance()) missions->LoadUI();
}

void BattleEditorGM::VisitState(platform::FieldVisitor& v) {
    std::vector<std::string> names;
    for (UnitTypes::Type t : units) names.emplace_back(UnitTypes::Name(t));
    v.Visit("units", names);
    v.Visit("gold", gold);
    v.Visit("hasArmy", hasArmy);
    bool editing = isEditTeam;
    v.Visit("isEditTeam", editing);
}

void BattleEditorGM::ResetStatics() {
    addUnitEvent.Clear();
    editTeamEvent.Clear();
    isEditTeam = false;
}

// ---------------------------------------------------------------- BuildUnitItem

void BuildUnitItem::SetData(int row, UnitTypes::Type type) {
    sttInRow = row;
    unitType = type;
    if (platform::Text* t = txtName.get()) t->text = UnitTypes::Name(type);
    platform::Transform* figure = transItem.get();
    // Row 4 leaves the figure at x 0; lower rows shift it by diffInRow per step, so row 1 sits at
    // -3 * diffInRow.
    if (auto* rect = figure ? figure->gameObject()->GetComponent<platform::RectTransform>() : nullptr)
        rect->anchoredPosition = {BTData::diffInRow * static_cast<float>(row - 4), 9};
    // A kind's figure is made the first time the item shows it; only kinds with an equipment
    // table get one.
    const UnitDataCache* cache = UnitDataCache::instance();
    if (figure && !previews.contains(type) && cache && cache->GetSlotData(type))
        if (SlotSkeletonGraphic* preview = CreateUnitPreview(UnitTypes::Name(type), figure, type, type == UnitTypes::GIANT ? 28.0f : 45.0f))
            previews[type] = Ref<SlotsBase>(preview);
    for (auto& [kind, preview] : previews)
        if (SlotsBase* p = preview.get()) p->gameObject()->SetActive(kind == type);
    // Needed on each reuse, because LevelChanged ignores kinds other than the one shown and a kept
    // figure may carry an old level. EditTeam is called for a like reason: a hidden item is
    // disconnected and misses editTeamEvent.
    LevelChanged(type);
    EditTeam(BattleEditorGM::isEditTeam);
}

void BuildUnitItem::EditTeam(bool isEdit) { ShowOf(btnDrop, isEdit); }

void BuildUnitItem::LevelChanged(UnitTypes::Type type) {
    if (type != unitType) return;
    auto it = previews.find(type);
    if (it != previews.end())
        if (SlotsBase* p = it->second.get()) p->SetLevel(type, UpgradeData::GetPlayerLevel(type));
}

void BuildUnitItem::OnEnable() {
    edit_ = BattleEditorGM::editTeamEvent.Connect(this, [this](bool isEdit) { EditTeam(isEdit); });
    level_ = UpgradeData::OnLevelChanged.Connect(this, [this](UnitTypes::Type type) { LevelChanged(type); });
}

void BuildUnitItem::OnDisable() {
    edit_.Disconnect();
    level_.Disconnect();
}

void BuildUnitItem::VisitState(platform::FieldVisitor& v) {
    std::string kind = UnitTypes::Name(unitType);
    v.Visit("unitType", kind);
    v.Visit("sttInRow", sttInRow);
}

// ---------------------------------------------------------------- SelectUnitItem

void SelectUnitItem::SetData(const UnitData& entry) {
    unitType = entry.unitType;
    price = entry.price;
    if (platform::Image* i = icon.get()) i->sprite = entry.icon;
    if (platform::Text* t = txtPrice.get()) t->text = std::to_string(price);
    LoadData();
}

void SelectUnitItem::LoadData() {
    // Starts from the locked state, so a button stays locked when there is no manager. The hint
    // mark needs both enough gold and the stored hint flag.
    Show(lockObj, true);
    Show(helpObj, false);
    BattleEditorGM* gm = BattleEditorGM::instance();
    if (gm && gm->IsEnoughtGem(price)) {
        Show(lockObj, false);
        Show(helpObj, CfBattleData::IsShowHelp());
    }
    if (platform::Text* t = txtLevel.get()) t->text = "Lv " + std::to_string(UpgradeData::GetPlayerLevel(unitType));
}

void SelectUnitItem::OnEnable() {
    // Both events can mean a change in what is affordable: one follows a purchase or drop, the
    // other new server gold or the hint flag. LoadData runs directly as well, to catch up on what
    // was missed while disabled.
    added_ = BattleEditorGM::addUnitEvent.Connect(this, [this] { LoadData(); });
    changed_ = BattleBackendGM::OnGetUserData.Connect(this, [this] { LoadData(); });
    LoadData();
}

void SelectUnitItem::OnDisable() {
    added_.Disconnect();
    changed_.Disconnect();
}

void SelectUnitItem::VisitState(platform::FieldVisitor& v) {
    std::string kind = UnitTypes::Name(unitType);
    v.Visit("unitType", kind);
    v.Visit("price", price);
}

// ---------------------------------------------------------------- BattleBuildUnitUI

void BattleBuildUnitUI::Init(const std::vector<const UnitData*>& entries) {
    // Init only adds buttons, so a second call would double the row; Start calls it once.
    platform::Transform* row = transBtn.get();
    if (!row) return;
    using namespace menukit;
    // Counts offered kinds, so skipped ones leave no gap: the third button has index 2 and x =
    // -420 + 150 * 2 = -120.
    int index = 0;
    for (const UnitData* entry : entries) {
        if (!entry->isActive || entry->unitType == UnitTypes::ZEUS) continue;
        const UnitTypes::Type type = entry->unitType;
        const std::string name = std::string("AddUnit_") + UnitTypes::Name(type);
        platform::Button* button =
            PlainButton(name.c_str(), row, {-420.0f + 150.0f * static_cast<float>(index), 0}, {140, 120}, "", kCard);
        platform::Transform* b = button->transform();
        platform::Image* image = Backdrop("Icon", b, {0, 20}, {64, 64}, {1, 1, 1, 0.15f});
        if (SlotSkeletonGraphic* figure = CreateUnitPreview("Figure", image->transform(), type, type == UnitTypes::GIANT ? 22.0f : 40.0f))
            figure->SetLevel(type, 0);
        Label("txtName", b, {0, -22}, {140, 24}, entry->name, 18, kWhite);
        platform::Text* priceText = Label("txtPrice", b, {0, -43}, {140, 26}, "", 22, kGold);
        platform::Text* level = Label("txtLevel", b, {-21, 45}, {90, 22}, "", 16, kWhite);
        GameObject* lock = Backdrop("Lock", b, {0, 0}, {140, 120}, kDim)->gameObject();
        GameObject* help = Backdrop("Help", b, {55, 45}, {22, 22}, kGold)->gameObject();
        auto* item = button->gameObject()->AddComponent<SelectUnitItem>();
        item->icon = Ref<platform::Image>(image);
        item->txtPrice = Ref<platform::Text>(priceText);
        item->txtLevel = Ref<platform::Text>(level);
        item->btnSelect = Ref<platform::Button>(button);
        item->lockObj = Ref<GameObject>(lock);
        item->helpObj = Ref<GameObject>(help);
        item->SetData(*entry);
        // The kind is captured by value because entry belongs to the loop, and the manager is
        // looked up at the tap.
        button->onClick.Connect(button, [type] {
            if (BattleEditorGM* gm = BattleEditorGM::instance()) gm->AddUnit(true, type);
        });
        items.emplace_back(item);
        ++index;
    }
}

// ---------------------------------------------------------------- BattleHelpUI

void BattleHelpUI::ShowHelp(bool isShow) {
    for (const Ref<GameObject>& hint : helpObj) Show(hint, isShow);
}

void BattleHelpUI::OnEnable() {
    help_ = BattleBackendGM::OnHelp.Connect(this, [this](bool isShow) { ShowHelp(isShow); });
}

void BattleHelpUI::OnDisable() { help_.Disconnect(); }

// ---------------------------------------------------------------- BattleEditorUI

void BattleEditorUI::Start() {
    // The handler goes through a Ref, so a tap that arrives after the screen is destroyed does
    // nothing; a button missing from the scene is left unbound.
    auto bind = [this](const Ref<platform::Button>& button, void (BattleEditorUI::*op)()) {
        if (platform::Button* b = button.get()) {
            Ref<BattleEditorUI> self(this);
            b->onClick.Connect(this, [self, op] {
                if (BattleEditorUI* ui = self.get()) (ui->*op)();
            });
        }
    };
    bind(btnEdit, &BattleEditorUI::BtnEdit_Click);
    bind(btnCancel, &BattleEditorUI::BtnCancel_Click);
    bind(btnSave, &BattleEditorUI::BtnSave_Click);
    bind(btnBack, &BattleEditorUI::BtnBack_Click);
    bind(btnBattle, &BattleEditorUI::BtnBattle_Click);
    bind(btnWorldBoss, &BattleEditorUI::BtnWorldBoss_Click);
    ShowGold();
}

void BattleEditorUI::OnEnable() {
    added_ = BattleEditorGM::addUnitEvent.Connect(this, [this] {
        ShowGold();
        CheckTeam();
    });
    changed_ = BattleBackendGM::OnGetUserData.Connect(this, [this] {
        // RefreshGold comes first because ShowGold prints the manager's gold; during editing it
        // changes nothing and the running balance stays on show.
        if (BattleEditorGM* gm = BattleEditorGM::instance()) gm->RefreshGold();
        ShowGold();
    });
    user_ = CoreUser::userDataChange.Connect(this, [this] {
        if (BattleEditorGM* gm = BattleEditorGM::instance()) gm->RefreshGold();
        ShowGold();
    });
}

void BattleEditorUI::OnDisable() {
    added_.Disconnect();
    changed_.Disconnect();
    user_.Disconnect();
}

void BattleEditorUI::ShowGold() {
    BattleEditorGM* gm = BattleEditorGM::instance();
    if (platform::Text* t = txtGem.get()) t->text = std::to_string(gm ? gm->gold : std::max(UpgradeConfig::Gold, 0));
}

void BattleEditorUI::CheckTeam() {
    BattleEditorGM* gm = BattleEditorGM::instance();
    ShowOf(btnSave, gm && gm->IsSaveTeam());
}

void BattleEditorUI::ShowArmyState() {
    BattleEditorGM* gm = BattleEditorGM::instance();
    const bool hasTeam = gm && gm->IsHasTeam();
    // The Save button starts hidden here and in ShowEditState; CheckTeam brings it out after a
    // purchase or drop once the army's price is high enough.
    ShowOf(btnSave, false);
    ShowOf(btnCancel, false);
    ShowOf(btnEdit, true);
    Show(chooseUnitObj, false);
    Show(leaderObj, true);
    Show(btnUpgrade, hasTeam);
    ShowOf(btnWorldBoss, hasTeam);
    if (!hasTeam) {
        if (gm) gm->ShowHelp(true);
    } else {
        if (gm) gm->ShowHelp(false);
        ShowOf(btnBattle, UpgradeConfig::IsPvPMode);
        ShowOf(btnShadowTower, !UpgradeConfig::IsPvPMode);
    }
}

void BattleEditorUI::ShowEditState() {
    BattleEditorGM* gm = BattleEditorGM::instance();
    Show(chooseUnitObj, true);
    ShowOf(btnEdit, false);
    Show(btnUpgrade, false);
    ShowOf(btnBattle, false);
    ShowOf(btnShadowTower, false);
    Show(leaderObj, false);
    // Cancel needs an army to return to, so a player building the first one does not get it.
    ShowOf(btnCancel, gm && gm->IsHasTeam());
    ShowOf(btnSave, false);
}

BuildUnitItem* BattleEditorUI::CreateItem(int index) {
    platform::Transform* parent = transParent.get();
    if (!parent) return nullptr;
    using namespace menukit;
    const std::string name = "BuildUnitItem" + std::to_string(index);
    GameObject* root = Group(name.c_str(), parent, {0, 0}, {120, 88});
    GameObject* figure = Group("transItem", root->transform(), {0, 9}, {100, 70});
    auto* item = root->AddComponent<BuildUnitItem>();
    item->transItem = Ref<platform::Transform>(figure->transform());
    item->txtName = Ref<platform::Text>(Label("txtName", root->transform(), {0, -33}, {130, 22}, "", 15, kWhite));
    platform::Button* drop = PlainButton("DropUnit", root->transform(), {41, 25}, {30, 30}, "x", kDanger);
    // The kind is read from the item at the tap, because the slot is refilled with other kinds
    // after this handler is bound.
    drop->onClick.Connect(drop, [ref = Ref<BuildUnitItem>(item)] {
        Click();
        BattleEditorGM* gm = BattleEditorGM::instance();
        if (BuildUnitItem* i = ref.get(); gm && i) gm->AddUnit(false, i->unitType);
    });
    item->btnDrop = Ref<platform::Button>(drop);
    return item;
}

void BattleEditorUI::BuildUnits(const std::vector<UnitTypes::Type>& units) {
    // Slots form a pool that grows and is not shrunk here: they are hidden first, then as many as
    // needed are filled and shown.
    for (const Ref<BuildUnitItem>& item : buildUnits) ShowOf(item, false);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (i >= buildUnits.size()) buildUnits.emplace_back(CreateItem(static_cast<int>(i)));
        BuildUnitItem* item = buildUnits[i].get();
        if (!item) continue;
        // Columns of four, each row set back by its slot, front row last.
        const int row = 4 - static_cast<int>(i % 4);
        // The unit at index 5, for example, gets row 4 - 1 = 3 and column 1, so x = -430 + 120 =
        // -310 and y = -140 + 88 * 2 = 36.
        const int column = static_cast<int>(i / 4);
        if (auto* rect = item->GetComponent<platform::RectTransform>())
            rect->anchoredPosition = {-430.0f + 120.0f * static_cast<float>(column), -140.0f + 88.0f * static_cast<float>(row - 1)};
        item->gameObject()->SetActive(true);
        item->SetData(row, units[i]);
        // The drop button is named after its operation and the kind it drops.
        if (platform::Button* drop = item->btnDrop.get())
            drop->gameObject()->name = std::string("DropUnit_") + UnitTypes::Name(units[i]);
    }
    ShowPopulation(static_cast<int>(units.size()));
}

void BattleEditorUI::ShowPopulation(int count) {
    if (platform::Text* t = txtPopulation.get()) t->text = std::to_string(count) + "/" + std::to_string(MaxPopulation());
}

void BattleEditorUI::ShowLoading(bool isShow) { Show(loadingObj, isShow); }

void BattleEditorUI::PlayAlert() {
    if (platform::Animator* a = alertPopulation.get()) a->Play("Alert");
    platform::Log::Info(kLog, "the army is full (%d units)", MaxPopulation());
}

void BattleEditorUI::BtnEdit_Click() {
    Click();
    BattleEditorGM* gm = BattleEditorGM::instance();
    if (!gm) return;
    curGold = gm->gold;
    ShowEditState();
    gm->EditTeam();
}

void BattleEditorUI::BtnCancel_Click() {
    Click();
    BattleEditorGM* gm = BattleEditorGM::instance();
    if (!gm) return;
    // Undoes purchases and drops in one step: 200 gold less units at 50 and 30 stood at 120 and
    // returns to 200.
    gm->gold = curGold;
    gm->CancelEditTeam();
    ShowArmyState();
    ShowGold();
}

void BattleEditorUI::BtnSave_Click() {
    Click();
    if (BattleEditorGM* gm = BattleEditorGM::instance()) gm->SaveTeam();
}

void BattleEditorUI::BtnBack_Click() {
    Click();
    // isEditTeam is static and would stay set after the scene is left, so the edit is ended before
    // the load.
    if (BattleEditorGM* gm = BattleEditorGM::instance()) gm->CancelEditTeam();
    FrontEnd::LoadLevel(UpgradeConfig::IsPvPMode ? SCENE_NAME::MainMenu : SCENE_NAME::PlayMenu, false, 0.25f);
}

void BattleEditorUI::BtnBattle_Click() { OpenBattleBoard(); }

void BattleEditorUI::BtnWorldBoss_Click() {
    Click();
    OpenWorldBoss();
}

void BattleEditorUI::VisitState(platform::FieldVisitor& v) { v.Visit("curGold", curGold); }

void RegisterBattleEditorComponents(platform::ComponentRegistry& registry) {
    registry.Register<BattleEditorGM>("BattleEditorGM");
    registry.Register<BattleEditorUI>("BattleEditorUI");
    registry.Register<BattleBuildUnitUI>("BattleBuildUnitUI");
    registry.Register<SelectUnitItem>("SelectUnitItem");
    registry.Register<BuildUnitItem>("BuildUnitItem");
    registry.Register<BattleHelpUI>("BattleHelpUI");
}
