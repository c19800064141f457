// The PvP missions against the local backend: wins reported to the server make the missions
// claimable, a claim pays once, a new server period's check-in clears them; the rows show the
// server's count, never one the device made up. Also the Elo change the result panel shows
// after a reported win is the one the server stored.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/ResultScreens.h"
#include "battle/WinMenu.h"
#include "frontend/GameScenes.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/pvp/PvpMissions.h"
#include "modes/online/BattleProfileUI.h"
#include "platform/backend/LocalBackend.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/ui/RectTransform.h"
#include "services/BackendGM.h"
#include "services/BtMissionConfig.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "services/UpgradeConfig.h"
#include "tests/services/ServicesFixture.h"

namespace {

using Json = nlohmann::json;
using platform::GameObject;
using platform::Prefs;
using T = CfMissionType;

class PvpMissionsTest : public services_test::ServicesTest {
protected:
    PvpMissionsTest() {
        RegisterGameComponents(platform::ComponentRegistry::Global());
        local = std::make_unique<platform::LocalBackend>(platform::LocalServer::ShippedConfig(
            (dataDir.path() / "backend.db").string(), [this] { return static_cast<std::int64_t>(clock.UtcSeconds()); }));
        platform::Backend::Install(local.get());
        user = GameObject::Create("User")->AddComponent<CoreUser>();
        backendGM = GameObject::Create("Backend")->AddComponent<BackendGM>();
        Frames(4);  // the login and its check-in
    }
    ~PvpMissionsTest() override { platform::Backend::Install(nullptr); }

    // The army editor's missions under a canvas; the visit asks the server for its count.
    BTMissionGM* Visit() {
        canvas = menukit::MenuCanvas();
        BTMissionGM* gm = AddPvpMissions(*canvas, [] { return true; });
        Frames(3);
        return gm;
    }

    // A seeded opponent from the board around the player.
    std::string Opponent() {
        Json list;
        platform::JsonValue args = platform::JsonValue::MakeObject();
        args.AddMember("Leaderboardname", "Elo");
        backendGM->RunFunction(
            "GetAroundPlayer", args, [&](BackendGM&, const std::string& result) { list = Json::parse(result); },
            [](BackendGM&, const platform::BackendError&) {});
        Frames(1);
        for (const Json& row : list["Leaderboard"])
            if (row["PlayFabId"] != backendGM->playerId) return row["PlayFabId"];
        return {};
    }

    void Wins(int n) {
        for (int i = 0; i < n; ++i) {
            CfBattleData::enemyId = Opponent();
            backendGM->Win();
            Frames(1);
        }
    }

    GameObject* Find(const std::string& path) {
        platform::Transform* t = canvas->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    BTMissionItem* Row(int index) {
        GameObject* row = Find("BtMissionPopup/Window/List/Content/item-" + std::to_string(index));
        return row ? row->GetComponent<BTMissionItem>() : nullptr;
    }
    void Tap(const std::string& path) {
        GameObject* go = Find(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<platform::Button>()->OnPointerClick();
    }

    std::unique_ptr<platform::LocalBackend> local;
    CoreUser* user = nullptr;
    BackendGM* backendGM = nullptr;
    platform::Transform* canvas = nullptr;
};

TEST_F(PvpMissionsTest, ThreeReportedWinsMakeTheMissionsClaimableAndAClaimPaysOnce) {
    ASSERT_TRUE(backendGM->IsLogin());
    BTMissionGM* gm = Visit();
    EXPECT_TRUE(Find("ShowMissionButton")->activeSelf());  // checked in
    EXPECT_TRUE(Find("ShowMissionButton/Dot")->activeSelf());  // the login mission
    Prefs::SetInt("cfBt_WIN_4ST", 9);  // a count the device made up is not believed
    Wins(3);
    EXPECT_EQ(BtMissionConfig::GetProcess(T::WIN_4ST), 3);

    Tap("ShowMissionButton");
    Frames(2);
    ASSERT_TRUE(Find("BtMissionPopup")->activeSelf());
    // The list: LOGIN, WIN_1ST ... WIN_4ST with targets 1, 1, 2, 3, 4.
    for (int i = 0; i < 4; ++i) {
        BTMissionItem* row = Row(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_TRUE(row->btnClaim->gameObject()->activeSelf()) << i;
        EXPECT_FALSE(row->lockObj->activeSelf()) << i;
    }
    BTMissionItem* fourth = Row(4);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->txtProcess->text, "3/4");
    EXPECT_TRUE(fourth->lockObj->activeSelf());
    EXPECT_EQ(Row(3)->txtProcess->text, "3/3");

    const int gold = UpgradeConfig::Gold;
    Row(1)->BtnClaim_Click();  // WIN_1ST, 100 gold
    EXPECT_TRUE(Row(1)->loadingObj->activeSelf());
    Frames(1);
    EXPECT_EQ(UpgradeConfig::Gold, gold + 100);  // the server's gold
    EXPECT_TRUE(Row(1)->clearObj->activeSelf());
    EXPECT_FALSE(Row(1)->btnClaim->gameObject()->activeSelf());
    EXPECT_EQ(Row(1)->txtProcess->text, "1/1");
    EXPECT_EQ(BtMissionConfig::GetProcess(T::WIN_1ST), -1);

    // A second claim of the same mission (a stale row, a second request) pays nothing, and the
    // row then shows the server's word: claimed.
    CfMissionData stale = gm->missionDatas[1];
    stale.process = 3;
    Prefs::SetInt("cfBt_WIN_1ST", 3);
    std::optional<CfMissionData> answered;
    gm->ClaimMission(T::WIN_1ST, stale, [&](const CfMissionData& d) { answered = d; });
    Frames(1);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->process, -1);
    EXPECT_EQ(UpgradeConfig::Gold, gold + 100);
    EXPECT_EQ(BtMissionConfig::GetProcess(T::WIN_1ST), -1);

    // The fourth win mission is refused by the server too, whatever the device claims.
    Prefs::SetInt("cfBt_WIN_4ST", 4);
    CfMissionData early = gm->missionDatas[4];
    early.process = 4;
    answered.reset();
    gm->ClaimMission(T::WIN_4ST, early, [&](const CfMissionData& d) { answered = d; });
    Frames(1);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->process, 3);
    EXPECT_EQ(UpgradeConfig::Gold, gold + 100);

    Tap("BtMissionPopup/Window/CloseMissionButton");
    Frames(1);
    EXPECT_FALSE(Find("BtMissionPopup")->activeSelf());
    EXPECT_TRUE(Find("ShowMissionButton/Dot")->activeSelf());  // LOGIN, WIN_2ST, WIN_3ST remain
}

TEST_F(PvpMissionsTest, ACheckInOfANewServerPeriodClearsTheMissions) {
    Wins(2);
    Visit();
    BTMissionGM* gm = BTMissionGM::instance();
    ASSERT_NE(gm, nullptr);
    std::optional<CfMissionData> answered;
    gm->ClaimMission(T::WIN_1ST, gm->missionDatas[1], [&](const CfMissionData& d) { answered = d; });
    Frames(1);
    ASSERT_TRUE(answered);
    ASSERT_EQ(answered->process, -1);
    const int gold = UpgradeConfig::Gold;

    // The next server day: the claims and the wins of the last one are gone after the check-in.
    clock.Advance(86400);
    backendGM->Login();
    Frames(3);
    EXPECT_TRUE(BtMissionConfig::IsCheckDone);
    EXPECT_EQ(BtMissionConfig::GetProcess(T::LOGIN), 1);
    for (T t : {T::WIN_1ST, T::WIN_2ST, T::WIN_3ST, T::WIN_4ST}) EXPECT_EQ(BtMissionConfig::GetProcess(t), 0);
    EXPECT_TRUE(Find("ShowMissionButton/Dot")->activeSelf());  // only the login mission
    answered.reset();
    gm->ClaimMission(T::WIN_1ST, gm->missionDatas[1], [&](const CfMissionData& d) { answered = d; });
    Frames(1);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->process, 0);
    EXPECT_EQ(UpgradeConfig::Gold, gold);
    // One win of the new day makes WIN_1ST claimable again.
    Wins(1);
    EXPECT_EQ(BtMissionConfig::GetProcess(T::WIN_1ST), 1);
}

TEST_F(PvpMissionsTest, TheEloChangeTheWinScreenShowsIsTheOneTheServerStored) {
    const int before = user->GetElo();  // the login's statistic
    Wins(1);
    const int after = user->GetElo();
    // What the server stored: the player's "Elo" on the board.
    int stored = -1;
    platform::Backend::Current().GetLeaderboardAroundPlayer(
        "Elo", 1,
        [&](const std::vector<platform::BackendLeaderboardEntry>& rows) {
            for (const auto& r : rows)
                if (r.playerId == backendGM->playerId) stored = r.statValue;
        },
        {});
    Frames(1);
    ASSERT_GT(after, before);
    EXPECT_EQ(stored, after);

    GameObject* screen = GameObject::Create("WinScreen");
    auto* menu = screen->AddComponent<WinMenu>();
    GameObject* slot = GameObject::Create("UiProfile");
    slot->transform()->SetParent(screen->transform(), false);
    slot->AddComponent<platform::RectTransform>();
    BattleProfileUI* panel = BuildBattleProfilePanel(slot);
    slot->SetActive(false);
    menu->uiProfile.Set(slot);
    menu->ShowProfile();
    EXPECT_TRUE(slot->activeSelf());
    EXPECT_EQ(panel->txtElo->text, std::to_string(before));
    Frames(140);
    EXPECT_EQ(panel->txtElo->text, std::to_string(stored));
    EXPECT_EQ(panel->txtVictory[0]->text, "1");
}

}  // namespace
