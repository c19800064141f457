// A PvP battle as a player fights it: the opponent board lists the seeded players around the
// player, Fight starts a battle against the opponent's saved army at its unit levels, autoplay
// plays it to its end, and the result reaches the backend: both players' stored Elo moved by
// the rule's change, and the profile answer the game applied says the same.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/app/App.h"
#include "platform/backend/LocalServer.h"
#include "tests/support/GameDataDir.h"

namespace {

using Json = nlohmann::json;
using testing_support::GameRun;

const platform::JsonValue* FindComponent(const platform::JsonValue& objects, const std::string& type) {
    for (const auto& o : objects.Elements()) {
        for (const auto& c : o.Get("components").Elements())
            if (c.Get("type").AsString() == type) return &c;
        if (const platform::JsonValue* inner = FindComponent(o.Get("children"), type)) return inner;
    }
    return nullptr;
}

int EloChange(int winner, int loser) {
    const double expected = 1.0 / (1.0 + std::pow(10.0, (loser - winner) / 400.0));
    return std::max(1, static_cast<int>(std::nearbyint(32.0 * (1.0 - expected))));
}

TEST(PvPBattleRunTest, AnOpponentFromTheBoardIsFoughtAtItsLevelsAndTheResultIsStoredForBoth) {
    testing_support::GameDataDir data;
    // A player past campaign level 5 walks from the mode picker to the army screen, saves an
    // army (26 swordsmen, a giant and an archer), opens the board and fights its first row.
    data.CampaignAt(6);
    std::ostringstream script;
    double t = 2.0;
    script << "0.5 tap PvPButton\n" << testing_support::SaveFirstArmySteps(t);
    script << (t += 1.0) << " tap BtnBattle_Click\n";
    script << (t += 1.0) << " tap Canvas/BattleBoard/Popup/Window/List/Content/item-0/FightButton\n";
    const std::string dump = data.Dump();
    const std::string shot = data.str() + "/pvp.png";
    GameRun run = data.Run("--scene PlayMenu --autoplay --seed 7 --seconds 900 --dump " + dump + " --screenshot " + shot,
                           script.str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::size_t fighting = run.output.find("fighting ");
    ASSERT_NE(fighting, std::string::npos) << run.output;
    const std::string enemy = run.output.substr(fighting + 9, 16);
    ASSERT_NE(run.output.find("scene: PvP ("), std::string::npos) << run.output;
    const bool won = run.output.find("battle over: won") != std::string::npos;
    ASSERT_TRUE(won || run.output.find("battle over: lost") != std::string::npos) << run.output;

    // The seeded opponent as the server was made with it.
    std::ifstream seedFile(std::string(ASSETS_DIR) + "/Backend/SeedPlayers.json");
    const Json seed = Json::parse(seedFile);
    Json opponent;
    for (const Json& p : seed["players"])
        if (p["id"] == enemy) opponent = p;
    ASSERT_FALSE(opponent.is_null()) << enemy;

    // The battle was built with the opponent's levels.
    std::optional<platform::JsonValue> scenes = testing_support::ReadJsonFile(dump);
    ASSERT_TRUE(scenes);
    const platform::JsonValue* level = nullptr;
    for (const auto& s : scenes->Get("scenes").Elements())
        if (s.Get("name").AsString() == "PvP") level = FindComponent(s.Get("objects"), "BattlePvP");
    ASSERT_NE(level, nullptr) << run.output;
    const platform::JsonValue& fields = level->Get("fields");
    EXPECT_EQ(fields.Get("enemyId").AsString(), enemy);
    EXPECT_EQ(fields.Get("spawnedEnemies").AsInt(), static_cast<int>(opponent["army"].size()));
    for (auto it = opponent["levels"].begin(); it != opponent["levels"].end(); ++it)
        EXPECT_EQ(fields.Get("enemyLevel_" + it.key()).AsInt(-1), it.value().get<int>()) << it.key();

    // What the backend stored: the player (the one real account that has played) and the opponent.
    platform::Application::SetDataPath(ASSETS_DIR);
    platform::LocalServer server(platform::LocalServer::ShippedConfig((data.path() / "backend.db").string(),
                                                                      [] { return std::int64_t{1767225600}; }));
    ASSERT_TRUE(server.IsOpen());
    const std::string probe =
        Json::parse(server.Handle("", {"Login", "", R"({"CustomId":"probe_cf_user"})"}).result)["PlayFabId"];
    auto statOf = [](const Json& row, const std::string& name) {
        for (const Json& s : row["Profile"]["Statistics"])
            if (s["Name"] == name) return s["Value"].get<int>();
        return 0;
    };
    Json me, them;
    for (int start = 0; start < 1000; start += 100) {
        Json page = Json::parse(server.Handle(probe, {"GetLeaderboard", "", Json{{"StatisticName", "Elo"}, {"StartPosition", start},
                                                                                 {"MaxResultsCount", 100}}.dump()}).result);
        if (page["Leaderboard"].empty()) break;
        for (const Json& r : page["Leaderboard"]) {
            const std::string id = r["PlayFabId"];
            if (id == enemy) them = r;
            if (id != probe && id.rfind("5EED", 0) != 0 && statOf(r, "Victory") + statOf(r, "Defeat") == 1) me = r;
        }
    }
    ASSERT_FALSE(me.is_null());
    ASSERT_FALSE(them.is_null());
    const int before = opponent["elo"];
    const int change = won ? EloChange(0, before) : EloChange(before, 0);
    EXPECT_EQ(statOf(me, won ? "Victory" : "Defeat"), 1);
    EXPECT_EQ(statOf(me, "Elo"), won ? change : 0);
    EXPECT_EQ(statOf(them, "Elo"), won ? std::max(0, before - change) : before + change);
    EXPECT_EQ(statOf(them, won ? "Defeat" : "Victory"), opponent[won ? "defeat" : "victory"].get<int>() + 1);
    // The profile answer the game applied.
    EXPECT_EQ(fields.Get("profileElo").AsInt(-1), statOf(me, "Elo"));
    if (won) {
        EXPECT_EQ(fields.Get("profileBonusVictory").AsInt(-1), change);
    }
}

}  // namespace
