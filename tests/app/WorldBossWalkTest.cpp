// The world-boss ladder as a player reaches it: from the play menu's PvP entry the player saves
// an army on the army screen, opens the ladder, challenges the holder of a place and wins under
// autoplay; the server then has the player on that place. A second challenge moves the player
// to another place and empties the first, and the ladder shows the own place with its held time
// ticking with the frames.
//
// The ladder is seeded beside the shipped players with two newcomers who hold places 7 and 9
// with one level-1 swordsman each, so the player's saved army of giants wins the autoplay
// battle for sure (the shipped holders are the strongest players of the top league).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/app/App.h"
#include "platform/backend/LocalServer.h"
#include "tests/support/GameDataDir.h"

namespace {

using Json = nlohmann::json;
using testing_support::GameRun;

constexpr std::int64_t kSeededAt = 1767225600;

class WorldBossWalkTest : public ::testing::Test {
protected:
    WorldBossWalkTest() {
        // A player past campaign level 5 (the PvP entry is open).
        data.CampaignAt(6);
        platform::Application::SetDataPath(ASSETS_DIR);
        platform::LocalServer::Config config = platform::LocalServer::ShippedConfig(Database(), [] { return kSeededAt; });
        Json seed = Json::parse(config.seedJson);
        for (const auto& [id, place] : {std::pair{"5EEDB0550000000A7", 7}, std::pair{"5EEDB0550000000A9", 9}}) {
            seed["players"].push_back({{"id", id}, {"name", std::string("Newcomer") + std::to_string(place)},
                                       {"avatar", place}, {"elo", 0}, {"army", {"MINION"}}});
            seed["bossHolders"].push_back({{"place", place}, {"player", id}, {"heldSeconds", 600}});
        }
        config.seedJson = seed.dump();
        platform::LocalServer server(config);  // makes the database the game then opens
        EXPECT_TRUE(server.IsOpen());
    }

    std::string Database() const { return (data.path() / "backend.db").string(); }
    GameRun Walk(const std::string& script, const std::string& args) {
        return data.Run("--scene PlayMenu --autoplay --seed 7 " + args, script);
    }
    // The ladder as the server holds it now.
    Json Ladder() {
        platform::LocalServer server(platform::LocalServer::ShippedConfig(Database(), [] { return kSeededAt; }));
        const std::string probe =
            Json::parse(server.Handle("", {"Login", "", R"({"CustomId":"probe_cf_user"})"}).result)["PlayFabId"];
        return Json::parse(server.Handle(probe, {"ExecuteFunction", "GetBossData", "{}"}).result);
    }
    // The ticks a card counted since the ladder filled it, from a dump.
    static int TicksOf(const std::string& dump, int place, bool* mine) {
        std::optional<platform::JsonValue> scenes = testing_support::ReadJsonFile(dump);
        if (!scenes) return -1;
        const platform::JsonValue* card = nullptr;
        for (const auto& s : scenes->Get("scenes").Elements())
            if (!card) card = Find(s.Get("objects"), "Card_" + std::to_string(place));
        if (!card) return -1;
        for (const auto& c : card->Get("components").Elements())
            if (c.Get("type").AsString() == "WorldBossItem") {
                const platform::JsonValue& f = c.Get("fields");
                if (const platform::JsonValue* marker = Find(card->Get("children"), "Mine"))
                    *mine = marker->Get("active").AsBool(true);
                return f.Get("_timeStart").AsInt(-1) - f.Get("_heldAtFill").AsInt(0);
            }
        return -1;
    }
    static const platform::JsonValue* Find(const platform::JsonValue& objects, const std::string& name) {
        for (const auto& o : objects.Elements()) {
            if (o.Get("name").AsString() == name) return &o;
            if (const platform::JsonValue* inner = Find(o.Get("children"), name)) return inner;
        }
        return nullptr;
    }

    testing_support::GameDataDir data;
};

TEST_F(WorldBossWalkTest, AWonChallengeMovesThePlayerOntoThePlaceAndTheLadderTicksItsHeldTime) {
    // Run 1: save five giants and a swordsman, open the ladder, challenge place 9.
    std::string first = "0.5 tap PvPButton\n2.0 tap BtnEdit_Click\n";
    double t = 2.2;
    for (const char* kind : {"GIANT", "GIANT", "GIANT", "GIANT", "GIANT", "MINION"})
        first += std::to_string(t += 0.1) + " tap AddUnit_" + kind + "\n";
    first += std::to_string(t += 0.3) + " tap BtnSave_Click\n";
    first += std::to_string(t += 1.0) + " tap BtnWorldBoss_Click\n";
    first += std::to_string(t += 1.5) + " tap Fight_9\n";
    GameRun run = Walk(first, "--seconds 120");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("challenge for place 9 (5EEDB0550000000A9)"), std::string::npos) << run.output;
    ASSERT_NE(run.output.find("world-boss battle for place 9"), std::string::npos) << run.output;
    ASSERT_NE(run.output.find("battle over: won"), std::string::npos) << run.output;
    ASSERT_NE(run.output.find("indexBoss - 9, _indexRank - -1"), std::string::npos) << run.output;
    Json ladder = Ladder();
    const std::string me = ladder["Boss_9"].value("playerID", std::string());
    ASSERT_FALSE(me.empty());
    EXPECT_EQ(me.rfind("5EED", 0), std::string::npos) << me;  // the player, not a seeded holder

    // Run 2: the saved army challenges place 7; the ladder knew the player on place 9.
    GameRun second = Walk("0.5 tap PvPButton\n2.0 tap BtnWorldBoss_Click\n3.5 tap Fight_7\n", "--seconds 120");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    ASSERT_NE(second.output.find("battle over: won"), std::string::npos) << second.output;
    ASSERT_NE(second.output.find("indexBoss - 7, _indexRank - 9"), std::string::npos) << second.output;
    ladder = Ladder();
    EXPECT_EQ(ladder["Boss_7"].value("playerID", std::string()), me);
    EXPECT_TRUE(ladder["Boss_9"].is_null()) << ladder.dump();

    // Runs 3 and 4: the ladder open for a few seconds and for four more; the own card is marked
    // and its held time has gone on ticking with the frames.
    const std::string open = "0.5 tap PvPButton\n2.0 tap BtnWorldBoss_Click\n";
    const std::string shot = data.str() + "/ladder.png";
    GameRun early = Walk(open, "--seconds 6 --dump " + data.str() + "/early.json");
    GameRun late = Walk(open, "--seconds 10 --dump " + data.str() + "/late.json --screenshot " + shot);
    ASSERT_EQ(early.exitCode, 0) << early.output;
    ASSERT_EQ(late.exitCode, 0) << late.output;
    bool mineEarly = false, mineLate = false;
    const int ticksEarly = TicksOf(data.str() + "/early.json", 7, &mineEarly);
    const int ticksLate = TicksOf(data.str() + "/late.json", 7, &mineLate);
    EXPECT_TRUE(mineEarly);
    EXPECT_TRUE(mineLate);
    EXPECT_GE(ticksEarly, 1);
    EXPECT_GE(ticksLate - ticksEarly, 3);
    EXPECT_LE(ticksLate - ticksEarly, 5);
    std::ifstream png(shot, std::ios::binary);
    EXPECT_TRUE(png.good());
}

}  // namespace
