/*
 * Checks the static services behind the online battle modes: beaten opponents, the advert gate,
 * daily missions, leagues by Elo, the survival manager and the summon counter. Most of this state
 * is static or kept in Prefs, so the tests write through one call and read back through another,
 * or look at the stored key itself. Where a rule depends on a component, the test creates that
 * component first, because adding or destroying it is what changes the static flag. The last test
 * feeds whole server answers to the mission store and counts the change signals.
 */
#include <gtest/gtest.h>

#include "modes/online/BattleConfig.h"
#include "modes/online/BattleGameUI.h"
#include "services/BtMissionConfig.h"
#include "services/CfBattleData.h"
#include "core/EloSupport.h"
#include "modes/online/SurvivalGM.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

class CfBattleDataTest : public services_test::ServicesTest {};
class BtMissionConfigTest : public services_test::ServicesTest {};
class EloSupportTest : public services_test::ServicesTest {};
class SurvivalGMTest : public services_test::ServicesTest {};
class BattleGameUITest : public services_test::ServicesTest {};

TEST_F(CfBattleDataTest, BeatenOpponentsAreKeptApartSoAnIdInsideTwoOthersIsNotFought) {
    // Asked before anything is stored, so an empty list has to answer no rather than match.
    EXPECT_FALSE(CfBattleData::IsHasBattle("A1"));
    CfBattleData::SetBattleData("E1");
    CfBattleData::SetBattleData("23");
    // A comma stands on both sides of each id. Joined without it the list would read "E123", and
    // "12" would be found across the two ids although nobody with that id was fought.
    EXPECT_EQ(CfBattleData::battleIds, ",E1,23,");
    EXPECT_TRUE(CfBattleData::IsHasBattle("E1"));
    EXPECT_TRUE(CfBattleData::IsHasBattle("23"));
    // These are the near misses: "12" spans two ids, "E" and "3" are parts of one, "1,2" is
    // literally present in ",E1,23," but is no whole entry, and the empty id must not match the
    // separators.
    for (const char* other : {"12", "E", "3", "1,2", ""}) EXPECT_FALSE(CfBattleData::IsHasBattle(other)) << other;
    // An empty id leaves the list as it was; appending it would put two commas in a row.
    CfBattleData::SetBattleData("");
    EXPECT_EQ(CfBattleData::battleIds, ",E1,23,");
    CfBattleData::ResetBattleData();
    EXPECT_FALSE(CfBattleData::IsHasBattle("E1"));
}

TEST_F(CfBattleDataTest, AListOfTheOldFormIsStillReadAndGrowsInTheNewOne) {
    CfBattleData::battleIds = "A1B2";  // joined with nothing between
    EXPECT_TRUE(CfBattleData::IsHasBattle("A1"));
    EXPECT_TRUE(CfBattleData::IsHasBattle("B2"));
    EXPECT_FALSE(CfBattleData::IsHasBattle("C3"));
    // The comma put before C3 closes the old part. From then on A1 and B2 are still found in
    // "A1B2", while C3 is found as a separated entry.
    CfBattleData::SetBattleData("C3");
    EXPECT_EQ(CfBattleData::battleIds, "A1B2,C3,");
    EXPECT_TRUE(CfBattleData::IsHasBattle("C3"));
    EXPECT_TRUE(CfBattleData::IsHasBattle("A1"));
    // In the old joined form "A1B2C3" would have contained "B2C3"; the separator now keeps a match
    // from running out of the old part into the new one.
    EXPECT_FALSE(CfBattleData::IsHasBattle("B2C3"));
}

TEST_F(CfBattleDataTest, InterstitialsInArmyBattlesWaitForTheBattleCount) {
    CfBattleData::PlayGame();
    EXPECT_EQ(Prefs::GetInt("cf_CountPlayBattle"), 1);
    EXPECT_FALSE(CfBattleData::IsShowAds());  // 2 until the loader finishes
    // The second battle brings the count to 2, which equals the default threshold, so reaching the
    // threshold is enough and it need not be passed.
    CfBattleData::PlayGame();
    EXPECT_TRUE(CfBattleData::IsShowAds());
    // The threshold is read again at the call: the same count of 2 that allowed adverts a line
    // earlier is now below 3.
    RemoteConfig::cfPassLevelShowAdsInBattle = 3;
    EXPECT_FALSE(CfBattleData::IsShowAds());
    EXPECT_TRUE(CfBattleData::IsShowHelp());  // default 1
    EXPECT_FALSE(CfBattleData::IsSaveTeams());
}

TEST_F(BtMissionConfigTest, PvPMissionProgress) {
    // SetProcess adds one step per call, so the two calls on WIN_1ST store 2. SetComplete stores
    // -1 as the claimed mark, and a later step must not turn that into 0, or the reward could be
    // claimed again.
    BtMissionConfig::SetProcess(CfMissionType::WIN_1ST, false);
    BtMissionConfig::SetComplete(CfMissionType::WIN_2ST);
    BtMissionConfig::SetProcess(CfMissionType::WIN_1ST, false);
    BtMissionConfig::SetProcess(CfMissionType::WIN_2ST, false);
    EXPECT_EQ(Prefs::GetInt("cfBt_WIN_1ST"), 2);
    EXPECT_EQ(Prefs::GetInt("cfBt_WIN_2ST"), -1);  // claimed stays claimed
    Prefs::SetInt("cfBt_KILL", 4);
    // A reset does not treat the missions alike: LOGIN stands at 1 afterwards, a claimed WIN_2ST
    // goes from -1 back to 0, and KILL keeps its 4.
    BtMissionConfig::ResetMission();
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::LOGIN), 1);
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::WIN_2ST), 0);
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::KILL), 4);
}

TEST_F(EloSupportTest, LeaguesByElo) {
    // The pairs sit on the league edges. A league's lower bound belongs to it, so 499 is still
    // NEWBIE and 500 is KNIGHT, and 9999 is KING while 10000 is LEGEND. An Elo below zero falls
    // into the lowest league.
    struct Case {
        int elo;
        RANK_TYPE rank;
    } cases[] = {{-5, RANK_TYPE::NEWBIE}, {499, RANK_TYPE::NEWBIE}, {500, RANK_TYPE::KNIGHT}, {1999, RANK_TYPE::UNDEAD},
                 {4000, RANK_TYPE::MASTER}, {9999, RANK_TYPE::KING},   {10000, RANK_TYPE::LEGEND}};
    for (const Case& c : cases) EXPECT_EQ(EloSupport::GetRankByElo(c.elo), c.rank) << c.elo;
    RANK_TYPE r;
    // Parse takes the rank's number as text and refuses its name; r may be read only after a true
    // result.
    EXPECT_TRUE(RankTypeNames::Parse("3", r));
    EXPECT_EQ(r, RANK_TYPE::ELDER);
    EXPECT_FALSE(RankTypeNames::Parse("Elder", r));
}

TEST_F(SurvivalGMTest, SurvivalLevelsAndTheModeFlag) {
    EXPECT_FALSE(BattleConfig::IsBattleGameType());  // no level loaded
    EXPECT_FALSE(BattleConfig::IsShowSummonInBattle());
    platform::GameObject* go = platform::GameObject::Create("Survival");
    // Adding the component is enough to raise the static mode flag, and the summon button follows
    // that flag without a level being loaded.
    SurvivalGM* survival = go->AddComponent<SurvivalGM>();
    EXPECT_TRUE(SurvivalGM::isSurvivalMode);
    EXPECT_TRUE(BattleConfig::IsShowSummonInBattle());
    EXPECT_EQ(survival->GetLevelUnit(true, UnitTypes::ARCHER), 1);
    // The start level is the base for enemy kinds, and additions go on top of it: ARCHER gets 4 +
    // 1 = 5, while GIANT without additions stays at 4. The player's side starts from 1, so ARCHER
    // gets 1 + 2 = 3.
    survival->SetStartLevelEnemy(4);
    survival->AddLevelUnit(true, UnitTypes::ARCHER, 2);
    survival->AddLevelUnit(false, UnitTypes::ARCHER, 1);
    EXPECT_EQ(survival->GetLevelUnit(true, UnitTypes::ARCHER), 3);
    EXPECT_EQ(survival->GetLevelUnit(false, UnitTypes::ARCHER), 5);
    EXPECT_EQ(survival->GetLevelUnit(false, UnitTypes::GIANT), 4);
    platform::Object::DestroyImmediate(go);
    EXPECT_FALSE(SurvivalGM::isSurvivalMode);
}

TEST_F(BattleGameUITest, TheSummonCounterCountsDownAndHidesAtZero) {
    // The summon panel belongs to modes where IsShowSummonInBattle is true, which a SurvivalGM
    // brings about. The panel starts hidden, so its showing later comes from LoadData.
    platform::GameObject::Create("Survival")->AddComponent<SurvivalGM>();
    platform::GameObject* hud = platform::GameObject::Create("Hud");
    platform::GameObject* panel = platform::GameObject::Create("Summon");
    panel->SetActive(false);
    auto* text = platform::GameObject::Create("Count")->AddComponent<platform::Text>();
    auto* ui = hud->AddComponent<BattleGameUI>();
    ui->summonObj.Set(panel);
    ui->txtCountSummon.Set(text);
    // A count of 0 means no count was given, and the total then comes from RemoteData.
    ui->LoadData(0);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(ui->totalSummon, RemoteData::totalSummonInShadowTower);
    // Loading again replaces the total, so the uses below count 2, 1, 0 and the panel goes at the
    // second use.
    ui->LoadData(2);
    ui->UseItem();
    EXPECT_EQ(text->text, "1");
    EXPECT_TRUE(panel->activeSelf());
    ui->UseItem();
    EXPECT_FALSE(panel->activeSelf());
    ui->UseItem();  // nothing is blocked at 0
    EXPECT_EQ(text->text, "-1");
}

}  // namespace

// Stands after the unnamed namespace has closed; its fixture is still visible because the names
// there reach to the end of the same source file.
TEST_F(BtMissionConfigTest, TheServersCountReplacesTheStoredOne) {
    Prefs::SetInt("cfBt_WIN_1ST", 7);  // a count the device made up
    Prefs::SetInt("cfBt_KILL", 4);
    int changes = 0;
    BtMissionConfig::onChanged.Connect([&] { ++changes; });
    // The answer is taken entry by entry. LOGIN and WIN_1ST are stored, even though 2 is lower
    // than the device's 7; the text "3" and the unknown BOGUS are passed over without making the
    // whole answer fail.
    EXPECT_TRUE(BtMissionConfig::ApplyServerAnswer(
        R"({"isClaim":1,"missions":{"LOGIN":-1,"WIN_1ST":2,"WIN_2ST":"3","BOGUS":9}})"));
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::LOGIN), -1);
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::WIN_1ST), 2);
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::WIN_2ST), 0);  // not an integer: kept
    EXPECT_EQ(BtMissionConfig::GetProcess(CfMissionType::KILL), 4);     // not named: kept
    // One signal covers the whole answer, although two missions changed in it.
    EXPECT_EQ(changes, 1);
    // An answer without missions and a text that is not JSON both return false and raise no
    // signal.
    EXPECT_FALSE(BtMissionConfig::ApplyServerAnswer(R"({"isClaim":0})"));
    EXPECT_FALSE(BtMissionConfig::ApplyServerAnswer("not json"));
    EXPECT_EQ(changes, 1);
}
