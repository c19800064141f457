// The forced-advert offer in process: the cards draw distinct offers from the table (and a table
// shorter than the cards hides the cards left over), and each kind of offer grants through its
// route, counts the forced reward and closes the popup.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ads/AdsConfig.h"
#include "economy/ShopData.h"
#include "frontend/ads/ForceShowAdsV2.h"
#include "frontend/shop/LootBoxScreens.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteData.h"
#include "services/UpgradeConfig.h"
#include "tests/frontend/FrontEndFixture.h"

using platform::Prefs;

namespace {

ForceRewardData Offer(RewardType type, int amount, ShopItem item = ShopItem::MINER_GOLD_RUSH) {
    ForceRewardData d;
    d.title = "offer " + std::to_string(static_cast<int>(type)) + "/" + std::to_string(amount);
    d.rewardType = type;
    d.item = item;
    d.Amount = amount;
    d.iconCurrency = "Gem";
    return d;
}

class ForceShowAdsTest : public testing_support::FrontEndTest {
protected:
    ForceShowAdsV2* OpenOffer() {
        Open("MainMenu");
        ForceShowAdsV2* popup = ForceShowAdsV2::Open();
        Frames(2);
        return popup;
    }
    // The titles the shown cards carry.
    static std::multiset<std::string> Shown(ForceShowAdsV2& popup) {
        std::multiset<std::string> titles;
        for (const auto& ref : popup.item)
            if (ForceShowAdsItem* card = ref.get(); card && card->gameObject()->activeSelf()) titles.insert(card->_data.title);
        return titles;
    }
};

TEST_F(ForceShowAdsTest, TheCardsShowDistinctOffersOfTheShippedTable) {
    ForceShowAdsV2* popup = OpenOffer();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->item.size(), 3u);
    ASSERT_GE(popup->datas.items.size(), 3u);
    for (int round = 0; round < 5; ++round) {
        popup->Init();
        const std::multiset<std::string> titles = Shown(*popup);
        EXPECT_EQ(titles.size(), 3u);
        EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), 3u) << "an offer shows twice";
    }
    // With exactly as many offers as cards, every offer shows once.
    popup->datas.items = {Offer(RewardType::GEM, 1), Offer(RewardType::GEM, 2), Offer(RewardType::GEM, 3)};
    popup->Init();
    EXPECT_EQ(Shown(*popup), (std::multiset<std::string>{"offer 2/1", "offer 2/2", "offer 2/3"}));
}

TEST_F(ForceShowAdsTest, ATableShorterThanTheCardsHidesTheCardsLeftOver) {
    ForceShowAdsV2* popup = OpenOffer();
    ASSERT_NE(popup, nullptr);
    popup->datas.items = {Offer(RewardType::GEM, 5)};
    popup->Init();
    EXPECT_EQ(Shown(*popup), (std::multiset<std::string>{"offer 2/5"}));
    popup->datas.items.clear();
    popup->Init();
    EXPECT_TRUE(Shown(*popup).empty());
}

// Each kind grants through its own route; every one counts the forced reward, takes the minimum
// off the failed-interstitial counter and closes the popup.
TEST_F(ForceShowAdsTest, EachKindOfOfferGrantsCountsAndCloses) {
    struct Case {
        ForceRewardData offer;
        int gems;       // gems added
        int rushes;     // gold rushes added
        int chests;     // chests added
        bool chestPopup;
    };
    const Case cases[] = {
        {Offer(RewardType::ITEM, 3), 0, 3, 0, false},
        {Offer(RewardType::GEM, 20), 20, 0, 0, false},
        {Offer(RewardType::CHEST, 1), 0, 0, 1, true},
        // Gold while logged out: nothing is credited, yet the reward is counted.
        {Offer(RewardType::GOLD, 500), 0, 0, 0, false},
        {Offer(static_cast<RewardType>(7), 9), 0, 0, 0, false},
    };
    int counted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer.title);
        AdsConfig::SetCountAdsInterFail(RemoteData::forceShowAdsReward_Min + 2);
        ForceShowAdsV2* popup = OpenOffer();
        ASSERT_NE(popup, nullptr);
        ShopData::Load();
        const int gems = ShopData::gems;
        const int rushes = ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH);
        const int chests = ShopData::GetNumberOfItemInInventory(ShopItem::BASIC_LOOT_BOX);
        popup->GetReward(c.offer);
        EXPECT_EQ(ShopData::gems, gems + c.gems);
        EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH), rushes + c.rushes);
        EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::BASIC_LOOT_BOX), chests + c.chests);
        if (c.chestPopup) {
            EXPECT_NE(AwardedChestPopup::instance(), nullptr);
        }
        EXPECT_EQ(UpgradeConfig::Gold, -1);
        EXPECT_EQ(AdsConfig::CountForceShowRewardAds(), ++counted);
        EXPECT_EQ(AdsConfig::CountAdsInterFail(), 2);
        EXPECT_TRUE(popup->IsClosing());
        Frames(60);
        EXPECT_EQ(ForceShowAdsV2::instance(), nullptr);
    }
}

TEST_F(ForceShowAdsTest, TheOpenPopupKeepsTheGameRunning) {
    ForceShowAdsV2* popup = OpenOffer();
    ASSERT_NE(popup, nullptr);
    platform::Time::SetTimeScale(0);
    Frames(1);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

}  // namespace
