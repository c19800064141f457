// The endless nights in the battle scene on the shipped templates: the first night's army, the
// survivors, gold and statue damage carried into a later night, the stored outcome of a won
// night and its guard against a night already lost, the waves, the barricade bought between
// nights, the new-kind alert and its pop-up, and the second mode's own keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/AssetCache.h"
#include "battle/EndlessDeadsData.h"
#include "battle/EndlessHud.h"
#include "battle/Game.h"
#include "battle/LightningBolt.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "economy/AchievementsData.h"
#include "frontend/endless/EndlessDeads.h"
#include "modes/classic/CampaignData.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "tests/support/BattleFixture.h"

namespace {

using T = UnitTypes::Type;
using platform::Prefs;
using platform::Time;

class EndlessNightTest : public testing_support::BattleTest {
protected:
    EndlessDeadsData run = EndlessDeadsData::Deads();

    // The night's battle, its level started (the intro scroll open, time scale 0).
    EndlessDeads* LoadNight(const std::string& level = "Zizodud Uduvo/EndlessDeads") {
        LoadBattle(level);
        Frames(1);
        auto* night = dynamic_cast<EndlessDeads*>(Level::instance());
        EXPECT_NE(night, nullptr);
        if (night) {
            EXPECT_TRUE(night->hasRun);
        }
        return night;
    }
    int Count(T kind) { return friendly().NumberOfUnitsOfType(kind); }
    Unit* FirstOf(T kind) {
        for (auto& ref : friendly().units)
            if (Unit* u = ref.get(); u && u->type == kind) return u;
        return nullptr;
    }
};

TEST_F(EndlessNightTest, TheFirstNightPlacesTheFourSoldiersAndReadsNothingStored) {
    // Left from an earlier run: not read on the first night.
    run._gold(77);
    run._statueHealthLost(900);
    EndlessDeads* night = LoadNight();
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->currentDay, 0);
    EXPECT_EQ(night->StateName(), "SpawnWaves");  // the first frame's step ran
    for (T k : {T::MINER, T::VEZUZIDA_KELDRIN, T::ARCHER, T::ZEDUVUDURI_ENDLESS_DEADS}) EXPECT_EQ(Count(k), 1) << k;
    EXPECT_EQ(friendly().gold, 500);
    EXPECT_FLOAT_EQ(friendly().unitStatue->health, friendly().unitStatue->maxHealth);
    const platform::Vector3 p = game().friendlyStatue->transform()->position();
    EXPECT_NEAR(FirstOf(T::VEZUZIDA_KELDRIN)->transform()->position().x, p.x + 4, 1e-3);
    EXPECT_NEAR(FirstOf(T::ARCHER)->transform()->position().y, p.y + 1, 1e-3);
    EXPECT_EQ(game().endlessDeadsDay->activeSelf(), true);
}

// The stored army comes back with its wounds, wherever the statue's entry stands in the list
// (the army's list is sorted by kind after builds, so the statue need not be first).
TEST_F(EndlessNightTest, ALaterNightRebuildsTheSurvivorsWithTheirWoundsGoldAndStatueDamage) {
    run._currentDay(3);
    run._units({T::ZEDUVUDURI, T::STATUE, T::ARCHER, T::ARCHER}, {10, 0, 5});
    run._gold(321);
    run._statueHealthLost(250);
    EndlessDeads* night = LoadNight();
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->currentDay, 3);
    EXPECT_EQ(Count(T::ZEDUVUDURI), 1);
    EXPECT_EQ(Count(T::ARCHER), 2);
    EXPECT_EQ(Count(T::STATUE), 1);  // only the level's own
    Unit* z = FirstOf(T::ZEDUVUDURI);
    EXPECT_FLOAT_EQ(z->health, z->maxHealth - 10);
    // The loss list is one shorter: the last archer comes back whole.
    int whole = 0, wounded = 0;
    for (auto& ref : friendly().units)
        if (Unit* u = ref.get(); u && u->type == T::ARCHER) (u->health == u->maxHealth ? whole : wounded)++;
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(wounded, 1);
    EXPECT_EQ(friendly().gold, 321);
    EXPECT_FLOAT_EQ(friendly().unitStatue->health, friendly().unitStatue->maxHealth - 250);
    EXPECT_EQ(game().endlessDeadsDay->GetComponent<platform::Text>()->text, "Night 4");
}

TEST_F(EndlessNightTest, StoredKindsOutsideTheEnumerationAreDroppedWithALogLine) {
    Prefs::SetString("endlessDeads_units", R"({"units":[1,99,-3,2.5,"GIANT",2],"healthLoss":[1,2,3,4,5,6]})");
    const EndlessDeadsData::Units units = run._units();
    EXPECT_EQ(units.units, (std::vector<T>{T::ZEDUVUDURI, T::ARCHER}));
    EXPECT_EQ(units.healthLoss, (std::vector<float>{1, 6}));
    EXPECT_EQ(log.Count("is no unit kind"), 4);
    // An unreadable record reads as none and is kept aside.
    Prefs::SetString("endlessDeads_units", "{not json");
    EXPECT_TRUE(run._units().units.empty());
    EXPECT_EQ(Prefs::GetString("endlessDeads_units_damaged"), "{not json");
}

TEST_F(EndlessNightTest, AWonNightStoresTheArmyRefundsTheQueueOnceAndAdvancesTheRun) {
    EndlessDeads* night = LoadNight();
    ASSERT_NE(night, nullptr);
    StartBattle();
    Frames(2);
    friendly().BuildUnit(T::MINION, true, true, -1);  // a summon: not kept
    Unit* archer = FirstOf(T::ARCHER);
    archer->health = archer->maxHealth - 7;
    friendly().gold = 100;
    friendly().buildQueue.push_back({T::ZEDUVUDURI, 1, 1});
    friendly().buildQueue.push_back({T::ARCHER, 1, 1});
    const int queued = Unit::GetUnitData(T::ZEDUVUDURI)->cost + Unit::GetUnitData(T::ARCHER)->cost;
    night->Win();
    EXPECT_TRUE(game().hasEnded);
    EXPECT_EQ(run._currentDay(), 1);
    EXPECT_EQ(run._gold(), 100 + queued);
    EXPECT_FLOAT_EQ(run._statueHealthLost(), 0);
    const EndlessDeadsData::Units units = run._units();
    EXPECT_EQ(std::count(units.units.begin(), units.units.end(), T::MINION), 0);
    EXPECT_EQ(std::count(units.units.begin(), units.units.end(), T::STATUE), 1);
    EXPECT_EQ(units.units.size(), units.healthLoss.size());
    const auto at = std::find(units.units.begin(), units.units.end(), T::ARCHER) - units.units.begin();
    EXPECT_FLOAT_EQ(units.healthLoss[static_cast<std::size_t>(at)], 7);
}

// The statue falls near the end of the night: the loss stands, and the night's wait for dawn
// stores nothing and wins nothing.
TEST_F(EndlessNightTest, ANightLostBeforeDawnIsNotWonAfterwards) {
    run._currentDay(2);
    run._units({T::ARCHER}, {0});
    EndlessDeads* night = LoadNight();
    ASSERT_NE(night, nullptr);
    StartBattle();
    Frames(3);
    const std::string unitsBefore = Prefs::GetString("endlessDeads_units");
    friendly().unitStatue->health = 0;
    Frames(1);
    ASSERT_TRUE(game().hasEnded);
    EXPECT_EQ(game().winningTeam, &enemy());
    night->Transition(&EndlessDeads::WaitForWin);
    night->timeInState = 2.5f;
    Frames(2);
    night->Win();  // a direct call is refused as well
    EXPECT_EQ(game().winningTeam, &enemy());
    EXPECT_EQ(run._currentDay(), 2);
    EXPECT_EQ(Prefs::GetString("endlessDeads_units"), unitsBefore);
    EXPECT_EQ(night->StateName(), "End");
}

TEST_F(EndlessNightTest, ANightPassesThroughItsStepsAndSpawnsItsWave) {
    EndlessDeads* night = LoadNight();
    ASSERT_NE(night, nullptr);
    StartBattle();
    Frames(3);
    EXPECT_EQ(night->StateName(), "Night");
    EXPECT_GT(night->numUnitsToSpawn, 0);
    EXPECT_FALSE(game().enemyTeam->wall->activeSelf());
    // Every undead arrives within the first half of the night plus its spread.
    Frames(static_cast<int>(95 * 60));
    EXPECT_EQ(night->numUnitsSpawned, night->numUnitsToSpawn);
}

TEST(EndlessWavesTest, RatingsByNight) {
    platform::Random::InitState(11);
    for (int i = 0; i < 200; ++i) {
        const int r0 = EndlessDeads::GetWaveRating(0), r1 = EndlessDeads::GetWaveRating(1);
        const int r2 = EndlessDeads::GetWaveRating(2), r15 = EndlessDeads::GetWaveRating(15);
        EXPECT_TRUE(r0 >= 50 && r0 <= 80) << r0;
        EXPECT_TRUE(r1 >= 65 && r1 <= 95) << r1;
        EXPECT_TRUE(r2 >= 103 && r2 <= 126) << r2;
        EXPECT_EQ(r15, 250);
    }
}

TEST(EndlessWavesTest, PickNDrawsDifferentKindsAndStopsWhenThePoolRunsOut) {
    platform::Random::InitState(5);
    const std::vector<T>& pool = EndlessDeads::DEADS_WITH_CRAWLER();
    std::vector<T> three = EndlessDeads::PickN(pool, 3);
    ASSERT_EQ(three.size(), 3u);
    std::sort(three.begin(), three.end());
    EXPECT_EQ(std::unique(three.begin(), three.end()), three.end());
    std::vector<T> all = EndlessDeads::PickN(pool, 5);
    std::sort(all.begin(), all.end());
    std::vector<T> sorted = pool;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(all, sorted);
}

class EndlessWaveBuildTest : public EndlessNightTest {};

TEST_F(EndlessWaveBuildTest, AWaveSplitsItsRatingAndAddsTheExtraZombies) {
    EndlessDeads* night = LoadNight();
    ASSERT_NE(night, nullptr);
    int zombieValue = 0;
    for (const auto& w : night->waveUnits)
        if (w.unitType == T::ZOMBIE) zombieValue = w.value;
    ASSERT_GT(zombieValue, 0);
    // One rated kind takes the whole share; leftovers are lost.
    EXPECT_EQ(night->BuildWave(71, {T::ZOMBIE}, false).size(), static_cast<std::size_t>(71 / zombieValue));
    // Extra zombies: 5 for rating 50, 6 for rating 53 (a kind without an entry adds none).
    EXPECT_EQ(night->BuildWave(50, {T::OLMIRA}, true).size(), 5u);
    EXPECT_EQ(night->BuildWave(53, {T::OLMIRA}, true).size(), 6u);
    // Leaders and giants come first and outside the rating.
    const std::vector<T> wave = night->BuildWave(10, {T::ZOMBIE, T::ZOMBIE_KAI}, false);
    ASSERT_FALSE(wave.empty());
    EXPECT_EQ(wave.front(), T::ZOMBIE_KAI);
    // Every kind passed was recorded as seen, once.
    const std::vector<T> seen = run._unitsSeen().units;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), T::ZOMBIE), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), T::ZOMBIE_KAI), 1);
}

TEST_F(EndlessWaveBuildTest, NightNineAlwaysHoldsAGiantAndNightOnePicksAnUnseenKind) {
    EndlessDeads* night = LoadNight();
    ASSERT_NE(night, nullptr);
    for (int i = 0; i < 20; ++i) {
        const std::vector<T> wave = night->StandardWave(150, 9);
        const auto kai = std::count(wave.begin(), wave.end(), T::ZOMBIE_KAI);
        EXPECT_TRUE(kai >= 1 && kai <= 2) << kai;
    }
    EndlessDeadsData::UnitsSeen seen;
    seen.units = {T::ZOMBIE, T::ZOMBIE_RISER};
    run._unitsSeen(seen);
    EXPECT_EQ(night->PickUnseen(EndlessDeads::DEADS_BASIC()), std::vector<T>{T::ZOMBIE_THROWER});
}

TEST_F(EndlessNightTest, ABoughtBarricadeServesTheNextNightOfItsOwnModeOnce) {
    // Bought in the other mode's slot: no barricade here.
    CampaignData::SetSaveSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    CampaignData::Load();
    CampaignData::upgradePoints = 2;
    CampaignData::Save();
    ASSERT_TRUE(EndlessDeadsData::BuyBarricade());
    EXPECT_FALSE(EndlessDeadsData::BuyBarricade());  // one waits already: refused, nothing spent
    EXPECT_EQ(CampaignData::upgradePoints, 1);
    EXPECT_EQ(run._gold(), 1000);
    LoadNight();
    EXPECT_EQ(game().barricades.size(), 1u);
    EXPECT_FALSE(run._hasBarricade());
    LoadNight();
    EXPECT_EQ(game().barricades.size(), 0u);
}

TEST_F(EndlessNightTest, ANewKindAlertComesUpOnceAndItsPopUpOpensWhileTheGameIsPaused) {
    LoadNight();
    StartBattle();
    Frames(2);
    Unit* z = game().enemyTeam->BuildUnit(T::ZOMBIE_RUNNER, true, false, -1);
    ASSERT_NE(z, nullptr);
    z->SetPosition({game().enemyTeam->wall->transform()->position().x - 3, -3.5f, 0});
    platform::GameObject* manager = platform::GameObject::Find("EndlessDeadAlertManager");
    ASSERT_NE(manager, nullptr);
    auto* alerts = manager->GetComponent<EndlessDeadAlertManager>();
    alerts->CheckNotifications();
    EXPECT_TRUE(run.IsDiscovered(T::ZOMBIE_RUNNER));
    EXPECT_FALSE(alerts->ShouldShowNotificationForUnit(T::ZOMBIE_RUNNER));
    EndlessDeadsNewUnitMenu* menu = EndlessDeadsNewUnitMenu::instance();
    ASSERT_NE(menu, nullptr);
    menu->Show(T::ZOMBIE_RUNNER);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Frames(40);  // real time goes on; game time stands still
    EXPECT_FLOAT_EQ(menu->transform()->localScale().x, 1.0f);
    EXPECT_EQ(menu->title->text, "Runner!");
    menu->Hide();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(menu->gameObject()->activeSelf());
}

TEST_F(EndlessNightTest, APooledBoltIsDeactivatedAtItsEndAndServesAgain) {
    LoadNight();
    platform::GameObject* bolt = AssetCache::GetEffect("Lightning");
    ASSERT_NE(bolt, nullptr);
    ASSERT_TRUE(AssetCache::IsPooledEffect(bolt));
    Time::SetTimeScale(1);
    bolt->GetComponent<Lightning>()->Create({0, -5, 19}, {1, 5, 19});
    const int pool = AssetCache::EffectPoolSize("Lightning");
    Frames(90);  // past its 1 s life
    platform::Ref<platform::GameObject> ref(bolt);
    ASSERT_TRUE(ref);  // not destroyed
    EXPECT_FALSE(bolt->activeSelf());
    EXPECT_TRUE(bolt->transform()->children().empty());  // its chains are gone
    EXPECT_EQ(AssetCache::GetEffect("Lightning"), bolt);
    EXPECT_EQ(AssetCache::EffectPoolSize("Lightning"), pool);
}

TEST_F(EndlessNightTest, TheSpartasNightKeepsItsOwnKeysAndSlot) {
    run._currentDay(4);
    run._zombiesKilled(9);
    const EndlessDeadsData spartas = EndlessDeadsData::Spartas();
    spartas.SwitchToEndlessDeadsMode();
    EXPECT_EQ(CampaignData::saveSlotIndex, 15);
    EndlessDeads* night = LoadNight("Zizodud Uduvo/EndlessSpartas");
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->TypeName(), "EndlessSpartas");
    EXPECT_EQ(night->currentDay, 0);
    EXPECT_EQ(EndlessMode::ForBattle().name, "EndlessSpartas");
    StartBattle();
    Frames(2);
    EXPECT_FALSE(log.Contains("Spawn wave with rating"));
    Unit* z = game().enemyTeam->BuildUnit(T::ZOMBIE, true, false, -1);
    z->Kill(true, 1, false);
    EXPECT_EQ(spartas._zombiesKilled(), 1);
    EXPECT_EQ(run._zombiesKilled(), 9);
    friendly().unitStatue->health = 0;
    Frames(1);
    game().Quit();  // the loss closes the Spartas run only
    EXPECT_EQ(spartas._bestDaysSurvived(), 1);
    EXPECT_FALSE(Prefs::HasKey("endlessSpartas_currentDay"));
    EXPECT_EQ(run._currentDay(), 4);
    EXPECT_EQ(run._zombiesKilled(), 9);
}

// ---- the store ----

TEST_F(EndlessNightTest, ClosingARunCountsItsNightsAndKeepsTheTotals) {
    run._currentDay(4);
    run._zombiesKilled(30);
    run._totalZombiesKilled(999);
    run._gold(700);
    run.SetDiscovered(T::ZOMBIE);
    run.StartNewEndlessDeadsCampaign();
    EXPECT_EQ(run.daysSurvivedInLastRun(), 5);
    EXPECT_EQ(run._bestDaysSurvived(), 5);
    EXPECT_EQ(run._currentDay(), 0);
    EXPECT_EQ(run._zombiesKilled(), 0);
    EXPECT_EQ(run._gold(), 500);
    EXPECT_EQ(run._totalZombiesKilled(), 999);
    EXPECT_FALSE(run.IsDiscovered(T::ZOMBIE));
    EXPECT_EQ(CampaignData::level, 12);
    EXPECT_EQ(CampaignData::upgradePoints, 0);
    run._totalZombiesKilled(1000);
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_KILL_1000"));
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_KILL_100"));
}

// A campaign slot at Insane loaded before: the endless run plays at Normal all the same.
TEST_F(EndlessNightTest, ANewRunSetsItsOwnDifficulty) {
    CampaignData::SetSaveSlot(0);
    CampaignData::Load();
    CampaignData::SetDifficulty(2);
    CampaignData::Save();
    run.SwitchToEndlessDeadsMode();
    run.StartNewEndlessDeadsCampaign();
    EXPECT_EQ(CampaignData::difficulty, 0);
    EXPECT_EQ(CampaignData::GetSaveSlotDifficulty(11), 0);
    // Continuing an old slot-11 record made at another difficulty also plays at Normal.
    CampaignData::SetDifficulty(2);
    CampaignData::Save();
    run.SwitchToEndlessDeadsMode();
    EXPECT_EQ(CampaignData::difficulty, 0);
}

TEST_F(EndlessNightTest, TheNightAchievementsComeWithTheNightIndex) {
    run._currentDay(12);
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_1_DAY"));
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_5_DAY"));
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_10_DAY"));
    EXPECT_FALSE(AchievementsData::IsUnlocked("ENDLESS_DEAD_20_DAY"));
}

}  // namespace
