// The main menu, the mode picker and their small pieces on the shipped scenes: the locks by
// their own switches and unlock levels, the language picker, the info pages, the rating flow,
// the one-time chest and hint, and the developer's tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/boards/ProfilePopups.h"
#include "battle/Unit.h"
#include "economy/ShopData.h"
#include "frontend/GameScenes.h"
#include "frontend/MenuScenes.h"
#include "frontend/menus/DebugTools.h"
#include "frontend/menus/GuideScenes.h"
#include "frontend/menus/LanguageAndRating.h"
#include "frontend/menus/MenuSettings.h"
#include "core/WebPaths.h"
#include "platform/app/App.h"
#include "platform/i18n/Localization.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteData.h"
#include "services/UpgradeConfig.h"
#include "frontend/UISupport.h"
#include "tests/frontend/FrontEndFixture.h"
#include "tests/support/CommaLocale.h"

namespace {

using platform::GameObject;
using platform::Prefs;

// Opens the shipped menu scenes, calls the handlers behind their buttons and checks which objects
// are active, what the texts say and what is stored. Unlock levels, switches and campaign progress
// live in static or stored state, so the tests set them before opening a scene, and component
// pointers are fetched afresh after a reopening. The later tests cover the developer tools: number
// parsing, spawning, the unit export, the debug scene and the gem button, with the developer
// setting off or switched on as the case needs.
class MenusTest : public testing_support::FrontEndTest {
protected:
    // Null when the object is absent, inactive or lacks the component, since the lookup by name
    // finds active objects only.
    template <typename T>
    T* Get(const char* object) {
        GameObject* go = GameObject::Find(object);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Writes the campaign record directly as JSON, so it has to come before the scene that reads
    // it is opened.
    static void SetProgress(int level) {
        Prefs::SetString("campaign0", "{\"level\":" + std::to_string(level) + ",\"difficulty\":0}");
    }
};

TEST_F(MenusTest, EachModeOfThePlayMenuFollowsItsOwnSwitchAndUnlockLevel) {
    struct Case {
        bool shadowOn, survivalOn;
        int shadowLevel, survivalLevel, progress;
        bool shadowOpen, survivalOpen;
    } cases[] = {
        {true, true, 5, 5, 4, false, false},
        {true, true, 5, 5, 5, true, true},
        {true, true, 5, 9, 6, true, false},    // survival has an unlock level of its own
        {true, false, 5, 5, 6, true, false},   // and a switch of its own
        {false, true, 5, 5, 6, false, true},   // a closed tower leaves survival open
    };
    for (const Case& c : cases) {
        RemoteData::enableShadowTower = c.shadowOn;
        RemoteData::enableSurvival = c.survivalOn;
        RemoteData::passLevelUnlockShadowTower = c.shadowLevel;
        RemoteData::passLevelUnlockSurvival = c.survivalLevel;
        SetProgress(c.progress);
        // The scene is opened again for each case, after the switches and progress are set, and
        // the menu pointer is taken anew from it.
        Open("PlayMenu");
        PlayMenu* menu = Get<PlayMenu>("PlayMenu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->isUnlockShadowTower, c.shadowOpen) << c.progress;
        EXPECT_EQ(menu->isUnlockSurvival, c.survivalOpen) << c.progress;
        // The lock and the mode's own object answer different questions. The lock shows whenever
        // the mode is not open, while the object below follows the switch alone: at progress 4 of
        // 5 with the switch on, the mode is visible and locked.
        EXPECT_EQ(menu->lockSkObj->activeSelf(), !c.shadowOpen);
        EXPECT_EQ(menu->lockSurvivalObj->activeSelf(), !c.survivalOpen);
        EXPECT_EQ(menu->modeSkObj->activeSelf(), c.shadowOn);
        EXPECT_EQ(menu->modeSurvivalObj->activeSelf(), c.survivalOn);
        // Progress is not capped at the unlock level, and the text is filled in even for a
        // switched-off mode: the fourth case reads "Level 6/5".
        EXPECT_EQ(menu->txtUnlockSurvival->text,
                  "Level " + std::to_string(c.progress) + "/" + std::to_string(c.survivalLevel));
    }
}

TEST_F(MenusTest, NotLoggedInThePvPButtonOpensTheLoginAndLeavesTheMode) {
    Open("PlayMenu");
    PlayMenu* menu = Get<PlayMenu>("PlayMenu");
    ASSERT_NE(menu, nullptr);
    menu->PvPButton();
    // The refused button must leave the mode flag off, as well as keeping the player on this
    // scene.
    EXPECT_FALSE(UpgradeConfig::IsPvPMode);
    ASSERT_NE(LoginV2::instance(), nullptr);  // the login popup opens
    EXPECT_TRUE(LoginV2::instance()->_objLogin->activeSelf());
    EXPECT_EQ(ActiveScene(), "PlayMenu");
}

TEST_F(MenusTest, TappingALanguageCardReTranslatesEveryTextAndMovesTheMark) {
    Open("MainMenu");
    MainMenu* menu = Get<MainMenu>("MainMenu");
    ASSERT_NE(menu, nullptr);
    LanguageSelectMenu* picker = menu->languageSelectMenu.get();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->cards.size(), platform::Localization::languages().size());
    // Looks the text up again on each call, inactive children included, so the second reading
    // cannot be a stale copy of the first.
    auto caption = [] { return GameObject::Find("PlayButton")->GetComponentInChildren<platform::Text>(true)->text; };
    EXPECT_EQ(caption(), "Campaign");
    picker->Choose("French");
    EXPECT_EQ(caption(), "Campagne");
    // Checks the other cards too: the mark has to leave the previous language, not just appear on
    // the new one.
    for (auto& card : picker->cards)
        EXPECT_EQ(card->selectedImage->activeSelf(), card->languageIdentifier == "French") << card->languageIdentifier;
}

TEST_F(MenusTest, InfoPagesStopAtTheLastPageWithoutItsRightArrow) {
    Open("GameGuide");
    InfoPages* pages = Get<InfoPages>("UnitsPanel");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->pageNumber->text, "Page 1/3");
    EXPECT_FALSE(pages->leftArrow->activeSelf());
    // Four calls on three pages: two move the index from 0 to 2, and the other two must change
    // nothing. The index counts from 0 and the label from 1, so index 2 reads "Page 3/3".
    for (int i = 0; i < 4; ++i) pages->NextPage();
    EXPECT_EQ(pages->currentPage, 2);
    EXPECT_EQ(pages->pageNumber->text, "Page 3/3");
    EXPECT_FALSE(pages->rightArrow->activeSelf());
    EXPECT_TRUE(pages->leftArrow->activeSelf());
    EXPECT_TRUE(pages->pages[2]->activeSelf());
    // The same overshoot backwards: two calls reach page 0 and the other two must not take the
    // index below it.
    for (int i = 0; i < 4; ++i) pages->PreviousPage();
    EXPECT_EQ(pages->currentPage, 0);
    EXPECT_FALSE(pages->leftArrow->activeSelf());
}

TEST_F(MenusTest, TheGuideShowsOnePanelAtATime) {
    Open("GameGuide");
    GameGuide* guide = Get<GameGuide>("GameGuide");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(GameObject::Find("UnitsPanel"));
    EXPECT_FALSE(GameObject::Find("BattlePanel"));  // only active objects are found
    GameObject* items = nullptr;
    // The items panel starts inactive, so a lookup by name would miss it. The canvas's direct
    // children are walked instead, which requires the panel to sit right under the canvas.
    for (platform::Transform* t : GameObject::Find("Canvas")->transform()->children())
        if (t->gameObject()->name == "ItemsPanel") items = t->gameObject();
    ASSERT_NE(items, nullptr);
    guide->PickPanel(items);
    EXPECT_TRUE(items->activeSelf());
    EXPECT_FALSE(GameObject::Find("UnitsPanel"));
}

TEST_F(MenusTest, TheRatingFlowSendsHighRatingsToTheStoreAndLowOnesToTheForm) {
    Open("MainMenu");
    RateController* rate = Get<RateController>("RateMenu");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->rateValue, 4);
    EXPECT_EQ(rate->length, 5);
    rate->BtOpenPopupRate();
    EXPECT_FALSE(rate->btnRateInHome->activeSelf());
    // A low rating opens the comment form instead of the store, and its submit button stays
    // disabled until some text is entered.
    rate->BtnStar(2);
    rate->BtRate();
    EXPECT_TRUE(rate->comment->activeSelf());
    EXPECT_FALSE(rate->btnSubmit->interactable);
    rate->inputComment->SetText("more levels");
    EXPECT_TRUE(rate->btnSubmit->interactable);
    rate->BtSubmit();
    EXPECT_TRUE(rate->thanks->activeSelf());
    // Submitting stores the mark at once, before the popup is closed.
    EXPECT_EQ(Prefs::GetInt("rate_us"), 1);
    rate->BtClose();
    EXPECT_FALSE(rate->btnRateInHome->activeSelf());  // for good

    // Clears the stored mark so that the flow can start again for the high rating; the reopened
    // scene has its own controller, hence the new lookup.
    Prefs::SetInt("rate_us", 0);
    Open("MainMenu");
    rate = Get<RateController>("RateMenu");
    rate->BtOpenPopupRate();
    rate->BtnStar(4);
    // The list of opened addresses may already hold entries, so the check is for exactly one more
    // than before.
    const std::size_t opened = platform::Application::openedUrls().size();
    rate->BtRate();
    ASSERT_EQ(platform::Application::openedUrls().size(), opened + 1);
    EXPECT_NE(platform::Application::openedUrls().back().find("market://details?id="), std::string::npos);
    EXPECT_FALSE(rate->popupRate->activeSelf());
    EXPECT_FALSE(rate->btnRateInHome->activeSelf());
}

TEST_F(MenusTest, AnExistingPlayerGetsTheLongTermChestOnceAndANewOneNone) {
    // Three earlier openings make this an existing player, who is given one basic loot box.
    Prefs::SetInt("NumberTimesOpenedApp", 3);
    Open("MainMenu");
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopData::Item::BASIC_LOOT_BOX), 1);
    EXPECT_EQ(Prefs::GetInt("HasAttemptedToGiveLongTermUserFreeChest"), 1);
    // The test resets RateMenu but leaves the stored flag in place, then opens the menu again: the
    // count must stay at 1 rather than become 2.
    RateMenu::ResetForTests();
    Open("MainMenu");
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopData::Item::BASIC_LOOT_BOX), 1);
}

TEST_F(MenusTest, TheTapHintShowsUntilItIsClosed) {
    Open("MainMenu");
    TapToPlayAnyLevelOnlyShowOnce* hint = Get<TapToPlayAnyLevelOnlyShowOnce>("TapToPlayAnyLevel");
    ASSERT_NE(hint, nullptr);
    hint->Close();
    EXPECT_EQ(Prefs::GetInt("HasSeenTheTapToPlayAnyLevelNotifications"), 1);
    Open("MainMenu");
    // The lookup ignores inactive objects, so this holds whether the hint is hidden or gone.
    EXPECT_EQ(GameObject::Find("TapToPlayAnyLevel"), nullptr);
}

// ---------------------------------------------------------------- the developer's tools

TEST(SpawnAmountTest, OnlyWholeNumbersInRangeAreTaken) {
    struct Case {
        const char* text;
        std::optional<int> amount;
    } cases[] = {{"3", 3}, {" 12 ", 12}, {"0", 0}, {"250", 250}, {"251", std::nullopt}, {"abc", std::nullopt},
                 {"", std::nullopt}, {"-2", std::nullopt}, {"1.5", std::nullopt}, {"99999999999", std::nullopt}};
    // The accepted range is 0 to 250 with both ends included, and surrounding spaces are ignored.
    // Signs, fractions and empty text give no amount, and 99999999999, too large for a 32-bit int,
    // is refused rather than wrapped into range.
    for (const Case& c : cases) EXPECT_EQ(SpawnEnemyV2::ParseAmount(c.text), c.amount) << c.text;
}

TEST_F(MenusTest, ANonNumericSpawnerAmountIsRefusedWithAMessage) {
    DeveloperSettings::enabled = true;
    LoadBattle("Level1");
    SpawnEnemyV2* popup = UISupport::CreatePopup<SpawnEnemyV2>("popup");
    ASSERT_NE(popup, nullptr);
    // There is one option per unit kind, which is what lets the enum value serve as the option
    // index below.
    ASSERT_EQ(popup->dropEnemys->options.size(), static_cast<std::size_t>(UnitTypes::Count));
    // The level may already have enemies, so the spawns are measured against this count.
    const std::size_t before = enemy().units.size();
    popup->amountEnemys->SetText("lots");
    popup->BtnSpawnEnemy_Click();
    EXPECT_EQ(enemy().units.size(), before);
    EXPECT_TRUE(log.Contains("the amount 'lots' is not a whole number"));
    popup->dropEnemys->SetValue(static_cast<int>(UnitTypes::ARCHER));
    popup->amountEnemys->SetText("2");
    popup->BtnSpawnEnemy_Click();
    EXPECT_EQ(enemy().units.size(), before + 2);
}

TEST_F(MenusTest, TheUnitExportIsCultureInvariant) {
    // Installed before the level loads, so that loading as well as the export runs under a locale
    // with a decimal comma.
    testing_support::CommaLocale comma;
    LoadBattle("Level1");
    Unit* archer = Unit::GetUnitData(UnitTypes::ARCHER);
    Unit* giant = Unit::GetUnitData(UnitTypes::GIANT);
    ASSERT_TRUE(archer && giant);
    const std::string csv = TestExData::BuildCsv({archer, giant});
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(csv.rfind("STT,Name,Health,Damage,Range,Speed,Cost\n0,ARCHER,", 0), 0u) << csv;
    EXPECT_NE(csv.find("\n1,GIANT,"), std::string::npos) << csv;
    // One header and two units, each ended by a newline, including the last.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
    // Exactly seven fields a line: no decimal comma splits a number.
    std::size_t start = 0;
    // Relies on that final newline: the last step then puts start at csv.size() and the loop ends.
    while (start < csv.size()) {
        const std::size_t end = csv.find('\n', start);
        const std::string line = csv.substr(start, end - start);
        // Seven fields need six commas; a value written as 2,5 would add a seventh.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 6) << line;
        start = end + 1;
    }
}

TEST_F(MenusTest, TheExportTouchesItsFileOnlyUnderTheDeveloperSetting) {
    const std::string path = WebPaths::StreamingPath() + TestExData::kFileName;
    GameObject* go = GameObject::Create("Export");
    auto* exporter = go->AddComponent<TestExData>();
    exporter->units = {UnitTypes::ARCHER};
    // With the setting off, the refusal shows in three ways: a false result, no file on disk and a
    // log line.
    EXPECT_FALSE(exporter->Export());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(log.Contains("TestExData needs the developer setting"));
}

TEST_F(MenusTest, TheDebugSceneExistsOnlyUnderTheDeveloperSetting) {
    EXPECT_FALSE(engine().scenes().IsRegistered("Debug"));
    DeveloperSettings::enabled = true;
    // The setting is read when scenes are registered, so turning it on needs a fresh manager to
    // show its effect.
    platform::SceneManager other;
    RegisterGameScenes(other);
    EXPECT_TRUE(other.IsRegistered("Debug"));
}

TEST_F(MenusTest, TheDebugToolsThatEditSavesRefuseWithoutTheSetting) {
    GameObject* go = GameObject::Create("Debug");
    auto* debug = go->AddComponent<DebugController>();
    const int gems = ShopData::gems;
    debug->AddGems();
    EXPECT_EQ(ShopData::gems, gems);
    DeveloperSettings::enabled = true;
    // The same controller now obeys: the setting is looked at on each call, not once when the
    // component is created.
    debug->AddGems();
    EXPECT_EQ(ShopData::gems, gems + 200);
}

}  // namespace
