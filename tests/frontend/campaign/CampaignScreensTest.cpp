// The campaign's screens on the shipped assets: the save slots and the difficulty choice, the
// level select and its best times, the map's trail, the armory, and the result and reward
// screens with their mends.
#include <gtest/gtest.h>

#include "battle/EndlessDeadsData.h"

#include <cmath>
#include <string>

#include "battle/Level.h"
#include "battle/Unit.h"
#include "economy/AchievementsData.h"
#include "economy/ShopData.h"
#include "frontend/campaign/ArmoryMenu.h"
#include "frontend/campaign/CampaignMenu.h"
#include "frontend/campaign/MapMenu.h"
#include "frontend/campaign/RewardScreens.h"
#include "frontend/campaign/SelectLevelV2.h"
#include "modes/classic/CampaignData.h"
#include "modes/classic/LevelConfig.h"
#include "platform/i18n/Localization.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "tests/frontend/FrontEndFixture.h"
#include "units/Zeduvuduri.h"

namespace {

using platform::Prefs;
using platform::Time;

// Tests seed a slot as raw JSON, open a scene by name, press buttons by their object path and then
// compare three things: the screen, the static fields of CampaignData or ShopData, and the stored
// preferences. Those fields are static, so a test that depends on one sets or loads it first.
class CampaignScreensTest : public testing_support::FrontEndTest {
protected:
    // Writes only the preferences. CampaignData's static fields keep their old values until the
    // test calls Load or SetSaveSlot, or a screen picks the slot.
    void Store(int slot, const std::string& record) {
        Prefs::SetString(CampaignData::SlotKey(slot), record);
        Prefs::Save();
    }
    bool Click(const std::string& path) { return platform::UI::Click(path); }
    // False both for an object that does not exist and for one hidden by itself or by a parent, so
    // a negative check does not tell the two apart.
    bool Shown(const std::string& path) {
        platform::GameObject* go = platform::UI::Find(path);
        return go && go->activeInHierarchy();
    }
    // A missing object or text comes back as a marker holding the path, so a failed comparison
    // names what was not found instead of crashing on null.
    std::string TextOf(const std::string& path) {
        platform::GameObject* go = platform::UI::Find(path);
        auto* t = go ? go->GetComponent<platform::Text>() : nullptr;
        return t ? t->text : std::string("<missing " + path + ">");
    }
    // Runs frames until the active scene is `scene` (a load behind the overlay takes 0.25 s).
    bool ReachScene(const std::string& scene, int frames = 120) {
        // The wait ends as soon as the scene is active, and two more frames then let its objects
        // start. The scene is compared again afterwards, so one that moves on at once counts as
        // not reached.
        for (int i = 0; i < frames && ActiveScene() != scene; ++i) Frames(1);
        Frames(2);
        return ActiveScene() == scene;
    }
};

// ---------------------------------------------------------------- slots and difficulty

TEST_F(CampaignScreensTest, AFirstStartOpensOnTheDifficultiesAndHardStartsLevelOneOnTheMap) {
    Open("CampaignMenu");
    EXPECT_TRUE(Shown("StartNewGameScreen"));
    EXPECT_FALSE(Shown("PickSaveSlotsScreen"));
    EXPECT_EQ(CampaignData::saveSlotIndex, 0);
    ASSERT_TRUE(Click("StartNewCampaignHardButton"));
    EXPECT_EQ(Game::levelToLoad, "Level1");
    ASSERT_TRUE(ReachScene("Map"));
    EXPECT_EQ(CampaignData::GetSaveSlotProgress(0), 1);
    // The difficulty is stored as a number: 0 is normal, 1 is hard and 2 is insane.
    EXPECT_EQ(CampaignData::GetSaveSlotDifficulty(0), 1);
    EXPECT_NE(Prefs::GetString("campaign0").find("\"isTrackingTotalPlayTime\":true"), std::string::npos);
}

TEST_F(CampaignScreensTest, ANewCampaignInAnEmptySlotStartsFreshWhateverTheLastSlotHeld) {
    Store(0, R"({"level":57,"difficulty":2,"upgradePoints":9,"time":900,"totalTime":1200,)"
             R"("isTrackingTotalPlayTime":true,"upgrades":{"miner_bag":3}})");
    CampaignData::Load();
    // Proves the premise: slot 0's 1200 seconds really sit in the static field, where they could
    // leak into the campaign started next in slot 1.
    ASSERT_EQ(CampaignData::totalTime, 1200.0f);
    Open("CampaignMenu");
    ASSERT_TRUE(Shown("PickSaveSlotsScreen"));
    EXPECT_EQ(TextOf("SaveSlot1/TitleText"), "New Campaign");
    EXPECT_FALSE(Shown("SaveSlot1/DeleteButton"));
    // The card of the used slot is built from its stored record: level 57, and difficulty 2 shown
    // by its name.
    EXPECT_EQ(TextOf("SaveSlot0/CurrentProgressText"), "Level 57/2600 (Insane)");
    ASSERT_TRUE(Click("SaveSlot1/SaveSlotButton"));
    ASSERT_TRUE(Shown("StartNewGameScreen"));
    ASSERT_TRUE(Click("StartNewCampaignNormalButton"));
    EXPECT_EQ(CampaignData::saveSlotIndex, 1);
    EXPECT_EQ(CampaignData::level, 1);
    EXPECT_EQ(CampaignData::upgradePoints, 0);
    EXPECT_TRUE(CampaignData::upgrades.empty());
    // The total is the new campaign's own.
    EXPECT_EQ(CampaignData::totalTime, 0.0f);
    // The comma closes the number, so a total such as 0.5 would not match. On failure the whole
    // record is printed.
    EXPECT_NE(Prefs::GetString("campaign1").find("\"totalTime\":0,"), std::string::npos) << Prefs::GetString("campaign1");
    EXPECT_EQ(Game::levelToLoad, "Level1");
}

TEST_F(CampaignScreensTest, AUsedSlotIsDeletedOnlyAfterConfirmingAndItsCardTurnsNew) {
    Store(2, R"({"level":12,"difficulty":0,"time":75})");
    Open("CampaignMenu");
    // 75 stored seconds are shown as one minute and 15 seconds.
    EXPECT_EQ(TextOf("SaveSlot2/TitleText"), "Continue Campaign (01:15)");
    ASSERT_TRUE(Click("SaveSlot2/DeleteButton"));
    EXPECT_TRUE(Shown("SaveSlot2/ConfirmDeletion"));
    ASSERT_TRUE(Click("SaveSlot2/ConfirmDeletion/CancelDeletionButton"));
    EXPECT_TRUE(Shown("SaveSlot2/DeleteButton"));
    // Cancelling must leave the record alone; only the confirming button below may remove it.
    EXPECT_TRUE(Prefs::HasKey("campaign2"));

    ASSERT_TRUE(Click("SaveSlot2/DeleteButton"));
    ASSERT_TRUE(Click("SaveSlot2/ConfirmDeletion/ConfirmDeletionButton"));
    EXPECT_FALSE(Prefs::HasKey("campaign2"));
    EXPECT_FALSE(platform::PreferenceStore(dataDir.path()).HasKey("campaign2"));  // flushed
    EXPECT_EQ(TextOf("SaveSlot2/TitleText"), "New Campaign");
    EXPECT_FALSE(Shown("SaveSlot2/DeleteButton"));
    EXPECT_FALSE(Shown("SaveSlot2/LevelButton"));
}

TEST_F(CampaignScreensTest, AUsedSlotContinuesOnTheMapAtItsLevel) {
    Store(1, R"({"level":7,"difficulty":1})");
    Open("CampaignMenu");
    ASSERT_TRUE(Click("SaveSlot1/SaveSlotButton"));
    EXPECT_EQ(CampaignData::saveSlotIndex, 1);
    // Picking the slot already names the level to load, before the map opens; the play button
    // there must arrive at the same one.
    EXPECT_EQ(Game::levelToLoad, "Level7");
    ASSERT_TRUE(ReachScene("Map"));
    ASSERT_TRUE(Click("PlayButton"));
    EXPECT_EQ(Game::levelToLoad, "Level7");
    EXPECT_TRUE(ReachScene("Game"));
}

// ---------------------------------------------------------------- best times

TEST_F(CampaignScreensTest, BestTimesAreKeyedByTheDifficultyNumberAndKeepTheBest) {
    Store(0, R"({"level":30,"difficulty":1})");
    // SavePlayTime takes a level name but no slot, so the current slot decides where the times
    // below are kept.
    CampaignData::SetSaveSlot(0);
    // The key is built from slot 0, difficulty 1 and level 4, in that order.
    EXPECT_EQ(LevelConfig::GetSaveSlotFromIndex(0, 4), "cf_save_level_0_1_4");
    // -1 means that no time is stored.
    EXPECT_EQ(LevelConfig::GetPlayTime(0, 4), -1);
    LevelConfig::SavePlayTime("Level4", 75);
    // A slower time must not replace a faster one: after 75, the 80 is dropped, while the 70
    // further down is kept.
    LevelConfig::SavePlayTime("Level4", 80);
    EXPECT_EQ(LevelConfig::GetPlayTime(0, 4), 75);
    LevelConfig::SavePlayTime("Level4", 70);
    EXPECT_EQ(LevelConfig::GetPlayTime(0, 4), 70);
    // A switch of language changes nothing.
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("German"));
    // The key holds the difficulty's number and not its translated name, so the time is still
    // found in another language.
    EXPECT_EQ(LevelConfig::GetPlayTime(0, 4), 70);
    EXPECT_EQ(LevelConfig::LevelNumber("Level12"), 12);
    // A name without a number after "Level", or of another form altogether, gives 0, which is no
    // campaign level.
    EXPECT_EQ(LevelConfig::LevelNumber("Levelx"), 0);
    EXPECT_EQ(LevelConfig::LevelNumber("Tournament/Arena"), 0);
}

TEST_F(CampaignScreensTest, TimesStoredUnderTheOldTranslatedNamesAreReadOnceIntoTheirNumberedKey) {
    Store(2, R"({"level":30,"difficulty":0})");
    // Stored by an older build while the game ran in Spanish, and one in English.
    const std::string spanish = LevelConfig::NamedKey(2, platform::Localization::TextIn("Normal", "Spanish"), 5);
    Prefs::SetInt(spanish, 64);
    Prefs::SetInt(LevelConfig::NamedKey(2, "Normal", 6), 99);
    // Reading is what moves an old entry: this call finds the time under the Spanish name, writes
    // it to the numbered key and removes the old one, as the checks below show.
    EXPECT_EQ(LevelConfig::GetPlayTime(2, 5), 64);
    EXPECT_EQ(LevelConfig::GetPlayTime(2, 6), 99);
    EXPECT_FALSE(Prefs::HasKey(spanish));
    EXPECT_EQ(Prefs::GetInt("cf_save_level_2_0_5", -1), 64);
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("French"));
    // By now only the numbered key is left for level 5, so the French names play no part in
    // finding it.
    EXPECT_EQ(LevelConfig::GetPlayTime(2, 5), 64);
}

TEST_F(CampaignScreensTest, AWonCampaignBattleOffersItsTimeAndOneFlushWritesItWithTheSave) {
    Store(0, R"({"level":3,"difficulty":2})");
    CampaignData::Load();
    LoadBattle("Level3");
    StartBattle();
    Frames(120);
    game().Win();
    // The result screen comes some seconds after the win, so frames run until it is active, 400 at
    // most. The null checks allow for a HUD or screen that is not there yet.
    for (int i = 0; i < 400 && !(game().hud && game().hud->winScreen && game().hud->winScreen->activeSelf()); ++i) Frames(1);
    // A second store opened on the same directory reads what is on disk, so the checks below pass
    // only if the game has flushed its preferences by now.
    platform::PreferenceStore disk(dataDir.path());
    disk.Open();
    // Two seconds of battle and the three of the statue's fall before the result.
    EXPECT_EQ(disk.GetInt("cf_save_level_0_2_3", -1), 5);
    // Winning level 3 moves the slot on to level 4, and that record must be on disk together with
    // the time.
    EXPECT_NE(disk.GetString("campaign0").find("\"level\":4,"), std::string::npos);
}

// ---------------------------------------------------------------- level select

TEST_F(CampaignScreensTest, TheLevelSelectOffersEveryLevelUpToTheLastAndReusesItsPopup) {
    Store(1, R"({"level":29,"difficulty":0})");
    // The best time for slot 1, difficulty 0 and level 3, which the button of level 3 shows below
    // as 01:15.
    Prefs::SetInt("cf_save_level_1_0_3", 75);
    Open("CampaignMenu");
    ASSERT_TRUE(Click("SaveSlot1/LevelButton"));
    SelectLevelV2* popup = SelectLevelV2::instance();
    ASSERT_NE(popup, nullptr);
    // Each row holds 28 levels, so 2600 levels need 93 rows: 92 full rows reach level 2576, and
    // the last one holds the remaining 24.
    EXPECT_EQ(popup->listLevels.size(), 93u);
    // A second tap, on this card or another, brings the same popup to its slot.
    ASSERT_TRUE(Click("SaveSlot1/LevelButton"));
    EXPECT_EQ(SelectLevelV2::instance(), popup);
    EXPECT_EQ(platform::FindObjectsOfType<SelectLevelV2>().size(), 1u);
    Frames(30);  // scrolled to the row of level 29
    auto* list = popup->allLevels->scroller.get();
    ASSERT_NE(list, nullptr);
    // Rows count from 0. Row 0 holds levels 1 to 28, so level 29 is the first one in row 1.
    EXPECT_NE(list->RowFor(1), nullptr);
    list->ScrollTo(0);
    Frames(2);
    EXPECT_EQ(TextOf("BtnLevel3/TxtTime"), "01:15");
    EXPECT_EQ(TextOf("BtnLevel4/TxtTime"), "--:--");
    // The last row: 2577 .. 2600 shown, 2601 .. 2604 not.
    list->ScrollTo(92);
    Frames(2);
    EXPECT_TRUE(Shown("BtnLevel2600"));
    EXPECT_EQ(platform::UI::Find("BtnLevel2601"), nullptr);
    // Locked levels do nothing; an unlocked one is replayed.
    ASSERT_TRUE(Click("BtnLevel2600"));
    // The slot has reached level 29 only, so the click lands on the button of level 2600 but
    // starts no battle.
    EXPECT_NE(ActiveScene(), "Game");
    list->ScrollTo(0);
    Frames(2);
    ASSERT_TRUE(Click("BtnLevel3"));
    EXPECT_EQ(Game::levelToLoad, "Level3");
    // The slot was never picked with its own button; replaying a level from its popup has to make
    // it the current one, or the result would go to another slot.
    EXPECT_EQ(CampaignData::saveSlotIndex, 1);
    EXPECT_TRUE(ReachScene("Game"));
}

// ---------------------------------------------------------------- the map

TEST_F(CampaignScreensTest, DotsFollowTheSpacingAndCoincidentPointsGiveNone) {
    // The dot count is the distance divided by the spacing, rounded, and the step is the distance
    // divided by that count. For 2.0 that is 2.0 / 0.4 = 5 dots, 0.4 apart; 0.1 / 0.4 = 0.25
    // rounds to none.
    struct Case {
        float d;
        int dots;
        float step;
    } cases[] = {{2.0f, 5, 0.4f}, {0.1f, 0, 0}, {0.0f, 0, 0}, {1e-7f, 0, 0}, {1.0f, 2, 0.5f}};  // 2.5 rounds to 2
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a call that returns 0 dots without setting
        // the step is caught.
        float step = -1;
        EXPECT_EQ(MapTrail::DotCount(c.d, 0.4f, &step), c.dots) << c.d;
        EXPECT_FLOAT_EQ(step, c.step) << c.d;
        // With no dots, dividing the distance by the count would be 0 / 0 for coincident points;
        // the step has to be a plain 0 instead.
        EXPECT_FALSE(std::isnan(step));
    }
}

TEST_F(CampaignScreensTest, TheMapRevealsTheTrailUpToTheLevelAndKeepsTheFlagOnItsLastPoint) {
    // One level inside the twelve legs of the trail and one far past them, where the map has to
    // stop at the last leg.
    for (int level : {2, 57}) {
        SCOPED_TRACE(level);
        // How far the trail has been shown is kept in a static field, so without this the second
        // round would carry on from the first one's progress.
        MapTrail::Reset();
        CampaignData::level = level;
        Open("Map");
        MapTrail* trail = MapTrail::instance();
        ASSERT_NE(trail, nullptr);
        ASSERT_EQ(trail->trail.size(), 12u);
        // The newest leg marches dot by dot; the flag lands one frame after its last dot.
        for (int i = 0; i < 600 && !trail->playButton->activeSelf(); ++i) Frames(1);
        ASSERT_TRUE(trail->playButton->activeSelf());
        // Level 2 shows 2 legs and level 57 shows all 12. The expected number of dots is the sum
        // over those legs.
        const int legs = std::min(level, 12);
        std::size_t expected = 0;
        for (int n = 0; n < legs; ++n) expected += trail->trail[static_cast<std::size_t>(n)].size();
        EXPECT_EQ(trail->ActiveDots(), static_cast<int>(expected));
        // The last leg shown is counted from 0, so it is 1 for level 2 and 11 for level 57.
        EXPECT_EQ(MapTrail::levelDisplayedTo, legs - 1);
        // The end of the last shown leg: point 2 for level 2 and point 12 for level 57.
        const platform::Vector3 point = trail->campaignPoints[static_cast<std::size_t>(std::min(level, 12))];
        EXPECT_FLOAT_EQ(trail->playButton->transform()->position().x, point.x);
        EXPECT_TRUE(log.Contains("the flag arrived"));
    }
}

TEST_F(CampaignScreensTest, TheMapCountersAndBadges) {
    ShopData::Load();
    ShopData::gems = 19;
    CampaignData::upgradePoints = 0;
    Open("Map");
    Frames(2);
    EXPECT_EQ(TextOf("GemsText"), "19");
    EXPECT_FALSE(Shown("GemsToSpendNotification"));
    EXPECT_FALSE(Shown("UpgradePointsToSpendNotification"));
    // One gem more crosses the threshold of 20. The fields are changed while the map is open, so
    // the badges have to follow them without a reload.
    ShopData::gems = 20;
    CampaignData::upgradePoints = 2;
    Frames(2);
    EXPECT_TRUE(Shown("GemsToSpendNotification"));
    EXPECT_TRUE(Shown("UpgradePointsToSpendNotification"));
    ASSERT_TRUE(Click("LoadArmoryButton"));
    // The flag tells the armory where the player came from, which decides where leaving it leads.
    EXPECT_TRUE(ArmoryMenu::justCameFromMap);
    EXPECT_TRUE(ReachScene("Armory"));
}

TEST_F(CampaignScreensTest, AFinishedCampaignPlaysTheSelectedLevelWithinOneToTwelve) {
    for (int selected : {0, 1, 13, 15}) {
        CampaignData::isCampaignFinished = true;
        CampaignData::finishedCampaignLevelSelected = selected;
        // 0 and 1 play level 1, while 13 and 15 play level 12. The value is stored directly here,
        // so the limit has to hold on reading too, not just in SelectLevel.
        EXPECT_EQ(CampaignLevelToPlay(), std::clamp(selected, 1, 12)) << selected;
    }
    CampaignFinishedMap::SelectLevel(0);
    EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, 1);
    CampaignFinishedMap::SelectLevel(20);
    EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, 12);
}

// ---------------------------------------------------------------- the armory

TEST_F(CampaignScreensTest, AnUpgradeSpendsAPointIsSavedAndTheNextBattlesSoldierIsTougher) {
    Store(0, R"({"level":5,"difficulty":0,"upgradePoints":2})");
    CampaignData::Load();
    Open("Armory");
    EXPECT_FALSE(Shown("SelectUpgrade_vorakel_stun"));  // from level 7 on
    EXPECT_TRUE(Shown("SelectUpgrade_vezuzida_spear"));
    EXPECT_TRUE(Shown("Previews/Vezuzida"));
    EXPECT_FALSE(Shown("Previews/Giant"));
    ASSERT_TRUE(Click("SelectUpgrade_zeduvuduri_speed"));
    // The selected upgrade's own button is disabled, which marks the selection and prevents a
    // second click on it.
    EXPECT_FALSE(platform::UI::Find("SelectUpgrade_zeduvuduri_speed")->GetComponent<platform::Button>()->interactable);
    ASSERT_TRUE(Click("UpgradeButton"));
    EXPECT_EQ(CampaignData::upgradePoints, 1);
    Frames(1);
    EXPECT_EQ(TextOf("UpgradePoints"), "1");
    platform::PreferenceStore disk(dataDir.path());
    disk.Open();
    // The test itself saves nothing after the purchase, so finding the upgrade on disk shows that
    // buying it writes the slot.
    EXPECT_NE(disk.GetString("campaign0").find("\"zeduvuduri_speed\":1"), std::string::npos);

    LoadBattle("Level5");
    StartBattle();
    Unit* swordsman = friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    ASSERT_NE(swordsman, nullptr);
    auto* z = dynamic_cast<Zeduvuduri*>(swordsman);
    ASSERT_NE(z, nullptr);
    // Although the upgrade's key says speed, it also raises health: one level adds one share of
    // zeduvuduriHealthPercentagePerLevel to the original maximum.
    EXPECT_FLOAT_EQ(z->maxHealth, z->originalMaxHealth * (1.0f + z->zeduvuduriHealthPercentagePerLevel * 1.0f));
}

TEST_F(CampaignScreensTest, BarsBoxesAndTheReminderFollowTheLevels) {
    Store(0, R"({"level":12,"difficulty":0,"upgradePoints":3,"upgrades":{"zeduvuduri_sword":1,"miner_bag":2,)"
             R"("giant_health":3}})");
    CampaignData::Load();
    Open("Armory");
    auto fill = [&](const std::string& key) {
        platform::GameObject* go = platform::UI::Find("SelectUpgrade_" + key + "/Fill");
        // -1 lies outside the range of a bar, so a missing fill object fails the comparison
        // instead of passing for an empty bar.
        return go ? go->GetComponent<platform::Image>()->fillAmount : -1.0f;
    };
    // Already at its maximum: switched without its animation.
    EXPECT_TRUE(Shown("SelectUpgrade_giant_health/FullyUpgraded"));
    ASSERT_TRUE(Click("SelectUpgrade_zeduvuduri_sword"));
    ASSERT_TRUE(Click("UpgradeButton"));
    // The purchase takes the sword from level 1 to 2, which fills a third of its bar. The bag
    // below goes from 2 to 3 and is then full.
    EXPECT_FLOAT_EQ(fill("zeduvuduri_sword"), 1.0f / 3.0f);
    ASSERT_TRUE(Click("SelectUpgrade_miner_bag"));
    ASSERT_TRUE(Click("UpgradeButton"));
    EXPECT_FLOAT_EQ(fill("miner_bag"), 1.0f);
    EXPECT_TRUE(Shown("SelectUpgrade_miner_bag/FullyUpgraded"));
    // No giant upgrade is bought here; the achievement rests on the level 3 already stored in the
    // slot.
    EXPECT_TRUE(AchievementsData::IsUnlocked("FULL_GIANT"));
    // One point left: "ready" reminds, and stays.
    ASSERT_TRUE(Click("ReadyButton"));
    EXPECT_TRUE(Shown("YouHavePointsLeftToSpend"));
    EXPECT_EQ(ActiveScene(), "Armory");
}

// ---------------------------------------------------------------- results and rewards

TEST_F(CampaignScreensTest, ADefeatStaysPausedAndARestartCountsTheBattleOnce) {
    Store(0, R"({"level":2,"difficulty":0,"totalTime":100})");
    CampaignData::Load();
    LoadBattle("Level2");
    StartBattle();
    Frames(300);  // five seconds
    game().Lose();
    for (int i = 0; i < 400 && !game().hud->defeatScreen->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(game().hud->defeatScreen->activeSelf());
    ASSERT_NE(game().hud->defeatScreen->GetComponent<DefeatMenu>(), nullptr);
    // Frames still run while game time stands still, so this would show anything that lifts the
    // pause after the defeat screen has opened.
    Frames(5);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    ASSERT_NE(Level::instance(), nullptr);
    EXPECT_EQ(TextOf("Hud/DefeatScreen/Panel/Description"), platform::Localization::Translate(Level::instance()->tip));
    const float counted = CampaignData::totalTime;
    // The 100 stored seconds plus 5 of battle and 3 of the fall make 108.
    EXPECT_NEAR(counted, 108.0f, 0.1f);  // five seconds of battle and three of the fall
    game().EndGameRestart();
    // The lost battle's time was already added when the result appeared, so the restart must not
    // add it again.
    EXPECT_EQ(CampaignData::totalTime, counted);
}

// In either endless mode the armory sells the run's barricade once for a point and goes back
// to that mode's next night.
TEST_F(CampaignScreensTest, TheArmoryLeavesByTheModeOfItsSlot) {
    for (const EndlessMode* mode : {&EndlessMode::Deads(), &EndlessMode::Spartas()}) {
        SCOPED_TRACE(std::string(mode->name));
        // Each endless mode keeps its progress in a slot of its own, and the armory tells the mode
        // from the current slot. The point is given after the switch and saved, so that it belongs
        // to this slot.
        CampaignData::SetSaveSlot(mode->slot());
        CampaignData::upgradePoints = 1;
        CampaignData::Save();
        Open("Armory");
        EXPECT_TRUE(Shown("EndlessDeadsBarricadeUpgrade"));
        ASSERT_TRUE(Click("SelectUpgrade_endless_barricade"));
        ASSERT_TRUE(Click("UpgradeButton"));
        EXPECT_EQ(CampaignData::upgradePoints, 0);
        // A data object made afresh for the mode must see the barricade, so the purchase does not
        // live in the armory screen alone.
        EXPECT_TRUE(EndlessDeadsData(*mode)._hasBarricade());
        CampaignData::upgradePoints = 1;
        CampaignData::Save();
        ASSERT_TRUE(Click("UpgradeButton"));  // one barricade a night
        // The barricade is already owned, so the click is refused and the new point stays unspent.
        EXPECT_EQ(CampaignData::upgradePoints, 1);
        CampaignData::upgradePoints = 0;
        CampaignData::Save();
        ASSERT_TRUE(Click("MapButton"));
        EXPECT_EQ(Game::levelToLoad, std::string(mode->levelTemplate));
    }
}

TEST_F(CampaignScreensTest, FromTheMapTheArmoryReturnsToTheModePicker) {
    // Even with the shop forced on campaign players (the setting's default).
    CampaignData::SetSaveSlot(0);
    // Set by hand here; in play the map's armory button sets it.
    ArmoryMenu::justCameFromMap = true;
    Open("Armory");
    EXPECT_FALSE(Shown("EndlessDeadsBarricadeUpgrade"));
    ASSERT_TRUE(Click("ReadyButton"));  // no points left: leaves as "map" does
    EXPECT_TRUE(ReachScene("PlayMenu"));
    EXPECT_FALSE(ArmoryMenu::justCameFromMap) << "cleared with the armory";
}

TEST_F(CampaignScreensTest, DoublingTheVictoryGemsGrantsAndShowsTheRewardOnce) {
    Store(0, R"({"level":2,"difficulty":0})");
    CampaignData::Load();
    LoadBattle("Level2");
    StartBattle();
    Frames(60);
    game().Win();
    for (int i = 0; i < 400 && !game().hud->winScreen->activeSelf(); ++i) Frames(1);
    // The victory's own gems are still flying to the counter. Waiting for that effect to end gives
    // a settled display value to compare with later.
    for (int i = 0; i < 600 && !platform::FindObjectsOfType<GemRewardEffect>().empty(); ++i) Frames(1);
    const int reward = game().gemReward;
    // With a reward of 0 the doubling checks below would hold without any grant.
    ASSERT_GT(reward, 0);
    const int gems = ShopData::gems;
    const float shown = ShopData::gemsToDisplay;
    platform::GameObject* offer = platform::UI::Find("WinScreen/Panel/GemBonusForWatchingAdMenu");
    ASSERT_NE(offer, nullptr);
    auto* bonus = offer->GetComponent<GemBonusForWatchingAdMenu>();
    ASSERT_NE(bonus, nullptr);
    // The callback is called directly with a finished ad, so no ad has to play.
    bonus->AdFinishedStatusCallback(true);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_EQ(TextOf("WinScreen/Panel/GemsText"), std::to_string(2 * reward));
    // The victory has already paid the reward once, so doubling adds it just once more, although
    // the text shows twice the amount.
    EXPECT_EQ(ShopData::gems, gems + reward);
    for (int i = 0; i < 600 && !platform::FindObjectsOfType<GemRewardEffect>().empty(); ++i) Frames(1);
    // The displayed amount catches up only through the effect, and must rise by the same single
    // reward as the wallet.
    EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, shown + static_cast<float>(reward));
}

TEST_F(CampaignScreensTest, TheGemEffectsTimeIsRealDivision) {
    EXPECT_FLOAT_EQ(GemRewardEffect::GoalTime(24000), 15.0f);
    // Half the gems take 8 seconds and not 7.5, so the time is not simply proportional to the
    // amount.
    EXPECT_FLOAT_EQ(GemRewardEffect::GoalTime(12000), 8.0f);
    // 15 seconds at 30 a second make 450 flying gems for 24000. A small grant shows one for each
    // gem, and a grant of 0 shows none.
    EXPECT_EQ(GemRewardEffect::GemCount(24000, 30), 450);
    EXPECT_EQ(GemRewardEffect::GemCount(50, 30), 50);
    EXPECT_EQ(GemRewardEffect::GemCount(0, 30), 0);
}

TEST_F(CampaignScreensTest, DoubledGemsAreCountedOnceOnTheDisplay) {
    ShopData::Load();
    ShopData::gems = 1000;
    // Wallet and display start out equal, so a grant counted twice on either side would leave them
    // apart at the end.
    ShopData::gemsToDisplay = 1000;
    Open("MainMenu");
    platform::GameObject* go = platform::GameObject::Create("Offer");
    auto* bonus = go->AddComponent<GemBonusForWatchingAdMenu>();
    Frames(1);
    go->SetActive(true);
    bonus->AdFinishedStatusCallback(false);
    EXPECT_EQ(ShopData::gems, 1000);  // not watched to the end: nothing
    ASSERT_EQ(Game::instance(), nullptr);
    // The battle's reward (no battle here: a grant of 0 is nothing); a grant of 50 through the effect.
    ShopData::GiveGems(50, "", true, "Gems", nullptr);
    // The wallet is credited at once; only the displayed amount waits for the effect.
    EXPECT_EQ(ShopData::gems, 1050);
    for (int i = 0; i < 300 && !platform::FindObjectsOfType<GemRewardEffect>().empty(); ++i) Frames(1);
    EXPECT_TRUE(platform::FindObjectsOfType<GemRewardEffect>().empty());
    EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, 1050.0f);
}

TEST_F(CampaignScreensTest, TheFinishedCampaignsGemsAreGrantedOncePerDifficultyInOneFlush) {
    ShopData::Load();
    const int before = ShopData::gems;
    CampaignData::difficulty = 1;
    CampaignData::time = 65.7f;
    CampaignData::isTrackingTotalPlayTime = true;
    CampaignData::totalTime = 7200;
    Open("EndOfGame");
    // Parts of a second are cut off, not rounded: 65.7 seconds is 01:05.
    EXPECT_EQ(TextOf("TimeToFinish"), "01:05");
    // Minutes run on past 59 without turning into hours: 7200 seconds is 120 minutes.
    EXPECT_EQ(TextOf("TotalTimeToFinish"), "120:00");
    Frames(100);  // 1.5 s later
    platform::PreferenceStore disk(dataDir.path());
    disk.Open();
    // The flag's name ends in the difficulty's number, 1 here, so each difficulty has its own
    // grant.
    EXPECT_EQ(disk.GetInt("FinishedCampaignGemReward1", 0), 1);
    EXPECT_EQ(ShopData::gems, before + 1000);
    ReopenPrefsAndWallet();
    EXPECT_EQ(ShopData::gems, before + 1000);  // the grant reached the file with its flag

    Open("EndOfGame");
    Frames(100);
    // The difficulty is the same and its flag is set, so opening the screen again grants nothing.
    EXPECT_EQ(ShopData::gems, before + 1000);
    EXPECT_EQ(EndOfGame::FormatTime(59.9f), "00:59");
    EXPECT_EQ(EndOfGame::FormatTime(600), "10:00");
}

}  // namespace
