/*
 * Builds and runs the popup in which the player picks a PvP opponent. OpenBattleBoard shows the
 * popup and asks BattleBoardGM for the list; the manager takes its cache or calls the backend,
 * removes opponents already beaten and passes the rest to BattleBoardUI, whose scroll view binds
 * entries to recycled rows. A row's Fight button hands its opponent's id to BattleBackendGM. The
 * parts of a row are looked up by child name, so the names used in AddBattleBoard and in BindRow
 * have to match.
 */
#include "frontend/pvp/BattleBoard.h"

#include "battle/ResultScreens.h"
#include "economy/SupportFunc.h"
#include "frontend/menus/GuideScenes.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/pvp/BattleBackendGM.h"
#include "modes/online/BattleProfileUI.h"
#include "modes/online/UnitDataCache.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/ui/UI.h"
#include "services/CfBattleData.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr float kRowWidth = 760;
constexpr float kListHeight = 470;
// With a height of 470 the list spans y 173 down to -297, which leaves 4 units below the profile
// strip, whose lower edge is 207 - 30 = 177.
constexpr float kListY = -62;  // the list's centre in the window, under the profile

void SetText(const Ref<platform::Text>& label, const std::string& value) {
    if (platform::Text* t = label.get()) t->text = value;
}

}  // namespace

// ---- one row ----

void BattleBoardItem::Init(const UserEntry& entry, bool /*isMyrank*/) {
    _data = entry;
    for (const auto& label : txtVictory) SetText(label, SupportFunc::GetRankText(entry.victory));
    for (const auto& label : txtDefeat) SetText(label, SupportFunc::GetRankText(entry.defeat));
    SetText(txtElo, "Elo: " + std::to_string(entry.elo));
    SetText(txtName, entry.name.empty() ? "---" : entry.name);
    if (ScrollerText* marquee = scrollerName.get(); marquee && marquee->gameObject()->activeInHierarchy()) marquee->Refresh();
    if (platform::Image* image = icon.get()) image->sprite = UnitDataCache::Icon(entry.idIcon);
}

void BattleBoardItem::Fight() {
    menukit::PlayClick();
    BattleBackendGM* backend = BattleBackendGM::instance();
    if (!backend || !_data.auId) return;
    backend->LoadEnemyTeamData(*_data.auId);
}

void BattleBoardItem::VisitState(platform::FieldVisitor& v) {
    std::string id = _data.auId.value_or(std::string());
    v.Visit("auId", id);
    v.Visit("name", _data.name);
    v.Visit("elo", _data.elo);
    v.Visit("rank", _data.rank);
}

// ---- the list ----

void BattleBoardScrollView::SetData(const std::vector<UserEntry>& list) {
    _data = list;
    _numberOfCells = static_cast<int>(_data.size());
    // The offset of the last row below the first: five rows of 96 give -96 * 4 = -384, and an
    // empty list gives 0.
    _lastRowPosition = _numberOfCells > 0 ? -heightItem * static_cast<float>(_numberOfCells - 1) : 0;
    if (platform::RecyclingListView* view = scroller.get()) {
        Ref<BattleBoardScrollView> self(this);
        // The callback and the row height are set before the count, so a row bound from then on
        // finds both. The Ref keeps a late bind from reaching a destroyed component.
        view->onBindItem = [self](GameObject* row, int index) {
            if (BattleBoardScrollView* v = self.get()) v->BindRow(row, index);
        };
        view->itemHeight = heightItem;
        view->SetItemCount(_numberOfCells);
        view->ScrollTo(0);
        view->Refresh();
    }
}

void BattleBoardScrollView::BindRow(GameObject* row, int index) {
    if (!row || index < 0 || index >= static_cast<int>(_data.size())) return;
    row->name = "item-" + std::to_string(index);
    // A row copied from the template gets its item the first time it is bound.
    BattleBoardItem* item = row->GetComponent<BattleBoardItem>();
    if (!item) {
        item = row->AddComponent<BattleBoardItem>();
        platform::Transform* t = row->transform();
        // A child that is not found gives an empty Ref, which SetText skips, so an incomplete
        // template just shows fewer values.
        auto text = [t](const char* path) {
            platform::Transform* c = t->Find(path);
            return Ref<platform::Text>(c ? c->gameObject()->GetComponent<platform::Text>() : nullptr);
        };
        if (platform::Transform* c = t->Find("Avatar")) item->icon = Ref<platform::Image>(c->gameObject()->GetComponent<platform::Image>());
        if (platform::Transform* c = t->Find("NameMask")) item->scrollerName = Ref<ScrollerText>(c->gameObject()->GetComponent<ScrollerText>());
        item->txtName = text("NameMask/Name");
        item->txtElo = text("Elo");
        item->txtVictory = {text("Victory")};
        item->txtDefeat = {text("Defeat")};
        if (platform::Transform* c = t->Find("FightButton")) {
            auto* button = c->gameObject()->GetComponent<platform::Button>();
            item->btnFight = Ref<platform::Button>(button);
            // Bound once, when the item is created; binding on each reuse would stack handlers and
            // start several fights from one tap. Fight reads _data at the time of the tap, so this
            // one binding serves whichever entry the row shows.
            if (button) menukit::Bind(button, item, &BattleBoardItem::Fight);
        }
        if (ScrollerText* marquee = item->scrollerName.get()) marquee->text = item->txtName;
    }
    UserEntry& entry = _data[static_cast<std::size_t>(index)];
    entry.rank = index + 1;
    item->Init(entry, false);
}

void BattleBoardScrollView::VisitState(platform::FieldVisitor& v) {
    v.Visit("_numberOfCells", _numberOfCells);
    v.Visit("heightItem", heightItem);
}

// ---- the popup ----

void BattleBoardUI::ShowPlayerInBattle() {
    // The popup is made active before loading because a cached list can be bound during this call,
    // and Init refreshes a marquee only while its row is active.
    if (GameObject* p = popup.get()) p->SetActive(true);
    if (BattleBoardGM* gm = BattleBoardGM::instance()) gm->LoadPlayerInBattle();
}

void BattleBoardUI::Show(const std::vector<UserEntry>& list) {
    if (GameObject* l = loading.get()) l->SetActive(false);
    if (GameObject* n = noData.get()) n->SetActive(list.empty());
    if (BattleBoardScrollView* view = scrollView.get()) view->SetData(list);
}

void BattleBoardUI::Close() {
    menukit::PlayClick();
    // Hiding does not cancel a request under way; its answer still fills the cache for the next
    // opening.
    if (GameObject* p = popup.get()) p->SetActive(false);
}

// ---- the manager ----

void BattleBoardGM::LoadPlayerInBattle() {
    if (BattleProfileUI* profile = profileUI.get()) profile->ShowData();
    BattleBoardUI* ui = boardUI.get();
    if (ui) {
        if (BattleBoardScrollView* view = ui->scrollView.get()) view->Clear();
        if (GameObject* l = ui->loading.get()) l->SetActive(true);
        if (GameObject* n = ui->noData.get()) n->SetActive(false);
    }
    // An empty cache means no opponents have been obtained, so an opening after a failed or empty
    // answer asks the server again. A filled one goes through the filter in LoadContent once more.
    if (!_listCacheBattle.empty()) {
        LoadContent(_listCacheBattle);
        return;
    }
    BattleBackendGM* backend = BattleBackendGM::instance();
    if (!backend) {
        platform::Log::Error("pvp", "the opponent board has no backend manager in its scene");
        LoadContent({});
        return;
    }
    Ref<BattleBoardGM> self(this);
    backend->GetRankFromServer(CfBattleData::Elo, [self](const std::vector<UserEntry>& list, bool) {
        if (BattleBoardGM* gm = self.get()) {
            gm->globalList = list;
            gm->LoadContent(list);
        }
    });
}

void BattleBoardGM::LoadContent(const std::vector<UserEntry>& list) {
    // Filtered into a local copy because the argument may be _listCacheBattle itself, which must
    // stay intact until the filtering is done and for the fallback below.
    std::vector<UserEntry> cache;
    for (const UserEntry& entry : list)
        if (!CfBattleData::IsHasBattle(entry.auId.value_or(std::string()))) cache.push_back(entry);
    // When no unbeaten opponent is left, the record is cleared and the list is shown as given:
    // with A and B both beaten, both appear again.
    if (cache.empty()) {
        CfBattleData::ResetBattleData();
        cache = list;
    }
    _listCacheBattle = cache;
    if (BattleBoardUI* ui = boardUI.get()) ui->Show(_listCacheBattle);
}

void BattleBoardGM::VisitState(platform::FieldVisitor& v) {
    Singleton<BattleBoardGM>::VisitState(v);
    int listed = static_cast<int>(_listCacheBattle.size());
    v.Visit("_listCacheBattle", listed);
}

// ---- building ----

void AddBattleBoard(platform::Transform& canvas) {
    using namespace menukit;
    if (!BattleBackendGM::instance()) GameObject::Create("BattleBackendGM")->AddComponent<BattleBackendGM>();

    // The manager and UI components sit on this root, which stays active; Close and the end of
    // this function hide just the popup child, so both can be reached while the board is closed.
    GameObject* root = Group("BattleBoard", &canvas, {0, 0}, {1280, 720});
    GameObject* popup = Group("Popup", root->transform(), {0, 0}, {1280, 720});
    platform::Transform* p = popup->transform();
    Box("Dim", p, {0, 0}, {1280, 720}, kDim);  // takes the taps behind the popup
    platform::Transform* w = Panel("Window", p, {0, 0}, {kRowWidth + 140, 640})->transform();
    TermLabel("Title", w, {0, 280}, {600, 60}, "pvp_board_title", 36);

    // The player's own profile (the result screens' strip) above the list, right-aligned with it.
    TermLabel("You", w, {-260, 207}, {220, 40}, "pvp_board_you", 26);
    // The strip's right edge meets the list's: the centre is 380 + 10 - 260 = 130, and 130 + 260 =
    // 390, half the list's width of 780.
    GameObject* profileSlot = Group("BattleProfile", w, {kRowWidth / 2 + 10 - 260, 207}, {520, 60});
    BattleProfileUI* profile = BuildBattleProfilePanel(profileSlot);

    platform::Transform* r = nullptr;
    // The row height of 96 equals BattleBoardScrollView::heightItem, which SetData writes to the
    // list view; the two have to change together.
    platform::RecyclingListView* list = List(w, {0, kListY}, {kRowWidth + 20, kListHeight}, 96, r);
    // The row template: avatar, name (a marquee when it is too long), Elo, victories, defeats,
    // Fight.
    Backdrop("Avatar", r, {-320, 0}, {70, 70}, kWhite);
    // BindRow finds the name through the path NameMask/Name and the marquee on the mask itself, so
    // the label must stay a child of this group.
    GameObject* nameMask = Group("NameMask", r, {-140, 14}, {260, 40});
    nameMask->AddComponent<platform::Mask>()->showMaskGraphic = false;
    Label("Name", nameMask->transform(), {0, 0}, {260, 40}, "", 28);
    auto* marquee = nameMask->AddComponent<ScrollerText>();
    marquee->rectMask2D = Ref<platform::Mask>(nameMask->GetComponent<platform::Mask>());
    Label("Elo", r, {-140, -20}, {200, 32}, "", 22, kGold);
    TermLabel("VictoryCaption", r, {80, 18}, {120, 28}, "pvp_board_victory", 18, kWhite);
    Label("Victory", r, {80, -16}, {120, 32}, "", 26);
    TermLabel("DefeatCaption", r, {190, 18}, {120, 28}, "pvp_board_defeat", 18, kWhite);
    Label("Defeat", r, {190, -16}, {120, 32}, "", 26);
    TermButton("FightButton", r, {305, 0}, {130, 64}, "pvp_board_fight", kDanger);

    // Both signs share the list's centre; Show and LoadPlayerInBattle see to it that they are not
    // visible together.
    GameObject* loading = TermLabel("Loading", w, {0, kListY}, {500, 60}, "pvp_board_loading", 30, kWhite)->gameObject();
    GameObject* noData = TermLabel("NoData", w, {0, kListY}, {600, 60}, "pvp_board_no_data", 30, kWhite)->gameObject();
    noData->SetActive(false);
    platform::Button* close = TermButton("CloseBattleBoardButton", w, {kRowWidth / 2 - 20, 280}, {120, 56}, "Close");

    auto* view = list->gameObject()->AddComponent<BattleBoardScrollView>();
    view->scroller = Ref<platform::RecyclingListView>(list);
    view->prefItem = Ref<platform::Transform>(r);
    view->SetData({});

    auto* ui = root->AddComponent<BattleBoardUI>();
    ui->popup = Ref<GameObject>(popup);
    ui->loading = Ref<GameObject>(loading);
    ui->noData = Ref<GameObject>(noData);
    ui->btnClose = Ref<platform::Button>(close);
    ui->scrollView = Ref<BattleBoardScrollView>(view);
    Bind(close, ui, &BattleBoardUI::Close);

    auto* gm = root->AddComponent<BattleBoardGM>();
    gm->boardUI = Ref<BattleBoardUI>(ui);
    gm->profileUI = Ref<BattleProfileUI>(profile);
    popup->SetActive(false);
}

void OpenBattleBoard() {
    BattleBoardGM* gm = BattleBoardGM::instance();
    // Without a board in the scene the button does nothing.
    BattleBoardUI* ui = gm ? gm->boardUI.get() : nullptr;
    if (ui) ui->ShowPlayerInBattle();
}

void RegisterBattleBoardComponents(platform::ComponentRegistry& registry) {
    registry.Register<BattleBoardItem>("BattleBoardItem");
    registry.Register<BattleBoardScrollView>("BattleBoardScrollView");
    registry.Register<BattleBoardUI>("BattleBoardUI");
    registry.Register<BattleBoardGM>("BattleBoardGM");
}
