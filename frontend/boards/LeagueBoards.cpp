/*
 * Builds and runs the league ranking popup of the army screen, once for each of two sets chosen by
 * a template parameter. A tab click or the open button puts the league into the controller's
 * _rankType and calls LoadRankInBattle, which clears the panel and then fills it from the
 * per-league cache or from a backend request. The answer goes through LoadContent, which finds the
 * player's own row and hands list and row to the panel. Tabs learn of the choice through the
 * static boardSelected event and hear it only while enabled. BuildSet has to wire all references
 * before it activates an object, because Awake binds the buttons just once.
 */
#include "frontend/boards/LeagueBoards.h"

#include "core/CfData.h"
#include "battle/AudioPlayer.h"
#include "economy/SupportFunc.h"
#include "battle/Hud.h"
#include "frontend/LoadingScreen.h"
#include "frontend/menus/MenuKit.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/UpgradeConfig.h"

using platform::GameObject;
using platform::Log;

namespace {

constexpr const char* kLog = "boards";
// The frame's top edge lies 130 below the top of a panel 700 high, so 570 reaches exactly to the
// panel's bottom (130 + 570 = 700).
constexpr float kListHeightAlone = 570.0f;
// With the own row shown the list ends at 130 + 460 = 590. The own row, 76 high and centred 300
// below the panel's middle, starts at 350 + 300 - 38 = 612, so the two don't overlap.
constexpr float kListHeightWithMine = 460.0f;

void PlayClick() { SoundManager2::PlayKey(SoundKey::CLICK); }

// Changes the height alone and leaves the width; a frame that is gone is skipped.
void SetListHeight(const platform::Ref<platform::RectTransform>& frame, float height) {
    if (platform::RectTransform* rt = frame.get()) rt->sizeDelta.y = height;
}

// The order here is the order of the tabs from left to right. BuildSet's starting x is worked out
// for seven entries, so a change in their number needs a new start there.
constexpr RANK_TYPE kLeagues[] = {RANK_TYPE::NEWBIE, RANK_TYPE::KNIGHT, RANK_TYPE::UNDEAD, RANK_TYPE::ELDER,
                                  RANK_TYPE::MASTER, RANK_TYPE::KING,   RANK_TYPE::LEGEND};

}  // namespace

// The two answers are opposites, so exactly one set serves at a time. Awake asks once, so a later
// change of the mode does not swap the buttons of panels already made.
bool BT_Set::Serves() { return UpgradeConfig::IsPvPMode; }
bool ST_Set::Serves() { return !UpgradeConfig::IsPvPMode; }

// ---------------------------------------------------------------- LeagueBoardItem

void LeagueBoardItem::Init(const UserEntry& entry) {
    // Kept so that VisitState can report the row's values without reading them back from the
    // texts.
    _data = entry;
    // League name and badge follow the entry's own Elo, not the tab being shown, so a row can
    // carry another league than its board.
    const RANK_TYPE league = EloSupport::GetRankByElo(entry.elo);
    if (platform::Text* text = txtDefeat.get()) text->text = SupportFunc::GetRankText(entry.defeat);
    if (platform::Text* text = txtVictory.get()) text->text = SupportFunc::GetRankText(entry.victory);
    ShowProfile(entry);
    if (platform::Text* t = txtRankName.get()) t->text = RankTypeNames::Name(league);
    if (platform::Image* i = iconRankBattle.get()) i->sprite = UnitDataCache::RankIcon(league);
    const int place = entry.rank;
    // Places 1 to 3 get a medal as well as their number: place 2 asks for the medal of place 2,
    // while place 4 passes no medal name. The lower bound keeps a place of 0 or less from being
    // looked up among the medals.
    ShowPlace(place, std::to_string(place), place >= 1 && place <= 3 ? BoardLooks::Medal(rankIcon.icons, place) : std::string());
    ShowBackground(entry.isMine);
}

void LeagueBoardItem::VisitFields(platform::FieldVisitor& v) {
    BoardRow::VisitFields(v);
    v.Visit("txtVictory", txtVictory);
    v.Visit("txtDefeat", txtDefeat);
    v.Visit("txtRankName", txtRankName);
    v.Visit("iconRankBattle", iconRankBattle);
    v.Visit("rankIcon", rankIcon);
}

void LeagueBoardItem::VisitState(platform::FieldVisitor& v) {
    v.Visit("rank", _data.rank);
    v.Visit("name", _data.name);
    v.Visit("elo", _data.elo);
    v.Visit("isMine", _data.isMine);
}

// ---------------------------------------------------------------- the panel

template <class Set>
void LeagueBoardUIBase<Set>::Awake() {
    // Both buttons are optional: a missing one is skipped here and is not bound later.
    if (platform::Button* b = btnLeaderBoard.get()) {
        if (Set::Serves())
            menukit::Bind(b, this, &LeagueBoardUIBase::BtnShowLeaderBoard_Click);
        else
            boardkit::Show(b->gameObject(), false);
    }
    if (platform::Button* b = btnClose.get()) menukit::Bind(b, this, &LeagueBoardUIBase::BtnClose_Click);
}

// Opens the popup on the player's own league, or on NEWBIE when there is no user record. Without a
// controller the click only makes its sound.
template <class Set>
void LeagueBoardUIBase<Set>::BtnShowLeaderBoard_Click() {
    PlayClick();
    CoreUser* user = CoreUser::ins.get();
    const RANK_TYPE league = user ? user->GetRank() : RANK_TYPE::NEWBIE;
    typename Set::GM* gm = Set::GM::instance();
    if (!gm) return;
    gm->_rankType = league;
    gm->LoadRankInBattle();
    // Sent after LoadRankInBattle because that call shows the popup the tabs sit in. Tabs of a
    // closed popup are disconnected, so an earlier event would reach none of them and the marks
    // would stay as they were at the last closing.
    boardSelected.Emit(league);
}

template <class Set>
void LeagueBoardUIBase<Set>::BtnClose_Click() {
    PlayClick();
    boardkit::Show(popup.get(), false);
}

// Static, so a tab needs no link to the panel or the controller. The popup is already open here,
// so the event can go out before the load; the marks move even when no controller exists.
template <class Set>
void LeagueBoardUIBase<Set>::SelectBoard(RANK_TYPE league) {
    boardSelected.Emit(league);
    if (typename Set::GM* gm = Set::GM::instance()) {
        gm->_rankType = league;
        gm->LoadRankInBattle();
    }
}

// Puts the panel into its waiting state, so that no rows of the former league stand under the new
// one. The "no data" sign has to be taken down here, since Show only ever puts it up.
template <class Set>
void LeagueBoardUIBase<Set>::StartLoad() {
    HideMine();
    if (LeagueBoardScroll* view = scrollView.get()) view->ClearAll();
    boardkit::Show(loading.get(), true);
    boardkit::Show(noData.get(), false);
}

// Row and list height change together: hiding the row alone would leave an empty strip below the
// list.
template <class Set>
void LeagueBoardUIBase<Set>::HideMine() {
    if (LeagueBoardItem* item = myItem.get()) boardkit::Show(item->gameObject(), false);
    SetListHeight(rectScrollView, kListHeightAlone);
}

// Ends the waiting state. The own row is hidden first and comes back only through LoadMineRank, so
// the height is right in each case. An empty list returns early: the own row stays hidden even
// with showMine set, and the view keeps the cleared state StartLoad gave it.
template <class Set>
void LeagueBoardUIBase<Set>::Show(const std::vector<UserEntry>& list, UserEntry& mine, bool showMine) {
    boardkit::Show(loading.get(), false);
    HideMine();
    if (list.empty()) {
        boardkit::Show(noData.get(), true);
        return;
    }
    if (showMine) LoadMineRank(mine);
    if (LeagueBoardScroll* view = scrollView.get()) view->Show(list, false);
}

// Reached from Show with the list, and again from the controller when the own place arrives later.
// An entry with a missing or empty auId belongs to no known player, so the row is hidden and the
// list takes the full height.
template <class Set>
void LeagueBoardUIBase<Set>::LoadMineRank(const UserEntry& entry) {
    if (!entry.auId || entry.auId->empty()) {
        HideMine();
        return;
    }
    SetListHeight(rectScrollView, kListHeightWithMine);
    if (LeagueBoardItem* item = myItem.get()) {
        boardkit::Show(item->gameObject(), true);
        item->Init(entry);
    }
}

template <class Set>
void LeagueBoardUIBase<Set>::Show(bool isShow) {
    boardkit::ShowOnTop(popup.get(), isShow);
}

template <class Set>
void LeagueBoardUIBase<Set>::EndLoadData() {
    boardkit::Show(loading.get(), false);
}

// ---------------------------------------------------------------- the tabs

template <class Set>
void LeagueTabBase<Set>::Awake() {
    if (platform::Button* b = btnBoard.get()) menukit::Bind(b, this, &LeagueTabBase::Click);
}

template <class Set>
void LeagueTabBase<Set>::OnEnable() {
    // The handler goes through a Ref and checks it, since the event is static and can outlive the
    // tab.
    platform::Ref<LeagueTabBase> self(this);
    // Every enabled tab of the set hears each choice and compares it with its own league, so one
    // event both sets and clears marks: on KING the KING tab turns its mark on and the other six
    // turn theirs off.
    selected_ = LeagueBoardUIBase<Set>::boardSelected.Connect(this, [self](RANK_TYPE league) {
        if (LeagueTabBase* tab = self.get()) boardkit::Show(tab->selected.get(), league == tab->rankType);
    });
}

// Pairs with OnEnable: closing the popup disables its tabs and so drops their connections, and
// opening it makes them anew.
template <class Set>
void LeagueTabBase<Set>::OnDisable() {
    selected_.Disconnect();
}

template <class Set>
void LeagueTabBase<Set>::Click() {
    boardkit::Show(selected.get(), true);
    LeagueBoardUIBase<Set>::SelectBoard(rankType);
}

// ---------------------------------------------------------------- the controller

template <class Set>
void LeagueBoardGMBase<Set>::OnEnable() {
    // The own row is drawn from this record and not from the matching list entry, so the current
    // icon id has to be put on it.
    if (CoreUser* user = CoreUser::ins.get()) user->mineUser.idIcon = CoreUser::IdIcon();
}

// Returns a reference, so a rank written through it lands in the user's own record. Both sets use
// that record while a user exists, which is why its rank holds only for the board loaded last.
template <class Set>
UserEntry& LeagueBoardGMBase<Set>::Mine() {
    if (CoreUser* user = CoreUser::ins.get()) return user->mineUser;
    return mineEntry;
}

// StartLoad has to come before UpdateEntries: a cached board is shown within that call, and
// clearing afterwards would wipe the rows just filled in.
template <class Set>
void LeagueBoardGMBase<Set>::LoadRankInBattle() {
    if (typename Set::UI* ui = boardUI.get()) {
        ui->Show(true);
        ui->StartLoad();
    }
    UpdateEntries();
}

template <class Set>
void LeagueBoardGMBase<Set>::ShowRankInBattle(RANK_TYPE league) {
    _rankType = league;
    LoadRankInBattle();
}

// Serves a league from the cache when it has rows there, else asks the backend. A cached empty
// list counts as a miss, so a league without players is asked for again at each visit.
template <class Set>
void LeagueBoardGMBase<Set>::UpdateEntries() {
    const RANK_TYPE league = _rankType;
    globalList.clear();
    if (auto cached = _dicCacheBattle.find(league); cached != _dicCacheBattle.end()) globalList = cached->second;
    if (!globalList.empty()) {
        // A separate copy, because LoadContent overwrites both the cache entry and globalList
        // while it reads its argument.
        const std::vector<UserEntry> list = globalList;
        LoadContent(list, true);
        return;
    }
    BackendGM* backend = BackendGM::instance();
    if (!backend) return;
    // The request carries the league it was made for, and a Ref in place of a bare pointer, since
    // the controller may be gone when the answer comes.
    platform::Ref<LeagueBoardGMBase> self(this);
    backend->GetBattleLeaderboard(RankTypeNames::Name(league),
                                  BackendGM::BoardCallback(this, [self, league](const std::vector<UserEntry>& list, bool) {
                                      LeagueBoardGMBase* gm = self.get();
                                      if (!gm) return;
                                      // Example: KING is asked for, then ELDER is chosen before
                                      // the answer; _rankType is now ELDER, so the KING list is
                                      // neither shown nor cached and the next visit asks again.
                                      // The test compares leagues, not requests: back on KING in
                                      // time, the first answer is accepted too.
                                      if (gm->_rankType != league) {
                                          Log::Info(kLog, "the %s board came after the player left it; dropped",
                                                    RankTypeNames::Name(league));
                                          return;
                                      }
                                      gm->LoadContent(list, false);
                                  }));
}

// Takes a list for the league in _rankType, so callers must have checked that the list belongs to
// it. isReload is true for a cached list and then keeps the own place from being asked for again.
template <class Set>
void LeagueBoardGMBase<Set>::LoadContent(const std::vector<UserEntry>& list, bool isReload) {
    const RANK_TYPE league = _rankType;
    // Stored before the own row is marked; the marks go on globalList and are worked out anew at
    // each showing.
    _dicCacheBattle[league] = list;
    globalList = list;
    UserEntry& mine = Mine();
    // One past the longest list stands for "not in the list" until a match or a known place
    // replaces it.
    mine.rank = CfData::maxRank + 1;
    bool showMine = false;
    const std::string mineId = mine.auId ? *mine.auId : std::string();
    for (std::size_t i = 0; i < globalList.size(); ++i) {
        UserEntry& e = globalList[i];
        e.isMine = false;
        // An empty own id matches nothing, so a player without one is not taken for a row whose id
        // is empty as well. A match at index 4 gives place 5.
        if (!mineId.empty() && e.auId && *e.auId == mineId) {
            e.isMine = true;
            mine.rank = static_cast<int>(i) + 1;
            showMine = true;
            break;
        }
    }
    // A place the backend gave earlier wins over the one found in the list. This is how the own
    // row of a player below the list comes back on a reload without a new request.
    if (auto known = _dicMyRank.find(league); known != _dicMyRank.end()) {
        mine.rank = known->second;
        showMine = true;
    }
    // Only a fresh list that leaves the player outside it leads here. The own place is asked for
    // when the player's record is in this league; on another league's board the own row is hidden,
    // even if a place was known.
    if (!isReload && mine.rank >= CfData::maxRank + 1) {
        if (mine.rannkType == league) {
            if (BackendGM* backend = BackendGM::instance()) {
                platform::Ref<LeagueBoardGMBase> self(this);
                backend->GetMyRankBattle(RankTypeNames::Name(league), Callback<int>(this, [self, league](int position) {
                                             LeagueBoardGMBase* gm = self.get();
                                             // The same guard as for the list: a place that
                                             // arrives after a switch would otherwise be filed
                                             // under the wrong league.
                                             if (gm && gm->_rankType == league) gm->LoadMineRank(position);
                                         }));
            }
        } else {
            showMine = false;
        }
    }
    // Runs without waiting for the own place. The list appears at once, and the own row joins it
    // when LoadMineRank gets the answer.
    if (typename Set::UI* ui = boardUI.get()) ui->Show(globalList, mine, showMine);
}

// The position counts from 0, so 0 becomes place 1 and 119 becomes place 120. A negative one means
// no place: nothing is shown or remembered, and the next fresh list may ask again.
template <class Set>
void LeagueBoardGMBase<Set>::LoadMineRank(int position) {
    if (position < 0) return;
    UserEntry& mine = Mine();
    mine.rank = position + 1;
    if (typename Set::UI* ui = boardUI.get()) ui->LoadMineRank(mine);
    _dicMyRank[_rankType] = mine.rank;
}

template <class Set>
void LeagueBoardGMBase<Set>::NoDataLoaded() {
    if (typename Set::UI* ui = boardUI.get()) boardkit::Show(ui->noData.get(), true);
}

template <class Set>
void LeagueBoardGMBase<Set>::HandleError(const std::string& text) {
    Log::Error(kLog, "%s", text.c_str());
}

template <class Set>
void LeagueBoardGMBase<Set>::VisitState(platform::FieldVisitor& v) {
    // League name and row count are passed as locals, so a visitor that writes to them does not
    // change the controller.
    std::string league = RankTypeNames::Name(_rankType);
    v.Visit("_rankType", league);
    int rows = static_cast<int>(globalList.size());
    v.Visit("rows", rows);
}

// The template members are defined in this source file, so other files can link only against the
// sets instantiated here. A further set needs its own three lines, placed after all the
// definitions above.
template class LeagueBoardUIBase<BT_Set>;
template class LeagueBoardUIBase<ST_Set>;
template class LeagueTabBase<BT_Set>;
template class LeagueTabBase<ST_Set>;
template class LeagueBoardGMBase<BT_Set>;
template class LeagueBoardGMBase<ST_Set>;

// ---------------------------------------------------------------- building

namespace {

// Builds the same columns for the list's row template and for the own row, so both line up.
// Positions are measured from the row's left edge: with width 1124 that edge is at -562, and the
// place number sits at -562 + 45 = -517.
template <class ItemT>
LeagueBoardItem* BuildRow(platform::Transform* row, float width, const BoardRankData& medals) {
    auto* item = row->gameObject()->AddComponent<ItemT>();
    item->rankIcon = medals;
    item->bgItem.Set(row->gameObject()->GetComponent<platform::Image>());
    const float left = -width / 2;
    item->txtRank.Set(boardkit::Text("txtRank", row, {left + 45, 0}, {80, 60}, 28));
    item->iconRank.Set(boardkit::Box("iconRank", row, {left + 45, 0}, {50, 50}, menukit::kWhite)->GetComponent<platform::Image>());
    item->icon.Set(boardkit::Box("icon", row, {left + 120, 0}, {56, 56}, menukit::kWhite)->GetComponent<platform::Image>());
    item->txtName.Set(boardkit::Text("txtName", row, {left + 310, 0}, {300, 50}, 26, platform::TextAnchor::MiddleLeft));
    item->txtVictory.Set(boardkit::Text("txtVictory", row, {left + 540, 0}, {110, 40}, 24));
    item->txtDefeat.Set(boardkit::Text("txtDefeat", row, {left + 650, 0}, {110, 40}, 24));
    item->txtElo.Set(boardkit::Text("txtElo", row, {left + 790, 0}, {160, 40}, 24));
    item->iconRankBattle.Set(boardkit::Box("iconRankBattle", row, {left + 900, 0}, {44, 44}, menukit::kWhite)->GetComponent<platform::Image>());
    item->txtRankName.Set(boardkit::Text("txtRankName", row, {left + 1000, 0}, {140, 40}, 22));
    return item;
}

// Builds one complete set: controller, panel, popup, tabs and list. The type arguments must all
// come from the same set, as the controller's and the tabs' links are typed by it.
template <class GMT, class UIT, class TabT, class ScrollT, class ItemT>
void BuildSet(platform::Transform& canvas, const char* prefix) {
    const BoardLooks& looks = BoardLooks::Shipped();
    BoardRankData medals;
    medals.icons = looks.spRank;

    GameObject* gmObject = GameObject::Create(std::string(prefix) + "LeaderDoardGM");
    auto* gm = gmObject->AddComponent<GMT>();
    gm->rankIcon = medals;

    GameObject* holder = GameObject::Create(std::string(prefix) + "LeaderDoardUI");
    // Inactive until its fields are filled: Awake would otherwise run as the component is added,
    // find both buttons null and bind neither. The holder sits beside the popup, not in it, so
    // closing the popup does not disable the panel's component.
    holder->SetActive(false);
    holder->AddComponent<platform::RectTransform>();
    holder->transform()->SetParent(&canvas, false);
    const std::string openName = std::string(prefix) + "LeaderDoardUI.BtnShowLeaderBoard_Click";
    platform::Button* open = menukit::TermButton(openName.c_str(), &canvas, {-540, 250}, {180, 64}, "Leagues",
                                                 {0.3f, 0.45f, 0.7f, 1});

    const std::string popupName = std::string(prefix) + "LeaderDoardPopup";
    GameObject* popup = menukit::Panel(popupName.c_str(), &canvas, {0, 0}, {1280, 720}, {0, 0, 0, 0.7f});
    GameObject* panel = menukit::Panel("Panel", popup->transform(), {0, 0}, {1200, 700});
    menukit::TermLabel("Title", panel->transform(), {0, 322}, {600, 50}, "Leagues", 36);
    const std::string closeName = std::string(prefix) + "LeaderDoardUI.BtnClose_Click";
    platform::Button* close = menukit::TermButton(closeName.c_str(), panel->transform(), {560, 320}, {60, 50}, "X",
                                                  {0.8f, 0.25f, 0.2f, 1});
    // Seven tabs 150 apart run from -450 to 450, centred on the panel; at a width of 140 they
    // leave gaps of 10.
    float x = -3 * 150.0f;
    for (RANK_TYPE league : kLeagues) {
        const std::string name = std::string(prefix) + "SelectBoard_" + RankTypeNames::Name(league);
        platform::Button* button = menukit::TermButton(name.c_str(), panel->transform(), {x, 272}, {140, 44},
                                                       RankTypeNames::Name(league), {0.25f, 0.32f, 0.5f, 1});
        GameObject* mark = boardkit::Box("selected", button->transform(), {0, -25}, {140, 5}, boardkit::kTabOn);
        mark->SetActive(false);
        GameObject* tabObject = GameObject::Create(std::string(prefix) + "BtnBoard");
        // The same order as for the holder: btnBoard must be set before the tab wakes, or its
        // click is never bound, and rankType before its first event.
        tabObject->SetActive(false);
        tabObject->AddComponent<platform::RectTransform>();
        tabObject->transform()->SetParent(panel->transform(), false);
        auto* tab = tabObject->AddComponent<TabT>();
        tab->rankType = league;
        tab->btnBoard = platform::Ref<platform::Button>(button);
        tab->selected = platform::Ref<GameObject>(mark);
        tabObject->SetActive(true);
        x += 150;
    }
    // Column heads over the list (row offsets from the left edge as the rows place them).
    const struct {
        const char* name;
        const char* term;
        float x;
    } heads[] = {{"HeadVictory", "Wins", 540}, {"HeadDefeat", "Losses", 650}, {"HeadElo", "Elo", 790}, {"HeadLeague", "League", 1000}};
    // -562 is the left edge of a row 1124 wide, so "Wins" stands at -562 + 540 = -22, right over
    // txtVictory. A change of row width or column offset in BuildRow has to be made here too.
    for (const auto& h : heads)
        menukit::TermLabel(h.name, panel->transform(), {-562 + h.x, 236}, {120, 24}, h.term, 18, menukit::kWhite);
    // The list's frame keeps its top edge; its height is 570 alone, 460 above the own row.
    GameObject* frame = hudui::Rect("rectScrollView", panel->transform(), {0.5f, 1.0f}, {0, -130}, {1140, kListHeightAlone});
    // Filled in by boardkit::List through its last argument, so it can be used only after that
    // call.
    platform::Transform* rowTemplate = nullptr;
    platform::RecyclingListView* list = boardkit::List(frame->transform(), {0, 0}, {1140, kListHeightAlone}, 76, rowTemplate);
    // Stretches the list over its whole frame. SetListHeight resizes only the frame, and without
    // these anchors the list would stay 570 high and run under the own row.
    if (auto* rt = list->gameObject()->GetComponent<platform::RectTransform>()) {
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
    }
    BuildRow<ItemT>(rowTemplate, 1124, medals);
    auto* scroll = list->gameObject()->AddComponent<ScrollT>();
    scroll->scroller = platform::Ref<platform::RecyclingListView>(list);
    // The own row is a child of the panel, not of the list, so it stays in place while the list
    // scrolls.
    GameObject* mine = menukit::Panel("myItem", panel->transform(), {0, -300}, {1124, 76}, boardkit::kRowMine);
    LeagueBoardItem* myItem = BuildRow<ItemT>(mine->transform(), 1124, medals);
    mine->SetActive(false);
    GameObject* loading = menukit::Panel("loading", panel->transform(), {0, -20}, {400, 80}, {0, 0, 0, 0.5f});
    menukit::TermLabel("Text", loading->transform(), {0, 0}, {400, 80}, "Loading...", 30, menukit::kWhite);
    GameObject* noData = menukit::Panel("noData", panel->transform(), {0, -20}, {400, 80}, {0, 0, 0, 0.5f});
    menukit::TermLabel("Text", noData->transform(), {0, 0}, {400, 80}, "No data", 30, menukit::kWhite);
    loading->SetActive(false);
    noData->SetActive(false);
    // Closed only once the tabs are made. This disables them until the popup is first opened.
    popup->SetActive(false);

    auto* ui = holder->AddComponent<UIT>();
    ui->popup = platform::Ref<GameObject>(popup);
    ui->loading = platform::Ref<GameObject>(loading);
    ui->noData = platform::Ref<GameObject>(noData);
    ui->btnClose = platform::Ref<platform::Button>(close);
    ui->btnLeaderBoard = platform::Ref<platform::Button>(open);
    ui->scrollView = platform::Ref<LeagueBoardScroll>(scroll);
    ui->myItem = platform::Ref<LeagueBoardItem>(myItem);
    ui->rectScrollView = platform::Ref<platform::RectTransform>(frame->GetComponent<platform::RectTransform>());
    // Awake runs now, with both buttons set, and either binds the open button or hides it.
    holder->SetActive(true);
    gm->boardUI = platform::Ref<UIT>(ui);
}

}  // namespace

// Both sets are built in either mode; they differ on screen only by which open button is left
// visible.
void AddLeagueBoardButton(platform::Transform& canvas) {
    BuildSet<BT_LeaderDoardGM, BT_LeaderDoardUI, BT_BtnBoard, BT_LeaderDoardScroll, BT_LeaderDoardItem>(canvas, BT_Set::kPrefix);
    BuildSet<ST_LeaderDoardGM, ST_LeaderDoardUI, ST_BtnBoard, ST_LeaderDoardScroll, ST_LeaderDoardItem>(canvas, ST_Set::kPrefix);
}

// The events are static and would carry listeners from one test into the next, so they are cleared
// along with the two controllers.
void ResetLeagueBoardsForTests() {
    LeagueBoardUIBase<BT_Set>::boardSelected.Clear();
    LeagueBoardUIBase<ST_Set>::boardSelected.Clear();
    BT_LeaderDoardGM::ResetForTests();
    ST_LeaderDoardGM::ResetForTests();
}

// Each name is the same text as the class's TypeName(), so a renamed class has to be changed in
// both places.
void RegisterLeagueBoardComponents(platform::ComponentRegistry& registry) {
    registry.Register<BT_LeaderDoardGM>("BT_LeaderDoardGM");
    registry.Register<ST_LeaderDoardGM>("ST_LeaderDoardGM");
    registry.Register<BT_LeaderDoardUI>("BT_LeaderDoardUI");
    registry.Register<ST_LeaderDoardUI>("ST_LeaderDoardUI");
    registry.Register<BT_BtnBoard>("BT_BtnBoard");
    registry.Register<ST_BtnBoard>("ST_BtnBoard");
    registry.Register<BT_LeaderDoardItem>("BT_LeaderDoardItem");
    registry.Register<ST_LeaderDoardItem>("ST_LeaderDoardItem");
    registry.Register<BT_LeaderDoardScroll>("BT_LeaderDoardScroll");
    registry.Register<ST_LeaderDoardScroll>("ST_LeaderDoardScroll");
}
