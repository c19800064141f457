// The world-boss ladder in process, against the local backend with its seeded holders: what a
// card shows for a ladder answer (held times, profiles, the own place), the ticking, the place
// the player held going out with a won challenge, and the challenge's two army reads.
#include <gtest/gtest.h>

#include <memory>

#include "battle/Game.h"
#include "frontend/LoadingScreen.h"
#include "frontend/boards/LeaderBoard.h"
#include "frontend/boards/LeaderBoardV2.h"
#include "frontend/boards/WorldBossV2.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/pvp/BattleBackendGM.h"
#include "platform/backend/LocalBackend.h"
#include "platform/json/Json.h"
#include "platform/object/GameObject.h"
#include "platform/sdk/Device.h"
#include "platform/time/WallClock.h"
#include "services/BackendGM.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

using platform::GameObject;

class WorldBossTest : public testing_support::FrontEndTest {
protected:
    WorldBossTest() {
        platform::Device::Install(&device);
        device.SetUniqueIdentifier("ladder-device");
        local = std::make_unique<platform::LocalBackend>(platform::LocalServer::ShippedConfig(
            (dataDir.path() / "backend.db").string(), [this] { return static_cast<std::int64_t>(clock.UtcSeconds()); }));
        platform::Backend::Install(local.get());
        menukit::Camera();
        menukit::MenuCanvas();
        FrontEnd::EnsurePersistentObjects();
        GameObject* services = GameObject::Create("Services");
        services->AddComponent<CoreUser>();
        gm = services->AddComponent<BackendGM>();
        armies = GameObject::Create("BattleBackendGM")->AddComponent<BattleBackendGM>();
        Frames(4);
    }
    ~WorldBossTest() override {
        platform::Backend::Install(nullptr);
        platform::Device::Install(nullptr);
    }

    void Settle() { Frames(4); }
    // A popup that does not read the ladder itself: the test hands it the answer.
    WorldBossV2* QuietPopup() {
        WorldBossV2* popup = OpenWorldBoss();
        if (popup) popup->_isLoadData = true;
        return popup;
    }
    WorldBossItem* Card(WorldBossV2* popup, int place) { return popup->worldBossItems.at(place).get(); }
    static bool Shown(platform::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Shown(platform::Button* b) { return b && b->gameObject()->activeInHierarchy(); }
    // A server function as the player, answered now.
    std::string Call(const std::string& function, const std::string& args) {
        return local->server().Handle(local->SessionPlayerId(), {"ExecuteFunction", function, args}).result;
    }
    // Five giants: worth 7500 gold, within the first army's budget and above the minimum.
    void SaveOwnArmy() {
        platform::JsonValue args = platform::JsonValue::MakeObject();
        std::string datas;
        for (int i = 0; i < 5; ++i) datas += std::string(i ? "," : "") + R"({"unitType":"GIANT"})";
        args.AddMember("Teams", R"({"Datas":[)" + datas + "]}");
        ASSERT_NE(Call("SaveTeam", platform::Json::Dump(args)).find("\"isUpgrade\":1"), std::string::npos);
    }
    // A challenge for place 1 (a seeded holder) whose two army reads are answered one by one.
    void ChallengeWithArmiesArriving(bool enemyFirst) {
        SaveOwnArmy();
        WorldBossV2* popup = OpenWorldBoss();
        ASSERT_NE(popup, nullptr);
        Settle();
        WorldBossItem* card = Card(popup, 1);
        ASSERT_FALSE(card->_targetId.empty());
        platform::LocalBackend::Fault hold;
        hold.hold = true;
        hold.times = 2;
        local->ScriptFault("GetUserData", hold);
        card->BtnFight_Click();
        EXPECT_TRUE(Shown(popup->objLoading.get()));
        EXPECT_EQ(CfBattleData::enemyId, card->_targetId);
        EXPECT_EQ(CfBattleData::indexBattleBoss, 1);
        ASSERT_EQ(local->HeldCount(), 2u);  // the holder's read first, then the player's
        local->ReleaseHeld({enemyFirst ? 0u : 1u});
        Settle();
        EXPECT_TRUE(popup->_isFight);
        EXPECT_FALSE(CfBattleData::battleWorldBoss);
        EXPECT_FALSE(popup->IsClosing());
        local->ReleaseHeld();
        Frames(2);
        EXPECT_TRUE(CfBattleData::battleWorldBoss);
        EXPECT_EQ(Game::levelToLoad, BattleBackendGM::kPvPLevel);
        EXPECT_FALSE(CfBattleData::enemyTeams.empty());
        EXPECT_NE(CfBattleData::friendTeams.find("GIANT"), std::string::npos);
        EXPECT_TRUE(popup->IsClosing());
    }

    platform::ManualWallClock clock{1767225600.0, 3600};
    platform::ScopedWallClock clockGuard{clock};
    platform::EmbeddedDevice device;
    std::unique_ptr<platform::LocalBackend> local;
    BackendGM* gm = nullptr;
    BattleBackendGM* armies = nullptr;
};

TEST_F(WorldBossTest, ACardShowsTheHeldTimeTheHolderAndTheOwnPlace) {
    ASSERT_TRUE(gm->IsLogin());
    WorldBossV2* popup = QuietPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->worldBossItems.size(), 10u);
    EXPECT_TRUE(Shown(Card(popup, 0)->objLoading.get()));  // covered until filled
    const std::string own = gm->playerId;
    const std::string ladder = R"({"time": 5000,
        "players": [{"PlayFabId": "A", "DisplayName": "Ann", "AvatarUrl": "2"},
                    {"PlayFabId": "A", "DisplayName": "Second", "AvatarUrl": "5"}],
        "Boss_0": {"playerID": "A", "displayName": "Old Ann", "avatarUrl": 2, "rank": 0, "timeStart": 0},
        "Boss_1": {"playerID": "B", "displayName": "Bob", "avatarUrl": 99, "timeStart": 1400},
        "Boss_2": {"playerID": "C", "displayName": ""},
        "Boss_3": {"playerID": ")" + own + R"(", "displayName": "Me", "avatarUrl": 1, "timeStart": 4990},
        "Boss_4": null})";
    ASSERT_TRUE(popup->OnLoadData(ladder));

    const struct {
        int place;
        std::string name, time;
        bool fight, disFight, mine;
        float scale;
    } cards[] = {
        {0, "Ann", "00h : 00m : 00s", true, false, false, 1.0f},     // first profile of "A"; timeStart 0
        {1, "Bob", "01h : 00m : 00s", true, false, false, 1.0f},     // absent from "players"
        {2, "C", "00h : 00m : 00s", true, false, false, 1.0f},       // an empty name shows the id
        {3, "Me", "00h : 00m : 10s", false, true, true, 1.1f},       // the own place
        {4, "Empty place", "--h : --m : --s", true, false, false, 1.0f},  // null
        {9, "Empty place", "--h : --m : --s", true, false, false, 1.0f},  // absent
    };
    for (const auto& c : cards) {
        SCOPED_TRACE(c.place);
        WorldBossItem* card = Card(popup, c.place);
        EXPECT_EQ(card->txtName->PlainText(), c.name);
        EXPECT_EQ(card->txtTime->text, c.time);
        EXPECT_EQ(Shown(card->btnFight.get()), c.fight);
        EXPECT_EQ(Shown(card->btnDisFight.get()), c.disFight);
        EXPECT_EQ(Shown(card->objMineRank.get()), c.mine);
        EXPECT_FALSE(Shown(card->objLoading.get()));
        EXPECT_FLOAT_EQ(card->transform()->localScale().x, c.scale);
        EXPECT_FLOAT_EQ(card->transform()->localScale().y, c.scale);
    }
    EXPECT_EQ(popup->userDatas.at("A").DisplayName, "Ann");
    EXPECT_EQ(Card(popup, 0)->icon->sprite, LeaderBoard::Icon(2));
    EXPECT_EQ(Card(popup, 1)->icon->sprite, LeaderBoard::Icon(0));  // past the avatar set
    EXPECT_EQ(popup->_indexRank, 3);
    EXPECT_EQ(CfBattleData::indexMineRank, 3);
    EXPECT_EQ(Card(popup, 1)->_targetId, "B");
    EXPECT_TRUE(Card(popup, 4)->_targetId.empty());

    // The held times tick each game second (60 frames), without falling behind; empty places do
    // not tick.
    Frames(61);
    EXPECT_EQ(Card(popup, 0)->txtTime->text, "00h : 00m : 01s");
    EXPECT_EQ(Card(popup, 1)->txtTime->text, "01h : 00m : 01s");
    EXPECT_EQ(Card(popup, 4)->txtTime->text, "--h : --m : --s");
    Frames(60 * 59);
    EXPECT_EQ(Card(popup, 0)->txtTime->text, "00h : 01m : 00s");
}

TEST_F(WorldBossTest, AFailedReadOrAnAnswerThatIsNoLadderLeavesTheCardsCovered) {
    // A slow answer: the counter counts the seconds; then the read fails.
    platform::LocalBackend::Fault slow;
    slow.delayFrames = 70;
    slow.fail = platform::BackendError{"ServiceUnavailable", "down", "report"};
    slow.times = 1;
    local->ScriptFault("GetBossData", slow);
    WorldBossV2* popup = OpenWorldBoss();
    ASSERT_NE(popup, nullptr);
    Frames(64);
    EXPECT_TRUE(popup->_isLoading);
    EXPECT_EQ(popup->txtTime->text, "Loading: 1");
    Frames(10);
    EXPECT_FALSE(popup->_isLoading);
    EXPECT_TRUE(log.Contains("the world-boss ladder could not be read (ServiceUnavailable)"));
    for (int place = 0; place < WorldBossV2::kPlaces; ++place) EXPECT_TRUE(Shown(Card(popup, place)->objLoading.get()));
    Frames(120);
    EXPECT_TRUE(Shown(Card(popup, 0)->objLoading.get()));  // no retry while the popup is open

    EXPECT_FALSE(popup->OnLoadData("[1, 2"));
    EXPECT_TRUE(Shown(Card(popup, 0)->objLoading.get()));
}

TEST_F(WorldBossTest, TheLadderIsReadOnceLoggedInAndAWonChallengeSendsThePlaceHeldBefore) {
    // No held place: "indexRank" is -1.
    WorldBossV2* popup = OpenWorldBoss();
    ASSERT_NE(popup, nullptr);
    Frames(1);
    EXPECT_TRUE(popup->_isLoading);
    Settle();
    EXPECT_FALSE(popup->_isLoading);
    EXPECT_EQ(CfBattleData::indexMineRank, -1);
    // The seeded holders fill their cards, a place nobody holds keeps its template.
    EXPECT_FALSE(Card(popup, 0)->_targetId.empty());
    EXPECT_TRUE(Card(popup, 4)->_targetId.empty());
    // A card's rank button opens its place's board.
    Card(popup, 3)->BtnRank_Click();
    Settle();
    ASSERT_NE(LeaderBoardV2::instance(), nullptr);
    EXPECT_EQ(LeaderBoardV2::instance()->title->text, "Top: 4TH");
    EXPECT_EQ(LeaderBoardV2::instance()->curBoard, "Rank_Boss_Boss_3");
    CfBattleData::indexBattleBoss = 4;
    gm->WinWorldBoss();
    Settle();
    EXPECT_TRUE(log.Contains("indexBoss - 4, _indexRank - -1"));

    // Reopened, the player holds place 4; a win on place 0 names place 4 as held before, and
    // the server moves the player while place 4 goes empty.
    popup->Close();
    Frames(60);
    popup = OpenWorldBoss();
    Settle();
    EXPECT_EQ(popup->_indexRank, 4);
    EXPECT_EQ(CfBattleData::indexMineRank, 4);
    EXPECT_TRUE(Shown(Card(popup, 4)->objMineRank.get()));
    CfBattleData::indexBattleBoss = 0;
    clock.Advance(30);
    gm->WinWorldBoss();
    Settle();
    EXPECT_TRUE(log.Contains("indexBoss - 0, _indexRank - 4"));
    std::optional<platform::JsonValue> after = platform::Json::Parse(Call("GetBossData", "{}"), "test");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Get("Boss_0").Get("playerID").AsString(), gm->playerId);
    EXPECT_TRUE(after->Get("Boss_4").IsNull());
}

TEST_F(WorldBossTest, TheBattleWaitsForThePlayersArmyWhenTheHoldersComesFirst) { ChallengeWithArmiesArriving(true); }

TEST_F(WorldBossTest, TheBattleWaitsForTheHoldersArmyWhenThePlayersComesFirst) { ChallengeWithArmiesArriving(false); }

TEST_F(WorldBossTest, AMissingArmyEndsTheChallengeAndAnEmptyPlaceIsFoughtAgainstTheOwnArmy) {
    // The player has no saved army yet: the challenge ends quietly, no battle.
    WorldBossV2* popup = OpenWorldBoss();
    Settle();
    Card(popup, 0)->BtnFight_Click();
    Settle();
    EXPECT_FALSE(popup->_isFight);
    EXPECT_FALSE(Shown(popup->objLoading.get()));
    EXPECT_FALSE(CfBattleData::battleWorldBoss);
    EXPECT_FALSE(popup->IsClosing());

    // With a saved army, the empty place 4 pits the player's army against itself; no holder id.
    SaveOwnArmy();
    Card(popup, 4)->BtnFight_Click();
    Frames(3);
    EXPECT_TRUE(CfBattleData::battleWorldBoss);
    EXPECT_TRUE(CfBattleData::enemyId.empty());
    EXPECT_EQ(CfBattleData::enemyTeams, CfBattleData::friendTeams);
}

}  // namespace
