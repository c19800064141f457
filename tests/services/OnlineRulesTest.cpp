// The client and the server read the same rules: the upgrade price the client shows is the one
// the server charges, and the client's built-in league thresholds, army gold and result gold are
// the table's.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/UnitType.h"
#include "core/EloSupport.h"
#include "modes/online/UpgradeConfig.h"
#include "modes/online/UpgradeData.h"
#include "platform/backend/LocalServer.h"
#include "platform/object/GameObject.h"
#include "services/CoreUser.h"
#include "tests/services/ServicesFixture.h"

namespace {

using Json = nlohmann::json;

class OnlineRulesTest : public services_test::ServicesTest {
protected:
    // Runs a server function in the name of the player "me" and parses its answer. A refused call
    // fails the test but returns a null Json, so the caller goes on.
    Json Call(const std::string& function, Json args = Json::object()) {
        platform::ServerAnswer a = server.Handle(me, {"ExecuteFunction", function, args.dump()});
        EXPECT_TRUE(a.ok()) << function;
        return a.ok() ? Json::parse(a.result) : Json();
    }

    // The server's clock stands still at the same second as the fixture's wall clock. This member
    // must stay above "me", whose initialiser already calls it.
    platform::LocalServer server{platform::LocalServer::ShippedConfig(":memory:", [] { return std::int64_t{1767225600}; })};
    // The login is sent with an empty player id because none exists yet. The id it answers with is
    // the one passed to the later calls.
    std::string me = Json::parse(server.Handle("", {"Login", "", R"({"CustomId":"me"})"}).result)["PlayFabId"];
};

TEST_F(OnlineRulesTest, TheUpgradePriceShownIsThePriceCharged) {
    Json record = Call("LoadConfigUpgradeV2");
    // unitsData is a JSON text inside the JSON record, so it is taken out as a string and parsed
    // again by the client. This must come before the loop, which compares against the client's
    // parsed prices.
    UpgradeData::ParseData(record["unitsData"].get<std::string>());
    // Four calls put in 20000 gold, to pay for the sixteen upgrades below: four kinds, four
    // levels.
    for (int i = 0; i < 4; ++i) Call("AddGold", {{"amount", 5000}, {"local", "BUY_GEM"}});
    for (const char* kind : {"MINION", "ARCHER", "GIANT", "ZEUS"}) {
        UnitTypes::Type type;
        ASSERT_TRUE(UnitTypes::Parse(kind, type));
        // The balance is read once for a kind and then carried over from the upgrade answers, so
        // the difference below is the price of a single upgrade.
        int gold = Call("LoadConfigUpgradeV2")["Gold"];
        for (int level = 1; level <= 4; ++level) {
            Json up = Call("UpgradeUnit", {{"unitType", kind}});
            // A refused upgrade ends the test here, since later prices would be compared with the
            // wrong level.
            ASSERT_EQ(up["isUpgrade"], 1) << kind << " " << level;
            EXPECT_EQ(gold - up["Gold"].get<int>(), UpgradeData::GetGoldUp(type, level)) << kind << " " << level;
            gold = up["Gold"];
        }
    }
}

// Nothing from the server is given to the client's classes before the comparison, so its values
// are the built-in ones. The answer of CompleteSurvival is used because it carries both the league
// thresholds and the result bonuses.
TEST_F(OnlineRulesTest, TheClientsBuiltInValuesAreTheTables) {
    Json profile = Call("CompleteSurvival");
    EXPECT_EQ(profile["elo_NEWBIE"], EloSupport::elo_NEWBIE);
    EXPECT_EQ(profile["elo_KNIGHT"], EloSupport::elo_KNIGHT);
    EXPECT_EQ(profile["elo_UNDEAD"], EloSupport::elo_UNDEAD);
    EXPECT_EQ(profile["elo_ELDER"], EloSupport::elo_ELDER);
    EXPECT_EQ(profile["elo_MASTER"], EloSupport::elo_MASTER);
    EXPECT_EQ(profile["elo_KING"], EloSupport::elo_KING);
    Json record = Call("LoadConfigUpgradeV2");
    EXPECT_EQ(record["GoldStart"], UpgradeConfig::GoldStart);
    EXPECT_EQ(record["GoldCheck"], UpgradeConfig::GoldCheck);
    // A profile without the bonus members reads 30 and 10 on the client: the server pays those.
    auto* user = platform::GameObject::Create("User")->AddComponent<CoreUser>();
    user->ReLoadInfo("{}");
    EXPECT_EQ(profile["bonusGoldVictory"], user->GetBonusGoldVictory());
    EXPECT_EQ(profile["bonusGoldDefeat"], user->GetBonusGoldDefeat());
}

}  // namespace
