// The local backend's server layer, driven call by call: identity, the profile answers, the
// boards among the seeded players, the PvP Elo rule, the bounds and refusals, the database kept
// aside when it cannot be used, and the invariants of a long run of mixed calls.
#include "platform/backend/LocalServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/app/App.h"
#include "platform/backend/detail/Sqlite.h"
#include "platform/log/Log.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Calls go straight into LocalServer::Handle, so no engine frames are needed. The clock is the
// member now, which a test moves by hand, and each test makes its own server, in memory unless it
// has to look at the file.
class LocalServerTest : public ::testing::Test {
protected:
    // The shipped rules, seeded players and title data are used, so the expected numbers below
    // depend on those tables.
    LocalServerTest() {
        Log::SetConsoleOutput(false);
        Application::SetDataPath(ASSETS_DIR);
    }

    // The clock function reads now at each call instead of copying it, so changing now moves the
    // time of a server that is already running. It captures the fixture, which must outlive the
    // server.
    LocalServer::Config Config(std::string path = ":memory:") {
        return LocalServer::ShippedConfig(std::move(path), [this] { return now; });
    }

    // Logs in with a custom id and returns the player id.
    std::string Login(LocalServer& server, const std::string& customId) {
        // Login is sent with an empty session. The player id it answers then serves as the session
        // of the later calls.
        ServerAnswer a = server.Handle("", {"Login", "", Json{{"CustomId", customId}}.dump()});
        EXPECT_TRUE(a.ok()) << a.error->report;
        return Json::parse(a.result)["PlayFabId"];
    }

    // Runs a server function and parses its answer. A refusal fails the test and gives a null
    // Json, so that the test does not go on to parse an answer that was never made.
    static Json Call(LocalServer& server, const std::string& session, const std::string& function, Json args = Json::object()) {
        ServerAnswer a = server.Handle(session, {"ExecuteFunction", function, args.dump()});
        EXPECT_TRUE(a.ok()) << function << ": " << (a.error ? a.error->report : "");
        return a.ok() ? Json::parse(a.result) : Json();
    }

    // For calls that are meant to be refused: hands back the error, or nothing when the call went
    // through.
    static std::optional<BackendError> CallError(LocalServer& server, const std::string& session, const std::string& function,
                                                 Json args = Json::object()) {
        return server.Handle(session, {"ExecuteFunction", function, args.dump()}).error;
    }

    // For the built-in operations, whose name goes in the first field of the call, where Call puts
    // "ExecuteFunction" and names the function in the second.
    static Json Op(LocalServer& server, const std::string& session, const std::string& op, Json args) {
        ServerAnswer a = server.Handle(session, {op, "", args.dump()});
        EXPECT_TRUE(a.ok()) << op << ": " << (a.error ? a.error->report : "");
        return a.ok() ? Json::parse(a.result) : Json();
    }

    // Statistics come as a list of name and value pairs, so they are searched by name. A missing
    // one gives -1, which can be told from a stored 0.
    static int StatOf(const Json& row, const std::string& name) {
        for (const Json& s : row["Profile"]["Statistics"])
            if (s["Name"] == name) return s["Value"];
        return -1;
    }

    // Midnight, and an exact multiple of 86400, so adding 86400 lands on the start of the next
    // day.
    std::int64_t now = 1767225600;  // 2026-01-01 00:00 UTC
    LogCapture log;
    testing_support::TempDir dir;
};

TEST_F(LocalServerTest, LoginMakesOneAccountPerCustomIdAndKeepsItAcrossARestart) {
    std::string path = (dir.path() / "backend.db").string();
    std::string id;
    {
        // The inner scope destroys this server before the second one opens the same file, so what
        // the second one knows must have come from disk.
        LocalServer server(Config(path));
        ASSERT_TRUE(server.IsOpen());
        ServerAnswer first = server.Handle("", {"Login", "", R"({"CustomId":"device-1_cf_user"})"});
        Json a = Json::parse(first.result);
        EXPECT_TRUE(a["NewlyCreated"].get<bool>());
        id = a["PlayFabId"];
        EXPECT_EQ(a["Profile"]["DisplayName"], "");
        Op(server, id, "UpdateDisplayName", {{"DisplayName", "ID-12345"}});
        // Another custom id must get an account of its own.
        EXPECT_NE(Login(server, "device-2_cf_user"), id);
    }
    LocalServer again(Config(path));
    Json a = Json::parse(again.Handle("", {"Login", "", R"({"CustomId":"device-1_cf_user"})"}).result);
    EXPECT_FALSE(a["NewlyCreated"].get<bool>());
    EXPECT_EQ(a["PlayFabId"], id);
    EXPECT_EQ(a["Profile"]["DisplayName"], "ID-12345");
    bool hasElo = false;
    for (const Json& s : a["Statistics"]) hasElo |= s["Name"] == "Elo";
    EXPECT_TRUE(hasElo);
}

TEST_F(LocalServerTest, CallsWithoutASessionAreRefused) {
    LocalServer server(Config());
    ServerAnswer a = server.Handle("", {"ExecuteFunction", "AddGold", R"({"amount":10,"local":"FREE_REWARD"})"});
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->message, Backend::kNotLoggedIn);
    // A session that belongs to no player is refused just as an empty one is.
    EXPECT_TRUE(server.Handle("nobody", {"GetTitleData", "", "{}"}).error);
}

TEST_F(LocalServerTest, ClassicStatisticsAreRankedAmongTheSeededPlayersWithTheOwnPlace) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    Op(server, me, "UpdatePlayerStatistics", {{"Statistics", {{{"Name", "kill"}, {"Value", 2500}}, {{"Name", "gem"}, {"Value", 40}}}}});
    Json top = Op(server, me, "GetLeaderboard", {{"StatisticName", "kill"}, {"StartPosition", 0}, {"MaxResultsCount", 49}});
    const Json& rows = top["Leaderboard"];
    ASSERT_EQ(rows.size(), 49u);
    // Values may be equal but never rise, and Position counts from 0, so it equals the row's index
    // in a page that starts at 0.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GE(rows[i - 1]["StatValue"].get<int>(), rows[i]["StatValue"].get<int>());
        EXPECT_EQ(rows[i]["Position"].get<int>(), static_cast<int>(i));
    }
    // With room for one row, the board around the player is the player's own row.
    Json around = Op(server, me, "GetLeaderboardAroundPlayer", {{"StatisticName", "kill"}, {"MaxResultsCount", 1}});
    ASSERT_EQ(around["Leaderboard"].size(), 1u);
    const Json& mine = around["Leaderboard"][0];
    EXPECT_EQ(mine["PlayFabId"], me);
    EXPECT_EQ(mine["StatValue"], 2500);
    // The place counts every seeded player above.
    int above = 0;
    Json all = Op(server, me, "GetLeaderboard", {{"StatisticName", "kill"}, {"StartPosition", 0}, {"MaxResultsCount", 100}});
    // Reads the board in pages of 100 until a page comes back empty, because the seeded players
    // need not fit into one.
    for (int start = 0;; start += 100) {
        Json page = Op(server, me, "GetLeaderboard", {{"StatisticName", "kill"}, {"StartPosition", start}, {"MaxResultsCount", 100}});
        if (page["Leaderboard"].empty()) break;
        for (const Json& r : page["Leaderboard"])
            if (r["StatValue"].get<int>() > 2500) ++above;
    }
    // Makes sure the comparison below is not merely 0 against 0.
    EXPECT_GT(above, 0);
    // As positions count from 0, the place equals the number of players with a higher value: with
    // three above, it is 3.
    EXPECT_EQ(mine["Position"].get<int>(), above);
    // A player without the statistic has no place.
    std::string other = Login(server, "other");
    EXPECT_TRUE(Op(server, other, "GetLeaderboardAroundPlayer", {{"StatisticName", "kill"}, {"MaxResultsCount", 1}})["Leaderboard"].empty());
}

TEST_F(LocalServerTest, ServerKeptStatisticsAndDataCannotBeWrittenByAClient) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    // These are counters the server changes itself through its functions. A client that could
    // write them could give itself gold or rank.
    for (const char* name : {"Elo", "Gold", "Victory", "LEGEND", "floor", "Rank_Boss_Boss_0"}) {
        ServerAnswer a = server.Handle(me, {"UpdatePlayerStatistics", "", Json{{"Statistics", {{{"Name", name}, {"Value", 99999}}}}}.dump()});
        ASSERT_TRUE(a.error) << name;
        EXPECT_EQ(a.error->code, "StatisticNotClientWritable");
    }
    // An army and a unit level are stored as user data but are bought with gold, so the plain data
    // call must refuse them.
    for (const char* key : {"Teams", "GIANT"}) {
        ServerAnswer a = server.Handle(me, {"UpdateUserData", "", Json{{"Data", {{key, "30"}}}}.dump()});
        ASSERT_TRUE(a.error) << key;
    }
    // A key the server does not keep for itself can still be written and read back.
    Op(server, me, "UpdateUserData", {{"Data", {{"note", "hello"}}}});
    EXPECT_EQ(Op(server, me, "GetUserData", Json::object())["Data"]["note"], "hello");
}

TEST_F(LocalServerTest, APvPResultMovesBothPlayersEloByTheRuleAndAnswersTheFullProfile) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    // An opponent from the board around the player, as the client picks it.
    Json list = Call(server, me, "GetAroundPlayer", {{"Leaderboardname", "Elo"}});
    ASSERT_FALSE(list["Leaderboard"].empty());
    Json opponent;
    for (const Json& row : list["Leaderboard"])
        if (row["PlayFabId"] != me) opponent = row;
    ASSERT_FALSE(opponent.is_null());
    std::string enemy = opponent["PlayFabId"];
    int enemyElo = StatOf(opponent, "Elo");
    int enemyDefeats = StatOf(opponent, "Defeat");

    // The opponent's side is sent first and waits for the caller's own report, which settles both.
    // In the opposite order the own report would find nothing pending and the opponent would stay
    // as it was.
    Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", enemy}, {"State", "Defeat"}});
    Json profile = Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", me}, {"State", "Victory"}});

    // K 32, scale 400: gain = round(32 x (1 - 1 / (1 + 10^((enemy - own) / 400)))), at least 1.
    int own = 0;
    // Against an equal opponent the gain is 32 x 0.5 = 16; against one 400 points higher it is 32
    // x (1 - 1/11) = 29.09, rounded to 29.
    int change = std::max(1, static_cast<int>(std::nearbyint(32.0 * (1.0 - 1.0 / (1.0 + std::pow(10.0, (enemyElo - own) / 400.0))))));
    EXPECT_EQ(profile["Elo"], own + change);
    EXPECT_EQ(profile["bonusVictory"], change);
    EXPECT_EQ(profile["subDefeat"], change);
    EXPECT_EQ(profile["Victory"], 1);
    // A victory pays 30 gold; the defeat further down brings the total to 40, so it pays 10.
    EXPECT_EQ(profile["Gold"], 30);
    for (const char* member : {"Elo", "Defeat", "Victory", "Gold", "bonusGoldVictory", "bonusGoldDefeat", "segmentId", "rank",
                               "elo_NEWBIE", "elo_KNIGHT", "elo_UNDEAD", "elo_ELDER", "elo_MASTER", "elo_KING", "bonusVictory",
                               "subDefeat", "floor", "survival"})
        EXPECT_TRUE(profile.contains(member)) << member;

    Json data = Op(server, me, "GetLeaderboard", {{"StatisticName", "Elo"}, {"StartPosition", 0}, {"MaxResultsCount", 100}});
    bool found = false;
    // The opponent's row is searched page by page, since its place may have changed with its Elo.
    for (int start = 0; !found; start += 100) {
        Json page = Op(server, me, "GetLeaderboard", {{"StatisticName", "Elo"}, {"StartPosition", start}, {"MaxResultsCount", 100}});
        if (page["Leaderboard"].empty()) break;
        for (const Json& r : page["Leaderboard"])
            if (r["PlayFabId"] == enemy) {
                found = true;
                // The opponent loses what the player gained, but its Elo does not go below 0.
                EXPECT_EQ(r["StatValue"], std::max(0, enemyElo - change));
                EXPECT_EQ(StatOf(r, "Defeat"), enemyDefeats + 1);
            }
    }
    EXPECT_TRUE(found);

    // A defeat answers the loss in both members.
    Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", enemy}, {"State", "Victory"}});
    Json lost = Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", me}, {"State", "Defeat"}});
    // The loss is read from the answer, because both ratings have moved since the first match and
    // so has the amount.
    EXPECT_EQ(lost["Elo"].get<int>(), profile["Elo"].get<int>() - lost["subDefeat"].get<int>());
    EXPECT_EQ(lost["Gold"], 40);
}

TEST_F(LocalServerTest, ARealPlayerNamedAsTheOtherSideIsNotChanged) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    std::string other = Login(server, "other");
    Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", other}, {"State", "Defeat"}});
    Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", me}, {"State", "Victory"}});
    Json row = Op(server, other, "GetLeaderboardAroundPlayer", {{"StatisticName", "Defeat"}, {"MaxResultsCount", 1}});
    // The row is there with 0, so the reported defeat did not reach the real player although the
    // caller's victory mirrored it.
    EXPECT_EQ(row["Leaderboard"][0]["StatValue"], 0);
}

// The client names its opponent's defeat on its own word; the server applies it only to a
// seeded player and only as the other side of the caller's own report, once.
TEST_F(LocalServerTest, AnOpponentsSideCountsOnlyWithTheCallersOwnReportAndOnlyOnce) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    const std::string seeded = "5EED000000000001";
    // Reads the seeded player's row afresh at each call, so checks before and after a report
    // compare current values. A null Json means the board ended without it.
    auto seededRow = [&] {
        for (int start = 0;; start += 100) {
            Json rows = Op(server, me, "GetLeaderboard", {{"StatisticName", "Elo"}, {"StartPosition", start}, {"MaxResultsCount", 100}});
            if (rows["Leaderboard"].empty()) return Json();
            for (const Json& r : rows["Leaderboard"])
                if (r["PlayFabId"] == seeded) return r;
        }
    };
    const Json before = seededRow();
    ASSERT_FALSE(before.is_null());
    const int elo = StatOf(before, "Elo");
    const int defeats = StatOf(before, "Defeat");
    const int victories = StatOf(before, "Victory");

    // The other side alone, however often, changes nobody.
    for (int i = 0; i < 3; ++i) Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", seeded}, {"State", "Defeat"}});
    // Without an own report the other side stays pending: neither Elo nor defeats move, and
    // repeating it does not add up.
    EXPECT_EQ(StatOf(seededRow(), "Elo"), elo);
    EXPECT_EQ(StatOf(seededRow(), "Defeat"), defeats);

    // A side that does not mirror the own report (both lost) is dropped, not applied.
    Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", me}, {"State", "Defeat"}});
    EXPECT_EQ(StatOf(seededRow(), "Elo"), elo);
    EXPECT_EQ(StatOf(seededRow(), "Victory"), victories);

    // The mirrored pair moves the seeded player once; a second own report has nothing pending.
    Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", seeded}, {"State", "Defeat"}});
    // The change is taken from the answer, so the check holds whatever Elo the caller has by now.
    Json won = Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", me}, {"State", "Victory"}});
    const int change = won["bonusVictory"];
    EXPECT_EQ(StatOf(seededRow(), "Elo"), std::max(0, elo - change));
    EXPECT_EQ(StatOf(seededRow(), "Defeat"), defeats + 1);
    // This second victory counts for the caller alone, because the pending side was used up by the
    // report before it.
    Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", me}, {"State", "Victory"}});
    EXPECT_EQ(StatOf(seededRow(), "Elo"), std::max(0, elo - change));
    EXPECT_EQ(StatOf(seededRow(), "Defeat"), defeats + 1);
    // A player that does not exist is refused.
    EXPECT_EQ(CallError(server, me, "UpdatePlayerStatistics", {{"PlayFabId", "5EEDFFFFFFFFFFFF"}, {"State", "Defeat"}})->code,
              "AccountNotFound");
}

TEST_F(LocalServerTest, AnotherPlayersDataShowsOnlyTheArmyAndTheLevels) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    std::string other = Login(server, "other");
    Op(server, me, "UpdateUserData", {{"Data", {{"note", "mine"}}}});
    EXPECT_EQ(Op(server, me, "GetUserData", Json::object())["Data"]["note"], "mine");
    // The owner sees the note in the line above; for another player the key is left out of the
    // answer and the call itself still succeeds.
    EXPECT_FALSE(Op(server, other, "GetUserData", {{"PlayFabId", me}})["Data"].contains("note"));
    Json seeded = Op(server, other, "GetUserData", {{"PlayFabId", "5EED000000000001"}})["Data"];
    ASSERT_TRUE(seeded.contains("Teams"));
    // Every key of the answer is checked against the permitted ones, so a private key added to the
    // seeded data would fail here.
    for (auto it = seeded.begin(); it != seeded.end(); ++it)
        EXPECT_TRUE(it.key() == "Teams" || it.key() == "MINION" || it.key() == "ZEDUVUDURI" || it.key() == "ARCHER" ||
                    it.key() == "VEZUZIDA" || it.key() == "VORAKEL" || it.key() == "GIANT" || it.key() == "ZEUS")
            << it.key();
    // Levels are kept as text, like other user data, so the expected value is a string.
    EXPECT_EQ(seeded["VORAKEL"], "4");
}

TEST_F(LocalServerTest, GoldGrantsAreBoundedPerReasonAndMissionsPayOncePerReset) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    // 500 is the most this reason allows in one call; the first refused case is one above it.
    EXPECT_EQ(Call(server, me, "AddGold", {{"amount", 500}, {"local", "FREE_REWARD"}})["Gold"], 500);
    struct Case {
        Json args;
        const char* code;
    };
    // One over the bound, zero, a negative amount, an unknown reason, and a number sent as text,
    // which is not converted.
    const Case refused[] = {
        {{{"amount", 501}, {"local", "FREE_REWARD"}}, "InvalidParams"},
        {{{"amount", 0}, {"local", "FREE_REWARD"}}, "InvalidParams"},
        {{{"amount", -100}, {"local", "FREE_REWARD"}}, "InvalidParams"},
        {{{"amount", 10}, {"local", "CHEAT"}}, "InvalidParams"},
        {{{"amount", "10"}, {"local", "FREE_REWARD"}}, "InvalidParams"},
    };
    for (const Case& c : refused) {
        std::optional<BackendError> e = CallError(server, me, "AddGold", c.args);
        ASSERT_TRUE(e) << c.args.dump();
        EXPECT_EQ(e->code, c.code);
    }
    // With the first grant this makes 6 x 500 = 3000 gold. After that even 1 more is refused, so
    // the limit is on the sum and not only on each call.
    for (int i = 0; i < 5; ++i) Call(server, me, "AddGold", {{"amount", 500}, {"local", "FREE_REWARD"}});
    EXPECT_EQ(CallError(server, me, "AddGold", {{"amount", 1}, {"local", "FREE_REWARD"}})->code, "LimitExceeded");

    // Missions: before the check-in nothing pays; then LOGIN pays once; a win mission needs its wins.
    EXPECT_EQ(Call(server, me, "ClaimMission", {{"type", "LOGIN"}})["isClaim"], 0);
    EXPECT_EQ(Call(server, me, "CheckIn", {{"forceGet", "ONE"}})["isReset"], 1);
    EXPECT_EQ(Call(server, me, "CheckIn", {{"forceGet", "ONE"}})["isReset"], 0);
    Json claim = Call(server, me, "ClaimMission", {{"type", "LOGIN"}});
    EXPECT_EQ(claim["isClaim"], 1);
    // The 3000 from the grants plus 100 for the LOGIN mission.
    EXPECT_EQ(claim["Gold"], 3100);
    EXPECT_EQ(Call(server, me, "ClaimMission", {{"type", "LOGIN"}})["isClaim"], 0);
    EXPECT_EQ(Call(server, me, "ClaimMission", {{"type", "WIN_1ST"}})["isClaim"], 0);
    // One victory is enough for WIN_1ST and not yet for WIN_2ST.
    Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", me}, {"State", "Victory"}});
    EXPECT_EQ(Call(server, me, "ClaimMission", {{"type", "WIN_1ST"}})["isClaim"], 1);
    EXPECT_EQ(Call(server, me, "ClaimMission", {{"type", "WIN_2ST"}})["isClaim"], 0);
    // The next period: reset at check-in, the mission pays again.
    now += 86400;
    // A new day alone does not reopen the mission; the check-in has to reset it first.
    EXPECT_EQ(Call(server, me, "ClaimMission", {{"type", "LOGIN"}})["isClaim"], 0);
    EXPECT_EQ(Call(server, me, "CheckIn")["isReset"], 1);
    EXPECT_EQ(Call(server, me, "ClaimMission", {{"type", "LOGIN"}})["isClaim"], 1);
    // The sum limit on grants has started again as well: this reason was refused the day before.
    EXPECT_EQ(Call(server, me, "AddGold", {{"amount", 500}, {"local", "FREE_REWARD"}})["Gold"].get<int>() > 0, true);
}

TEST_F(LocalServerTest, ArmiesLevelsAndTheUpgradeRecord) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    Json record = Call(server, me, "LoadConfigUpgradeV2");
    for (const char* member : {"Gold", "unitsData", "Minion_Lv", "Zeduvuduri_Lv", "Archer_Lv", "Vezuzida_Lv", "VoraKel_Lv",
                               "Giant_Lv", "Zeus_Lv", "GoldStart", "GoldCheck", "floor", "survival", "playerID", "Teams", "Elo",
                               "bonusGoldVictory", "elo_KING"})
        EXPECT_TRUE(record.contains(member)) << member;
    EXPECT_TRUE(record["Teams"].is_object());
    // A unit that was never upgraded is at level 1, not 0.
    EXPECT_EQ(record["Minion_Lv"], 1);

    // Makes one entry for each unit and returns the whole as text, because SaveTeam takes the army
    // as a JSON string inside its JSON arguments.
    auto army = [](std::initializer_list<std::pair<const char*, int>> parts) {
        Json datas = Json::array();
        for (auto [kind, n] : parts)
            for (int i = 0; i < n; ++i) datas.push_back({{"unitType", kind}});
        return Json{{"Datas", datas}}.dump();
    };
    // Too cheap, unknown kind, too dear for the start gold: refused with the gold unchanged.
    EXPECT_EQ(Call(server, me, "SaveTeam", {{"Teams", army({{"ARCHER", 5}})}})["isUpgrade"], 0);
    EXPECT_EQ(Call(server, me, "SaveTeam", {{"Teams", army({{"GIANT_BOSS", 10}})}})["isUpgrade"], 0);
    EXPECT_EQ(Call(server, me, "SaveTeam", {{"Teams", army({{"GIANT", 6}})}})["isUpgrade"], 0);
    // 4 giants + 3 archers = 7200 of the 8000 start gold.
    Json saved = Call(server, me, "SaveTeam", {{"Teams", army({{"GIANT", 4}, {"ARCHER", 3}})}});
    EXPECT_EQ(saved["isUpgrade"], 1);
    EXPECT_EQ(saved["Gold"], 800);
    // Re-saving spends the old army's worth back first.
    EXPECT_EQ(Call(server, me, "SaveTeam", {{"Teams", army({{"GIANT", 4}, {"ARCHER", 4}})}})["Gold"], 400);

    // The upgrade price is the client's formula: 0.3 x (40 x 1) + 40 = 52 for MINION at level 1.
    Json up = Call(server, me, "UpgradeUnit", {{"unitType", "MINION"}});
    EXPECT_EQ(up["isUpgrade"], 1);
    EXPECT_EQ(up["level"], 2);
    // 400 - 52 = 348.
    EXPECT_EQ(up["Gold"], 348);
    EXPECT_EQ(Call(server, me, "UpgradeUnit", {{"unitType", "NOT_A_UNIT"}})["isUpgrade"], 0);
    Json data = Op(server, me, "GetUserData", Json::object());
    EXPECT_EQ(data["Data"]["MINION"], "2");
    // Another player's public data is readable (armies of the opponents).
    Json list = Call(server, me, "GetAroundPlayer", {{"Leaderboardname", "Elo"}});
    std::string seeded = list["Leaderboard"].back()["PlayFabId"];
    EXPECT_TRUE(Op(server, me, "GetUserData", {{"PlayFabId", seeded}})["Data"].contains("Teams"));
}

TEST_F(LocalServerTest, FloorsAndSurvivalStopAtTheAuthoredContent) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    Json titles = Op(server, me, "GetTitleData", {{"Keys", {"Floor_0", "Survival_4", "Floor_9"}}});
    EXPECT_TRUE(titles["Data"].contains("Floor_0"));
    EXPECT_TRUE(titles["Data"].contains("Survival_4"));
    // A key without a value is left out of the answer; it neither fails the call nor comes back as
    // null.
    EXPECT_FALSE(titles["Data"].contains("Floor_9"));
    Json last;
    // Ten calls more than there are floors: the extra ones succeed and leave the counter at 150.
    for (int i = 0; i < 160; ++i) last = Call(server, me, "CompleteFloor");
    EXPECT_EQ(last["floor"], 150);
    // Survival has a counter of its own, which the floors did not move.
    EXPECT_EQ(Call(server, me, "CompleteSurvival")["survival"], 1);
}

TEST_F(LocalServerTest, TheBossLadderTakesTheCallersIdentityFromTheSession) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    Op(server, me, "UpdateDisplayName", {{"DisplayName", "ID-77"}});
    Json ladder = Call(server, me, "GetBossData");
    EXPECT_EQ(ladder["time"], now);
    ASSERT_TRUE(ladder["Boss_0"].is_object());
    std::string holder = ladder["Boss_0"]["playerID"];
    EXPECT_EQ(ladder["Boss_0"]["timeStart"], now - 86000);
    // A place without a holder is null, which is how the client tells it from a held one.
    EXPECT_TRUE(ladder["Boss_4"].is_null());
    now += 100;
    // The arguments name the present holder and a false display name. The ladder must show the
    // caller's id and stored name, both found through the session.
    Json after = Call(server, me, "SetBossData", {{"playerID", holder}, {"displayName", "someone else"}, {"indexBoss", 0}, {"indexRank", -1}});
    EXPECT_EQ(after["Boss_0"]["playerID"], me);
    EXPECT_EQ(after["Boss_0"]["displayName"], "ID-77");
    EXPECT_EQ(after["Boss_0"]["timeStart"], now);
    // The former holder's held time went to its board.
    Json board = Op(server, me, "GetLeaderboard", {{"StatisticName", "Rank_Boss_Boss_0"}, {"StartPosition", 0}, {"MaxResultsCount", 10}});
    EXPECT_EQ(board["Leaderboard"][0]["PlayFabId"], holder);
    // The place was held from 86000 s before the first clock value until 100 s after it, which is
    // 86100 s. That time is added to another 86000 on the board and does not replace it.
    EXPECT_EQ(board["Leaderboard"][0]["StatValue"], 86000 + 86100);
    // Taking another place leaves the first.
    Json moved = Call(server, me, "SetBossData", {{"indexBoss", 4}, {"indexRank", 0}});
    // A player holds one place at a time, so moving to Boss_4 empties Boss_0.
    EXPECT_TRUE(moved["Boss_0"].is_null());
    EXPECT_EQ(moved["Boss_4"]["playerID"], me);
    // Places run from 0 to 9, so 10 is the first index past the end.
    EXPECT_EQ(CallError(server, me, "SetBossData", {{"indexBoss", 10}})->code, "InvalidParams");
}

// The place the caller held comes from the server's own ladder, never from "indexRank": naming
// another holder's place does not vacate it.
TEST_F(LocalServerTest, TheBossLadderChecksTheHeldPlaceAgainstItsOwnLadder) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    Json ladder = Call(server, me, "GetBossData");
    ASSERT_TRUE(ladder["Boss_1"].is_object());
    std::string holder1 = ladder["Boss_1"]["playerID"];
    // indexRank claims that the caller held place 1, which belongs to someone else. Trusting it
    // would clear that holder's place.
    Json after = Call(server, me, "SetBossData", {{"playerID", holder1}, {"indexBoss", 4}, {"indexRank", 1}});
    EXPECT_EQ(after["Boss_1"]["playerID"], holder1);
    EXPECT_EQ(after["Boss_4"]["playerID"], me);
    EXPECT_EQ(CallError(server, me, "SetBossData", {{"indexBoss", -1}})->code, "InvalidParams");
}

// A result naming no player is refused whole; it never counts for the caller.
TEST_F(LocalServerTest, AResultWithoutAPlayerIdIsRefused) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    for (const char* state : {"Victory", "Defeat"}) {
        std::optional<BackendError> refused = CallError(server, me, "UpdatePlayerStatistics", {{"PlayFabId", ""}, {"State", state}});
        ASSERT_TRUE(refused.has_value()) << state;
        EXPECT_EQ(refused->code, "InvalidParams");
    }
    Json profile = Call(server, me, "UpdatePlayerStatistics", {{"PlayFabId", me}, {"State", "Defeat"}});
    // Both refused reports came before this one, so 0 victories and exactly 1 defeat show that
    // neither was counted.
    EXPECT_EQ(profile["Victory"], 0);
    EXPECT_EQ(profile["Defeat"], 1);
}

TEST_F(LocalServerTest, DisplayNamesWithMarkupAreRefusedAndTheArmyBoardsReadTheServersCounters) {
    LocalServer server(Config());
    std::string me = Login(server, "me");
    EXPECT_FALSE(server.Handle(me, {"UpdateDisplayName", "", Json{{"DisplayName", "<b>Bob</b>"}}.dump()}).ok());
    EXPECT_TRUE(server.Handle(me, {"UpdateDisplayName", "", Json{{"DisplayName", "Bob"}}.dump()}).ok());
    // The name the client asks for, and the statistic the server keeps for it. No counter is
    // stored under the first name, so the server has to translate it.
    const std::pair<const char*, const char*> boards[] = {{"Floor", "floor"}, {"Survival", "survival"}, {"Battle", "Elo"}};
    for (const auto& [board, kept] : boards) {
        Json asked = Op(server, me, "GetLeaderboard", {{"StatisticName", board}, {"StartPosition", 0}, {"MaxResultsCount", 49}});
        Json direct = Op(server, me, "GetLeaderboard", {{"StatisticName", kept}, {"StartPosition", 0}, {"MaxResultsCount", 49}});
        EXPECT_EQ(asked["Leaderboard"].size(), 49u) << board;
        // The whole answers are compared, so rows, order and positions must agree and not only the
        // number of rows.
        EXPECT_EQ(asked, direct) << board;
    }
}

TEST_F(LocalServerTest, ACorruptDatabaseIsKeptAsideAndAFreshOneUsed) {
    std::filesystem::path path = dir.path() / "backend.db";
    {
        // The scope closes the stream, so all the bytes are on disk before the server opens the
        // file.
        std::ofstream out(path, std::ios::binary);
        // A SQLite file starts with a fixed header; this one has none and cannot be opened as a
        // database.
        out << std::string(4096, 'x');
    }
    LocalServer server(Config(path.string()));
    ASSERT_TRUE(server.IsOpen());
    ASSERT_FALSE(server.KeptAsidePath().empty());
    // The suffix is the server's clock written as date and time, so the fixed value of now makes
    // the name predictable.
    EXPECT_NE(server.KeptAsidePath().find("backend.db.kept-20260101-000000"), std::string::npos);
    std::ifstream kept(server.KeptAsidePath(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    // The unusable file is kept byte for byte, so its content could still be examined or
    // recovered.
    EXPECT_EQ(content, std::string(4096, 'x'));
    EXPECT_TRUE(log.Contains("is kept as", LogLevel::Error));
    EXPECT_FALSE(Login(server, "me").empty());
}

TEST_F(LocalServerTest, ANewerSchemaIsKeptAsideToo) {
    std::filesystem::path path = dir.path() / "backend.db";
    {
        // This server must be gone before the file is changed through a second connection below.
        LocalServer server(Config(path.string()));
        Login(server, "me");
    }
    {
        // As a later version of the game would leave it.
        backend_detail::Database db;
        ASSERT_TRUE(db.Open(path.string()));
        // Only the version number is raised. The tables stay readable, so the number alone must
        // make the server put the file aside.
        ASSERT_TRUE(db.Exec("UPDATE meta SET value='99' WHERE key='schema_version'"));
    }
    LocalServer server(Config(path.string()));
    EXPECT_FALSE(server.KeptAsidePath().empty());
    EXPECT_TRUE(std::filesystem::exists(server.KeptAsidePath()));
    EXPECT_TRUE(log.Contains("newer than this game's", LogLevel::Error));
    ServerAnswer a = server.Handle("", {"Login", "", R"({"CustomId":"me"})"});
    // The same custom id counts as new, so the account in the file put aside was not carried over.
    EXPECT_TRUE(Json::parse(a.result)["NewlyCreated"].get<bool>());
}

TEST_F(LocalServerTest, TablesOfTheWrongFormAreLoggedAndTheServerStillServes) {
    LocalServer::Config config = Config();
    // Each table is wrong in its own way: values of the wrong type in the rules, an Elo given as
    // text in the seed, and title data that is not JSON at all.
    config.rulesJson = R"({"eloK": "high", "armyPrices": [1, 2]})";
    config.seedJson = R"({"players": [{"id": "5EED1", "elo": "strong"}]})";
    config.titleDataJson = "[not json";
    LocalServer server(std::move(config));
    ASSERT_TRUE(server.IsOpen());
    EXPECT_TRUE(log.Contains("built-in rules apply", LogLevel::Error));
    EXPECT_TRUE(log.Contains("does not fit its form", LogLevel::Error));
    std::string me = Login(server, "me");
    Json profile = Call(server, me, "CompleteFloor");
    EXPECT_EQ(profile["floor"], 0);  // no authored floors
    // The caller is the only row, because none of the malformed seed's players were taken in.
    EXPECT_TRUE(Op(server, me, "GetLeaderboard", {{"StatisticName", "Elo"}, {"StartPosition", 0}, {"MaxResultsCount", 10}})["Leaderboard"].size() == 1);
}

// Sends a random but repeatable mix of valid and invalid calls from eight players, checking gold
// and mission claims on the way, then the order of the boards and the boss ladder at the end.
TEST_F(LocalServerTest, TenThousandMixedCallsKeepEveryInvariant) {
    LocalServer server(Config((dir.path() / "backend.db").string()));
    std::vector<std::string> players;
    for (int i = 0; i < 8; ++i) players.push_back(Login(server, "player-" + std::to_string(i)));
    Json around = Call(server, players[0], "GetAroundPlayer", {{"Leaderboardname", "Elo"}});
    std::vector<std::string> seeded;
    // The list may also hold the real players just created; the prefix of the id picks out the
    // seeded ones.
    for (const Json& r : around["Leaderboard"])
        if (r["PlayFabId"].get<std::string>().rfind("5EED", 0) == 0) seeded.push_back(r["PlayFabId"]);
    ASSERT_FALSE(seeded.empty());

    // A fixed seed makes a failing run repeatable. The generator's sequence is set by the
    // standard, while the library's distributions may differ between platforms, so pick uses a
    // plain remainder.
    std::mt19937 rng(2024);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* kinds[] = {"MINION", "ZEDUVUDURI", "ARCHER", "VEZUZIDA", "VORAKEL", "GIANT", "ZEUS", "NOPE"};
    const char* locals[] = {"FREE_REWARD", "ADS_PASS", "DAILY_MISSION", "BUY_GEM", "BAD"};
    const char* missions[] = {"LOGIN", "WIN_1ST", "WIN_2ST", "WIN_3ST", "WIN_4ST", "KILL"};
    // Successful claims by player, mission and day number, which is the period in which a mission
    // may pay once.
    std::map<std::tuple<std::string, std::string, std::int64_t>, int> claims;
    for (int i = 0; i < 10000; ++i) {
        const std::string& me = players[pick(static_cast<int>(players.size()))];
        // Happens 15 times in the run, the first at i = 0: 600000 s in all, nearly seven days, so
        // missions and limits start anew several times.
        if (i % 700 == 0) now += 40000;
        ServerCall call{"ExecuteFunction", "", "{}"};
        switch (pick(10)) {
            // Amounts from -500 to 2499 and one unknown reason, so grants that are accepted and
            // grants that are refused both occur.
            case 0: call = {"ExecuteFunction", "AddGold", Json{{"amount", pick(3000) - 500}, {"local", locals[pick(5)]}}.dump()}; break;
            case 1: call = {"ExecuteFunction", "UpgradeUnit", Json{{"unitType", kinds[pick(8)]}}.dump()}; break;
            case 2: {
                Json datas = Json::array();
                int n = pick(32);
                // Picks among the first seven kinds and so never "NOPE": a refused army fails on
                // its price or size and not on an unknown unit.
                for (int k = 0; k < n; ++k) datas.push_back({{"unitType", kinds[pick(7)]}});
                call = {"ExecuteFunction", "SaveTeam", Json{{"Teams", Json{{"Datas", datas}}.dump()}}.dump()};
                break;
            }
            case 3: call = {"ExecuteFunction", "ClaimMission", Json{{"type", missions[pick(6)]}}.dump()}; break;
            case 4: call = {"ExecuteFunction", "CheckIn", "{}"}; break;
            case 5: {
                // About one time in three the opponent is a real player, possibly the caller;
                // otherwise it is a seeded one.
                const std::string& other = pick(3) == 0 ? players[pick(8)] : seeded[pick(static_cast<int>(seeded.size()))];
                bool won = pick(2) == 0;
                // The other side goes first with the opposite state, as the pairing needs. Its
                // answer is not looked at; the caller's own report is sent below like the other
                // calls.
                server.Handle(me, {"ExecuteFunction", "UpdatePlayerStatistics", Json{{"PlayFabId", other}, {"State", won ? "Defeat" : "Victory"}}.dump()});
                call = {"ExecuteFunction", "UpdatePlayerStatistics", Json{{"PlayFabId", me}, {"State", won ? "Victory" : "Defeat"}}.dump()};
                break;
            }
            case 6: call = {"ExecuteFunction", pick(2) ? "CompleteFloor" : "CompleteSurvival", "{}"}; break;
            // Indexes from -1 to 10, one past each end of the ladder.
            case 7: call = {"ExecuteFunction", "SetBossData", Json{{"indexBoss", pick(12) - 1}, {"indexRank", -1}}.dump()}; break;
            // "kill" may be written by a client and "Gold" may not, so about half of these must be
            // refused without touching the gold.
            case 8: call = {"UpdatePlayerStatistics", "", Json{{"Statistics", {{{"Name", pick(2) ? "kill" : "Gold"}, {"Value", pick(100000)}}}}}.dump()}; break;
            default: call = {"ExecuteFunction", "GetAroundPlayer", R"({"Leaderboardname":"Elo"})"}; break;
        }
        ServerAnswer a = server.Handle(me, call);
        // A refusal is a normal result in this mix, so the answer is read only when the call
        // succeeded.
        if (a.ok() && call.name == "ClaimMission") {
            Json r = Json::parse(a.result);
            if (r["isClaim"] == 1) ++claims[{me, Json::parse(call.arguments)["type"], now / 86400}];
        }
        if (a.ok() && (call.name == "AddGold" || call.name == "UpgradeUnit" || call.name == "SaveTeam" || call.name == "ClaimMission")) {
            Json r = Json::parse(a.result);
            // No purchase, grant or claim may leave a player with negative gold. An answer without
            // the member counts as 0 and passes.
            ASSERT_GE(r.value("Gold", 0), 0) << call.name << " " << call.arguments;
        }
    }
    for (const auto& [key, count] : claims) EXPECT_EQ(count, 1);
    // Without at least one successful claim the loop above would pass without checking anything.
    EXPECT_FALSE(claims.empty());
    for (const char* board : {"Gold", "Elo", "kill", "KNIGHT", "NEWBIE"}) {
        // Starts at the largest value so that the first row passes. It is kept from page to page,
        // so the order is also checked where two pages meet.
        int last = INT32_MAX;
        for (int start = 0;; start += 100) {
            Json page = Op(server, players[0], "GetLeaderboard", {{"StatisticName", board}, {"StartPosition", start}, {"MaxResultsCount", 100}});
            if (page["Leaderboard"].empty()) break;
            for (const Json& r : page["Leaderboard"]) {
                int v = r["StatValue"];
                EXPECT_LE(v, last) << board;
                if (std::string(board) == "Gold" || std::string(board) == "Elo") {
                    EXPECT_GE(v, 0) << board;
                }
                last = v;
            }
        }
    }
    // Each place of the ladder has one holder and each holder one place.
    Json ladder = Call(server, players[0], "GetBossData");
    std::set<std::string> holders;
    for (int i = 0; i < 10; ++i)
        if (ladder["Boss_" + std::to_string(i)].is_object()) {
            // insert reports false for an id already in the set, so a player who holds two places
            // fails here.
            EXPECT_TRUE(holders.insert(ladder["Boss_" + std::to_string(i)]["playerID"]).second);
        }
}

}  // namespace
}  // namespace platform
