#include <gtest/gtest.h>

#include "ads/AnalyticsController.h"
#include "modes/online/BtMissionConfig.h"
#include "modes/online/CfBattleData.h"
#include "modes/online/ShadowTowerConfig.h"
#include "modes/online/UpgradeConfig.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

class BackendGMTest : public services_test::ServicesTest {
protected:
    platform::BackendLoginResult Profile(std::string displayName) {
        platform::BackendLoginResult r;
        r.playerId = "P1";
        r.profile = platform::BackendProfile{"P1", std::move(displayName), "3"};
        r.statistics = {{"Elo", 1250}, {"Gold", 4000}, {"Other", 1}};
        return r;
    }
    BackendGM* Client() {
        user = platform::GameObject::Create("User")->AddComponent<CoreUser>();
        return platform::GameObject::Create("Backend")->AddComponent<BackendGM>();
    }
    CoreUser* user = nullptr;
};

TEST_F(BackendGMTest, StartLogsInWithTheDeviceCustomIdAndAppliesTheProfile) {
    backend.ScriptLogin(Profile("Ann"));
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
    ASSERT_EQ(backend.CallsOf("CheckIn").size(), 1u);
    EXPECT_EQ(backend.CallsOf("CheckIn")[0].arguments, R"({"forceGet":"ONE"})");
    EXPECT_FALSE(BtMissionConfig::IsCheckDone);
    Frames(1);
    EXPECT_TRUE(BtMissionConfig::IsCheckDone);
}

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
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::WIN_1ST), 1);
    Frames(1);
    EXPECT_EQ(user->GetElo(), 1300);  // only the player's own answer is applied
    EXPECT_EQ(UpgradeConfig::Gold, 4100);

    backend.ClearCalls();
    gm->Lose();
    calls = backend.CallsOf("UpdatePlayerStatistics");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments, R"({"PlayFabId":"E9","State":"Victory"})");
    EXPECT_EQ(calls[1].arguments, R"({"PlayFabId":"P1","State":"Defeat"})");
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::WIN_1ST), 1);
}

TEST_F(BackendGMTest, ReportsWithoutALoginAreRefusedAndTheCallerGoesOn) {
    BackendGM* gm = Client();  // the embedded backend refuses the login
    Frames(2);
    gm->Win();
    EXPECT_TRUE(backend.CallsOf("UpdatePlayerStatistics").empty());
    EXPECT_TRUE(log.Contains(platform::Backend::kNotLoggedIn, platform::LogLevel::Error));
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::WIN_2ST), 1);  // the mission check still runs
    ShadowTowerConfig::PassFloor();
    EXPECT_EQ(ShadowTowerConfig::floor, 1);
}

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
    gm->Login();
    Frames(1);
    ASSERT_TRUE(gm->IsLogin());
    gm->WinWorldBoss();
    auto calls = backend.CallsOf("SetBossData");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, R"({"playerID":"P1","displayName":"Ann","indexBoss":2,"indexRank":5})");
}

TEST_F(BackendGMTest, PassingAFloorCountsLocallyThenTakesTheServerCounter) {
    backend.ScriptLogin(Profile("Ann"));
    backend.ScriptFunctionResult("CompleteFloor", R"({"floor":7,"survival":2})");
    Client();
    Frames(2);
    ShadowTowerConfig::floor = 3;
    ShadowTowerConfig::PassFloor();
    EXPECT_EQ(ShadowTowerConfig::floor, 4);
    ASSERT_EQ(backend.CallsOf("CompleteFloor").size(), 1u);
    EXPECT_EQ(backend.CallsOf("CompleteFloor")[0].arguments, "{}");
    Frames(1);
    EXPECT_EQ(ShadowTowerConfig::floor, 7);
    EXPECT_EQ(SurvivalConFig::survival, 2);
}

TEST_F(BackendGMTest, AnAnswerForADestroyedClientIsDropped) {
    backend.ScriptLogin(Profile("Ann"));
    BackendGM* gm = Client();
    Frames(1);  // the login request is out
    platform::Object::DestroyImmediate(gm->gameObject());
    Frames(1);
    EXPECT_EQ(CoreUser::Name(), "");
}

}  // namespace
