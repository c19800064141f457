// The shipped army-unit catalogue: the server's price table, a tier-0 equipment set for every
// kind, a sort key for every offered kind; and a level bought from the server reaching the next
// army-battle soldier of that kind through its initialisation.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "frontend/pvp/BattleEditor.h"
#include "frontend/pvp/UpgradeUnit.h"
#include "modes/online/BattleConfig.h"
#include "modes/online/UnitDataCache.h"
#include "modes/online/UpgradeConfigRecord.h"
#include "modes/online/UpgradeData.h"
#include "platform/app/App.h"
#include "platform/backend/LocalServer.h"
#include "services/UpgradeConfig.h"
#include "tests/units/UnitTestSupport.h"

namespace {

using Json = nlohmann::json;
using Type = UnitTypes::Type;

struct ArmyBattleLevel : Level {
    GAME_TYPE GetGameType() override { return GAME_TYPE::BATTLE; }
};

class ArmyCatalogueTest : public testing_support::UnitTest {
protected:
    Json Call(const std::string& function, Json args = Json::object()) {
        platform::ServerAnswer a = server.Handle(me, {"ExecuteFunction", function, args.dump()});
        EXPECT_TRUE(a.ok()) << function;
        return a.ok() ? Json::parse(a.result) : Json();
    }
    static Json Rules() {
        std::ifstream in(platform::Application::dataPath() + "/Config/OnlineRules.json");
        return Json::parse(in);
    }

    platform::LocalServer server{platform::LocalServer::ShippedConfig(":memory:", [] { return std::int64_t{1767225600}; })};
    std::string me = Json::parse(server.Handle("", {"Login", "", R"({"CustomId":"me"})"}).result)["PlayFabId"];
};

TEST_F(ArmyCatalogueTest, TheCatalogueHoldsExactlyThePricedKindsAtTheServersPrices) {
    UnitDataCache* cache = UnitDataCache::Ensure();
    ASSERT_NE(cache, nullptr);
    const Json prices = Rules()["armyPrices"];
    EXPECT_EQ(cache->Entries().size(), prices.size());
    for (auto it = prices.begin(); it != prices.end(); ++it) {
        Type type;
        ASSERT_TRUE(UnitTypes::Parse(it.key(), type)) << it.key();
        const UnitData* entry = cache->Find(type);
        ASSERT_NE(entry, nullptr) << it.key();
        EXPECT_EQ(entry->price, it.value().get<int>()) << it.key();
        EXPECT_TRUE(entry->isActive) << it.key();
        ASSERT_TRUE(entry->slots.has_value()) << it.key();
        EXPECT_NE(entry->slots->datas.Find(0), nullptr) << it.key();
        // Every kind the editor offers has a display sort key.
        EXPECT_TRUE(BattleEditorGM::enumOrder().contains(type)) << it.key();
    }
}

TEST_F(ArmyCatalogueTest, ABoughtLevelGivesTheNextArmyBattleSoldierItsStatsAndLook) {
    UnitDataCache* cache = UnitDataCache::Ensure();
    Call("AddGold", {{"amount", 5000}, {"local", "BUY_GEM"}});
    ASSERT_TRUE(UpgradeConfigRecord::Apply(Call("LoadConfigUpgradeV2").dump()).completed);
    ASSERT_EQ(UpgradeData::GetPlayerLevel(Type::ARCHER), 1);

    // Two levels bought through the popup's answer handling.
    auto* gm = platform::GameObject::Create("UpgradeUnitGM")->AddComponent<UpgradeUnitGM>();
    for (int level = 1; level <= 2; ++level) {
        const int before = UpgradeConfig::Gold;
        gm->OnUpgrade(Type::ARCHER, Call("UpgradeUnit", {{"unitType", "ARCHER"}}).dump());
        EXPECT_EQ(before - UpgradeConfig::Gold, UpgradeData::GetGoldUp(Type::ARCHER, level));
    }
    ASSERT_EQ(UpgradeData::GetPlayerLevel(Type::ARCHER), 3);

    auto* level = platform::GameObject::Create("Level")->AddComponent<ArmyBattleLevel>();
    level->LoadLevel();
    ASSERT_TRUE(BattleConfig::IsBattleGameType());
    MakeBattle();
    Unit* mine = Spawn("Units/Archer");
    mine->Init(Game::instance()->friendlyTeam.get());
    Unit* theirs = Spawn("Units/Archer", {5, -3.5f, 0});
    theirs->cfLevel = -1;  // not built at a level of its own: the opponent's table's
    theirs->Init(Game::instance()->enemyTeam.get());

    EXPECT_FLOAT_EQ(mine->maxHealth, static_cast<float>(cache->GetHealth(Type::ARCHER, 3)));
    EXPECT_FLOAT_EQ(mine->attackDamage, cache->GetDamage(Type::ARCHER, 3));
    EXPECT_FLOAT_EQ(mine->attackRange, cache->GetRange(Type::ARCHER, 3));
    EXPECT_GT(mine->attackDamage, theirs->attackDamage);  // the opponent's archers are still level 1
    EXPECT_FLOAT_EQ(theirs->attackDamage, cache->GetDamage(Type::ARCHER, 1));
    // Level 3 is equipment tier 1: the hood.
    platform::Slot* helm = mine->skeletonAnimation->skeleton()->FindSlot("helm");
    ASSERT_TRUE(helm && helm->attachment());
    EXPECT_EQ(helm->attachment()->name, "hood");
}

}  // namespace
