#pragma once
// The world-boss ranking board: each place of the world-boss ladder has a statistic
// "Rank_Boss_Boss_{n}" (seconds held, n = 0..9). LeaderBoardV2 is a popup made anew for each
// opening: titled after the place, it lists the top players of that statistic with their held
// time and Elo, and the player's own row. Reads go through LeaderBoardServices, a small reader
// beside the backend client. Avatars and medals are the classic board's (LeaderBoard::Icon,
// LeaderBoard::Medal).
//
// OpenWorldBossBoard(index) opens it: from a ladder card's rank button (WorldBossV2) and from
// the classic board's list of the ten places.
//
// Choice left open: the own row's time shows the player's value when the player is in the
// list, else "--" (the own-place read carries no value).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "frontend/PopupUIV2.h"
#include "frontend/boards/BoardKit.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/RecyclingListView.h"
#include "services/UserEntry.h"

namespace platform {
class ComponentRegistry;
}

class LeaderBoardServices : public Singleton<LeaderBoardServices> {
public:
    using ListCallback = std::function<void(const std::vector<UserEntry>&, bool)>;
    ListCallback _callback;  // the last board callback given

    // The top CfData::maxRank rows of a statistic with a value above 0, numbered from 1 (logged
    // out: a login and at once an empty list). An error is logged and calls nothing back.
    void GetLeaderboard(const std::string& statistic, ListCallback callback);
    // The player's place (from 1) on the statistic, or -1 (also logged out, after a login).
    void GetMyRank(const std::string& statistic, std::function<void(int)> callback);

    // The scene's reader, made beside the backend client when there is none.
    static LeaderBoardServices* Ensure();

    std::string TypeName() const override { return "LeaderBoardServices"; }
};

class LeaderBoardItemV2 : public BoardRow {
public:
    platform::ObjectLink<platform::Text> txtScore;
    bool isInList = true;
    bool hasScore = true;  // false on the own row when its value is not known

    void Init(const UserEntry& entry, bool isMyrank);

    std::string TypeName() const override { return "LeaderBoardItemV2"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;
};

class LeaderBoardV2ScrollView : public EntryListView<LeaderBoardItemV2, platform::ObjectLink> {
public:
    LeaderBoardV2ScrollView() { heightItem = 70.0f; }
    std::string TypeName() const override { return "LeaderBoardV2ScrollView"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

class LeaderBoardV2 : public PopupUIV2<LeaderBoardV2> {
public:
    platform::ObjectLink<platform::Text> title;
    platform::ObjectLink<platform::GameObject> loading;
    platform::ObjectLink<platform::GameObject> noData;
    platform::ObjectLink<LeaderBoardV2ScrollView> scrollView;
    platform::ObjectLink<LeaderBoardItemV2> myRank;

    std::map<std::string, std::vector<UserEntry>> _dicCacheLeaderBoard;
    std::map<std::string, int> _dicMyRank;
    std::vector<UserEntry> globalList;
    UserEntry mineEntry;
    std::string curBoard;
    std::string boardType;

    static std::string GetTitle(int index);
    static std::string Statistic(int index);
    void SetData(int index);
    void LoadLeaderBoard(const std::string& statistic);
    void LoadContent(const std::vector<UserEntry>& list, bool isReload);
    void LoadMineRank(int place);
    void OnLoaded();
    void NoDataLoaded();
    void HandleError(const std::string& text);
    void CheckToSortEntries() {}
    void ClosePopUp() override {}

    void Init() override;
    std::string TypeName() const override { return "LeaderBoardV2"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

private:
    void ShowMine(bool isMyRank);
};

// Opens the ranking board of a ladder place (0..9).
LeaderBoardV2* OpenWorldBossBoard(int index);
void RegisterLeaderBoardV2Components(platform::ComponentRegistry& registry);
