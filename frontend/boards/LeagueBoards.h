#pragma once
// The league boards of the army screen (scene "Battle"): a tab per Elo league, each listing
// the top players of that league's statistic with victories, defeats, Elo and league, plus the
// player's own row. The board opens on the player's own league.
//
// The army screen serves PvP and the shadow tower; the board exists as two sets that behave
// the same: the PvP set (BT_*) whose open button works when UpgradeConfig::IsPvPMode is set as
// the panel is made, and the shadow-tower set (ST_*) whose button works when it is clear. The
// sets share no state: each has its own controller, caches and selection event.
//
// Departures, each a fault: an answer (list or own place) that arrives after the player
// switched to another league is dropped, never filed or shown under the new league; the open
// button of the set that does not serve the scene is hidden instead of shown dead; names show
// through ProfileName::ForDisplay.
#include <map>
#include <string>
#include <vector>

#include "core/EloSupport.h"
#include "core/Singleton.h"
#include "frontend/boards/BoardKit.h"
#include "platform/event/Event.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "services/UserEntry.h"

namespace platform {
class ComponentRegistry;
class Scene;
}

// One row (also the own row).
class LeagueBoardItem : public BoardRow {
public:
    platform::ObjectLink<platform::Text> txtVictory;
    platform::ObjectLink<platform::Text> txtDefeat;
    platform::ObjectLink<platform::Text> txtRankName;
    platform::ObjectLink<platform::Image> iconRankBattle;
    BoardRankData rankIcon;  // the medals of places 1, 2, 3

    void Init(const UserEntry& entry);

    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;
};

// The list's data source on a recycling list view.
class LeagueBoardScroll : public EntryListView<LeagueBoardItem> {};

template <class Set>
class LeagueBoardUIBase : public platform::Component {
public:
    static inline platform::Event<RANK_TYPE> boardSelected;

    platform::Ref<platform::GameObject> popup;
    platform::Ref<platform::GameObject> loading;
    platform::Ref<platform::GameObject> noData;
    platform::Ref<platform::Button> btnClose;
    platform::Ref<platform::Button> btnLeaderBoard;
    platform::Ref<LeagueBoardScroll> scrollView;
    platform::Ref<LeagueBoardItem> myItem;
    platform::Ref<platform::RectTransform> rectScrollView;

    void BtnShowLeaderBoard_Click();
    void BtnClose_Click();
    static void SelectBoard(RANK_TYPE league);
    void StartLoad();
    void Show(const std::vector<UserEntry>& list, UserEntry& mine, bool showMine);
    void LoadMineRank(const UserEntry& entry);
    void HideMine();
    void Show(bool isShow);
    void EndLoadData();

protected:
    void Awake() override;
};

template <class Set>
class LeagueTabBase : public platform::Component {
public:
    RANK_TYPE rankType = RANK_TYPE::NEWBIE;
    platform::Ref<platform::Button> btnBoard;
    platform::Ref<platform::GameObject> selected;

    void Click();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Connection selected_;
};

template <class Set>
class LeagueBoardGMBase : public Singleton<typename Set::GM> {
public:
    BoardRankData rankIcon;
    platform::Ref<typename Set::UI> boardUI;
    std::vector<UserEntry> globalList;
    std::map<RANK_TYPE, std::vector<UserEntry>> _dicCacheBattle;
    std::map<RANK_TYPE, int> _dicMyRank;
    RANK_TYPE _rankType = RANK_TYPE::NEWBIE;
    UserEntry mineEntry;

    void LoadRankInBattle();
    void ShowRankInBattle(RANK_TYPE league);
    void LoadContent(const std::vector<UserEntry>& list, bool isReload);
    void LoadMineRank(int position);
    void NoDataLoaded();
    void HandleError(const std::string& text);
    std::string GetIcon(int id) const { return UnitDataCache::Icon(id); }
    std::string GetRankIcon(RANK_TYPE league) const { return UnitDataCache::RankIcon(league); }
    // The own row: the profile's record, or this board's own while there is none.
    UserEntry& Mine();

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;

private:
    void UpdateEntries();
};

class BT_LeaderDoardGM;
class BT_LeaderDoardUI;
class ST_LeaderDoardGM;
class ST_LeaderDoardUI;

struct BT_Set {
    using GM = BT_LeaderDoardGM;
    using UI = BT_LeaderDoardUI;
    static constexpr const char* kPrefix = "BT_";
    static bool Serves();
};
struct ST_Set {
    using GM = ST_LeaderDoardGM;
    using UI = ST_LeaderDoardUI;
    static constexpr const char* kPrefix = "ST_";
    static bool Serves();
};

class BT_LeaderDoardItem final : public LeagueBoardItem {
public:
    std::string TypeName() const override { return "BT_LeaderDoardItem"; }
};
class ST_LeaderDoardItem final : public LeagueBoardItem {
public:
    std::string TypeName() const override { return "ST_LeaderDoardItem"; }
};
class BT_LeaderDoardScroll final : public LeagueBoardScroll {
public:
    std::string TypeName() const override { return "BT_LeaderDoardScroll"; }
};
class ST_LeaderDoardScroll final : public LeagueBoardScroll {
public:
    std::string TypeName() const override { return "ST_LeaderDoardScroll"; }
};
class BT_LeaderDoardUI final : public LeagueBoardUIBase<BT_Set> {
public:
    std::string TypeName() const override { return "BT_LeaderDoardUI"; }
};
class ST_LeaderDoardUI final : public LeagueBoardUIBase<ST_Set> {
public:
    std::string TypeName() const override { return "ST_LeaderDoardUI"; }
};
class BT_BtnBoard final : public LeagueTabBase<BT_Set> {
public:
    std::string TypeName() const override { return "BT_BtnBoard"; }
};
class ST_BtnBoard final : public LeagueTabBase<ST_Set> {
public:
    std::string TypeName() const override { return "ST_BtnBoard"; }
};
class BT_LeaderDoardGM final : public LeagueBoardGMBase<BT_Set> {
public:
    std::string TypeName() const override { return "BT_LeaderDoardGM"; }
};
class ST_LeaderDoardGM final : public LeagueBoardGMBase<ST_Set> {
public:
    std::string TypeName() const override { return "ST_LeaderDoardGM"; }
};

// The league boards' open button and both sets' panels under `canvas` (the army screen's):
// the set that serves the scene's mode shows its button ("BtnShowLeaderBoard_Click").
void AddLeagueBoardButton(platform::Transform& canvas);
void RegisterLeagueBoardComponents(platform::ComponentRegistry& registry);
// Tests: the sets' selection events.
void ResetLeagueBoardsForTests();
