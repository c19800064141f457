// The timed-wave levels (shadow tower, survival) on the shipped templates: the waves and their
// clock, the win test, the entry without waves, the survival offers that pause the battle, the
// items acting, and the enemy's catch-up.
#include <gtest/gtest.h>

#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "frontend/waves/ShadowTowerTile.h"
#include "frontend/waves/SurvivalPopups.h"
#include "frontend/waves/TimedWaveLevels.h"
#include "modes/online/BattleGameUI.h"
#include "modes/online/SurvivalGM.h"
#include "modes/online/UnitDataCache.h"
#include "platform/json/Json.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"
#include "services/ShadowTowerConfig.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

using platform::GameObject;

// Two waves, at 5 s (two swordsmen at level 2) and 30 s (one archer).
const char* kTwoWaves = R"({"Datas": [{"gold": 900, "power": 1, "summon": 3, "startLevel": 2,
  "friendPercents": ["10,20,30,40"], "floorDatas": [
  {"power": 1, "time": 5, "unitDatas": [{"type": 1, "typeStr": "ZEDUVUDURI", "level": 2, "total": 2}]},
  {"power": 1, "time": 30, "unitDatas": [{"type": 2, "typeStr": "ARCHER", "level": 1, "total": 1}]}]}]})";

class TimedWavesTest : public testing_support::FrontEndTest {
protected:
    // The army units' catalogue (swordsmen and archers), kept across the scene load.
    void Catalogue() {
        GameObject* go = GameObject::Create("Units");
        go->SetActive(false);
        auto* cache = go->AddComponent<UnitDataCache>();
        auto doc = platform::Json::Parse(R"({"unitData":{"datas":{"_keys":[1,2],"_values":[
            {"unitType":1,"health":100,"damage":10,"range":1},{"unitType":2,"health":80,"damage":8,"range":6}]}}})");
        platform::JsonReader reader(*doc);
        cache->VisitFields(reader);
        go->SetActive(true);
        platform::Object::DontDestroyOnLoad(go);
    }
    void OpenBattle(const std::string& scene) {
        Open(scene);
        StartBattle();
        Frames(1);
        ASSERT_NE(level(), nullptr);
    }
    TimedWaveLevel* level() { return dynamic_cast<TimedWaveLevel*>(Level::instance()); }
    ClockUI& clock() { return *BattleGameUI::instance()->clockUI.get(); }
    std::string ClockText() { return clock().txtCountDow->text; }
    // Runs frames until the spawn timer passes `seconds`.
    void RunUntil(float seconds) {
        for (int i = 0; i < 60 * 600 && level()->spawnGroupTimer <= seconds; ++i) Frames(1);
    }
    std::vector<Unit*> EnemySoldiers() {
        std::vector<Unit*> out;
        for (auto& r : enemy().units)
            if (Unit* u = r.get(); u && u != enemy().unitStatue.get() && u->health > 0) out.push_back(u);
        return out;
    }
    void KillEnemies() {
        for (Unit* u : EnemySoldiers()) u->Kill(false, 1, false);
    }
};

TEST_F(TimedWavesTest, TheWavesArriveOnTheirSecondsAndTheClockCountsToTheNext) {
    ShadowTowerConfig::floorDatas = kTwoWaves;
    OpenBattle("ShadowTower");
    EXPECT_EQ(level()->GetGameType(), GAME_TYPE::SHADOW_TOWER);
    EXPECT_EQ(friendly().gold, 900);
    EXPECT_FALSE(game().friendlyStatue->isPassiveIncomeEnabled);
    EXPECT_EQ(enemy().stance, Team::Stance::ATTACK);
    EXPECT_FLOAT_EQ(level()->timeForSunToSet, 31);
    EXPECT_EQ(BattleGameUI::instance()->totalSummon, 3);
    EXPECT_TRUE(clock()._isCount);
    EXPECT_EQ(level()->_indexFloor, 0);
    RunUntil(5);
    Frames(1);
    EXPECT_EQ(level()->_indexFloor, 1);
    EXPECT_EQ(EnemySoldiers().size(), 2u);
    EXPECT_NEAR(clock()._timming, 25, 0.1);
    // Killing every soldier before the last wave's second + 1 does not win, nor does the statue.
    Frames(30);
    KillEnemies();
    game().enemyStatue->health = 0;
    Frames(120);
    EXPECT_FALSE(game().hasEnded);
    RunUntil(31);
    Frames(5);
    KillEnemies();
    for (int i = 0; i < 600 && !game().hasEnded; ++i) {
        KillEnemies();
        Frames(1);
    }
    EXPECT_TRUE(game().hasEnded);
    EXPECT_EQ(game().winningTeam, game().friendlyTeam.get());
    EXPECT_EQ(ShadowTowerConfig::floor, 1);  // a won floor passes locally (no backend here)
}

TEST_F(TimedWavesTest, AnEntryWithoutWavesIsNotPlayedAndLeavesForTheMenu) {
    // Past the authored floors (a restart after the batch's last entry): no entry for the floor.
    ShadowTowerConfig::floorDatas = kTwoWaves;
    ShadowTowerConfig::floor = 7;
    OpenBattle("ShadowTower");
    EXPECT_TRUE(level()->isNotPlayable);
    EXPECT_FALSE(clock()._isCount);
    EXPECT_TRUE(log.Contains("has no waves"));
    Frames(60);
    EXPECT_EQ(ActiveScene(), ShadowTowerMenuScene());
    EXPECT_NE(GameObject::Find("ShadowTowerTile"), nullptr);
    EXPECT_EQ(ShadowTowerConfig::floor, 7);  // nothing was won
}

TEST_F(TimedWavesTest, SurvivalStartsTheEnemyAtTheEntryLevelAndTheBatchPercents) {
    SurvivalConFig::survivalDatas = kTwoWaves;
    Catalogue();
    OpenBattle("Survival");
    SurvivalGM* survival = SurvivalGM::instance();
    ASSERT_NE(survival, nullptr);
    EXPECT_EQ(level()->GetGameType(), GAME_TYPE::SURVIVAL);
    EXPECT_EQ(survival->GetLevelUnit(false, UnitTypes::ARCHER), 2);
    EXPECT_EQ(survival->GetLevelUnit(true, UnitTypes::ARCHER), 1);
    EXPECT_EQ(survival->percents[0], "10,20,30,40");
    RunUntil(5);
    Frames(1);
    // The wave's soldiers take the enemy's table level, not the group's.
    ASSERT_FALSE(EnemySoldiers().empty());
    for (Unit* u : EnemySoldiers()) EXPECT_EQ(u->cfLevel, 2);
}

TEST_F(TimedWavesTest, TheOfferPausesTheBattleUntilACardIsChosenAndTheItemActs) {
    SurvivalConFig::survivalDatas = kTwoWaves;
    OpenBattle("Survival");
    SurvivalGM* survival = SurvivalGM::instance();
    const int countdown = survival->dicItems[0].timeCountdown;
    for (int i = 0; i < 60 * (countdown + 2) && !SurvivalV2::instance(); ++i) Frames(1);
    SurvivalV2* offer = SurvivalV2::instance();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(platform::Time::timeScale(), 0);
    ASSERT_EQ(offer->_items.size(), 3u);
    const float timer = level()->spawnGroupTimer;
    Frames(120);
    EXPECT_FLOAT_EQ(level()->spawnGroupTimer, timer);  // the battle stands still
    // A gold item of the pool on the first card.
    SurvivalItemData gold;
    gold.type = SurvivalItemType::CURRENCY;
    gold.amount = 250;
    gold.title = "+{0} gold";
    offer->survivalItems[0]->SetData(gold);
    const int before = friendly().gold;
    offer->survivalItems[0]->BtnChoose_Click();
    Frames(2);
    EXPECT_EQ(platform::Time::timeScale(), 1);
    EXPECT_EQ(friendly().gold, before + 250);
    EXPECT_EQ(survival->_amountItemFriend, 1);
    EXPECT_EQ(survival->indexItem, 1);
    EXPECT_TRUE(survival->ui->isCountDown);  // the next countdown runs
}

TEST_F(TimedWavesTest, ALevelItemRaisesEverySoldierOfTheKindOnTheField) {
    SurvivalConFig::survivalDatas = kTwoWaves;
    Catalogue();
    OpenBattle("Survival");
    SurvivalGM* survival = SurvivalGM::instance();
    Unit* swordsman = friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    ASSERT_NE(swordsman, nullptr);
    Frames(2);
    SurvivalItemData up;
    up.type = SurvivalItemType::LEVEL;
    up.unitType = UnitTypes::ZEDUVUDURI;
    up.amount = 2;
    survival->GetItem(true, up);
    Frames(1);
    EXPECT_EQ(survival->GetLevelUnit(true, UnitTypes::ZEDUVUDURI), 3);
    EXPECT_EQ(swordsman->cfLevel, 3);
    Unit* later = friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    Frames(2);
    EXPECT_EQ(later->cfLevel, 3);
}

TEST_F(TimedWavesTest, TheEnemyCatchesUpOneItemASecondAtTheNextWave) {
    SurvivalConFig::survivalDatas = kTwoWaves;
    OpenBattle("Survival");
    SurvivalGM* survival = SurvivalGM::instance();
    std::vector<float> received;
    survival->onEnemyItem.Connect([&](const SurvivalItemData&) { received.push_back(platform::Time::time()); });
    // Two choices before the first wave.
    survival->_amountItemFriend = 2;
    RunUntil(5);
    Frames(4 * 60);
    // One owed for the wave and two for the choices, a second apart.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_NEAR(received[1] - received[0], 1.0f, 0.05f);
    EXPECT_NEAR(received[2] - received[1], 1.0f, 0.05f);
    EXPECT_EQ(survival->_amountItemEnemy, 2);
}

}  // namespace
