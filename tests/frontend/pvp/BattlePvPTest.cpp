// The PvP level: the opponent's saved army read and capped, the start gold it gives, the army
// spawned at the opponent's levels in the scene "PvP", and the storm.
#include <gtest/gtest.h>

#include "battle/Statue.h"
#include "battle/Unit.h"
#include "frontend/pvp/BattlePvP.h"
#include "modes/online/BattleConfig.h"
#include "modes/online/UnitDataCache.h"
#include "modes/online/UpgradeData.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "services/CfBattleData.h"
#include "services/RemoteData.h"
#include "tests/support/BattleFixture.h"

namespace {

using Type = UnitTypes::Type;

// Builds the saved-army text the level reads: Army({"ARCHER"}) gives
// {"Datas":[{"unitType":"ARCHER"}]}. Some tests hand such text to the static ReadArmy and price
// the result; others put it in CfBattleData, load the scene and inspect the teams, their gold and
// their stances. The level takes the armies and the enemy levels while it starts, so both have to
// be set before LoadPvP. Prices come from the unit catalogue, so tests that compute them without
// the scene create one first.
std::string Army(const std::vector<std::string>& kinds) {
    std::string text = "{\"Datas\":[";
    for (std::size_t i = 0; i < kinds.size(); ++i) text += (i ? "," : "") + std::string("{\"unitType\":\"") + kinds[i] + "\"}";
    return text + "]}";
}

class BattlePvPTest : public testing_support::BattleTest {
protected:
    // The army catalogue with the given prices (the kinds the battle below uses).
    UnitDataCache* Catalogue() {
        auto* cache = platform::GameObject::Create("UnitDataCache")->AddComponent<UnitDataCache>();
        // Holds three kinds only; a price test below relies on GIANT having no entry here.
        const std::pair<Type, int> prices[] = {{UnitTypes::VORAKEL, 1200}, {UnitTypes::VEZUZIDA, 500}, {UnitTypes::ARCHER, 400}};
        for (const auto& [kind, price] : prices) {
            UnitData entry;
            entry.unitType = kind;
            entry.isActive = true;
            entry.price = price;
            entry.health = 300;
            entry.damage = 20;
            entry.range = 2;
            cache->unitData.datas.Set(kind, entry);
        }
        return cache;
    }
    // The scene "PvP" up to the level's start.
    BattlePvP* LoadPvP() {
        engine().scenes().LoadScene("PvP");
        Frames(1);
        Catalogue();
        Frames(3);
        // Null when the running level is of another type; callers that use the result assert on it
        // first.
        return dynamic_cast<BattlePvP*>(Level::instance());
    }
    // The enemy statue can be among the team's units, so it is filtered out and the size is the
    // number of soldiers.
    std::vector<Unit*> EnemySoldiers() {
        std::vector<Unit*> list;
        for (const auto& u : enemy().units)
            if (u && u.get() != game().enemyStatue.get()) list.push_back(u.get());
        return list;
    }
};

// One VORAKEL and two VEZUZIDA cost 1200 + 2 * 500 = 2200, plus 100 gives 2300. An army with no
// readable kind gives a flat 600, not 100, so it brings more than ARCHER with the unpriced GIANT:
// 100 + 400 + 0 = 500. A world-boss fight gives 0 for an empty and a filled army alike.
TEST_F(BattlePvPTest, StartGoldIsTheOpponentArmysPricePlusAHundred) {
    Catalogue();
    struct Case {
        std::vector<std::string> army;
        bool worldBoss;
        int gold;
    };
    const Case cases[] = {
        {{"VORAKEL", "VEZUZIDA", "VEZUZIDA"}, false, 2300},
        {{}, false, 600},
        {{"DRAGON"}, false, 600},             // names no kind: an empty army
        {{"ARCHER", "GIANT"}, false, 500},    // a kind the catalogue lacks costs nothing
        {{}, true, 0},
        {{"VORAKEL"}, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BattlePvP::StartGold(BattlePvP::ReadArmy(Army(c.army)), c.worldBoss), c.gold) << Army(c.army);
}

TEST_F(BattlePvPTest, TheArmyIsReadByKindNamesUpToThePopulationCap) {
    std::vector<std::string> forty(40, "ARCHER");
    EXPECT_EQ(BattlePvP::ReadArmy(Army(forty)).size(), 30u);
    Catalogue();
    // The budget counts the capped army: 100 + 30 * 400 = 12100, not the 16100 that forty archers
    // would give.
    EXPECT_EQ(BattlePvP::ArmyBudget(BattlePvP::ReadArmy(Army(forty))), 100 + 30 * 400);
    RemoteData::PvPMaxPopulation = 5;
    EXPECT_EQ(BattlePvP::ReadArmy(Army(forty)).size(), 5u);
    // The cap is a static that outlives this test, so it is put back. A failed EXPECT does not end
    // the test, so this line is still reached.
    RemoteData::PvPMaxPopulation = 30;
    // Numbers, unknown names and elements without the member are skipped; the rest keep order.
    const std::vector<Type> read =
        BattlePvP::ReadArmy(R"({"Datas":[{"unitType":"GIANT"},{"unitType":"4"},{"unitType":"DRAGON"},{},{"unitType":"ZEUS"}]})");
    EXPECT_EQ(read, (std::vector<Type>{UnitTypes::GIANT, UnitTypes::ZEUS}));
    for (const char* bad : {"", "{}", "[1,2]", "not json", R"({"Datas":"ARCHER"})"})
        EXPECT_TRUE(BattlePvP::ReadArmy(bad).empty()) << bad;
}

TEST_F(BattlePvPTest, TheOpponentsArmyIsSpawnedAtItsLevelsAndThePlayerGetsItsPrice) {
    // The growth table is parsed before the levels are set, and both before the load, since the
    // soldiers get their level as they spawn.
    UpgradeData::ParseData(R"({"Datas":[{"typeStr":"VORAKEL"},{"typeStr":"VEZUZIDA"}]})");
    UpgradeData::SetEnemyLevel(UnitTypes::VORAKEL, 7);
    UpgradeData::SetEnemyLevel(UnitTypes::VEZUZIDA, 3);
    // Differs from the opponent's 7, so a soldier given the player's level would fail the check.
    UpgradeData::SetPlayerLevel(UnitTypes::VORAKEL, 2);
    CfBattleData::enemyId = "5EED000000000001";
    CfBattleData::enemyTeams = Army({"VORAKEL", "VEZUZIDA", "VEZUZIDA"});
    BattlePvP* level = LoadPvP();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetGameType(), GAME_TYPE::BATTLE);
    EXPECT_TRUE(BattleConfig::IsBattleMode());
    EXPECT_TRUE(BattleConfig::IsBattleGameType());
    EXPECT_EQ(CfBattleData::CountPlayBattle(), 1);

    std::vector<Unit*> soldiers = EnemySoldiers();
    ASSERT_EQ(soldiers.size(), 3u);
    EXPECT_EQ(enemy().militaryPopulation > 0, true);
    for (Unit* u : soldiers) {
        const int expected = u->type == UnitTypes::VORAKEL ? 7 : 3;
        EXPECT_EQ(u->cfLevel, expected) << UnitTypes::Name(u->type);
        EXPECT_FLOAT_EQ(u->maxHealth, static_cast<float>(UnitDataCache::instance()->GetHealth(u->type, expected)));
    }
    // The scene brings the shipped catalogue, so its prices make the start gold.
    const UnitDataCache* shipped = UnitDataCache::instance();
    const int price = 100 + shipped->Find(UnitTypes::VORAKEL)->price + 2 * shipped->Find(UnitTypes::VEZUZIDA)->price;
    EXPECT_EQ(level->friendlyTeam.startingGold, price);
    EXPECT_EQ(friendly().gold, price);
    EXPECT_EQ(enemy().stance, Team::Stance::DEFEND);
    EXPECT_FALSE(game().friendlyStatue->isPassiveIncomeEnabled);
}

TEST_F(BattlePvPTest, AnEmptyOpponentArmyGivesABattleWithoutEnemiesAndSixHundredGold) {
    CfBattleData::enemyTeams.clear();
    BattlePvP* level = LoadPvP();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(EnemySoldiers().empty());
    EXPECT_EQ(friendly().gold, 600);
}

TEST_F(BattlePvPTest, TheStormFirstOnlySchedulesThenStrikesFromAFixedHeight) {
    BattlePvP* level = LoadPvP();
    ASSERT_NE(level, nullptr);
    StartBattle();
    Frames(1);
    const float next = level->lightning.nextLightningStrike;
    // The wait is between 8 and 28 seconds; the 0.1 allows for time that passed between scheduling
    // and this check.
    EXPECT_GE(next - platform::Time::time(), 8.0f - 0.1f);
    EXPECT_LE(next - platform::Time::time(), 28.0f);
    // A strike writes 19 to this z, as the loop checks, so zero shows that none has happened.
    EXPECT_EQ(level->lightning.lightningTop.z, 0.0f);  // no strike yet
    for (int strike = 0; strike < 3; ++strike) {
        // Moves the due time to a millisecond ahead, so the next two frames pass it and a strike
        // happens without waiting up to 28 seconds.
        level->lightning.nextLightningStrike = platform::Time::time() + 0.001f;
        Frames(2);
        const platform::Vector3 top = level->lightning.lightningTop;
        const platform::Vector3 bottom = level->lightning.lightningBottom;
        EXPECT_EQ(top.y, -5.0f);
        EXPECT_EQ(top.z, 19.0f);
        EXPECT_GE(top.x, -10.0f);
        EXPECT_LE(top.x, 10.0f);
        EXPECT_EQ(bottom.y, 5.0f);
        EXPECT_LE(std::abs(bottom.x - top.x), 1.0f);
    }
}

}  // namespace

namespace {

// The opponent's commander waits for the player's attack; the computer playing the player's side
// (autoplay) decides its attack itself, and the opponent follows.
// A world-boss fight: the slot holder's army against the player's own saved army, no gold.
TEST_F(BattlePvPTest, AWorldBossFightAlsoSpawnsThePlayersOwnArmyAndGivesNoGold) {
    // Both armies are read in this mode: the slot holder's from enemyTeams and the player's from
    // friendTeams. "DRAGON" names no kind, so three names give two soldiers.
    CfBattleData::battleWorldBoss = true;
    CfBattleData::enemyTeams = Army({"VORAKEL"});
    CfBattleData::friendTeams = Army({"ARCHER", "ARCHER", "DRAGON"});
    LoadPvP();
    EXPECT_EQ(EnemySoldiers().size(), 1u);
    int archers = 0;
    for (const auto& u : friendly().units) archers += u && u->type == UnitTypes::ARCHER;
    EXPECT_EQ(archers, 2);
    EXPECT_EQ(friendly().gold, 0);
}

TEST_F(BattlePvPTest, TheOpponentAttacksOnlyOnceThePlayerDoes) {
    CfBattleData::enemyTeams = Army({"VORAKEL", "VEZUZIDA"});
    LoadPvP();
    StartBattle();
    Frames(5 * 60);
    // After 300 frames without an order both sides still defend, so the opponent's change further
    // down follows from the player's Attack.
    EXPECT_EQ(friendly().stance, Team::Stance::DEFEND);
    EXPECT_EQ(enemy().stance, Team::Stance::DEFEND);
    friendly().Attack();
    Frames(3 * 60);
    EXPECT_EQ(enemy().stance, Team::Stance::ATTACK);
}

TEST_F(BattlePvPTest, UnderAutoplayThePlayersSideAttacksAndTheOpponentFollows) {
    // Set before the load. The test itself orders no attack: the player's side leaves DEFEND by
    // its own decision, and the opponent answers within the same 300 frames.
    Game::autoplay = true;
    CfBattleData::enemyTeams = Army({"VORAKEL", "VEZUZIDA"});
    LoadPvP();
    Frames(5 * 60);
    EXPECT_EQ(friendly().stance, Team::Stance::ATTACK);
    EXPECT_EQ(enemy().stance, Team::Stance::ATTACK);
}

}  // namespace
