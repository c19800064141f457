/*
 * Builds the classic leaderboard panel and runs it. A tab click goes through SelectBoard, which
 * first tells the tabs to move their marks and then has the controller load the board. The
 * controller clears the view, fills the player's own entry, and takes the rows from its cache or
 * asks the backend; LoadContent then finds the player's place and hands everything to the panel.
 * Rows read the static curBoard to pick their score column, so it must be set before rows are
 * drawn. Answers can arrive late, so callbacks check that their object still exists and that their
 * board is still the chosen one.
 */
#include "frontend/boards/LeaderBoard.h"

#include "ads/AdsManager.h"
#include "core/CfData.h"
#include "economy/ShopData.h"
#include "economy/SupportFunc.h"
#include "frontend/UISupport.h"
#include "frontend/boards/LeaderBoardV2.h"
#include "frontend/boards/ProfilePopups.h"
#include "frontend/menus/MenuKit.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/ui/RectTransform.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/ShadowTowerConfig.h"
#include "services/UpgradeConfig.h"
#include "services/UserData.h"

using platform::GameObject;
using platform::Log;

namespace {

constexpr const char* kLog = "boards";

// The tabs the panel offers, in order; the two "score" aliases (NONE, SCORE) have no tab.
struct Tab {
    BOARD_TYPE board;
    const char* caption;
};
// Tabs are laid out from left to right in this order. Nine tabs of 124 with gaps of 6 take 1164 of
// the panel's 1200 units; a tenth would need 1294, so adding one means narrower tabs.
constexpr Tab kTabs[] = {
    {BOARD_TYPE::KILL_ENEMY, "Kills"},      {BOARD_TYPE::GEM, "Gems"},
    {BOARD_TYPE::CAMP_NORMAL, "Normal"},    {BOARD_TYPE::CAMP_HARD, "Hard"},
    {BOARD_TYPE::CAMP_INSANE, "Insane"},    {BOARD_TYPE::ENDLESS, "Nights"},
    {BOARD_TYPE::BATTLE, "PvP"},            {BOARD_TYPE::SHADOW_TOWER, "Tower"},
    {BOARD_TYPE::SURVIVAL, "Survival"},
};

GameObject* Get(const platform::ObjectLink<GameObject>& link) { return link.get(); }

}  // namespace

// ---------------------------------------------------------------- LeaderBoardItem

void LeaderBoard::ShowRankedEntry(const UserEntry& entry, bool isMyRank, BoardRow& row) {
    // A rank above CfData::maxRank means only that the player is not among the loaded rows, so the
    // text gets a plus sign. isMyRank says the exact place is known and leaves the plus out. The
    // row gets a medal only for places 1 to 3.
    const int rank = entry.rank;
    std::string rankText = SupportFunc::GetRankText(rank);
    if (rank > CfData::maxRank && !isMyRank) rankText += "+ ";
    row.ShowProfile(entry);
    row.ShowPlace(rank, rankText, rank >= 1 && rank <= 3 ? LeaderBoard::Medal(rank) : std::string());
}

// Rows are reused across entries and boards, so all six score widgets are hidden first and the one
// for the current board is then shown. Otherwise a row last used for gems would keep its gem icon
// on the kills board.
void LeaderBoardItem::Init(const UserEntry& entry, bool isMyRank) {
    _data = entry;
    LeaderBoard::ShowRankedEntry(entry, isMyRank, *this);

    for (GameObject* w : {Get(gemObj), Get(killObj), Get(campObj), Get(dayObj), Get(floorObj), Get(survivalObj)})
        boardkit::Show(w, false);
    // The campaign widget is the default because three boards share it and those without a widget
    // of their own fall back to it. score stays unset where the text is not to be touched.
    GameObject* widget = Get(campObj);
    std::optional<std::string> score;
    switch (LeaderBoard::curBoard) {
        case BOARD_TYPE::GEM: widget = Get(gemObj), score = SupportFunc::GetRankText(entry.gem); break;
        case BOARD_TYPE::KILL_ENEMY: widget = Get(killObj), score = SupportFunc::GetRankText(entry.killEnemy); break;
        case BOARD_TYPE::CAMP_NORMAL: score = SupportFunc::GetRankText(entry.campNormal); break;
        case BOARD_TYPE::CAMP_HARD: score = SupportFunc::GetRankText(entry.campHard); break;
        case BOARD_TYPE::CAMP_INSANE: score = SupportFunc::GetRankText(entry.campInsane); break;
        case BOARD_TYPE::ENDLESS: widget = Get(dayObj), score = SupportFunc::GetRankText(entry.dayEndless); break;
        case BOARD_TYPE::SHADOW_TOWER: widget = Get(floorObj), score = std::to_string(entry.floor); break;
        case BOARD_TYPE::SURVIVAL:
            // The survival widget may be absent: the campaign widget stands in.
            if (GameObject* s = Get(survivalObj)) widget = s;
            score = std::to_string(entry.survival);
            break;
        case BOARD_TYPE::NONE:
        case BOARD_TYPE::SCORE:
        case BOARD_TYPE::BATTLE: break;  // the campaign widget; the score text is left as it is
    }
    boardkit::Show(widget, true);
    if (score)
        if (platform::Text* t = txtScore.get()) t->text = *score;
    // Only list rows are tinted by owner; the separate own row keeps the colour its panel was
    // built with.
    if (isInList) ShowBackground(entry.isMine, spNormal, spMine);
}

void LeaderBoardItem::VisitFields(platform::FieldVisitor& v) {
    BoardRow::VisitFields(v);
    v.Visit("txtScore", txtScore);
    v.Visit("isInList", isInList);
    v.Visit("spNormal", spNormal);
    v.Visit("spMine", spMine);
    v.Visit("gemObj", gemObj);
    v.Visit("killObj", killObj);
    v.Visit("campObj", campObj);
    v.Visit("dayObj", dayObj);
    v.Visit("floorObj", floorObj);
    v.Visit("survivalObj", survivalObj);
}

void LeaderBoardItem::VisitState(platform::FieldVisitor& v) {
    v.Visit("rank", _data.rank);
    v.Visit("name", _data.name);
    v.Visit("isMine", _data.isMine);
}

// ---------------------------------------------------------------- LeaderBoardUI

void LeaderBoardUI::Awake() {
    // The open button stays unbound only when IsPvPMode is on and isShowName is off; the other
    // three combinations bind it. The flag is read here once, so it must be set before this
    // component wakes.
    if (platform::Button* b = btnShow.get())
        if (!(UpgradeConfig::IsPvPMode && !isShowName)) menukit::Bind(b, this, &LeaderBoardUI::BtnShow_Click);
    if (platform::Button* b = btnClose.get()) menukit::Bind(b, this, &LeaderBoardUI::BtnClose_Click);
}

// Opens the board for a logged-in player and otherwise starts the login without opening it. The
// name prompt comes first only when the name is empty, isShowName is on and a controller exists to
// show it; opening then waits for the prompt's callback.
void LeaderBoardUI::BtnShow_Click() {
    if (AdsManager* ads = AdsManager::instance()) ads->HideBanner();
    BackendGM* backend = BackendGM::instance();
    if (backend && backend->IsLogin()) {
        LeaderBoard* board = LeaderBoard::instance();
        if (!CoreUser::Name().empty() || !isShowName || !board) {
            ShowBoard();
        } else {
            // The prompt may finish after this panel is gone, so the callback holds a Ref and
            // checks it instead of using this directly.
            platform::Ref<LeaderBoardUI> self(this);
            board->ShowEnterName([self] {
                if (LeaderBoardUI* ui = self.get()) ui->ShowBoard();
            });
        }
    } else if (UISupport* support = UISupport::instance()) {
        support->LoginV2();
    }
}

// The popup must be shown before the board is selected. The tabs sit inside it and listen for the
// choice only while enabled, so a choice sent to a hidden popup would light no mark.
void LeaderBoardUI::ShowBoard() {
    Show(true);
    SelectBoard(boardDefault);
}

void LeaderBoardUI::SelectBoard(BOARD_TYPE board) {
    // The event goes out even when the controller then ignores a repeated board, so marks of tabs
    // enabled anew are still set.
    boardSelected.Emit(board);
    if (LeaderBoard* controller = LeaderBoard::instance()) controller->LoadBoardById(board);
}

void LeaderBoardUI::BtnClose_Click() {
    if (AdsManager* ads = AdsManager::instance()) ads->ShowBanner();
    Show(false);
}

// Old rows go before the wait begins, since curBoard already names the new board and rebinding
// them would show the old entries under the wrong score column.
void LeaderBoardUI::StartLoadData() {
    if (LeaderBoardScrollView* view = scrollView.get()) view->ClearAll();
    ShowLoading(true);
}

// Starting a load removes the "no data" label, but ending one leaves that label as it is, so
// hiding the loading sign cannot wipe out a result just shown.
void LeaderBoardUI::ShowLoading(bool isShow) {
    if (isShow) boardkit::Show(noData.get(), false);
    boardkit::Show(loading.get(), isShow);
}

void LeaderBoardUI::EndLoadData() { boardkit::Show(loading.get(), false); }
void LeaderBoardUI::Show(bool isShow) { boardkit::ShowOnTop(popup.get(), isShow); }
void LeaderBoardUI::OnLoaded() {
    if (platform::Button* b = btnShow.get()) boardkit::Show(b->gameObject(), true);
}
void LeaderBoardUI::NoData() { boardkit::Show(noData.get(), true); }

// Ends the loading state whatever the result. An empty list stops at the "no data" label;
// otherwise the own row is filled and the list starts again at the top, as false means the scroll
// position is not kept.
void LeaderBoardUI::Show(const std::vector<UserEntry>& list, const UserEntry& mine, bool isMyRank) {
    boardkit::Show(loading.get(), false);
    if (list.empty()) {
        NoData();
        return;
    }
    LoadMineRank(mine, isMyRank);
    if (LeaderBoardScrollView* view = scrollView.get()) view->Show(list, false);
}

// The own row needs an account id; without one it is hidden and not filled. This is also called a
// second time for the same board when the exact place arrives later.
void LeaderBoardUI::LoadMineRank(const UserEntry& mine, bool isMyRank) {
    LeaderBoardItem* item = myItem.get();
    if (!item) return;
    const bool shown = mine.auId && !mine.auId->empty();
    boardkit::Show(item->gameObject(), shown);
    if (shown) item->Init(mine, isMyRank);
}

// ---------------------------------------------------------------- BtnBoard

void BtnBoard::Awake() {
    if (platform::Button* b = btnBoard.get()) {
        platform::Ref<BtnBoard> self(this);
        // SelectBoard is static, so a tab needs no link to the panel that owns it.
        b->onClick.Connect(this, [self] {
            if (BtnBoard* tab = self.get()) LeaderBoardUI::SelectBoard(tab->board);
        });
    }
}

// Each enabled tab hears each choice and compares it with its own board, so lighting one mark puts
// out the rest. The connection lives from OnEnable to OnDisable; without the disconnect, reopening
// the popup would leave a second one.
void BtnBoard::OnEnable() {
    platform::Ref<BtnBoard> self(this);
    selected_ = LeaderBoardUI::boardSelected.Connect(this, [self](BOARD_TYPE chosen) {
        if (BtnBoard* tab = self.get()) boardkit::Show(tab->selected.get(), chosen == tab->board);
    });
}

void BtnBoard::OnDisable() { selected_.Disconnect(); }

// ---------------------------------------------------------------- LeaderBoard

void LeaderBoard::OnEnable() { curBoard = BOARD_TYPE::NONE; }

// Gives up the pending read when the controller is switched off. OnEnable sets curBoard back to
// NONE, so choosing the former board again is not mistaken for a repeat.
void LeaderBoard::OnDisable() {
    if (BackendGM* backend = BackendGM::instance()) backend->RemoveActionGetLeaderboard();
}

// The live controller's list wins; the shipped list serves callers on screens where no controller
// exists.
std::string LeaderBoard::Medal(int place) {
    if (LeaderBoard* board = instance()) return BoardLooks::Medal(board->spRank, place);
    return BoardLooks::Medal(BoardLooks::Shipped().spRank, place);
}

// boardType is the board that late answers are checked against, while curBoard is the one rows
// draw and the guard against repeats. A second click on the open tab returns here without clearing
// or reading anything.
void LeaderBoard::LoadBoardById(BOARD_TYPE board) {
    boardType = board;
    if (board == curBoard) return;
    curBoard = board;
    if (LeaderBoardUI* ui = leaderBoardUI.get()) ui->StartLoadData();
    // The entry is rebuilt for each board so that the place and Elo found on the last one don't
    // carry over.
    mineEntry = UserEntry{};
    mineEntry.auId = CoreUser::GetAuID();
    // One past maxRank stands for "not among the loaded rows". Were maxRank 100, the entry would
    // start at 101 and show with a plus until LoadContent or the backend gives a real place.
    mineEntry.rank = CfData::maxRank + 1;
    // Without an account id the own totals stay at their defaults, which is harmless because
    // LoadMineRank hides the row in that case.
    if (!mineEntry.auId->empty()) {
        mineEntry.name = CoreUser::GetName();
        mineEntry.gem = ShopData::gems;
        mineEntry.killEnemy = UserData::TotalEnemyKill();
        mineEntry.campNormal = UserData::CampLevelNormal();
        mineEntry.campHard = UserData::CampLevelHard();
        mineEntry.campInsane = UserData::CampLevelInsane();
        mineEntry.dayEndless = UserData::DayEndless();
        // The army modes' counters as the server last reported them (the own row's choice).
        mineEntry.floor = ShadowTowerConfig::floor;
        mineEntry.survival = SurvivalConFig::survival;
        mineEntry.idIcon = CoreUser::IdIcon();
    }
    UpdateEntries(board);
}

// Serves a board from the cache if it has rows there and asks the backend otherwise. The pending
// read is cancelled on both paths, since even a cached board replaces the one that read was for.
void LeaderBoard::UpdateEntries(BOARD_TYPE board) {
    attribute = BoardTypeNames::Statistic(board);
    auto cached = dicCacheLeaderBoard.find(board);
    BackendGM* backend = BackendGM::instance();
    // Whatever read is still under way belongs to a board no longer on show.
    if (backend) backend->RemoveActionGetLeaderboard();
    // An empty cached list counts as no cache, so a board that came back empty is asked for again
    // on the next visit.
    if (cached != dicCacheLeaderBoard.end() && !cached->second.empty()) {
        // A copy, because LoadContent writes to this same cache entry while it holds its argument
        // by reference.
        const std::vector<UserEntry> list = cached->second;
        LoadContent(list, true);
        return;
    }
    if (!backend) {
        // With no backend the empty list leads to the "no data" label instead of an endless
        // loading sign.
        LoadContent({}, false);
        return;
    }
    platform::Ref<LeaderBoard> self(this);
    backend->GetLeaderboard(attribute, BackendGM::BoardCallback(this, [self, board](const std::vector<UserEntry>& list, bool) {
                                LeaderBoard* controller = self.get();
                                if (!controller) return;
                                // If the player goes from gems to nights before the gems arrive,
                                // boardType is ENDLESS while the captured board is GEM, so the
                                // rows are dropped. LoadContent would otherwise file them in the
                                // cache under ENDLESS.
                                if (controller->boardType != board) {
                                    Log::Info(kLog, "an answer for the board %s came after it was left; dropped",
                                              BoardTypeNames::Name(board));
                                    return;
                                }
                                controller->LoadContent(list, false);
                            }));
}

// Takes a list that must belong to boardType, since it is cached under that key. isReload means
// the rows came from the cache, in which case the backend is not asked for the place again. A
// disabled controller ignores the list and caches nothing.
void LeaderBoard::LoadContent(const std::vector<UserEntry>& list, bool isReload) {
    if (!isActiveAndEnabled()) return;
    globalList = list;
    dicCacheLeaderBoard[boardType] = globalList;
    const std::string& mine = mineEntry.auId ? *mineEntry.auId : std::string();
    for (std::size_t i = 0; i < globalList.size(); ++i) {
        UserEntry& e = globalList[i];
        e.isMine = false;
        // The own row is found by account id, not by name. A match at index 4 gives place 5, and
        // the Elo is taken from that row; the search stops at the first match.
        if (!mine.empty() && e.auId && *e.auId == mine) {
            e.isMine = true;
            mineEntry.rank = static_cast<int>(i) + 1;
            mineEntry.elo = e.elo;
            break;
        }
    }
    bool isMyRank = false;
    // A place the backend gave earlier for this board overrides the one found in the list and
    // counts as exact, so it shows without the plus.
    if (auto known = dicMyRank.find(boardType); known != dicMyRank.end()) {
        mineEntry.rank = known->second;
        isMyRank = true;
    }
    BackendGM* backend = BackendGM::instance();
    // The extra request goes out only for fresh rows when the place is still past maxRank.
    // Meanwhile the panel is filled with what is known, and LoadMineRank corrects the own row when
    // the answer comes.
    if (!isReload && mineEntry.rank >= CfData::maxRank + 1 && backend) {
        platform::Ref<LeaderBoard> self(this);
        const BOARD_TYPE board = boardType;
        backend->GetRankAroundPlayer(attribute, Callback<int>(this, [self, board](int position) {
                                         LeaderBoard* controller = self.get();
                                         // A place belongs to one board only, so it is dropped if
                                         // another has been chosen since.
                                         if (controller && controller->boardType == board) controller->LoadMineRank(position);
                                     }));
    }
    Log::Info(kLog, "board %s: %d rows, own place %s%s", BoardTypeNames::Name(boardType), static_cast<int>(globalList.size()),
              std::to_string(mineEntry.rank).c_str(), mineEntry.rank > CfData::maxRank && !isMyRank ? "+" : "");
    if (LeaderBoardUI* ui = leaderBoardUI.get()) ui->Show(globalList, mineEntry, isMyRank);
}

// Positions count from zero, so 249 becomes place 250; -1 means no place was found and leaves the
// row unchanged. The place is remembered per board, so a later visit served from the cache can
// show it at once.
void LeaderBoard::LoadMineRank(int position) {
    if (position == -1) return;
    mineEntry.rank = position + 1;
    if (CoreUser* user = CoreUser::ins.get()) mineEntry.elo = user->mineUser.elo;
    Log::Info(kLog, "board %s: own place %d", BoardTypeNames::Name(boardType), mineEntry.rank);
    if (LeaderBoardUI* ui = leaderBoardUI.get()) ui->LoadMineRank(mineEntry, true);
    dicMyRank[boardType] = mineEntry.rank;
}

// Without a name prompt the callback runs immediately, so the board still opens. An empty callback
// is allowed on that path.
void LeaderBoard::ShowEnterName(std::function<void()> completed) {
    if (EnterNameUI* entry = enterNameUI.get())
        entry->Show(true, std::move(completed));
    else if (completed)
        completed();
}

void LeaderBoard::NoDataLoaded() {
    if (LeaderBoardUI* ui = leaderBoardUI.get()) ui->NoData();
}

void LeaderBoard::OnLoaded() {
    if (LeaderBoardUI* ui = leaderBoardUI.get()) ui->OnLoaded();
}

void LeaderBoard::HandleError(const std::string& text) { Log::Error(kLog, "%s", text.c_str()); }

// curBoard and boardSelected are static and outlive the controller, so they are reset apart from
// the singleton; leftover listeners would otherwise reach into the next test.
void LeaderBoard::ResetForTests() {
    Singleton<LeaderBoard>::ResetForTests();
    curBoard = BOARD_TYPE::NONE;
    LeaderBoardUI::boardSelected.Clear();
}

void LeaderBoard::VisitFields(platform::FieldVisitor& v) {
    Singleton<LeaderBoard>::VisitFields(v);
    v.Visit("spRank", spRank);
}

void LeaderBoard::VisitState(platform::FieldVisitor& v) {
    std::string board = BoardTypeNames::Name(boardType);
    v.Visit("boardType", board);
    v.Visit("attribute", attribute);
    v.Visit("mineRank", mineEntry.rank);
    int rows = static_cast<int>(globalList.size());
    v.Visit("rows", rows);
}

// ---------------------------------------------------------------- building

namespace {

// Fills a row with its widgets and links them to a new LeaderBoardItem. Positions are measured
// from the row's centre: a width of 1124 puts left at -562, the place at -512 and the score at
// 472. The list template and the own row are both built here, so their columns line up.
LeaderBoardItem* BuildRow(platform::Transform* row, float width, bool isInList) {
    auto* item = row->gameObject()->AddComponent<LeaderBoardItem>();
    item->isInList = isInList;
    // The row object's own image serves as the background, so the row must be created with one if
    // it is to be tinted.
    item->bgItem.Set(row->gameObject()->GetComponent<platform::Image>());
    const float left = -width / 2;
    platform::Text* rank = boardkit::Text("txtRank", row, {left + 50, 0}, {90, 60}, 30);
    item->txtRank.Set(rank);
    // The medal shares the spot of the place text because ShowPlace shows one and hides the other.
    GameObject* medal = boardkit::Box("iconRank", row, {left + 50, 0}, {54, 54}, menukit::kWhite);
    item->iconRank.Set(medal->GetComponent<platform::Image>());
    GameObject* avatar = boardkit::Box("icon", row, {left + 135, 0}, {58, 58}, menukit::kWhite);
    item->icon.Set(avatar->GetComponent<platform::Image>());
    item->txtName.Set(boardkit::Text("txtName", row, {left + 360, 0}, {360, 50}, 28, platform::TextAnchor::MiddleLeft));
    item->txtElo.Set(boardkit::Text("txtElo", row, {left + 640, 0}, {180, 40}, 22));
    struct Widget {
        const char* name;
        const char* sprite;
        platform::ObjectLink<GameObject>* field;
    };
    // Pairs each sprite with the link it fills. All six icons share one position and start hidden,
    // as Init shows a single one for the current board.
    const Widget widgets[] = {
        {"gemObj", "Gem", &item->gemObj},          {"killObj", "Board_Kill", &item->killObj},
        {"campObj", "Board_Camp", &item->campObj}, {"dayObj", "Board_Day", &item->dayObj},
        {"floorObj", "Board_Floor", &item->floorObj}, {"survivalObj", "Board_Survival", &item->survivalObj},
    };
    for (const Widget& w : widgets) {
        GameObject* o = boardkit::Box(w.name, row, {width / 2 - 190, 0}, {40, 40}, menukit::kWhite, w.sprite);
        o->SetActive(false);
        w.field->Set(o);
    }
    item->txtScore.Set(boardkit::Text("txtScore", row, {width / 2 - 90, 0}, {150, 50}, 28, platform::TextAnchor::MiddleLeft));
    return item;
}

}  // namespace

// Builds the controller, the open button and the hidden popup, and returns the controller. The
// panel component comes last because it needs references to almost everything made before it.
LeaderBoard* AddLeaderBoard(platform::Transform& canvas, platform::Vector2 openAt) {
    // The controller: its avatar set and medals come from its template.
    GameObject* controllerObject = nullptr;
    if (const platform::Template* t = platform::Resources::Load("Data/LeaderBoard"))
        controllerObject = platform::Resources::Instantiate(t, nullptr);
    // A template that loads but lacks the LeaderBoard component is of no use either, so its object
    // is destroyed and a bare controller takes its place. That one has an empty medal list, so
    // Medal returns an empty sprite name.
    if (!controllerObject || !controllerObject->GetComponent<LeaderBoard>()) {
        Log::Error(kLog, "the template 'Data/LeaderBoard' is missing; the board draws no avatars");
        if (controllerObject) platform::Object::Destroy(controllerObject);
        controllerObject = GameObject::Create("LeaderBoard");
        controllerObject->AddComponent<LeaderBoard>();
    }
    LeaderBoard* controller = controllerObject->GetComponent<LeaderBoard>();

    // The panel object carries LeaderBoardUI; its fields are set before it wakes.
    GameObject* holder = GameObject::Create("LeaderBoardUI");
    // The holder stays inactive until its component has all its references, because LeaderBoardUI
    // binds its buttons in Awake.
    holder->SetActive(false);
    holder->AddComponent<platform::RectTransform>();
    holder->transform()->SetParent(&canvas, false);
    platform::Button* open = menukit::TermButton("LeaderBoardUI.BtnShow_Click", &canvas, openAt, {200, 64}, "Ranking",
                                                 {0.3f, 0.45f, 0.7f, 1});

    GameObject* popup = menukit::Panel("LeaderBoardPopup", &canvas, {0, 0}, {1280, 720}, {0, 0, 0, 0.7f});
    GameObject* panel = menukit::Panel("Panel", popup->transform(), {0, 0}, {1200, 680});
    menukit::TermLabel("Title", panel->transform(), {0, 305}, {600, 56}, "Leaderboard", 40);
    platform::Button* close = menukit::TermButton("LeaderBoardUI.BtnClose_Click", panel->transform(), {560, 305}, {64, 56}, "X",
                                                  {0.8f, 0.25f, 0.2f, 1});

    // One tab per board.
    const float tabWidth = 124;
    // Centres the row of tabs. Nine tabs at a pitch of 130 start at -(8 * 130) / 2 = -520, and the
    // last one lands at 520.
    float x = -((static_cast<float>(std::size(kTabs)) - 1) * (tabWidth + 6)) / 2;
    for (const Tab& tab : kTabs) {
        const std::string name = std::string("SelectBoard_") + BoardTypeNames::Name(tab.board);
        GameObject* tabObject = GameObject::Create("BtnBoard");
        // Kept inactive for the same reason as the holder: BtnBoard connects to its button in
        // Awake, so the board, button and mark must be set first.
        tabObject->SetActive(false);
        tabObject->AddComponent<platform::RectTransform>();
        tabObject->transform()->SetParent(panel->transform(), false);
        platform::Button* button = menukit::TermButton(name.c_str(), panel->transform(), {x, 245}, {tabWidth, 52}, tab.caption,
                                                       {0.25f, 0.32f, 0.5f, 1});
        GameObject* mark = boardkit::Box("selected", button->transform(), {0, -30}, {tabWidth, 6}, boardkit::kTabOn);
        mark->SetActive(false);
        auto* btn = tabObject->AddComponent<BtnBoard>();
        btn->board = tab.board;
        btn->btnBoard = platform::Ref<platform::Button>(button);
        btn->selected = platform::Ref<GameObject>(mark);
        tabObject->SetActive(true);
        x += tabWidth + 6;
    }

    // The world-boss places' boards, until the ladder's cards open them.
    platform::Button* places = menukit::TermButton("ShowWorldBossPlaces", panel->transform(), {-500, 305}, {180, 52},
                                                   "World boss", {0.45f, 0.25f, 0.5f, 1});
    GameObject* picker = menukit::Panel("WorldBossPlaces", panel->transform(), {0, 150}, {1160, 90}, {0.1f, 0.08f, 0.14f, 0.97f});
    // Ten buttons at a pitch of 114 run from -513 to 513. Captions count from 1 while the index
    // passed on counts from 0, so the button marked 3 opens board 2.
    for (int i = 0; i < 10; ++i) {
        const std::string name = "OpenWorldBossBoard_" + std::to_string(i);
        platform::Button* place = menukit::TermButton(name.c_str(), picker->transform(), {-513.0f + 114.0f * static_cast<float>(i), 0},
                                                      {104, 64}, std::to_string(i + 1).c_str(), {0.45f, 0.25f, 0.5f, 1});
        // The picker closes before the board opens, so it is not left lying over the list when the
        // player returns.
        place->onClick.Connect(place, [i, ref = platform::Ref<GameObject>(picker)] {
            if (GameObject* p = ref.get()) p->SetActive(false);
            OpenWorldBossBoard(i);
        });
    }
    picker->SetActive(false);
    places->onClick.Connect(places, [ref = platform::Ref<GameObject>(picker)] {
        if (GameObject* p = ref.get()) p->SetActive(!p->activeSelf());
    });

    platform::Transform* rowTemplate = nullptr;
    platform::RecyclingListView* list = boardkit::List(panel->transform(), {0, -20}, {1140, 440}, 76, rowTemplate);
    // The list binds entries through a LeaderBoardItem it looks up on each row, so the template
    // has to carry one. true lets these rows be tinted by owner.
    BuildRow(rowTemplate, 1124, true);
    auto* scroll = list->gameObject()->AddComponent<LeaderBoardScrollView>();
    scroll->scroller = platform::Ref<platform::RecyclingListView>(list);

    GameObject* mine = menukit::Panel("myItem", panel->transform(), {0, -285}, {1124, 70}, boardkit::kRowMine);
    // Built with isInList false, so it keeps the kRowMine colour of its panel. It stays hidden
    // until an entry with an account id arrives.
    LeaderBoardItem* myItem = BuildRow(mine->transform(), 1124, false);
    mine->SetActive(false);

    GameObject* loading = menukit::Panel("loading", panel->transform(), {0, -20}, {400, 80}, {0, 0, 0, 0.5f});
    menukit::TermLabel("Text", loading->transform(), {0, 0}, {400, 80}, "Loading...", 30, menukit::kWhite);
    GameObject* noData = menukit::Panel("noData", panel->transform(), {0, -20}, {400, 80}, {0, 0, 0, 0.5f});
    menukit::TermLabel("Text", noData->transform(), {0, 0}, {400, 80}, "No data", 30, menukit::kWhite);
    loading->SetActive(false);
    noData->SetActive(false);
    picker->transform()->SetAsLastSibling();  // above the list it opens over
    popup->SetActive(false);

    auto* ui = holder->AddComponent<LeaderBoardUI>();
    ui->isShowName = true;  // the main menu asks a nameless player for a name first
    ui->popup = platform::Ref<GameObject>(popup);
    ui->loading = platform::Ref<GameObject>(loading);
    ui->noData = platform::Ref<GameObject>(noData);
    ui->btnShow = platform::Ref<platform::Button>(open);
    ui->btnClose = platform::Ref<platform::Button>(close);
    ui->myItem = platform::Ref<LeaderBoardItem>(myItem);
    ui->scrollView = platform::Ref<LeaderBoardScrollView>(scroll);
    // Waking the holder runs Awake now that both buttons and isShowName are set.
    holder->SetActive(true);
    controller->leaderBoardUI = platform::Ref<LeaderBoardUI>(ui);
    return controller;
}

// Makes the component types known by name. "LeaderBoard" is also the name BoardLooks::Shipped
// looks up in the template, so the two must stay equal.
void RegisterLeaderBoardComponents(platform::ComponentRegistry& registry) {
    registry.Register<LeaderBoard>("LeaderBoard");
    registry.Register<LeaderBoardUI>("LeaderBoardUI");
    registry.Register<BtnBoard>("BtnBoard");
    registry.Register<LeaderBoardScrollView>("LeaderBoardScrollView");
    registry.Register<LeaderBoardItem>("LeaderBoardItem");
}
