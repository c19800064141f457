// The opponent board and the reading of another player's army: the rows of a "GetAroundPlayer"
// answer, the board over the local backend with its seeded players (the beaten ones left out,
// the list read once per visit, the empty board on an error), the levels written from the
// per-player data, and Fight starting the PvP battle.
#include <gtest/gtest.h>

#include "battle/SceneNames.h"
#include "frontend/pvp/BattleBackendGM.h"
#include "frontend/pvp/BattleBoard.h"
#include "frontend/pvp/PvPScenes.h"
#include "modes/online/UnitDataCache.h"
#include "modes/online/UpgradeData.h"
#include "platform/backend/LocalBackend.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "services/BackendGM.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "services/UpgradeConfig.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

using platform::GameObject;

// Follows an opponent from a server answer to a started battle, at three depths: static parsers
// fed literal JSON, a bare board component fed ready entries, and the full screen over a local
// backend. Requests are answered some frames later, so tests step frames between an action and the
// checks that need its answer. The chosen opponent, the beaten ids and the unit levels sit in
// static members of CfBattleData and UpgradeData, which carry them from the board to the fight.
constexpr const char* kGrowth =
    R"({"Datas":[{"typeStr":"MINION"},{"typeStr":"ZEDUVUDURI"},{"typeStr":"ARCHER"},{"typeStr":"VEZUZIDA"},)"
    R"({"typeStr":"VORAKEL"},{"typeStr":"GIANT"},{"typeStr":"ZEUS"}]})";

// Five rows go in. On the "Elo" board the own row drops out because its id equals the third
// argument, Bob for lack of a "Profile" and the last row for lack of an id, which leaves A1 and
// C3. An empty profile object is enough to stay. On another board only Bob and the row without an
// id drop out, so three remain.
TEST(BattleBoardRowsTest, AnswerRowsBecomeEntriesWithoutTheOwnRowAndRowsWithoutAProfile) {
    const std::string answer = R"({"Leaderboard":[
        {"PlayFabId":"ME","DisplayName":"Me","Profile":{"Statistics":[]}},
        {"PlayFabId":"A1","DisplayName":"Ann","AvatarUrl":"7","Profile":{"Statistics":[
            {"Name":"Elo","Value":412},{"Name":"Victory","Value":12},{"Name":"Defeat","Value":3},{"Name":"kill","Value":9}]}},
        {"PlayFabId":"B2","DisplayName":"Bob"},
        {"PlayFabId":"C3","AvatarUrl":"abc","Profile":{}},
        {"DisplayName":"nobody","Profile":{}}]})";
    std::vector<UserEntry> rows = BattleBackendGM::ParseAroundPlayer(answer, "Elo", "ME");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].auId, "A1");
    EXPECT_EQ(rows[0].name, "Ann");
    EXPECT_EQ(rows[0].idIcon, 7);
    EXPECT_EQ(rows[0].elo, 412);
    EXPECT_EQ(rows[0].victory, 12);
    EXPECT_EQ(rows[0].defeat, 3);
    EXPECT_EQ(rows[1].auId, "C3");
    EXPECT_EQ(rows[1].idIcon, 0);  // not a number
    EXPECT_EQ(rows[1].name, "");
    // On another board the own row stays.
    EXPECT_EQ(BattleBackendGM::ParseAroundPlayer(answer, "Victory", "ME").size(), 3u);
    for (const char* bad : {"", "[]", "{\"Leaderboard\":5}", "not json"})
        EXPECT_TRUE(BattleBackendGM::ParseAroundPlayer(bad, "Elo", "ME").empty()) << bad;
}

class BattleBoardTest : public testing_support::FrontEndTest {
protected:
    BattleBoardTest() {
        // The database lies in the test's own data directory and the clock returns one constant,
        // so the server's time stands still while a test runs.
        local = std::make_unique<platform::LocalBackend>(platform::LocalServer::ShippedConfig(
            (dataDir.path() / "backend.db").string(), [] { return std::int64_t{1767225600}; }));
        platform::Backend::Install(local.get());
        UpgradeData::ParseData(kGrowth);
    }
    // The destructor body runs before the members are destroyed, so the backend is uninstalled
    // while local still exists and no dangling pointer stays installed.
    ~BattleBoardTest() override { platform::Backend::Install(nullptr); }

    // The board screen, logged in.
    void OpenBoardScreen() {
        UpgradeConfig::IsPvPMode = true;
        Open("Battle");
        GameObject* services = GameObject::Create("Services");
        services->AddComponent<CoreUser>();
        services->AddComponent<BackendGM>();
        Frames(6);
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on
        // without a login.
        ASSERT_TRUE(BackendGM::instance()->IsLogin());
    }
    void OpenBoard() {
        OpenBattleBoard();
        // Time for the list's answer to arrive. A test that wants to see the waiting state calls
        // OpenBattleBoard itself.
        Frames(4);
    }
    BattleBoardGM& board() { return *BattleBoardGM::instance(); }
    std::vector<std::string> ListedIds() {
        std::vector<std::string> ids;
        for (const UserEntry& e : board()._listCacheBattle) ids.push_back(e.auId.value_or(""));
        return ids;
    }
    bool Shown(const char* path) {
        GameObject* go = GameObject::Find(path);
        // A path that finds nothing counts as not shown, so a false answer does not tell a hidden
        // object from an absent one.
        return go && go->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        platform::Text* t = go ? go->GetComponent<platform::Text>() : nullptr;
        return t ? t->text : std::string("<missing>");
    }

    std::unique_ptr<platform::LocalBackend> local;
};

TEST_F(BattleBoardTest, TheBoardListsTheSeededPlayersAroundThePlayerWithTheirFigures) {
    OpenBoardScreen();
    OpenBattleBoard();
    EXPECT_TRUE(Shown("Canvas/BattleBoard/Popup"));
    EXPECT_TRUE(Shown("Canvas/BattleBoard/Popup/Window/Loading"));  // until the answer arrives
    Frames(4);
    EXPECT_FALSE(Shown("Canvas/BattleBoard/Popup/Window/Loading"));
    EXPECT_FALSE(Shown("Canvas/BattleBoard/Popup/Window/NoData"));
    std::vector<std::string> ids = ListedIds();
    ASSERT_FALSE(ids.empty());
    for (const std::string& id : ids) {
        EXPECT_NE(id, BackendGM::instance()->playerId);
        // rfind with start 0 can match only at the beginning, which makes this a prefix test:
        // "5EED12" gives 0, "A5EED" gives npos.
        EXPECT_EQ(id.rfind("5EED", 0), 0u) << id;
    }
    const UserEntry& first = board()._listCacheBattle.front();
    const std::string row = "Canvas/BattleBoard/Popup/Window/List/Content/item-0";
    ASSERT_NE(GameObject::Find(row), nullptr);
    EXPECT_EQ(TextAt(row + "/Elo"), "Elo: " + std::to_string(first.elo));
    EXPECT_EQ(TextAt(row + "/NameMask/Name"), first.name);
    EXPECT_EQ(TextAt(row + "/Victory"), first.victory > 0 ? std::to_string(first.victory) : "--");
    EXPECT_EQ(GameObject::Find(row)->GetComponent<BattleBoardItem>()->_data.rank, 1);
    EXPECT_EQ(GameObject::Find(row + "/Avatar")->GetComponent<platform::Image>()->sprite, UnitDataCache::Icon(first.idIcon));

    // Closing hides the popup.
    GameObject::Find("Canvas/BattleBoard/Popup/Window/CloseBattleBoardButton")->GetComponent<platform::Button>()->onClick.Emit();
    EXPECT_FALSE(Shown("Canvas/BattleBoard/Popup"));
}

TEST_F(BattleBoardTest, TheOwnPanelShowsThePlayersProfileAtEachOpening) {
    OpenBoardScreen();
    CoreUser::ins->mineUser.elo = 321;
    CoreUser::ins->mineUser.rannkType = RANK_TYPE::KNIGHT;
    CoreUser::SetIdIcon(3);
    OpenBattleBoard();
    const std::string panel = "Canvas/BattleBoard/Popup/Window/BattleProfile/";
    // No frame has passed since the board opened: the panel is filled from mineUser within the
    // call, without waiting for the list.
    EXPECT_TRUE(Shown((panel + "Elo").c_str()));
    EXPECT_EQ(TextAt(panel + "Elo"), "321");
    EXPECT_EQ(TextAt(panel + "Rank"), "KNIGHT");
    EXPECT_EQ(TextAt(panel + "Username"), CoreUser::GetName());
    // The avatar of the one set the rows and the boards draw.
    EXPECT_EQ(GameObject::Find(panel + "Avatar")->GetComponent<platform::Image>()->sprite, "Avatar_3");
    // Reopened in the same visit, the panel shows the profile as it is then.
    board().boardUI->Close();
    CoreUser::ins->mineUser.elo = 345;
    OpenBattleBoard();
    EXPECT_EQ(TextAt(panel + "Elo"), "345");
}

TEST_F(BattleBoardTest, BeatenOpponentsAreLeftOutUntilAllWereBeatenAndTheListIsReadOncePerVisit) {
    OpenBoardScreen();
    OpenBoard();
    const std::vector<std::string> all = ListedIds();
    ASSERT_GE(all.size(), 3u);
    // Later opens use the list of this visit: a failing server is not asked again.
    local->ScriptFault("GetAroundPlayer", {platform::BackendError{"ServiceUnavailable", "down", ""}});
    // From here a new request would fail and give the empty board, so a filled list shows that it
    // came from the cache.
    CfBattleData::SetBattleData(all[0]);
    OpenBoard();
    std::vector<std::string> shown = ListedIds();
    EXPECT_EQ(shown.size(), all.size() - 1);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), all[0]), shown.end());
    // Every listed one beaten: the memory clears and all show again.
    for (const std::string& id : shown) CfBattleData::SetBattleData(id);
    OpenBoard();
    // With A, B and C listed, beating A leaves B and C in the cache. Once those two are beaten as
    // well, nothing is left to show, so the beaten ids are cleared and B and C come back. A stays
    // out because the cache no longer holds it.
    EXPECT_EQ(ListedIds(), shown);  // the cache holds what the last open showed
    EXPECT_TRUE(CfBattleData::battleIds.empty());
}

// Ids are compared whole. Were the beaten ones searched in one joined text, "5EED1" followed by
// "2" would read "5EED12" and hide both that id and "5EED", which is a part of it.
TEST_F(BattleBoardTest, BeatenIdsAreKeptApartSoTwoIdsDoNotHideAThirdMadeOfThem) {
    BattleBoardGM* gm = GameObject::Create("Board")->AddComponent<BattleBoardGM>();
    auto entry = [](const char* id) {
        UserEntry e;
        e.auId = id;
        return e;
    };
    CfBattleData::SetBattleData("5EED1");
    CfBattleData::SetBattleData("2");
    gm->LoadContent({entry("5EED1"), entry("2"), entry("5EED12"), entry("5EED")});
    ASSERT_EQ(gm->_listCacheBattle.size(), 2u);
    EXPECT_EQ(gm->_listCacheBattle[0].auId, "5EED12");
    EXPECT_EQ(gm->_listCacheBattle[1].auId, "5EED");
}

TEST_F(BattleBoardTest, AFailedListShowsTheEmptyBoard) {
    OpenBoardScreen();
    // Scripted only after the login, so the fault meets the board's request for its list.
    local->ScriptFault("GetAroundPlayer", {platform::BackendError{"ServiceUnavailable", "down", ""}});
    OpenBoard();
    EXPECT_TRUE(ListedIds().empty());
    EXPECT_TRUE(Shown("Canvas/BattleBoard/Popup/Window/NoData"));
    EXPECT_FALSE(Shown("Canvas/BattleBoard/Popup/Window/Loading"));
}

TEST_F(BattleBoardTest, LoggedOutTheBoardIsEmptyAtOnce) {
    UpgradeConfig::IsPvPMode = true;
    Open("Battle");
    // No CoreUser or BackendGM was created here, so there is no login to ask the server with.
    OpenBoard();
    EXPECT_TRUE(ListedIds().empty());
    EXPECT_TRUE(Shown("Canvas/BattleBoard/Popup/Window/NoData"));
    EXPECT_FALSE(Shown("Canvas/BattleBoard/Popup/Window/Loading"));
}

// The flag picks the side: false writes the opponent's table, true the player's. For the opponent,
// a kind absent from the data falls back to level 1, so GIANT drops from 9 to 1, and text that is
// no number, such as "abc", also gives 1. The return value is the "Teams" text, or empty when the
// data has none.
TEST_F(BattleBoardTest, PerPlayerDataSetsTheLevelsOfOneSideOnly) {
    UpgradeData::SetEnemyLevel(UnitTypes::GIANT, 9);
    UpgradeData::SetPlayerLevel(UnitTypes::ARCHER, 4);
    const std::map<std::string, std::string, std::less<>> opponent = {
        {"Teams", R"({"Datas":[{"unitType":"VORAKEL"}]})"}, {"VEZUZIDA", "abc"}, {"VORAKEL", "12"}, {"note", "x"}};
    EXPECT_EQ(BattleBackendGM::ApplyUserData(opponent, false), R"({"Datas":[{"unitType":"VORAKEL"}]})");
    EXPECT_EQ(UpgradeData::GetEnemyLevel(UnitTypes::VEZUZIDA), 1);
    EXPECT_EQ(UpgradeData::GetEnemyLevel(UnitTypes::VORAKEL), 12);
    EXPECT_EQ(UpgradeData::GetEnemyLevel(UnitTypes::GIANT), 1);  // the last opponent's level is gone
    EXPECT_EQ(UpgradeData::GetPlayerLevel(UnitTypes::ARCHER), 4);
    // The player's own data: the opponent's table stays.
    EXPECT_EQ(BattleBackendGM::ApplyUserData({{"ARCHER", "6"}, {"VORAKEL", "2"}}, true), "");
    EXPECT_EQ(UpgradeData::GetPlayerLevel(UnitTypes::ARCHER), 6);
    // The player's data held VORAKEL at 2, so a mix-up of the sides would show here as 2 instead
    // of 12.
    EXPECT_EQ(UpgradeData::GetEnemyLevel(UnitTypes::VORAKEL), 12);
}

TEST_F(BattleBoardTest, FightReadsTheOpponentsArmyAndLevelsAndStartsThePvPBattle) {
    OpenBoardScreen();
    OpenBoard();
    GameObject* row = GameObject::Find("Canvas/BattleBoard/Popup/Window/List/Content/item-0");
    ASSERT_NE(row, nullptr);
    const std::string enemy = *row->GetComponent<BattleBoardItem>()->_data.auId;
    // Set beforehand so that the check below proves that Fight clears it.
    CfBattleData::battleWorldBoss = true;
    row->transform()->Find("FightButton")->gameObject()->GetComponent<platform::Button>()->onClick.Emit();
    Frames(4);
    EXPECT_EQ(CfBattleData::enemyId, enemy);
    EXPECT_FALSE(CfBattleData::battleWorldBoss);
    EXPECT_NE(CfBattleData::enemyTeams.find("\"unitType\""), std::string::npos);
    EXPECT_EQ(Game::levelToLoad, "Battle/PvP");
    // The opponent's stored levels (the server's own record of them).
    std::map<std::string, std::string, std::less<>> stored;
    // The callback fills stored while later frames run, so stored must outlive them.
    platform::Backend::Current().GetUserData(enemy, [&](const platform::BackendData& d) { stored = d; }, nullptr);
    Frames(2);
    // operator[] yields an empty string for a kind the server did not store, which no level's text
    // equals, so a missing record fails here too.
    for (UnitTypes::Type kind : {UnitTypes::MINION, UnitTypes::ARCHER, UnitTypes::VORAKEL, UnitTypes::GIANT})
        EXPECT_EQ(std::to_string(UpgradeData::GetEnemyLevel(kind)), stored[UnitTypes::Name(kind)]) << UnitTypes::Name(kind);
    // levelToLoad already names the battle, but the active scene is checked only after more
    // frames, to leave time for the scene change.
    Frames(40);
    EXPECT_EQ(ActiveScene(), SCENE_NAME::PvP);
}

TEST_F(BattleBoardTest, TheServerHeldGoldIsPushedAsThePlayerGemStatistic) {
    OpenBoardScreen();
    UpgradeConfig::Gold = 1234;
    BattleBackendGM::instance()->UpdateUserStatisticsData();
    Frames(2);
    std::vector<platform::BackendLeaderboardEntry> rows;
    // Asking for one row around the player returns the player's own row, so the value compared is
    // the one the server stored, not the local Gold.
    platform::Backend::Current().GetLeaderboardAroundPlayer(
        "Player_Gem", 1, [&](const std::vector<platform::BackendLeaderboardEntry>& r) { rows = r; }, nullptr);
    Frames(2);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].playerId, BackendGM::instance()->playerId);
    EXPECT_EQ(rows[0].statValue, 1234);
}

TEST_F(BattleBoardTest, LoggedOutFightDoesNothing) {
    // There is no login, so the call neither fills enemyTeams nor leaves the scene; the frames
    // give a late answer time to show up.
    auto* gm = GameObject::Create("Backend")->AddComponent<BattleBackendGM>();
    gm->LoadEnemyTeamData("5EED000000000001");
    Frames(30);
    EXPECT_TRUE(CfBattleData::enemyTeams.empty());
    EXPECT_NE(ActiveScene(), SCENE_NAME::PvP);
}

}  // namespace
