// The game's client against the local backend: login with the device-derived id, the generated
// name, the check-in, a restart, statistics on the boards, a PvP result, gold grants, answers
// on later frames in call order, and the scripted faults.
#include "platform/backend/LocalBackend.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/CurrencyConfig.h"
#include "modes/online/BtMissionConfig.h"
#include "modes/online/CfBattleData.h"
#include "modes/online/UpgradeConfig.h"
#include "platform/json/Json.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/UserData.h"
#include "tests/services/ServicesFixture.h"

namespace {

using Json = nlohmann::json;

// Runs the real client against a local server with a database in the test's data folder. The
// fixture owns the backend, the player record and client are created by Client(), and requests are
// answered on later frames, so tests run frames before reading results.
class LocalBackendTest : public services_test::ServicesTest {
protected:
    LocalBackendTest() { Use(std::make_unique<platform::LocalBackend>(Config())); }
    // The destructor body runs before the members are destroyed, so the backend is uninstalled
    // while it still exists.
    ~LocalBackendTest() override { platform::Backend::Install(nullptr); }

    // The database path stays the same for the whole test, which lets a second backend find the
    // accounts of the first. Time comes from the fixture's clock, cut to whole seconds.
    platform::LocalServer::Config Config() {
        return platform::LocalServer::ShippedConfig((dataDir.path() / "backend.db").string(),
                                                    [this] { return static_cast<std::int64_t>(clock.UtcSeconds()); });
    }
    // Install() gets only a raw pointer; local keeps the object alive.
    void Use(std::unique_ptr<platform::LocalBackend> b) {
        local = std::move(b);
        platform::Backend::Install(local.get());
    }
    // The profile and the client, logged in (their start runs the login).
    BackendGM* Client() {
        user = platform::GameObject::Create("User")->AddComponent<CoreUser>();
        gm = platform::GameObject::Create("Backend")->AddComponent<BackendGM>();
        Frames(4);
        // Not an ASSERT, because fatal assertions need a function returning void.
        EXPECT_TRUE(gm->IsLogin());
        return gm;
    }
    // Appends every answer, so a callback that ran twice would show as two entries. The vector is
    // captured by reference and must outlive the frames that deliver the answer.
    Callback<bool> Recorder(std::vector<bool>& calls) {
        return Callback<bool>::WithTarget(this, [&calls](bool ok) { calls.push_back(ok); });
    }

    std::unique_ptr<platform::LocalBackend> local;
    CoreUser* user = nullptr;
    BackendGM* gm = nullptr;
};

TEST_F(LocalBackendTest, TheDeviceLogsInGetsAGeneratedNameChecksInAndComesBackAfterARestart) {
    Client();
    std::string id = gm->playerId;
    EXPECT_EQ(id.size(), 16u);
    EXPECT_EQ(CoreUser::GetAuID(), id);
    EXPECT_TRUE(BtMissionConfig::IsCheckDone);
    // Remembered before the restart, to compare with the name the account returns afterwards.
    std::string submitted = BackendGM::FakeName();
    EXPECT_EQ(submitted.rfind("ID-", 0), 0u);

    // A restart: a new process over the same data folder and database.
    platform::Object::DestroyImmediate(gm->gameObject());
    // Record and client both go, so nothing but the prefs and the database carries over. Client()
    // then points user and gm at new objects.
    platform::Object::DestroyImmediate(user->gameObject());
    Restart();
    Use(std::make_unique<platform::LocalBackend>(Config()));
    Client();
    EXPECT_EQ(gm->playerId, id);
    EXPECT_EQ(CoreUser::Name(), submitted);  // the name given to the account comes back down
    EXPECT_EQ(gm->displayName, submitted);
}

TEST_F(LocalBackendTest, AnswersArriveOnALaterFrameInCallOrder) {
    Client();
    std::vector<std::string> order;
    gm->RunFunction(
        "GetBossData", platform::JsonValue::MakeObject(), [&](BackendGM&, const std::string&) { order.push_back("boss"); },
        [](BackendGM&, const platform::BackendError&) {});
    gm->RunFunction(
        "CheckIn", platform::JsonValue::MakeObject(), [&](BackendGM&, const std::string&) { order.push_back("checkin"); },
        [](BackendGM&, const platform::BackendError&) {});
    EXPECT_TRUE(order.empty());  // never inside the call
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"boss", "checkin"}));
}

// No client is created, so nobody is logged in. A refused call runs neither its success nor its
// error callback; the log line is the only sign.
TEST_F(LocalBackendTest, CallsBeforeLoginAreRefusedWithTheLogLine) {
    bool answered = false;
    platform::Backend::Current().ExecuteFunction("CheckIn", "{}", [&](const std::optional<std::string>&) { answered = true; },
                                                 [&](const platform::BackendError&) { answered = true; });
    platform::Backend::Current().GetTitleData({}, [&](const platform::BackendData&) { answered = true; },
                                               [&](const platform::BackendError&) { answered = true; });
    Frames(2);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(log.Contains("ExecuteFunction CheckIn: Must be logged in to call this method", platform::LogLevel::Error));
    EXPECT_TRUE(log.Contains("GetTitleData: Must be logged in to call this method", platform::LogLevel::Error));
}

TEST_F(LocalBackendTest, FaultsFailDelayAndHoldAnswers) {
    Client();
    std::vector<std::string> got;
    // Notes the tag on success and "tag:code" on an error, so one list shows both outcome and
    // order. The tag is captured by value because the answers arrive after run has returned.
    auto run = [&](const char* function, const char* tag) {
        gm->RunFunction(
            function, platform::JsonValue::MakeObject(), [&got, tag](BackendGM&, const std::string&) { got.push_back(tag); },
            [&got, tag](BackendGM&, const platform::BackendError& e) { got.push_back(std::string(tag) + ":" + e.code); });
    };
    // Fail: the error arrives and the server is not asked.
    local->ScriptFault("CompleteFloor", {platform::BackendError{"ServiceUnavailable", "down", "r"}, 0, false, 1});
    run("CompleteFloor", "floor");
    Frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"floor:ServiceUnavailable"});
    got.clear();
    // The fault was scripted for one call and is used up, so the same request now succeeds.
    run("CompleteFloor", "floor");
    Frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"floor"});

    // Delay: the delayed answer arrives three frames later, after a later call's answer.
    got.clear();
    // An undelayed answer takes one frame, so a delay of 3 makes this one arrive on the fourth:
    // the checks follow frames 1, 3 and 4.
    local->ScriptFault("GetBossData", {std::nullopt, 3, false, 1});
    run("GetBossData", "boss");
    run("CheckIn", "checkin");
    Frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"checkin"});
    Frames(2);
    EXPECT_EQ(got, std::vector<std::string>{"checkin"});
    Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"checkin", "boss"}));

    // Hold and reorder.
    got.clear();
    // Holds the next two CheckIn answers until they are released; frames alone do not deliver
    // them.
    local->ScriptFault("CheckIn", {std::nullopt, 0, true, 2});
    run("CheckIn", "first");
    run("CheckIn", "second");
    Frames(2);
    EXPECT_TRUE(got.empty());
    ASSERT_EQ(local->HeldCount(), 2u);
    // The indexes give the delivery order: 1 is the second call, 0 the first. Delivery still takes
    // a frame.
    local->ReleaseHeld({1, 0});
    Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"second", "first"}));
}

TEST_F(LocalBackendTest, ClassicStatisticsComeBackOnTheBoardsWithTheOwnPlace) {
    Client();
    UserData::SetTotalEnemyKill(25000);
    // 25000 new kills are far above the 200 that an upload needs, so the totals go up.
    UserData::PushData(25);
    Frames(1);
    std::vector<UserEntry> rows;
    gm->GetLeaderboard("kill", BackendGM::BoardCallback::WithTarget(this, [&](const std::vector<UserEntry>& list, bool) { rows = list; }));
    // Neither a valid place nor the -1 of a logged-out rank read, so a callback that never ran is
    // noticed.
    int place = -2;
    gm->GetRankAroundPlayer("kill", Callback<int>::WithTarget(this, [&](int p) { place = p; }));
    Frames(1);
    ASSERT_EQ(rows.size(), 49u);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].killEnemy, rows[i].killEnemy);
    // These bounds are fatal because place is used as an index into rows below.
    ASSERT_GE(place, 1);  // seeded players above
    ASSERT_LT(place, 49);
    int above = 0;
    for (const UserEntry& r : rows) above += r.killEnemy > 25000;
    // The place counts from 0 and equals the number of rows with more kills: with three such rows,
    // the player is at rows[3].
    EXPECT_EQ(place, above);
    EXPECT_EQ(rows[place].auId, gm->playerId);
    EXPECT_EQ(rows[place].killEnemy, 25000);
    EXPECT_EQ(rows[place].name, BackendGM::FakeName());
    EXPECT_EQ(platform::Prefs::GetInt("Save_Kill_Enemy", 0), 25000);

    // A league board lists only players of that league, numbered from 1.
    std::vector<UserEntry> league;
    gm->GetBattleLeaderboard("KING", BackendGM::BoardCallback::WithTarget(this, [&](const std::vector<UserEntry>& list, bool) { league = list; }));
    Frames(1);
    ASSERT_FALSE(league.empty());
    EXPECT_EQ(league[0].rank, 1);
    // The KING league starts at elo_MASTER and ends just below elo_KING, so the threshold that
    // bears a league's name is its upper limit.
    for (const UserEntry& r : league) {
        EXPECT_GE(r.elo, EloSupport::elo_MASTER);
        EXPECT_LT(r.elo, EloSupport::elo_KING);
    }
}

TEST_F(LocalBackendTest, APvPWinMovesTheEloOfBothSidesAndTheAnswerCarriesTheWholeProfile) {
    Client();
    Json list;
    // Asks for the players around the own Elo, to find a real account as the opponent.
    gm->RunFunction(
        "GetAroundPlayer", [] { platform::JsonValue a = platform::JsonValue::MakeObject(); a.AddMember("Leaderboardname", "Elo"); return a; }(),
        [&](BackendGM&, const std::string& result) { list = Json::parse(result); }, [](BackendGM&, const platform::BackendError&) {});
    Frames(1);
    Json opponent;
    // Each match replaces the one before, so the last row that is not the player is used.
    for (const Json& row : list["Leaderboard"])
        if (row["PlayFabId"] != gm->playerId) opponent = row;
    ASSERT_FALSE(opponent.is_null());
    CfBattleData::enemyId = opponent["PlayFabId"];
    int enemyElo = 0;
    for (const Json& s : opponent["Profile"]["Statistics"])
        if (s["Name"] == "Elo") enemyElo = s["Value"];
    int changes = 0;
    auto c = CoreUser::userDataChange.Connect([&] { ++changes; });
    gm->Win();
    Frames(1);
    // Two results are reported, one per side, but only one profile change may be raised.
    EXPECT_EQ(changes, 1);
    // The amount comes from the server's answer, so the test needs no fixed number. The new
    // account ends with exactly this Elo, having started at 0.
    int change = user->GetBonusVictory();
    EXPECT_GE(change, 1);
    EXPECT_EQ(user->GetElo(), change);
    EXPECT_EQ(user->GetSubDefeat(), change);
    EXPECT_EQ(user->GetVictory(), 1);
    EXPECT_EQ(UpgradeConfig::Gold, 30);
    EXPECT_EQ(user->GetBonusGoldVictory(), 30);
    EXPECT_EQ(EloSupport::elo_KING, 10000);

    std::vector<platform::BackendLeaderboardEntry> board;
    // Reads the board in three pages of 100, from places 0, 100 and 200. The answers are appended
    // to one list, and a single frame delivers them all.
    for (int start = 0; start < 300; start += 100)
        platform::Backend::Current().GetLeaderboard(
            "Elo", start, 100, [&](const std::vector<platform::BackendLeaderboardEntry>& rows) { board.insert(board.end(), rows.begin(), rows.end()); },
            {});
    Frames(1);
    bool found = false;
    for (const auto& row : board)
        if (row.playerId == CfBattleData::enemyId) {
            found = true;
            // The loser's Elo stops at 0: with an Elo of 5 and a change of 20 it would be 0, not
            // -15.
            EXPECT_EQ(row.statValue, std::max(0, enemyElo - change));
        }
    // Without this, an opponent missing from the pages would skip the check above and the test
    // would still pass.
    EXPECT_TRUE(found);
}

// All three grants are requested before any answer arrives. 400 and 100 are credited and add up to
// 500, while 5000 is refused and leaves the gold untouched.
TEST_F(LocalBackendTest, GoldGrantsAreCreditedOnceEachAndRefusedBeyondTheirBound) {
    Client();
    std::vector<bool> first, second, third;
    CurrencyConfig::AddCurrency(Currency::GOLD, 400, LocalType::FREE_REWARD, Recorder(first));
    CurrencyConfig::AddCurrency(Currency::GOLD, 100, LocalType::FREE_REWARD, Recorder(second));
    CurrencyConfig::AddCurrency(Currency::GOLD, 5000, LocalType::FREE_REWARD, Recorder(third));
    Frames(1);
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_EQ(third, std::vector<bool>{false});
    EXPECT_EQ(UpgradeConfig::Gold, 500);
}

}  // namespace
