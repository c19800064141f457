/*
 * Draws a popup that ranks players by the time each held a world boss, one board per boss index,
 * with the player's own row below the list. OpenWorldBossBoard creates the popup and SetData names
 * the statistic; LoadLeaderBoard then takes the rows from the cache or asks LeaderBoardServices,
 * and LoadContent marks the player and fills the list. If the player is not among the top rows, a
 * second request finds the place and ends in LoadMineRank. LoadContent and LoadMineRank both file
 * results under boardType, so each backend answer is first checked against the board it was asked
 * for.
 */
#include "frontend/boards/LeaderBoardV2.h"

#include "battle/Hud.h"
#include "core/CfData.h"
#include "core/TimeData.h"
#include "economy/SupportFunc.h"
#include "frontend/UISupport.h"
#include "frontend/boards/BoardKit.h"
#include "frontend/boards/LeaderBoard.h"
#include "frontend/menus/MenuKit.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/ProfileName.h"

using platform::GameObject;
using platform::Log;

namespace {

constexpr const char* kLog = "boards";

// With no BackendGM in place this counts as logged out, so callers take the login path instead of
// touching a null pointer.
bool LoggedIn() {
    BackendGM* backend = BackendGM::instance();
    return backend && backend->IsLogin();
}

void StartLogin() {
    if (BackendGM* backend = BackendGM::instance()) backend->Login();
}

// The own-row mark: not among the first CfData::maxRankWorldBoss rows.
int NotInTop() { return CfData::maxRankWorldBoss + 1; }

}  // namespace

// ---------------------------------------------------------------- LeaderBoardServices

LeaderBoardServices* LeaderBoardServices::Ensure() {
    // The service is created on first need, so a popup can ask for it without the scene holding
    // one. Callers still check for null, as the object may fail to be created.
    if (LeaderBoardServices* s = instance()) return s;
    GameObject* go = GameObject::Create("LeaderBoardServices");
    return go ? go->AddComponent<LeaderBoardServices>() : nullptr;
}

// Asks for the first CfData::maxRank rows and turns them into UserEntry rows. When logged out it
// starts the login and answers at once with an empty list, so the callback can run before this
// call returns.
void LeaderBoardServices::GetLeaderboard(const std::string& statistic, ListCallback callback) {
    _callback = callback;
    if (!LoggedIn()) {
        StartLogin();
        if (callback) callback({}, false);
        return;
    }
    // The answer can arrive after this component is gone; the Ref lets the lambda notice that and
    // drop it.
    platform::Ref<LeaderBoardServices> self(this);
    platform::Backend::Current().GetLeaderboard(
        statistic, 0, CfData::maxRank,
        [self, callback](const std::vector<platform::BackendLeaderboardEntry>& entries) {
            if (!self.get()) return;
            std::vector<UserEntry> list;
            for (const platform::BackendLeaderboardEntry& e : entries) {
                // Rows without a positive value are left out and take up no place: values 900, 0,
                // 600 give two rows with ranks 1 and 2.
                if (e.statValue <= 0) continue;
                UserEntry u;
                u.auId = e.playerId;
                u.name = e.displayName;
                u.score = e.statValue;
                u.idIcon = CoreUser::AvatarIndex(e.avatarUrl);
                for (const platform::BackendStatistic& s : e.statistics) {
                    if (s.name == "Defeat") u.defeat = s.value;
                    else if (s.name == "Victory") u.victory = s.value;
                    else if (s.name == "Elo") u.elo = s.value;
                }
                // Must come before the push, as the size still counts the earlier rows: the first
                // kept row gets 0 + 1 = 1.
                u.rank = static_cast<int>(list.size()) + 1;
                list.push_back(std::move(u));
            }
            if (callback) callback(list, false);
        },
        [](const platform::BackendError& error) {
            Log::Error(kLog, "the world-boss board could not be read: %s", error.code.c_str());
            Log::Debug(kLog, "%s", error.report.c_str());
        });
}

// Answers with the player's place counted from 1, or -1 when logged out, when the request fails,
// or when the player has no positive value. Like GetLeaderboard, it may answer before it returns.
void LeaderBoardServices::GetMyRank(const std::string& statistic, std::function<void(int)> callback) {
    if (!LoggedIn()) {
        StartLogin();
        if (callback) callback(-1);
        return;
    }
    platform::Ref<LeaderBoardServices> self(this);
    platform::Backend::Current().GetLeaderboardAroundPlayer(
        statistic, 1,
        [self, callback](const std::vector<platform::BackendLeaderboardEntry>& entries) {
            if (!self.get()) return;
            // The backend counts positions from 0, so position 56 becomes place 57. A player whose
            // value is 0 is listed too but has no real place, hence the test on the value.
            int place = -1;
            for (const platform::BackendLeaderboardEntry& e : entries)
                if (e.statValue > 0) place = e.position + 1;
            if (callback) callback(place);
        },
        [self, callback](const platform::BackendError&) {
            if (self.get() && callback) callback(-1);
        });
}

// ---------------------------------------------------------------- LeaderBoardItemV2

void LeaderBoardItemV2::Init(const UserEntry& entry, bool isMyrank) {
    _data = entry;
    // Fills the columns shared with the classic board; what is left for this row is the score,
    // drawn as a time.
    LeaderBoard::ShowRankedEntry(entry, isMyrank, *this);
    // The own row has no time to show when the player was not found in the loaded list, and then
    // reads "--".
    if (platform::Text* t = txtScore.get()) t->text = hasScore ? TimeData::GetTimeStr(entry.score, false) : "--";
    // The own row under the list keeps the colour its panel was built with; list rows are
    // recycled, so theirs is set again for each entry.
    if (isInList) ShowBackground(entry.isMine);
}

void LeaderBoardItemV2::VisitFields(platform::FieldVisitor& v) {
    BoardRow::VisitFields(v);
    v.Visit("txtScore", txtScore);
    v.Visit("isInList", isInList);
}

void LeaderBoardItemV2::VisitState(platform::FieldVisitor& v) {
    v.Visit("rank", _data.rank);
    v.Visit("name", _data.name);
    v.Visit("score", _data.score);
}

// ---------------------------------------------------------------- LeaderBoardV2ScrollView

void LeaderBoardV2ScrollView::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("scroller", scroller);
    v.Visit("heightItem", heightItem);
}

// ---------------------------------------------------------------- LeaderBoardV2

namespace {

// Columns are placed from the row's left edge while positions run from its centre: a width of 864
// gives left = -432, so the rank sits at -387 and the score at 268. The row object must already
// carry the Image used as background.
LeaderBoardItemV2* BuildRowV2(platform::Transform* row, float width, bool isInList) {
    auto* item = row->gameObject()->AddComponent<LeaderBoardItemV2>();
    item->isInList = isInList;
    item->bgItem.Set(row->gameObject()->GetComponent<platform::Image>());
    const float left = -width / 2;
    item->txtRank.Set(boardkit::Text("txtRank", row, {left + 45, 0}, {80, 56}, 28));
    item->iconRank.Set(boardkit::Box("iconRank", row, {left + 45, 0}, {50, 50}, menukit::kWhite)->GetComponent<platform::Image>());
    item->icon.Set(boardkit::Box("icon", row, {left + 120, 0}, {54, 54}, menukit::kWhite)->GetComponent<platform::Image>());
    item->txtName.Set(boardkit::Text("txtName", row, {left + 300, 0}, {280, 50}, 26, platform::TextAnchor::MiddleLeft));
    item->txtElo.Set(boardkit::Text("txtElo", row, {left + 540, 0}, {150, 40}, 22));
    item->txtScore.Set(boardkit::Text("txtScore", row, {left + 700, 0}, {170, 40}, 24));
    return item;
}

}  // namespace

void LeaderBoardV2::Init() {
    platform::Transform* panel = transform()->Find("Window/Panel");
    if (!panel) panel = transform();
    // A linked title means the popup already has its widgets, so nothing is built; otherwise
    // title, list, own row and both notices are made here. The base Init runs in either case.
    if (!title.get()) {
        platform::Text* t = boardkit::Text("title", panel, {0, 260}, {600, 56}, 36);
        t->color = menukit::kTitle;
        title.Set(t);
        menukit::TermLabel("TimeHeader", panel, {250, 215}, {200, 30}, "Time held", 20, menukit::kWhite);
        // Filled in by boardkit::List, so the row's widgets can be added to it only after that
        // call.
        platform::Transform* rowTemplate = nullptr;
        platform::RecyclingListView* list = boardkit::List(panel, {0, -10}, {880, 390}, 70, rowTemplate);
        BuildRowV2(rowTemplate, 864, true);
        auto* scroll = list->gameObject()->AddComponent<LeaderBoardV2ScrollView>();
        scroll->scroller.Set(list);
        scrollView.Set(scroll);
        // The list ends at -10 - 195 = -205 and this row begins at -245 + 33 = -212, which leaves
        // a gap of 7 between them.
        GameObject* mine = menukit::Panel("myRank", panel, {0, -245}, {864, 66}, boardkit::kRowMine);
        myRank.Set(BuildRowV2(mine->transform(), 864, false));
        mine->SetActive(false);
        GameObject* load = menukit::Panel("loading", panel, {0, -10}, {360, 76}, {0, 0, 0, 0.5f});
        menukit::TermLabel("Text", load->transform(), {0, 0}, {360, 76}, "Loading...", 28, menukit::kWhite);
        GameObject* none = menukit::Panel("noData", panel, {0, -10}, {360, 76}, {0, 0, 0, 0.5f});
        menukit::TermLabel("Text", none->transform(), {0, 0}, {360, 76}, "No data", 28, menukit::kWhite);
        load->SetActive(false);
        none->SetActive(false);
        loading.Set(load);
        noData.Set(none);
    }
    PopupUIV2<LeaderBoardV2>::Init();
}

// The index counts from 0, so index 0 reads "Top: 1ST" and index 3 reads "Top: 4TH".
std::string LeaderBoardV2::GetTitle(int index) {
    switch (index) {
        case 0: return "Top: 1ST";
        case 1: return "Top: 2ND";
        case 2: return "Top: 3RD";
        default: return "Top: " + std::to_string(index + 1) + "TH";
    }
}

// Uses the index as it is, without the title's + 1: the board titled "Top: 1ST" reads
// "Rank_Boss_Boss_0".
std::string LeaderBoardV2::Statistic(int index) { return "Rank_Boss_Boss_" + std::to_string(index); }

void LeaderBoardV2::SetData(int index) {
    if (platform::Text* t = title.get()) t->text = GetTitle(index);
    LoadLeaderBoard(Statistic(index));
    Show();
}

void LeaderBoardV2::LoadLeaderBoard(const std::string& statistic) {
    // Set before anything is requested, because the callbacks compare it with the statistic they
    // were asked for.
    boardType = statistic;
    // Choosing the board last loaded again keeps its rows and sends no request.
    if (statistic == curBoard) return;
    curBoard = statistic;
    if (LeaderBoardV2ScrollView* view = scrollView.get()) view->ClearAll();
    boardkit::Show(loading.get(), true);
    boardkit::Show(noData.get(), false);
    mineEntry = UserEntry{};
    mineEntry.auId = CoreUser::GetAuID();
    mineEntry.rank = NotInTop();
    // Without an account id the entry keeps its default name and icon, and ShowMine hides the row.
    if (!mineEntry.auId->empty()) {
        mineEntry.name = CoreUser::GetName();
        mineEntry.idIcon = CoreUser::IdIcon();
    }
    auto cached = _dicCacheLeaderBoard.find(statistic);
    // An empty cached list counts as not cached, so a board that had no rows is asked for again.
    if (cached != _dicCacheLeaderBoard.end() && !cached->second.empty()) {
        globalList = cached->second;
        // A separate copy, since LoadContent overwrites both globalList and the cache entry while
        // reading its argument.
        const std::vector<UserEntry> list = globalList;
        LoadContent(list, true);
        return;
    }
    LeaderBoardServices* services = LeaderBoardServices::Ensure();
    if (!services) return;
    platform::Ref<LeaderBoardV2> self(this);
    services->GetLeaderboard(statistic, [self, statistic](const std::vector<UserEntry>& list, bool) {
        LeaderBoardV2* popup = self.get();
        // If another board was chosen meanwhile, this answer would be drawn and cached under the
        // wrong statistic, so it is dropped.
        if (popup && popup->boardType == statistic) popup->LoadContent(list, false);
    });
}

void LeaderBoardV2::LoadContent(const std::vector<UserEntry>& list, bool isReload) {
    // Cached before the player's row is marked, so the mark is worked out afresh on each load, for
    // the current account id.
    _dicCacheLeaderBoard[boardType] = list;
    globalList = list;
    mineEntry.rank = NotInTop();
    const std::string mine = mineEntry.auId ? *mineEntry.auId : std::string();
    bool found = false;
    for (std::size_t i = 0; i < globalList.size(); ++i) {
        UserEntry& row = globalList[i];
        row.isMine = false;
        // An empty id matches no row, so entries without an id are not taken for the player's.
        if (!mine.empty() && row.auId && *row.auId == mine) {
            row.isMine = true;
            // List index 4 is place 5. Elo and score are copied from the row so that the own row
            // agrees with the list.
            mineEntry.rank = static_cast<int>(i) + 1;
            mineEntry.elo = row.elo;
            mineEntry.score = row.score;
            found = true;
            break;
        }
    }
    if (LeaderBoardItemV2* item = myRank.get()) item->hasScore = found;
    bool isMyRank = false;
    // A place the backend gave earlier for this board replaces the "not in top" mark, and is shown
    // as an exact place.
    if (auto known = _dicMyRank.find(boardType); known != _dicMyRank.end()) {
        mineEntry.rank = known->second;
        isMyRank = true;
    }
    // Cached boards and players within the top rows are shown at once. In the remaining case the
    // own row waits for GetMyRank.
    if (isReload || mineEntry.rank < NotInTop()) {
        ShowMine(isMyRank);
    } else if (LeaderBoardServices* services = LeaderBoardServices::Ensure()) {
        platform::Ref<LeaderBoardV2> self(this);
        const std::string statistic = boardType;
        services->GetMyRank(statistic, [self, statistic](int place) {
            LeaderBoardV2* popup = self.get();
            if (popup && popup->boardType == statistic) popup->LoadMineRank(place);
        });
    }
    // LoadLeaderBoard has already cleared the list and hidden the notice, so an empty board needs
    // just the notice.
    if (globalList.empty())
        boardkit::Show(noData.get(), true);
    else if (LeaderBoardV2ScrollView* view = scrollView.get())
        view->Show(globalList, false);
    boardkit::Show(loading.get(), false);
}

void LeaderBoardV2::LoadMineRank(int place) {
    // -1 means there is no place to show. It is not remembered, so a later fresh load can ask
    // again.
    if (place == -1) {
        if (LeaderBoardItemV2* item = myRank.get()) boardkit::Show(item->gameObject(), false);
        return;
    }
    mineEntry.rank = place;
    // The backend's answer carries a place and nothing else, so the Elo comes from the local user.
    if (CoreUser* user = CoreUser::ins.get()) mineEntry.elo = user->mineUser.elo;
    ShowMine(true);
    // Remembered per board, so a return to this board from the cache shows the exact place without
    // a request.
    _dicMyRank[boardType] = place;
}

void LeaderBoardV2::ShowMine(bool isMyRank) {
    LeaderBoardItemV2* item = myRank.get();
    if (!item) return;
    // The own row needs an account id; without one it is hidden and left unfilled.
    const bool shown = mineEntry.auId && !mineEntry.auId->empty();
    boardkit::Show(item->gameObject(), shown);
    if (shown) item->Init(mineEntry, isMyRank);
}

void LeaderBoardV2::OnLoaded() { boardkit::Show(loading.get(), false); }
void LeaderBoardV2::NoDataLoaded() { boardkit::Show(noData.get(), true); }
// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void LeaderBoardV2::HandleError(const std::string& text) { Log::Error(kLog, "%s", text.c_str()); }

void LeaderBoardV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<LeaderBoardV2>::VisitFields(v);
    v.Visit("title", title);
    v.Visit("loading", loading);
    v.Visit("noData", noData);
    v.Visit("scrollView", scrollView);
    v.Visit("myRank", myRank);
}

void LeaderBoardV2::VisitState(platform::FieldVisitor& v) {
    PopupUIV2<LeaderBoardV2>::VisitState(v);
    v.Visit("curBoard", curBoard);
    v.Visit("mineRank", mineEntry.rank);
    // A local copy of the count: a visitor that writes to it does not resize the list.
    int rows = static_cast<int>(globalList.size());
    v.Visit("rows", rows);
}

// Takes the boss index from 0 and returns null when the popup could not be created. SetData both
// loads the board and shows the popup.
LeaderBoardV2* OpenWorldBossBoard(int index) {
    LeaderBoardV2* popup = UISupport::CreatePopup<LeaderBoardV2>("popup");
    if (popup) popup->SetData(index);
    return popup;
}

void RegisterLeaderBoardV2Components(platform::ComponentRegistry& registry) {
    registry.Register<LeaderBoardServices>("LeaderBoardServices");
    registry.Register<LeaderBoardItemV2>("LeaderBoardItemV2");
    registry.Register<LeaderBoardV2ScrollView>("LeaderBoardV2ScrollView");
    registry.Register<LeaderBoardV2>("LeaderBoardV2");
}
