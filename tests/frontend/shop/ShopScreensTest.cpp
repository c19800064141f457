// The shop's screens in the running engine: the scene and its first-visit gift, the shop over a
// battle and its way back, equipping only outside battles, and the stars of a won battle filling
// the star bar up to a chest that opens into four rewards.
#include <gtest/gtest.h>

#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/HudInventory.h"
#include "battle/SceneNames.h"
#include "economy/LootBoxData.h"
#include "economy/ShopData.h"
#include "economy/SkinData.h"
#include "economy/SupportFunc.h"
#include "frontend/shop/LootBoxScreens.h"
#include "frontend/shop/MeatShop.h"
#include "frontend/shop/Shop.h"
#include "frontend/shop/SkinShop.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

using platform::UI;

class ShopScreensTest : public testing_support::FrontEndTest {
protected:
    void InstallShopLinks() {
        Game::shopLinks.createShopOverlay = [] { return CreateShopOverlay(); };
        LootBoxData::links.showAwardStarsPopup = [](int before, int amount) { AwardStarsPopup::Init(before, amount); };
        SupportFunc::links.awardedChest = [](bool queued) { AwardedChestPopup::AwardedChest(queued); };
    }
};

TEST_F(ShopScreensTest, TheFirstVisitGiftIsPaidOnceEvenAtTimeScaleZero) {
    ShopData::Load();
    Open("Shop");
    ASSERT_NE(Shop::instance(), nullptr);
    platform::Time::SetTimeScale(0);  // it steps on real time, frame by frame
    ASSERT_TRUE(UI::Click("Canvas/Shop/WelcomeToTheShopMessage/GiveGems"));
    EXPECT_EQ(ShopData::gems, 40);
    EXPECT_EQ(platform::Prefs::GetInt("hasSeenShopWelcome"), 1);
    Frames(60 * 5);
    EXPECT_EQ(UI::Find("Canvas/Shop/WelcomeToTheShopMessage"), nullptr);  // closed after its 4.5 s
    platform::Time::SetTimeScale(1);
    Open("MainMenu");
    Open("Shop");
    EXPECT_EQ(UI::Find("Canvas/Shop/WelcomeToTheShopMessage"), nullptr);
    EXPECT_EQ(ShopData::gems, 40);
}

TEST_F(ShopScreensTest, BuyingAnItemPaysItsPriceAndTheCardCountsIt) {
    ShopData::Load();
    ShopData::GiveGems(250);
    Open("Shop");
    ASSERT_TRUE(UI::Click("Canvas/Shop/WelcomeToTheShopMessage/GiveGems"));
    ASSERT_TRUE(UI::Click("Canvas/Shop/Pages/ItemMenu/Card_ZEDUVUDURI_RAGE"));
    ASSERT_TRUE(UI::Click("Canvas/Shop/Pages/ItemMenu/BuyItem"));
    EXPECT_EQ(ShopData::gems, 290 - 150);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::ZEDUVUDURI_RAGE), 1);
    ASSERT_TRUE(UI::Click("Canvas/Shop/Pages/ItemMenu/BuyItem"));  // 140 gems: not enough
    EXPECT_EQ(ShopData::gems, 140);
    Frames(2);
    auto* card = UI::Find("Canvas/Shop/Pages/ItemMenu/Card_ZEDUVUDURI_RAGE")->GetComponent<ShopItemCard>();
    EXPECT_EQ(card->numItems, 1);
    ReopenPrefsAndWallet();
    EXPECT_EQ(ShopData::gems, 140);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::ZEDUVUDURI_RAGE), 1);
}

// Over a battle: time stops, the back key belongs to the shop, and the way back refills the
// item bar and lets the battle run again.
TEST_F(ShopScreensTest, TheShopOverABattleStopsTimeAndItsBackButtonRestoresTheBattle) {
    InstallShopLinks();
    ShopData::Load();
    ShopData::GiveGems(500);
    LoadBattle("Level1");
    StartBattle();
    Frames(5);
    ASSERT_TRUE(UI::Click("Hud/OpenShop"));
    Frames(1);
    ASSERT_TRUE(game().IsShopOpen());
    ASSERT_NE(Shop::instance(), nullptr);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);

    platform::GameObject* pause = game().hud->pauseMenu.get();
    const bool pauseShown = pause->activeSelf();
    platform::Input::InjectKeyDown(platform::KeyCode::Escape);
    Frames(1);
    platform::Input::InjectKeyUp(platform::KeyCode::Escape);
    // The shop took the key (its back button): the pause menu stayed as it was.
    EXPECT_TRUE(log.Contains("Can't use back key while shop is open"));
    EXPECT_EQ(pause->activeSelf(), pauseShown);
    Frames(2);
    EXPECT_EQ(Shop::instance(), nullptr);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);

    // Again, buying an item on the way: the bar shows it on return.
    game().OpenShop();
    Frames(2);
    ASSERT_TRUE(UI::Click("ShopOverlay/Shop/WelcomeToTheShopMessage/GiveGems"));
    ASSERT_TRUE(UI::Click("ShopOverlay/Shop/Pages/ItemMenu/Card_PELTHAR_RAIN"));
    ASSERT_TRUE(UI::Click("ShopOverlay/Shop/Pages/ItemMenu/BuyItem"));
    ASSERT_TRUE(UI::Click("ShopOverlay/Shop/BackButton"));
    Frames(2);
    EXPECT_FALSE(game().IsShopOpen());
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    ASSERT_NE(HudInventory::instance(), nullptr);
    EXPECT_NE(HudInventory::instance()->CardOf(ShopItem::PELTHAR_RAIN), nullptr);
}

// Over the sandbox too (not only "Game" and "ShadowTower"), the way back lets time run again.
TEST_F(ShopScreensTest, BackFromTheShopOverTheSandboxRestoresTheTimeScale) {
    InstallShopLinks();
    Game::levelToLoad = "Battle/SandBox";
    engine().scenes().LoadScene("SandBox");
    Frames(3);
    ASSERT_EQ(ActiveScene(), "SandBox");
    ASSERT_NE(Game::instance(), nullptr);
    Game::instance()->OpenShop();
    Frames(2);
    ASSERT_NE(Shop::instance(), nullptr);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    Shop::instance()->BackButton();
    Frames(2);
    EXPECT_EQ(Shop::instance(), nullptr);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(ShopScreensTest, EveryBattleSceneCountsAsABattleForTheShop) {
    for (const char* scene : {"Game", "PvP", "ShadowTower", "Survival", "SandBox"}) EXPECT_TRUE(SCENE_NAME::IsBattleScene(scene));
    for (const char* scene : {"MainMenu", "Shop", "Battle", "PlayMenu", "game", ""}) EXPECT_FALSE(SCENE_NAME::IsBattleScene(scene));
}

// A skin bought over a battle is owned but not worn: soldiers on the field keep their look.
TEST_F(ShopScreensTest, ASkinBoughtOverABattleIsNotEquippedUntilAfterIt) {
    InstallShopLinks();
    ShopData::Load();
    ShopData::GiveGems(2000);
    LoadBattle("Level1");
    StartBattle();
    game().OpenShop();
    Frames(2);
    ASSERT_TRUE(UI::Click("ShopOverlay/Shop/WelcomeToTheShopMessage/GiveGems"));
    Shop::instance()->OpenSkins();
    Frames(1);
    ASSERT_TRUE(UI::Click("ShopOverlay/Shop/Pages/SkinMenu/SelectUnit_MINER"));
    ASSERT_TRUE(UI::Click("ShopOverlay/Shop/Pages/SkinMenu/SkinCard1"));
    ASSERT_TRUE(UI::Click("ShopOverlay/Shop/Pages/SkinMenu/SelectedSkinPanel/BuySkin"));
    EXPECT_TRUE(SkinData::IsPurchased(UnitTypes::MINER, "minerLeaf"));
    EXPECT_EQ(SkinData::GetCurrentSkin(UnitTypes::MINER)->name(), "minerDefault");
    ASSERT_TRUE(UI::Click("ShopOverlay/Shop/Pages/SkinMenu/SkinCard1"));  // the bought skin again
    EXPECT_EQ(UI::Find("ShopOverlay/Shop/Pages/SkinMenu/SelectedSkinPanel/EquipSkin"), nullptr);
    EXPECT_NE(UI::Find("ShopOverlay/Shop/Pages/SkinMenu/SelectedSkinPanel/NoEquipDuringActiveGame"), nullptr);
    UI::Find("ShopOverlay/Shop/Pages/SkinMenu/SelectedSkinPanel")->GetComponent<SelectedSkinPanel>()->Equip();
    EXPECT_EQ(SkinData::GetCurrentSkin(UnitTypes::MINER)->name(), "minerDefault");
}

// Stars 18 + 3: the bar reads 18/20 .. 1/20 and the 20th star opens the chest popup; the chest
// opens into four rewards.
TEST_F(ShopScreensTest, AWonBattlesStarsFillTheBarAndAFullBarGivesAChestThatOpens) {
    InstallShopLinks();
    platform::Prefs::SetString("lootBoxSaveData", R"({"lootBoxUnlockWithStars":18,"lootBoxesToCollect":0})");
    LoadBattle("Level1");
    StartBattle();
    LootBoxData::AwardStars(LootBoxData::STARS_FOR_CAMPAIGN);
    ASSERT_NE(AwardStarsPopup::instance(), nullptr);
    EXPECT_EQ(AwardStarsPopup::instance()->progressText->text, "18/20");
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 1);
    EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), 1);
    platform::Time::SetTimeScale(0);  // the result screen's pause: the stars fly on real time
    Frames(60 * 4);
    ASSERT_NE(AwardStarsPopup::instance(), nullptr);
    EXPECT_EQ(AwardStarsPopup::instance()->currentStars, 21);
    EXPECT_EQ(AwardStarsPopup::instance()->progressText->text, "1/20");
    ASSERT_NE(AwardedChestPopup::instance(), nullptr);

    LootBoxData::CollectStarChests();
    ShopData::Load();
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::BASIC_LOOT_BOX), 1);
    AwardedChestPopup::instance()->OpenChests();
    Frames(1);
    ASSERT_TRUE(OpenLootBoxScreen::IsShowing());
    const int gems = ShopData::gems;
    OpenLootBoxScreen::instance()->OpenLootBox();
    Frames(1);
    const auto& box = OpenLootBoxScreen::instance()->lootBox;
    ASSERT_EQ(box.items.size(), 4u);
    int shownCards = 0;
    for (const auto& card : OpenLootBoxScreen::instance()->cards)
        if (card && card->gameObject()->activeSelf()) ++shownCards;
    EXPECT_EQ(shownCards, 4);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::BASIC_LOOT_BOX), 0);
    EXPECT_GE(ShopData::gems, gems);
    // No way to chests for free on the screen.
    EXPECT_EQ(UI::Find("PopupCanvas/Popups/OpenLootBox/BuyLootBoxes"), nullptr);
    OpenLootBoxScreen::instance()->Close();
    Frames(1);
    EXPECT_FALSE(OpenLootBoxScreen::IsShowing());
}

TEST_F(ShopScreensTest, ChestPopupsShowOneAtATimeAndASecondStarAwardShowsNone) {
    InstallShopLinks();
    LoadBattle("Level1");
    AwardedChestPopup::AwardedChest(false);
    AwardedChestPopup* first = AwardedChestPopup::instance();
    ASSERT_NE(first, nullptr);
    AwardedChestPopup::AwardedChest(false);
    EXPECT_EQ(AwardedChestPopup::chestsInQueue, 1);
    EXPECT_EQ(AwardedChestPopup::instance(), first);
    Frames(static_cast<int>(60 * AwardedChestPopup::SHOW_SECONDS) + 2);
    ASSERT_NE(AwardedChestPopup::instance(), nullptr);  // the queued award shows next
    EXPECT_EQ(AwardedChestPopup::chestsInQueue, 0);
    Frames(static_cast<int>(60 * AwardedChestPopup::SHOW_SECONDS) + 2);
    EXPECT_EQ(AwardedChestPopup::instance(), nullptr);

    LootBoxData::AwardStars(1);
    ASSERT_NE(AwardStarsPopup::instance(), nullptr);
    LootBoxData::AwardStars(1);  // while one shows: it goes, and none shows for this award
    Frames(1);
    EXPECT_EQ(AwardStarsPopup::instance(), nullptr);
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 2);
}

// With the default offers the gem card turns 600 gems into 900 meat, then waits; with 599 gems
// it only tells the player.
TEST_F(ShopScreensTest, TheMeatShopsGemCardSellsMeatForGemsAndThenWaits) {
    ShopData::Load();
    ShopData::GiveGems(599);
    Open("Shop");
    ShopMeatsV2* shop = ShopMeatsV2::Open();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->item.size(), 2u);
    MeatItem* gemCard = shop->item[1].get();
    ASSERT_EQ(gemCard->_data.iap, IAP_SANDBOX::GEM);
    EXPECT_EQ(gemCard->txtAmount->text, "+900");
    gemCard->BtnGet_Click();
    EXPECT_EQ(ShopData::meats, 500);
    EXPECT_EQ(ShopData::gems, 599);
    ShopData::GiveGems(1);
    gemCard->BtnGet_Click();
    EXPECT_EQ(ShopData::meats, 1400);
    EXPECT_EQ(ShopData::gems, 0);
    EXPECT_FALSE(gemCard->btnGet->activeSelf());  // waiting its 5 s
    shop->Close();
    Frames(1);
    EXPECT_EQ(ShopMeatsV2::instance(), nullptr);
}

TEST_F(ShopScreensTest, ThePartnerPanelShowsOnlyForAPendingRecordAndRefusesAMalformedAddress) {
    ShopData::Load();
    Open("Shop");
    EXPECT_EQ(UI::Find("Canvas/Shop/GemShop/OstravelPanel"), nullptr);
    ShopData::OstravelRedeemItem("item-1", "tx-1");
    Open("MainMenu");
    Open("Shop");
    ASSERT_TRUE(UI::Click("Canvas/Shop/WelcomeToTheShopMessage/GiveGems"));
    Shop::instance()->OpenGemShop();
    Frames(1);
    platform::GameObject* panel = UI::Find("Canvas/Shop/GemShop/OstravelPanel");
    ASSERT_NE(panel, nullptr);
    auto* ostravel = panel->GetComponent<OstravelPanel>();
    ostravel->emailText->SetText("not an address");
    ostravel->Redeem();
    EXPECT_TRUE(ShopData::ostravelItemToRedeem->email.empty());
    EXPECT_TRUE(ostravel->invalidEmail->activeSelf());
}

}  // namespace
