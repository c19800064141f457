// The shop's rules on the stores: chests and their loot table, meat spending, the daily reward
// over faked days, the daily chest, the gem shop's hourly advert limit and the checked inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ads/CMPWrapper.h"
#include "economy/LootBoxData.h"
#include "economy/MeatUtils.h"
#include "economy/ShopData.h"
#include "economy/SkinData.h"
#include "frontend/menus/LoadingScene.h"
#include "frontend/shop/DailyReward.h"
#include "frontend/shop/Shop.h"
#include "frontend/shop/SkinShop.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/BackendGM.h"
#include "services/RemoteData.h"
#include "services/UpgradeConfig.h"
#include "tests/services/ServicesFixture.h"

namespace {

using LootType = LootBoxData::LootType;
using platform::Prefs;

// Gives the shop tests shared reads of the inventory. Count and Chests go through ShopData, so a
// test compares what the stores report before and after an action. Most tests drive the stores'
// static state directly and set up their own starting values in it; several then call Restart and
// ShopData::Load to prove that a result was saved and not merely held in memory.
class ShopStoresTest : public services_test::ServicesTest {
protected:
    static int Count(ShopItem item) { return ShopData::GetNumberOfItemInInventory(item); }
    static int Chests() { return Count(ShopItem::BASIC_LOOT_BOX); }
};

// ---------------------------------------------------------------- chests

TEST_F(ShopStoresTest, GemCostToRarityRoundsHalvesToEven) {
    // The expected weights follow 3000 / cost. 3000 / 400 = 7.5 becomes 8 and 3000 / 6000 = 0.5
    // becomes 0, a pair that neither rounding halves up nor cutting off the fraction would give. A
    // cost of 0 yields weight 0 instead of a division by zero.
    const std::pair<int, int> cases[] = {{10, 300}, {20, 150}, {100, 30}, {400, 8}, {600, 5}, {700, 4}, {6000, 0}, {9000, 0}, {0, 0}};
    for (auto [cost, weight] : cases) EXPECT_EQ(LootBoxData::LootBoxItem::GemCostToRarity(cost), weight) << cost;
}

TEST_F(ShopStoresTest, TheLootTableHoldsGemsEveryItemButTheChestAndThePaidSkins) {
    LootBoxData::BuildTable();
    const auto& items = LootBoxData::items;
    // Must stop the test on failure, since the next three lines index the table directly.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].amount, 10);
    EXPECT_EQ(items[1].amount, 20);
    EXPECT_EQ(items[2].amount, 100);
    int itemEntries = 0, skinEntries = 0;
    for (const auto& e : items) {
        if (e.lootType == LootType::ITEM) {
            ++itemEntries;
            EXPECT_NE(e.itemType, ShopItem::BASIC_LOOT_BOX);
        }
        if (e.lootType == LootType::SKIN) {
            ++skinEntries;
            // A skin entry carries a pointer, so it has to be present before its cost is read.
            ASSERT_NE(e.skin, nullptr);
            // Free skins stay out of the table: their cost of 0 would also give them weight 0.
            EXPECT_GT(e.skin->cost, 0);
        }
    }
    // Thirteen item kinds, less the chest itself.
    EXPECT_EQ(itemEntries, 12);
    EXPECT_EQ(skinEntries, 15);  // three paid sets of the five kinds
}

// Every reward of an opened chest is in the wallet once, with the chest gone, in one flush:
// a restart right after the opening (before any card animates) keeps all of it.
TEST_F(ShopStoresTest, OpeningAChestGrantsFourDifferentRewardsOnceEachAndConsumesItInOneWrite) {
    for (int seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        Restart();
        // Table entries point at skin objects, and those do not survive a restart, so the table is
        // reset before the next round draws from it.
        LootBoxData::ResetForTests();
        ShopData::Load();
        ShopData::GiveItem(ShopItem::BASIC_LOOT_BOX, 1, false);
        const int gemsBefore = ShopData::gems;
        std::map<ShopItem, int> countsBefore;
        // The counts are taken per item before the opening, so the check below works on
        // differences and does not depend on what a new wallet starts with.
        for (int i = 0; i < 13; ++i) countsBefore[static_cast<ShopItem>(i)] = Count(static_cast<ShopItem>(i));

        LootBoxData::LootBox box;
        ASSERT_TRUE(LootBoxData::OpenLootBox(&box));
        ASSERT_EQ(box.items.size(), 4u);
        // The set compares addresses, so it reaches four only if four different table entries were
        // drawn.
        EXPECT_EQ(std::set<const LootBoxData::LootBoxItem*>(box.items.begin(), box.items.end()).size(), 4u);
        int gems = 0;
        std::map<ShopItem, int> items;
        std::vector<std::pair<UnitTypes::Type, std::string>> skins;
        for (std::size_t i = 0; i < box.items.size(); ++i) {
            const auto* e = box.items[i];
            if (e->lootType == LootType::GEM) gems += e->amount;
            // An item entry is worth one piece, hence the increment. With four different entries
            // drawn, two can still name the same item only if the table lists it twice.
            if (e->lootType == LootType::ITEM) ++items[e->itemType];
            if (e->lootType == LootType::SKIN) {
                // The kind and name are copied out now because the skin behind the pointer is gone
                // after the restart below.
                skins.emplace_back(Tarnfold::Skin::GetTypeFromSkinnableUnit(e->skin->unit), e->skin->name());
                // grantedAsItself runs parallel to box.items: the flag at index i belongs to the
                // reward at index i.
                if (!box.grantedAsItself[i]) gems += e->skin->cost;  // owned already: its price
            }
        }
        // From here on the numbers come from saved data. A reward held only in memory would be
        // lost at this point and fail the comparisons.
        Restart();
        ShopData::Load();
        EXPECT_EQ(Chests(), 0);
        EXPECT_EQ(ShopData::gems, gemsBefore + gems);
        for (int i = 0; i < 13; ++i) {
            const auto item = static_cast<ShopItem>(i);
            // The chest is the one count that goes down, and it has its own check above.
            if (item == ShopItem::BASIC_LOOT_BOX) continue;
            EXPECT_EQ(Count(item), countsBefore[item] + items[item]) << ShopItemNames::Name(item);
        }
        for (const auto& [kind, name] : skins) EXPECT_TRUE(SkinData::IsPurchased(kind, name)) << name;
    }
}

TEST_F(ShopStoresTest, WithoutAChestNothingOpens) {
    LootBoxData::LootBox box;
    // A refused opening must leave the caller's box untouched as well as return false.
    EXPECT_FALSE(LootBoxData::OpenLootBox(&box));
    EXPECT_TRUE(box.items.empty());
    EXPECT_EQ(Chests(), 0);
}

// An owned skin drawn again pays its price at once: nothing that happens later can cancel it.
TEST_F(ShopStoresTest, AnOwnedSkinDrawnAgainPaysItsPriceInGemsAtOnce) {
    ShopData::Load();
    const SkinData::SkinList* skins = SkinData::GetSkins(Tarnfold::Skin::SkinableUnit::ARCHER);
    ASSERT_NE(skins, nullptr);
    const Tarnfold::Skin* paid = nullptr;
    for (const auto* s : *skins)
        if (s->cost > 0) paid = s;
    ASSERT_NE(paid, nullptr);
    ASSERT_TRUE(SkinData::Purchase(paid, true));
    // Marks the table as built, so that the opening uses the entries set by hand below and does
    // not fill in the regular ones.
    LootBoxData::isInit = true;
    LootBoxData::items.clear();
    LootBoxData::LootBoxItem skin{LootType::SKIN, 1, 1};
    skin.skin = paid;
    // Four entries of equal weight for four different draws: the box must hold each of them, in
    // whatever order, so the gem total is exact despite the random draw.
    LootBoxData::items = {skin, {LootType::GEM, 10, 1}, {LootType::GEM, 20, 1}, {LootType::ITEM, 1, 1}};
    // Has to match the sum of the entries' weights, here 1 + 1 + 1 + 1. Change it together with
    // the table.
    LootBoxData::totalRarity = 4;
    ShopData::GiveItem(ShopItem::BASIC_LOOT_BOX, 1, false);
    const int before = ShopData::gems;
    LootBoxData::LootBox box;
    ASSERT_TRUE(LootBoxData::OpenLootBox(&box));
    EXPECT_EQ(ShopData::gems, before + paid->cost + 10 + 20);
    // The box holds pointers into LootBoxData::items, so the skin is found by its address.
    // Replacing the table while a box is still in use would leave those pointers dangling.
    const auto it = std::find(box.items.begin(), box.items.end(), &LootBoxData::items[0]);
    ASSERT_NE(it, box.items.end());
    EXPECT_FALSE(box.grantedAsItself[static_cast<std::size_t>(it - box.items.begin())]);
    const int refund = paid->cost;  // the skin objects go with the restart
    Restart();
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, before + refund + 10 + 20);
}

// Fewer than four entries that can be drawn: the chest holds them all and the draw ends.
TEST_F(ShopStoresTest, ATableWithFewerThanFourDrawableEntriesDoesNotLoopForEver) {
    LootBoxData::isInit = true;
    // The weights are 5, 0 and 1, total 6. The entry of weight 0 can never come up, which leaves
    // two to draw.
    LootBoxData::items = {{LootType::GEM, 10, 5}, {LootType::GEM, 20, 0}, {LootType::GEM, 100, 1}};
    LootBoxData::totalRarity = 6;
    const LootBoxData::LootBox box = LootBoxData::DrawLootBox();
    EXPECT_EQ(box.items.size(), 2u);
    LootBoxData::items = {{LootType::GEM, 10, 0}};
    LootBoxData::totalRarity = 0;
    ShopData::GiveItem(ShopItem::BASIC_LOOT_BOX, 1, false);
    EXPECT_FALSE(LootBoxData::OpenLootBox());
    EXPECT_EQ(Chests(), 1);  // nothing to draw: the chest is kept
}

TEST_F(ShopStoresTest, CollectingWaitingStarChestsGivesChestItems) {
    // Four stars towards the next chest and three chests waiting. Collecting turns the three into
    // inventory items and clears the waiting count, but leaves the stars alone.
    Prefs::SetString("lootBoxSaveData", R"({"lootBoxUnlockWithStars":4,"lootBoxesToCollect":3})");
    LootBoxData::CollectStarChests();
    EXPECT_EQ(Chests(), 3);
    EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), 0);
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 4);
}

// ---------------------------------------------------------------- meat

TEST_F(ShopStoresTest, MeatSpendsThatCannotBePaidAreRefused) {
    ShopData::Load();
    ASSERT_EQ(ShopData::meats, 500);
    // One more than the balance. The negative amount on the next line matters too: subtracting -5
    // would add meat.
    EXPECT_FALSE(MeatUtils::SpendMeats(501));
    EXPECT_FALSE(MeatUtils::SpendMeats(-5));
    EXPECT_EQ(ShopData::meats, 500);
    // Spending the exact balance is allowed and ends at 0.
    EXPECT_TRUE(MeatUtils::SpendMeats(500));
    EXPECT_EQ(ShopData::meats, 0);
    EXPECT_FALSE(ShopData::SpendMeats(1));
    EXPECT_EQ(ShopData::meats, 0);
}

TEST_F(ShopStoresTest, TheMeatOffersComeFromTheRemoteList) {
    MeatUtils::Init();
    ASSERT_EQ(MeatUtils::GetDatas().size(), 2u);
    EXPECT_EQ(MeatUtils::GetMeatByPacket(IAP_SANDBOX::ADS), 400);
    EXPECT_EQ(MeatUtils::GetMeatByPacket(IAP_SANDBOX::GEM), 900);
    EXPECT_EQ(MeatUtils::GetDatas()[1].gem, 600);
    // Both offers have iap 1, the gem kind, so the lookup by kind has to choose between 50 and 70,
    // and the advert kind has no offer and reads 0.
    RemoteData::MeatData = R"({"Datas":[{"iap":1,"meat":50,"gem":5},{"iap":1,"meat":70,"gem":7}]})";
    MeatUtils::Init();
    EXPECT_EQ(MeatUtils::GetMeatByPacket(IAP_SANDBOX::GEM), 50);  // the first of that kind
    EXPECT_EQ(MeatUtils::GetMeatByPacket(IAP_SANDBOX::ADS), 0);
    RemoteData::MeatData = "not json";
    MeatUtils::Init();
    // Unreadable text empties the list; the offers parsed before do not linger.
    EXPECT_TRUE(MeatUtils::GetDatas().empty());
}

// ---------------------------------------------------------------- the daily reward

class DailyRewardTest : public ShopStoresTest {
protected:
    DailyRewardGM* MakeManager() {
        platform::GameObject* go = platform::GameObject::Create("DailyRewardGM");
        auto* gm = go->AddComponent<DailyRewardGM>();
        Frames(1);  // its start: the new-day check
        return gm;
    }
    // What the wallet holds of one gift's currency.
    static int Held(Currency c) {
        // Filled in by ToItem only when it returns true, so it is not read otherwise.
        ShopItem item;
        if (c == Currency::GEM) return ShopData::gems;
        if (c == Currency::MEAT) return ShopData::meats;
        if (CurrencyNames::ToItem(c, item)) return ShopData::GetNumberOfItemInInventory(item);
        return 0;
    }
};

// Ten faked days, one claim each: each day pays its gift once, a second claim the same day
// nothing; the day after the tenth starts the calendar again.
TEST_F(DailyRewardTest, PaysOneGiftADayOverTenDaysOnTheInjectedClock) {
    ShopData::Load();
    // The expected gifts are parsed from the same remote text the manager uses, so new reward
    // amounts need no change here. The length of ten days is fixed.
    const std::vector<DailyRewardData> calendar = DailyRewardGM::ParseCalendar(RemoteData::dailyReward_1);
    ASSERT_EQ(calendar.size(), 10u);
    DailyRewardGM* gm = MakeManager();
    for (int day = 1; day <= 10; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(gm->DailyGiftUnlock, day);
        EXPECT_TRUE(gm->HasGiftToClaim());
        const DailyRewardData& gift = calendar[static_cast<std::size_t>(day - 1)];
        const int before = Held(gift.type);
        gm->Claim(false);
        EXPECT_EQ(Held(gift.type), before + gift.reward);
        gm->Claim(false);
        gm->CheckDailyGift();  // the same day again
        EXPECT_EQ(Held(gift.type), before + gift.reward);
        // 86400 seconds move the clock on by exactly one day.
        clock.Advance(86400);
        gm->CheckDailyGift();
    }
    // Day 10 claimed: the counters went back to 0 and this new day unlocks day 1 again.
    EXPECT_EQ(gm->DailyGiftReceived, 0);
    EXPECT_EQ(gm->DailyGiftUnlock, 1);
    EXPECT_EQ(Prefs::GetInt("DailyGiftUnlock"), 1);
}

TEST_F(DailyRewardTest, MissedDaysUnlockOnlyOneDayAndAnUnclaimedDayWaits) {
    DailyRewardGM* gm = MakeManager();
    gm->Claim(false);
    // Three days pass after the first claim, yet the unlock goes from 1 to 2 and not to 4: it
    // stays at most one ahead of the gifts received.
    clock.Advance(3 * 86400);
    gm->CheckDailyGift();
    EXPECT_EQ(gm->DailyGiftUnlock, 2);
    clock.Advance(86400);
    gm->CheckDailyGift();  // day 2 not claimed: it waits
    EXPECT_EQ(gm->DailyGiftUnlock, 2);
    EXPECT_EQ(gm->DailyGiftReceived, 1);
}

TEST_F(DailyRewardTest, TheDoubleClaimPaysTwiceAndTheCountdownReadsHoursMinutesSeconds) {
    ShopData::Load();
    DailyRewardGM* gm = MakeManager();
    gm->Claim(false);
    clock.Advance(86400);
    gm->CheckDailyGift();
    const int meat = ShopData::meats;
    gm->Claim(true);
    // The second day's gift is 500 meat, paid twice.
    EXPECT_EQ(ShopData::meats, meat + 1000);
    // 3725 = 1 * 3600 + 2 * 60 + 5, each part padded to two digits.
    EXPECT_EQ(DailyRewardGM::CountDownText(3725), "01 : 02 : 05");
    EXPECT_EQ(DailyRewardGM::CountDownText(36000), "10 : 00 : 00");
}

// Gold gifts are credited by the server; a gift the server did not credit stays waiting.
TEST_F(DailyRewardTest, AGoldGiftIsCreditedOnTheBackendNeverOnlyShown) {
    // Set before the manager exists, so that it starts with this calendar.
    RemoteData::dailyReward_1 = R"([{"type":"GOLD","reward":500},{"type":"GEM","reward":5}])";
    DailyRewardGM* gm = MakeManager();
    gm->Claim(false);  // logged out: nothing sent, the day waits
    EXPECT_TRUE(backend.CallsOf("AddGold").empty());
    EXPECT_EQ(gm->DailyGiftReceived, 0);

    platform::BackendLoginResult login;
    login.playerId = "P1";
    backend.ScriptLogin(login);
    platform::GameObject::Create("Backend")->AddComponent<BackendGM>();
    Frames(2);
    // The answer is scripted before the claim that asks for it.
    backend.ScriptFunctionResult("AddGold", R"({"Gold":900})");
    gm->Claim(false);
    ASSERT_EQ(backend.CallsOf("AddGold").size(), 1u);
    EXPECT_EQ(backend.CallsOf("AddGold")[0].arguments, R"({"amount":500,"local":"DAILY_REWARD"})");
    EXPECT_EQ(gm->DailyGiftReceived, 0);  // until the answer
    Frames(1);
    // The balance is the server's figure from the answer, 900, not the local one plus 500. Only
    // with that answer does the day count as received.
    EXPECT_EQ(UpgradeConfig::Gold, 900);
    EXPECT_EQ(gm->DailyGiftReceived, 1);
    EXPECT_EQ(Prefs::GetInt("DailyGiftReceived"), 1);
}

// ---------------------------------------------------------------- the daily chest

TEST_F(ShopStoresTest, TheDailyChestSkipCostNeverGoesBelowZeroAndItsRecordIsWrittenOnChange) {
    using Data = DailyChest::DailyChestData;
    using S = Data::DAILY_CHEST_STATE;
    Data chest = Data::Load();
    EXPECT_EQ(chest.GetCurrentState(), S::READY);  // a new installation: times two days old
    // The key serves as a probe: if it is back after UpdateState, something was written.
    Prefs::DeleteKey("currentState");
    chest.UpdateState();  // no change: nothing written
    EXPECT_FALSE(Prefs::HasKey("currentState"));
    chest.StartUnlocking();
    clock.Advance(3 * 3600);
    EXPECT_EQ(chest.GetGemCostToSkip(), 1080);
    ShopData::Load();
    // One gem short of the 1080 asked, so the skip must fail and take nothing.
    ShopData::gems = 1079;
    EXPECT_FALSE(chest.SkipUnlocking());
    EXPECT_EQ(ShopData::gems, 1079);
    clock.Advance(10 * 3600);  // long past the unlock, before any update
    EXPECT_EQ(chest.GetGemCostToSkip(), 0);
    EXPECT_TRUE(chest.SkipUnlocking());
    EXPECT_EQ(ShopData::gems, 1079);  // a negative cost never adds gems
    EXPECT_EQ(chest.GetCurrentState(), S::COLLECT);
    chest.Collect();
    EXPECT_EQ(Chests(), 1);
    // Loaded afresh, so the state after collecting is read from the saved record.
    EXPECT_EQ(Data::Load().currentState, S::WAITING);
}

// ---------------------------------------------------------------- the gem shop

TEST_F(ShopStoresTest, TheGemShopAllowsFiveAdvertRequestsInAnyHour) {
    for (int i = 0; i < 5; ++i) {
        // With fewer than five requests on record, the time since the fifth last one reads as more
        // than an hour, so nothing is held back.
        EXPECT_GT(GemShop::GetSecondsSince5AdsAgo(), 3600) << i;
        GemShop::StoreAdWatchTime();
        clock.Advance(60);
    }
    // The sixth waits for the hour since the first.
    EXPECT_EQ(GemShop::GetSecondsSince5AdsAgo(), 300);
    EXPECT_EQ(GemShop::WatchAdLabel(300), "Next ad available in 55 minutes");
    // Brings the age to exactly 3600, which still waits: the offer opens only above an hour, one
    // second later.
    clock.Advance(3300);
    EXPECT_EQ(GemShop::WatchAdLabel(GemShop::GetSecondsSince5AdsAgo()), "Next ad available in 0 seconds");
    clock.Advance(1);
    EXPECT_EQ(GemShop::WatchAdLabel(GemShop::GetSecondsSince5AdsAgo()), "Watch An Ad To Earn Gems");
    EXPECT_EQ(GemShop::FormatTime(60), "1 minutes");
    EXPECT_EQ(GemShop::FormatTime(59), "59 seconds");
}

TEST_F(ShopStoresTest, OnlyHttpsMerchandiseLinksOpen) {
    const std::pair<const char*, bool> cases[] = {
        {"https://shop.example.com/merch", true}, {"http://shop.example.com", false}, {"None", false},
        {"", false}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"https://", false},
        {"https:///x", false}, {"https://a.example.com/a b", false}, {"HTTPS://x.example.com", false},
        {"intent://x#Intent;end", false}};
    // The scheme must be lower-case https, followed by a host, with no space in the link.
    for (auto [link, ok] : cases) EXPECT_EQ(GemShop::IsOpenableLink(link), ok) << link;
}

TEST_F(ShopStoresTest, TheRedemptionPanelChecksTheFormOfTheEmailAddress) {
    const std::pair<const char*, bool> cases[] = {
        {"player@example.com", true}, {"first.last+tag@mail.example.co", true}, {"", false}, {"player", false},
        {"@example.com", false}, {"player@", false}, {"player@example", false}, {"a@b@example.com", false},
        {"player @example.com", false}, {"player@example..com", false}, {"player@.example.com", false},
        {"player@example.com.", false}, {"pla\"yer@example.com", false}, {"player@exa<mple.com", false}};
    // Accepted addresses have one @, a name before it and a dotted domain without empty parts;
    // spaces, quotes and angle brackets are refused.
    for (auto [email, ok] : cases) EXPECT_EQ(OstravelPanel::IsValidEmail(email), ok) << email;
}

// ---------------------------------------------------------------- skins, consent, debug

TEST_F(ShopStoresTest, TheSkinShopSortsACopyByPriceAndLeavesTheStoreOrder) {
    for (int u : {0, 1, 2, 3, 6}) {
        const auto unit = static_cast<Tarnfold::Skin::SkinableUnit>(u);
        // A copy of the list, not a reference, or sorting in place would change both sides of the
        // comparison.
        const SkinData::SkinList before = *SkinData::GetSkins(unit);
        const std::vector<Tarnfold::Skin*> sorted = SkinShop::SortedSkins(unit);
        EXPECT_EQ(*SkinData::GetSkins(unit), before);
        ASSERT_FALSE(sorted.empty());
        EXPECT_EQ(sorted.front()->cost, 0);  // the free skin first
        // The strict comparison lets skins of equal price stand in any order.
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->cost < b->cost; }));
    }
}

TEST_F(ShopStoresTest, EachSkinnableKindHasAFreeSkinAndOnlyThoseKindsHaveSkins) {
    for (int u = 0; u < Tarnfold::Skin::kSkinableUnitCount; ++u) {
        const auto unit = static_cast<Tarnfold::Skin::SkinableUnit>(u);
        const SkinData::SkinList* skins = SkinData::GetSkins(unit);
        const bool skinnable = u == 0 || u == 1 || u == 2 || u == 3 || u == 6;
        // Kinds without skins must return null rather than an empty list.
        ASSERT_EQ(skins != nullptr, skinnable) << Tarnfold::Skin::SkinableUnitName(unit);
        if (!skins) continue;
        EXPECT_TRUE(std::any_of(skins->begin(), skins->end(), [](auto* s) { return s->cost == 0; }));
        // The free skin keeps the default look: no gear, no perk, and no statue sash.
        EXPECT_EQ(SkinData::GetCurrentSkin(Tarnfold::Skin::GetTypeFromSkinnableUnit(unit))->GetType(), "default");
    }
}

TEST_F(ShopStoresTest, TheConsentFlagStoresTheValueItIsGiven) {
    CMPWrapper::SetIsCMP(true);
    EXPECT_TRUE(CMPWrapper::IsCMP());
    EXPECT_EQ(Prefs::GetInt("attPolicyCMP"), 1);
    // Clearing is checked after setting, because a setter that always stored 1 would pass the
    // first half.
    CMPWrapper::SetIsCMP(false);
    EXPECT_FALSE(CMPWrapper::IsCMP());
    EXPECT_EQ(Prefs::GetInt("attPolicyCMP"), 0);
    // The start-up scene's view of the same flag.
    LoadingScene::SetIsCMP(true);
    EXPECT_TRUE(LoadingScene::IsCMP());
    LoadingScene::SetIsCMP(false);
    EXPECT_FALSE(LoadingScene::IsCMP());
    EXPECT_EQ(Prefs::GetInt("attPolicyCMP"), 0);
}

TEST_F(ShopStoresTest, TheDebugGemsGiveOnlyUnderTheDeveloperSetting) {
    ShopData::Load();
    HackGems hack;
    hack.Give();
    EXPECT_EQ(ShopData::gems, 0);
    HackGems::developerSettingOn = true;
    hack.Give();
    EXPECT_EQ(ShopData::gems, 10000);
    // The switch is static and outlives this object, so it is put back for later tests. The checks
    // above use EXPECT, which lets a failed test still reach this line.
    HackGems::developerSettingOn = false;
}

}  // namespace
