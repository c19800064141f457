#pragma once
// The classic leaderboard: a panel with one tab per board (gems, kills, the campaign levels per
// difficulty, endless nights, PvP, shadow-tower floors, survival levels). A tab reads the top
// CfData::maxRank rows of its statistic once per life of the controller, shows them ranked with
// medals for places 1-3, and shows the player's own row under the list: "50+ " until the
// player's place is found in the list or asked of the backend.
//
// LeaderBoard also holds the medals the other screens draw (Medal); its avatars (GetIcon,
// Icon) are the unit catalogue's avatar set, the one every screen draws.
//
// Choices left open: the tabs are the nine boards with a statistic of their own (the two
// "score" aliases have none); the own row's floor and survival scores are the local counters the
// server's profile answers keep (ShadowTowerConfig, SurvivalConFig); the PvP tab shows no score.
//
// Departures, each a fault: an answer for a board no longer on show is dropped (also when the
// new board came from the cache, which asked the backend nothing); names are shown through
// ProfileName::ForDisplay.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "frontend/boards/BoardKit.h"
#include "platform/event/Event.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Selectable.h"
#include "services/UserEntry.h"

class EnterNameUI;
class LeaderBoardUI;

namespace platform {
class ComponentRegistry;
}

class LeaderBoardItem : public BoardRow {
public:
    platform::ObjectLink<platform::Text> txtScore;
    bool isInList = true;
    platform::Color spNormal = boardkit::kRow;
    platform::Color spMine = boardkit::kRowMine;
    platform::ObjectLink<platform::GameObject> gemObj;
    platform::ObjectLink<platform::GameObject> killObj;
    platform::ObjectLink<platform::GameObject> campObj;
    platform::ObjectLink<platform::GameObject> dayObj;
    platform::ObjectLink<platform::GameObject> floorObj;
    platform::ObjectLink<platform::GameObject> survivalObj;  // may be absent

    void Init(const UserEntry& entry, bool isMyRank);

    std::string TypeName() const override { return "LeaderBoardItem"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;
};

class LeaderBoardScrollView : public EntryListView<LeaderBoardItem> {
public:
    std::string TypeName() const override { return "LeaderBoardScrollView"; }
};

class LeaderBoardUI : public platform::Component {
public:
    // Raised with the selected board; the tabs mark themselves.
    static inline platform::Event<BOARD_TYPE> boardSelected;

    BOARD_TYPE boardDefault = BOARD_TYPE::KILL_ENEMY;
    bool isShowName = false;
    platform::Ref<platform::GameObject> popup;
    platform::Ref<platform::GameObject> loading;
    platform::Ref<platform::GameObject> noData;
    platform::Ref<platform::Button> btnShow;
    platform::Ref<platform::Button> btnClose;
    platform::Ref<LeaderBoardItem> myItem;
    platform::Ref<LeaderBoardScrollView> scrollView;

    void BtnShow_Click();
    void ShowBoard();
    static void SelectBoard(BOARD_TYPE board);
    void BtnClose_Click();
    void StartLoadData();
    void ShowLoading(bool isShow);
    void EndLoadData();
    void Show(bool isShow);
    void OnLoaded();
    void Show(const std::vector<UserEntry>& list, const UserEntry& mine, bool isMyRank);
    void LoadMineRank(const UserEntry& mine, bool isMyRank);
    void NoData();

    std::string TypeName() const override { return "LeaderBoardUI"; }

protected:
    void Awake() override;
};

class BtnBoard : public platform::Component {
public:
    BOARD_TYPE board = BOARD_TYPE::NONE;
    platform::Ref<platform::Button> btnBoard;
    platform::Ref<platform::GameObject> selected;

    std::string TypeName() const override { return "BtnBoard"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Connection selected_;
};

class LeaderBoard : public Singleton<LeaderBoard> {
public:
    // The board last loaded; reset whenever a controller becomes enabled.
    static inline BOARD_TYPE curBoard = BOARD_TYPE::NONE;

    std::vector<std::string> spRank;  // medals of places 1, 2, 3
    platform::Ref<LeaderBoardUI> leaderBoardUI;
    platform::Ref<EnterNameUI> enterNameUI;

    std::vector<UserEntry> globalList;
    UserEntry mineEntry;
    BOARD_TYPE boardType = BOARD_TYPE::NONE;
    std::string attribute;
    std::map<BOARD_TYPE, std::vector<UserEntry>> dicCacheLeaderBoard;
    std::map<BOARD_TYPE, int> dicMyRank;

    void LoadBoardById(BOARD_TYPE board);
    void ShowLeaderBoard(BOARD_TYPE board) { LoadBoardById(board); }
    void LoadContent(const std::vector<UserEntry>& list, bool isReload);
    void LoadMineRank(int position);
    void ShowEnterName(std::function<void()> completed);
    std::string GetIcon(int id) const { return Icon(id); }
    // Avatar number `id` (avatar 0 outside the set), with or without a controller.
    static std::string Icon(int id) { return UnitDataCache::Icon(id); }
    // Medal of places 1..3 from the scene's controller, else from the shipped set.
    static std::string Medal(int place);
    // The columns every board row shares: the place (a medal for 1-3, "N+ " past the listed
    // places unless it is the player's own row), the escaped name, the avatar and the Elo.
    static void ShowRankedEntry(const UserEntry& entry, bool isMyRank, BoardRow& row);
    void NoDataLoaded();
    void OnLoaded();
    void HandleError(const std::string& text);
    void CheckToSortEntries() {}

    static void ResetForTests();

    std::string TypeName() const override { return "LeaderBoard"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateEntries(BOARD_TYPE board);
};

// The classic leaderboard under `canvas`: the controller (from its template), the panel with
// its tabs, list and own row, hidden, and its open button at `openAt`.
LeaderBoard* AddLeaderBoard(platform::Transform& canvas, platform::Vector2 openAt);
void RegisterLeaderBoardComponents(platform::ComponentRegistry& registry);
