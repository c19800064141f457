/*
 * Runs the game's backend client against a scripted backend and checks the calls it records, the
 * player record, prefs, static config values and the log. Answers are scripted before the frame
 * that sends the request. The client sends its login in the first frame and applies the answer in
 * the second, so logged-in tests start with two frames. A second fixture builds on the first for
 * uploads of totals, the avatar and board reads; it clears the login traffic so that a test counts
 * only its own calls.
 */
#include <gtest/gtest.h>

#include "ads/AnalyticsController.h"
#include "services/BtMissionConfig.h"
#include "services/CfBattleData.h"
#include "services/ShadowTowerConfig.h"
#include "services/UpgradeConfig.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/UserData.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

class BackendGMTest : public services_test::ServicesTest {
protected:
    // Builds a successful login answer for player P1. The avatar travels as the text "3" and ends
    // up as icon id 3; the Elo and Gold statistics land in the player record and UpgradeConfig.
    platform::BackendLoginResult Profile(std::string displayName) {
        platform::BackendLoginResult r;
        r.playerId = "P1";
        r.profile = platform::BackendProfile{"P1", std::move(displayName), "3"};
        r.statistics = {{"Elo", 1250}, {"Gold", 4000}, {"Other", 1}};
        return r;
    }
    // The player record is created before the client, so it exists when the login answer is
    // applied. The returned client is not logged in yet: frames must run first.
    BackendGM* Client() {
        user = platform::GameObject::Create("User")->AddComponent<CoreUser>();
        return platform::GameObject::Create("Backend")->AddComponent<BackendGM>();
    }
    // Null until Client() has run.
    CoreUser* user = nullptr;
};

TEST_F(BackendGMTest, StartLogsInWithTheDeviceCustomIdAndAppliesTheProfile) {
    backend.ScriptLogin(Profile("Ann"));
    // The client checks in as soon as the login answer is applied, so this answer has to be
    // scripted before any frame runs.
    backend.ScriptFunctionResult("CheckIn", R"({"isReset":0})");
    BackendGM* gm = Client();
    Frames(1);
    ASSERT_FALSE(backend.Calls().empty());
    EXPECT_EQ(backend.Calls()[0].operation, "Login");
    EXPECT_EQ(backend.Calls()[0].name, "device-1_cf_user");
    EXPECT_FALSE(gm->IsLogin());  // the answer arrives on a later frame
    Frames(1);
    EXPECT_TRUE(gm->IsLogin());
    EXPECT_EQ(gm->playerId, "P1");
    EXPECT_EQ(gm->displayName, "Ann");
    EXPECT_EQ(CoreUser::Name(), "Ann");
    EXPECT_EQ(user->mineUser.elo, 1250);
    EXPECT_EQ(UpgradeConfig::Gold, 4000);
    EXPECT_EQ(CoreUser::IdIcon(), 3);
    EXPECT_EQ(ReopenedStore()->GetString("auId"), "P1");  // flushed at once
    // The check-in leaves in the same frame that applied the login. Its own answer needs one more
    // frame, so IsCheckDone is still false here.
    ASSERT_EQ(backend.CallsOf("CheckIn").size(), 1u);
    EXPECT_EQ(backend.CallsOf("CheckIn")[0].arguments, R"({"forceGet":"ONE"})");
    EXPECT_FALSE(BtMissionConfig::IsCheckDone);
    Frames(1);
    EXPECT_TRUE(BtMissionConfig::IsCheckDone);
}

// A profile with an empty name makes the client generate a new "ID-" name and submit it, even
// though prefs still hold one from an earlier run.
TEST_F(BackendGMTest, ANamelessAccountGetsAGeneratedNameSubmitted) {
    backend.ScriptLogin(Profile(""));
    Prefs::SetString("cfFakeName", "ID-old");
    Client();
    Frames(2);
    EXPECT_EQ(CoreUser::Name(), "");
    std::string fake = BackendGM::FakeName();
    EXPECT_NE(fake, "ID-old");  // the earlier generated name is discarded
    EXPECT_EQ(fake.rfind("ID-", 0), 0u);
    bool submitted = false;
    // Looks through every recorded call, so the test does not depend on where the submission falls
    // among the other calls that follow a login.
    for (const auto& c : backend.Calls()) submitted = submitted || (c.operation == "UpdateDisplayName" && c.name == fake);
    EXPECT_TRUE(submitted);
}

TEST_F(BackendGMTest, ALoginErrorLeavesThePlayerLoggedOutAndIsReported) {
    backend.ScriptLoginError({"AccountBanned", "no", "report"});
    BackendGM* gm = Client();
    Frames(2);
    EXPECT_FALSE(gm->IsLogin());
    EXPECT_TRUE(log.Contains("error: AccountBanned", platform::LogLevel::Error));
    EXPECT_EQ(AnalyticsController::QueuedCount(), 1u);  // "LoginError", waiting for the services
}

// A result is sent as two calls with opposite states, the enemy's first and the player's own
// second.
TEST_F(BackendGMTest, APvPWinReportsBothPlayersAndCountsTheWinMissions) {
    backend.ScriptLogin(Profile("Ann"));
    backend.ScriptFunctionResult("UpdatePlayerStatistics", R"({"Elo":1300,"Victory":5,"Gold":4100})");
    BackendGM* gm = Client();
    Frames(2);
    CfBattleData::enemyId = "E9";
    gm->Win();
    auto calls = backend.CallsOf("UpdatePlayerStatistics");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments, R"({"PlayFabId":"E9","State":"Defeat"})");
    EXPECT_EQ(calls[1].arguments, R"({"PlayFabId":"P1","State":"Victory"})");
    // Checked before the next frame: the mission counts the win at once, without waiting for the
    // server.
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::WIN_1ST), 1);
    Frames(1);
    EXPECT_EQ(user->GetElo(), 1300);  // only the player's own answer is applied
    EXPECT_EQ(UpgradeConfig::Gold, 4100);

    // Without this the two calls of Win() would still be listed and the count below would be four.
    backend.ClearCalls();
    gm->Lose();
    calls = backend.CallsOf("UpdatePlayerStatistics");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments, R"({"PlayFabId":"E9","State":"Victory"})");
    EXPECT_EQ(calls[1].arguments, R"({"PlayFabId":"P1","State":"Defeat"})");
    // Still 1 from the earlier win: a defeat adds nothing to the win mission.
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::WIN_1ST), 1);
}

TEST_F(BackendGMTest, ReportsWithoutALoginAreRefusedAndTheCallerGoesOn) {
    BackendGM* gm = Client();  // the embedded backend refuses the login
    Frames(2);
    CfBattleData::enemyId = "E9";
    gm->Win();
    EXPECT_TRUE(backend.CallsOf("UpdatePlayerStatistics").empty());
    EXPECT_TRUE(log.Contains(platform::Backend::kNotLoggedIn, platform::LogLevel::Error));
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::WIN_2ST), 1);  // the mission check still runs
    // The floor counter rises locally although no server can confirm it.
    ShadowTowerConfig::PassFloor();
    EXPECT_EQ(ShadowTowerConfig::floor, 1);
}

// The boss result depends on a login. Without one the client logs the boss and rank, sends a login
// and leaves SetBossData out.
TEST_F(BackendGMTest, AWorldBossWinWhileLoggedOutStartsALoginInstead) {
    BackendGM* gm = Client();
    Frames(2);
    backend.ClearCalls();
    CfBattleData::indexBattleBoss = 2;
    CfBattleData::indexMineRank = 5;
    gm->WinWorldBoss();
    ASSERT_EQ(backend.Calls().size(), 1u);
    EXPECT_EQ(backend.Calls()[0].operation, "Login");
    EXPECT_TRUE(log.Contains("indexBoss - 2, _indexRank - 5"));

    backend.ScriptLogin(Profile("Ann"));
    // Calling Login() directly sends the request at once, so a single frame brings the answer; a
    // fresh client needs two because its start has to run first.
    gm->Login();
    Frames(1);
    ASSERT_TRUE(gm->IsLogin());
    gm->WinWorldBoss();
    auto calls = backend.CallsOf("SetBossData");
    // Exactly one call, although WinWorldBoss() ran twice: the win made while logged out was not
    // kept and sent after the login.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, R"({"playerID":"P1","displayName":"Ann","indexBoss":2,"indexRank":5})");
}

// Passing a floor moves the counter from 3 to 4 at once, then the answer overwrites it with 7 and
// sets the survival counter too.
TEST_F(BackendGMTest, PassingAFloorCountsLocallyThenTakesTheServerCounter) {
    backend.ScriptLogin(Profile("Ann"));
    backend.ScriptFunctionResult("CompleteFloor", R"({"floor":7,"survival":2})");
    Client();
    Frames(2);
    ShadowTowerConfig::floor = 3;
    ShadowTowerConfig::PassFloor();
    EXPECT_EQ(ShadowTowerConfig::floor, 4);
    ASSERT_EQ(backend.CallsOf("CompleteFloor").size(), 1u);
    // The request carries no floor number, so the server's count does not come from the local one.
    EXPECT_EQ(backend.CallsOf("CompleteFloor")[0].arguments, "{}");
    Frames(1);
    EXPECT_EQ(ShadowTowerConfig::floor, 7);
    EXPECT_EQ(SurvivalConFig::survival, 2);
}

// Destroying the client between request and answer must keep the late answer from touching the
// player record.
TEST_F(BackendGMTest, AnAnswerForADestroyedClientIsDropped) {
    backend.ScriptLogin(Profile("Ann"));
    BackendGM* gm = Client();
    Frames(1);  // the login request is out
    platform::Object::DestroyImmediate(gm->gameObject());
    Frames(1);
    EXPECT_EQ(CoreUser::Name(), "");
}

}  // namespace

namespace {

class UploadTest : public BackendGMTest {
protected:
    // Logs in, then forgets the calls made on the way, so tests start from an empty call list.
    BackendGM* LoggedIn() {
        backend.ScriptLogin(Profile("Ann"));
        backend.ScriptFunctionResult("CheckIn", R"({"isReset":0})");
        backend.ScriptOperation("UpdatePlayerStatistics", [](const std::string&) { return platform::BackendFunctionAnswer{"{}", {}}; });
        BackendGM* gm = Client();
        Frames(2);
        backend.ClearCalls();
        return gm;
    }
    std::size_t Uploads() const {
        std::size_t n = 0;
        // The comparison adds 1 or 0, so n ends as the number of matching calls.
        for (const auto& c : backend.Calls()) n += c.operation == "UpdatePlayerStatistics";
        return n;
    }
};

// The totals go up only when one of them changed; kills alone need more than 200 new ones. The
// shadows are written whether or not anything was sent.
TEST_F(UploadTest, TheTotalsUploadOnlyWhenOneChanged) {
    LoggedIn();
    UserData::PushData(0);  // a fresh install: the endless shadow (0) differs from the night (1)
    EXPECT_EQ(Uploads(), 1u);
    ASSERT_FALSE(backend.Calls().empty());
    // One changed total sends the others along: kill goes up as 0 although it did not change.
    EXPECT_NE(backend.Calls().back().arguments.find(R"({"Name":"kill","Value":0})"), std::string::npos);
    EXPECT_NE(backend.Calls().back().arguments.find(R"("SHOW_INTER_ADS")"), std::string::npos);
    UserData::PushData(0);
    EXPECT_EQ(Uploads(), 1u);
    // 150 kills against a stored 0 is not more than 200, so this push sends nothing.
    UserData::SetTotalEnemyKill(150);
    UserData::PushData(0);
    EXPECT_EQ(Uploads(), 1u);
    // 201 passes because kills are still compared with 0. Measured from the 150 of the previous
    // push, only 51 would be new and nothing would go up.
    UserData::SetTotalEnemyKill(201);
    UserData::PushData(0);
    EXPECT_EQ(Uploads(), 2u);
    UserData::PushData(5);  // gems changed
    EXPECT_EQ(Uploads(), 3u);
    // The gems stay at 5 in the next push, so the level is the only difference that can cause the
    // upload.
    UserData::SetCampLevelHard(4);
    UserData::PushData(5);
    EXPECT_EQ(Uploads(), 4u);
    EXPECT_EQ(Prefs::GetInt("Save_Camp_Level_Hard", 1), 4);
}

// Saving an icon needs the backend id. Before a login the call changes nothing and raises nothing;
// afterwards it stores, raises the change and uploads.
TEST_F(UploadTest, TheAvatarIsStoredRaisedAndUploadedOnceTheIdIsKnown) {
    CoreUser* fresh = platform::GameObject::Create("User")->AddComponent<CoreUser>();
    int changes = 0;
    auto c = CoreUser::userDataChange.Connect([&] { ++changes; });
    fresh->SaveIcon(4);  // no backend id yet: nothing
    EXPECT_EQ(CoreUser::IdIcon(), 0);
    EXPECT_EQ(changes, 0);
    // Removed so that the record created by LoggedIn() is the only one left.
    platform::Object::DestroyImmediate(fresh->gameObject());
    LoggedIn();
    user->SaveIcon(4);
    EXPECT_EQ(CoreUser::IdIcon(), 4);
    EXPECT_EQ(user->mineUser.idIcon, 4);
    // The counter has run since before the login, so this is one change in total, login included.
    EXPECT_EQ(changes, 1);
    ASSERT_FALSE(backend.Calls().empty());
    EXPECT_EQ(backend.Calls().back().operation, "UpdateAvatarUrl");
    EXPECT_EQ(backend.Calls().back().arguments, R"({"ImageUrl":"4"})");
}

// Each of the four requests starts its own login attempt. Those with a callback answer it inside
// the call, with an empty list or rank -1; no frame runs before the checks.
TEST_F(UploadTest, BoardReadsWhileLoggedOutStartALoginAndAnswerEmpty) {
    backend.ScriptLoginError({"ServiceUnavailable", "down", "r"});
    BackendGM* gm = Client();
    Frames(2);
    ASSERT_FALSE(gm->IsLogin());
    backend.ClearCalls();
    int lists = 0, ranks = 0;
    int rank = 0;
    gm->GetLeaderboard("kill", BackendGM::BoardCallback::WithTarget(this, [&](const std::vector<UserEntry>& l, bool) { lists += l.empty(); }));
    gm->GetBattleLeaderboard("KING", BackendGM::BoardCallback::WithTarget(this, [&](const std::vector<UserEntry>& l, bool) { lists += l.empty(); }));
    gm->GetMyRankBattle("KING", Callback<int>::WithTarget(this, [&](int r) { ++ranks; rank = r; }));
    gm->SendLeaderboard(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(ranks, 1);
    EXPECT_EQ(rank, -1);
    std::size_t logins = 0;
    for (const auto& call : backend.Calls()) logins += call.operation == "Login";
    EXPECT_EQ(logins, 4u);
    EXPECT_TRUE(static_cast<bool>(gm->_onCompleted));  // the league read's logged-out answer keeps it stored
}

}  // namespace
