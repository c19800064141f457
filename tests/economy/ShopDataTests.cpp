/*
 * Exercises the shop wallet (gems, meats, items and offers) through the static functions of
 * ShopData, checking both the values in memory and the JSON text left in the preferences. A
 * typical test loads or seeds a record, grants or spends, then reads the fields and the flushed
 * store; Restart() followed by another load shows what survives into a new run. The record is kept
 * twice, as plain text under "items" and encrypted under a hashed key, and the later tests damage
 * one copy to see which is read. Because the state is static, cases that need a new wallet first
 * clear memory and store.
 */
#include <gtest/gtest.h>

#include <vector>

#include "economy/SecurePrefs.h"
#include "economy/ShopData.h"
#include "modes/classic/CampaignData.h"
#include "platform/engine/Engine.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;
using Item = ShopData::Item;

namespace {

// The helpers read through ReopenedStore() instead of the live Prefs, so a change that was made
// but not flushed shows up as missing. EncryptedName() depends on the current settings, and so do
// the helpers built on it.
class ShopDataTest : public services_test::ServicesTest {
protected:
    // A catalogue with two priced items and a chest.
    void WriteCatalogue() {
        // Item 1 is looked up as ZEDUVUDURI_RAGE and item 4 as SPAWN_OLMIRA. Item 1 leaves out
        // isInGameSpell so that its default can be tested. Both offers have type 0 with weights 3
        // and 1, which makes the 50-gem offer due in 3 / (3 + 1) = 0.75 of the draws and leaves
        // the ITEMS offers empty.
        WriteResource("ShopData", R"({"components":[{"type":"ShopData","fields":{
            "items":[{"item":1,"cost":100,"title":"Rage","amountFreeAds":2},
                     {"item":4,"cost":250,"isInGameSpell":false},
                     {"item":9,"cost":0}],
            "gemOffers":[{"type":0,"num":50,"chanceMultiplier":3},{"type":0,"num":500,"chanceMultiplier":1}],
            "lootBoxCostBasic":175}}]})");
    }
    std::string StoredItems() { return ReopenedStore()->GetString("items"); }
    // The name of the encrypted copy of "items" under the shipped settings.
    static std::string EncryptedName() { return Cryptor::Hash(SecurePrefsSettings::Current()->STRING_SALT + "items"); }
    // The encrypted copy as flushed, decrypted.
    std::string StoredEncryptedItems() { return Cryptor::Decrypt(ReopenedStore()->GetString(EncryptedName())); }
    // Both copies as flushed; they must agree.
    std::string BothCopies() {
        std::string plain = StoredItems();
        // A fatal ASSERT needs a void function, so this check is non-fatal: the plain text is
        // still returned and the caller's own comparison runs too.
        EXPECT_EQ(StoredEncryptedItems(), plain) << "the encrypted and the plain copy differ";
        return plain;
    }
};

// With nothing stored, Load has to write the record itself, as no grant or spend follows it. The
// comparison is on exact text, so field order and spacing count, here and in the other tests that
// compare a whole record.
TEST_F(ShopDataTest, FirstLoadWritesAFreshRecordWithTheRemoteStartingMeat) {
    ShopData::Load();
    EXPECT_EQ(StoredItems(), R"({"gems":0,"meats":500,"hasDisabledAds":false,"inventory":{}})");
    EXPECT_EQ(ShopData::gems, 0);
    EXPECT_EQ(ShopData::meats, RemoteData::MeatStart);
}

// From the 500 starting meats the refused spend of 700 takes nothing and the spend of 200 leaves
// 300. Two rage items less the one consumed leave 1.
TEST_F(ShopDataTest, GrantsAndSpendsArePersistedAndReadBackAfterARestart) {
    ShopData::Load();
    ShopData::GiveGems(120);
    ShopData::GiveItem(Item::ZEDUVUDURI_RAGE, 2, false);
    ShopData::ForceBuyItem(Item::THANOS_GIANT, 3);
    EXPECT_TRUE(ShopData::ConsumeItem(Item::ZEDUVUDURI_RAGE));
    EXPECT_FALSE(ShopData::SpendMeats(700));  // more than held: refused, never below 0
    EXPECT_TRUE(ShopData::SpendMeats(200));
    EXPECT_EQ(StoredItems(),
              R"({"gems":120,"meats":300,"hasDisabledAds":false,"inventory":{"ZEDUVUDURI_RAGE":1,"THANOS_GIANT":3}})");

    Restart();
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 120);
    // The displayed counter is a separate float that is not in the record, so loading has to set
    // it from the balance.
    EXPECT_EQ(ShopData::gemsToDisplay, 120.0f);
    EXPECT_EQ(ShopData::meats, 300);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::ZEDUVUDURI_RAGE), 1);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::THANOS_GIANT), 3);
    // An item that was never granted has no inventory entry and counts as 0.
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::ZOMBIE_RIDER), 0);
}

TEST_F(ShopDataTest, ConsumeItemNeedsAPositiveCountAndWritesNothingOtherwise) {
    // Only the plain copy is seeded and Load is not called here, so the first ConsumeItem has to
    // read this record by itself.
    Prefs::SetString("items", R"({"gems":5,"meats":1,"hasDisabledAds":true,"inventory":{"PELTHAR_RAIN":0,"THE_ELITE":2}})");
    Prefs::Save();
    // The three cases are an item without an entry, one whose entry is 0, and one with a positive
    // count.
    struct Case {
        Item item;
        bool consumed;
        int left;
    } cases[] = {{Item::ZOMBIE_RIDER, false, 0}, {Item::PELTHAR_RAIN, false, 0}, {Item::THE_ELITE, true, 1}};
    for (const Case& c : cases) {
        // Taken anew for each case, because a successful consume rewrites the record.
        std::string before = StoredItems();
        EXPECT_EQ(ShopData::ConsumeItem(c.item), c.consumed) << ShopItemNames::Name(c.item);
        EXPECT_EQ(ShopData::GetNumberOfItemInInventory(c.item), c.left);
        if (!c.consumed) {
            EXPECT_EQ(StoredItems(), before);
        }
    }
    EXPECT_TRUE(ShopData::hasDisabledAds);  // read and written back unchanged
    EXPECT_NE(StoredItems().find("\"hasDisabledAds\":true"), std::string::npos);
}

TEST_F(ShopDataTest, BuyItemPaysTheCatalogueCostUnlessFree) {
    WriteCatalogue();
    struct Case {
        int gems;
        bool isFree;
        int gemsAfter;
        int countAfter;
    } cases[] = {
        {0, true, 0, 1},      // free with no gems
        {100, false, 0, 1},   // exactly the cost
        {99, false, 99, 0},   // not enough: nothing happens
    };
    for (const Case& c : cases) {
        // Memory is dropped, then the store, and Load builds a fresh wallet from nothing. Without
        // this the rage item of one case would still be there in the next, and the second case
        // would end with 2 items instead of 1.
        ShopData::ResetForTests();
        Prefs::DeleteAll();
        ShopData::Load();
        // Set directly instead of through GiveGems, so the balance is exactly the case's number
        // and BuyItem has to decide on the value in memory.
        ShopData::gems = c.gems;
        ShopData::BuyItem(Item::ZEDUVUDURI_RAGE, c.isFree);
        EXPECT_EQ(ShopData::gems, c.gemsAfter) << c.gems << (c.isFree ? " free" : " paid");
        EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::ZEDUVUDURI_RAGE), c.countAfter);
    }
}

TEST_F(ShopDataTest, APaidBuyShowsOneShopEffectAndAGiftOneEffectPerItem) {
    WriteCatalogue();
    struct Effect {
        Item item;
        bool shopPurchase;
        float delay;
    };
    std::vector<Effect> effects;
    // Replaces the visual effect with a recorder, so the test can count the calls and see their
    // arguments.
    ShopData::links.spawnItemRewardEffect = [&](Item item, bool shop, float delay) { effects.push_back({item, shop, delay}); };
    ShopData::Load();
    // Enough for the paid purchase of 100, so a missing effect cannot be blamed on a refusal.
    ShopData::gems = 300;
    ShopData::BuyItem(Item::ZEDUVUDURI_RAGE, false);
    ShopData::BuyItem(Item::ZEDUVUDURI_RAGE, true);  // free: no effect
    // Fatal, because the next lines index the first element. One entry after two purchases means
    // that the free one added none.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(effects[0].shopPurchase);
    EXPECT_EQ(effects[0].delay, 0.0f);

    effects.clear();
    // The last argument asks for effects: three items give three calls, each with a delay between
    // 0.4 and 0.8, while the inventory still rises by 3. Earlier tests pass false here.
    ShopData::GiveItem(Item::THE_ELITE, 3, true);
    ASSERT_EQ(effects.size(), 3u);
    for (const Effect& e : effects) {
        EXPECT_FALSE(e.shopPurchase);
        EXPECT_GE(e.delay, 0.4f);
        EXPECT_LE(e.delay, 0.8f);
    }
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::THE_ELITE), 3);
}

TEST_F(ShopDataTest, CatalogueEntriesAndTheChestPriceComeFromTheTemplate) {
    WriteCatalogue();
    const ShopData::ItemData* rage = ShopData::GetItemData(Item::ZEDUVUDURI_RAGE);
    // Fatal, since the lines below dereference the pointer; GetItemData returns null for an item
    // without a catalogue entry, as with ZOMBIE_RIDER.
    ASSERT_NE(rage, nullptr);
    EXPECT_EQ(rage->cost, 100);
    EXPECT_EQ(rage->amountFreeAds, 2);
    EXPECT_TRUE(rage->isInGameSpell);  // default
    EXPECT_FALSE(ShopData::GetItemData(Item::SPAWN_OLMIRA)->isInGameSpell);
    EXPECT_EQ(ShopData::GetItemData(Item::ZOMBIE_RIDER), nullptr);
    EXPECT_EQ(ShopData::GetLootBoxCost(), 175);
}

TEST_F(ShopDataTest, GetOfferDrawsByWeight) {
    WriteCatalogue();
    // A fixed seed makes the 4000 draws the same on each run.
    platform::Random::InitState(7);
    int first = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const ShopData::Offer* offer = ShopData::GetOffer(ShopData::OfferType::GEMS);
        ASSERT_NE(offer, nullptr);
        // The two offers differ in num (50 and 500), so this identifies the one with weight 3.
        if (offer->num == 50) ++first;
    }
    // The standard deviation of the share is sqrt(0.75 * 0.25 / 4000), about 0.007, so the
    // tolerance of 0.03 is a little over four deviations: wide enough for chance, yet far from the
    // 0.5 of an unweighted draw.
    EXPECT_NEAR(first / double(draws), 0.75, 0.03);
    EXPECT_EQ(ShopData::GetOffer(ShopData::OfferType::ITEMS), nullptr);  // empty list
}

TEST_F(ShopDataTest, GiveGemsRaisesTheCounterAtOnceOrLeavesItToTheEffect) {
    ShopData::Load();
    ShopData::GiveGems(30);
    EXPECT_EQ(ShopData::gemsToDisplay, 30.0f);

    std::vector<std::pair<int, int>> spawned;
    // The link receives the balance before and after the grant, here 30 and 50. The recorder does
    // not raise the counter, which is how the test can see that GiveGems left it alone.
    ShopData::links.spawnGemRewardEffect = [&](int from, int to, platform::GameObject*) { spawned.emplace_back(from, to); };
    ShopData::GiveGems(20, "", true);
    EXPECT_EQ(ShopData::gems, 50);
    EXPECT_EQ(ShopData::gemsToDisplay, 30.0f);  // the effect raises it as its gems land
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], std::make_pair(30, 50));
}

// A zero grant returns before the lazy load, so neither a record nor the loaded flag appears.
TEST_F(ShopDataTest, GiveGemsOfZeroChangesAndWritesNothing) {
    ShopData::GiveGems(0);
    EXPECT_FALSE(ReopenedStore()->HasKey("items"));
    EXPECT_FALSE(ShopData::isLoaded);
}

TEST_F(ShopDataTest, AGrantBeforeTheFirstLoadIsKept) {
    Prefs::SetString("items", R"({"gems":50,"meats":10,"hasDisabledAds":false,"inventory":{}})");
    Prefs::Save();
    // No Load comes first, so the grant itself must read the stored 50 before adding 10. Adding to
    // an unloaded wallet would either lose the grant at the next load or overwrite the 50, and the
    // final 60 rules out both.
    ShopData::GiveGems(10);
    ShopData::GiveItem(Item::PELTHAR_RAIN, 1, false);
    Restart();
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 60);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::PELTHAR_RAIN), 1);
}

TEST_F(ShopDataTest, SpendsNeverGoBelowZeroAndSetTheCounter) {
    ShopData::Load();
    ShopData::GiveGems(40);
    ShopData::SubGems(15);
    EXPECT_EQ(ShopData::gems, 25);
    // Only 25 gems are held. Unlike SpendMeats, which refuses an amount it cannot cover, SpendGems
    // takes what is there and stops at 0.
    ShopData::SpendGems(100);
    EXPECT_EQ(ShopData::gems, 0);
    EXPECT_EQ(ShopData::gemsToDisplay, 0.0f);
}

TEST_F(ShopDataTest, ADamagedRecordIsKeptAsideAndTheStoreStartsAgain) {
    // The text breaks off in the middle of the object and there is no encrypted copy to fall back
    // on. The 12 is not salvaged: the wallet starts from the defaults.
    Prefs::SetString("items", "{\"gems\":12");
    Prefs::Save();
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 0);
    EXPECT_EQ(ShopData::meats, RemoteData::MeatStart);
    // This grant saves a new record over "items", so the checks below prove that the damaged text
    // outlives the next save under its own key.
    ShopData::GiveGems(5);
    auto reopened = ReopenedStore();
    EXPECT_EQ(reopened->GetString("items_damaged"), "{\"gems\":12");
    EXPECT_NE(reopened->GetString("items").find("\"gems\":5"), std::string::npos);
}

TEST_F(ShopDataTest, GenerateGemsUsesTheRemoteRangeOnlyWithTheLoader) {
    platform::Random::InitState(3);
    // With no RemoteConfig object created yet, these arguments give 20 each time. The result is
    // also credited: 20 calls of 20 make the 400 checked below.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ShopData::GenerateGems(100, 0), 20);
    EXPECT_EQ(ShopData::gems, 400);

    platform::GameObject::Create("Remote")->AddComponent<RemoteConfig>();
    // The start values lie outside the expected range on the far side, so the first draw replaces
    // both.
    int low = 1000, high = 0;
    for (int i = 0; i < 150; ++i) {
        int v = ShopData::GenerateGems(0, 2);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_GE(low, RemoteData::minGemsPerLevel);
    EXPECT_LE(high, RemoteData::maxGemsPerFinishedLevel);
    // The two checks above only bound the draws; these two require them to spread towards both
    // ends, which a constant result would fail.
    EXPECT_LT(low, 45);
    EXPECT_GT(high, 75);

    CampaignData::saveSlotIndex = CampaignData::ENDLESS_DEADS_SAVE_SLOT;
    // Equal bounds remove the chance from the draw: it is 31, and the endless slot halves it to
    // 15.5, cut to 15.
    RemoteData::minGemsPerLevel = 31;
    RemoteData::maxGemsPerFinishedLevel = 31;
    EXPECT_EQ(ShopData::GenerateGems(0, 0), 15);  // halved, truncated
    RemoteData::maxGemsPerFinishedLevel = 10;     // a maximum below the minimum: the minimum wins
    EXPECT_EQ(ShopData::GenerateGems(0, 0), 15);
}

TEST_F(ShopDataTest, AfterEverySceneLoadTheCounterShowsTheBalance) {
    // The scene is built empty, so nothing placed in it can be what updates the counter.
    engine().scenes().Register("Next", [](platform::Scene&) {});
    ShopData::Load();
    // An effect that does nothing leaves the counter at 0 while the balance is 70, which is the
    // gap the scene load has to close.
    ShopData::links.spawnGemRewardEffect = [](int, int, platform::GameObject*) {};
    ShopData::GiveGems(70, "", true);
    ASSERT_EQ(ShopData::gemsToDisplay, 0.0f);
    engine().scenes().LoadScene("Next");
    Frames(1);
    EXPECT_EQ(ShopData::gemsToDisplay, 70.0f);
}

TEST_F(ShopDataTest, FirstOpenFlagIsTheStoredInteger) {
    EXPECT_FALSE(ShopData::isFirstLoad());
    ShopData::SetIsFirstLoad(true);
    EXPECT_EQ(Prefs::GetInt("1stOpen"), 1);
    EXPECT_TRUE(ShopData::isFirstLoad());
    ShopData::SetIsFirstLoad(false);
    // The default of 7 tells a stored 0 from a missing key, which would read back as 7.
    EXPECT_EQ(Prefs::GetInt("1stOpen", 7), 0);
}

TEST_F(ShopDataTest, BuyItemButtonTakesMemberNames) {
    WriteCatalogue();
    ShopData::Load();
    ShopData::gems = 100;
    // Names are matched with their case, so the lower-case spelling buys nothing although the 100
    // gems would cover the cost.
    ShopData::BuyItemButton("zeduvuduri_rage");  // not a member name
    EXPECT_EQ(ShopData::gems, 100);
    ShopData::BuyItemButton("ZEDUVUDURI_RAGE");
    EXPECT_EQ(ShopData::gems, 0);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::ZEDUVUDURI_RAGE), 1);
}

TEST_F(ShopDataTest, APendingRedemptionRecordIsStoredAsEngineJson) {
    ShopData::Load();
    // The three calls fill one record between them: item and transaction, then the email, and
    // after the last call the stored text carries hasBeenRedeemed as true.
    ShopData::OstravelRedeemItem("item-7", "tx-1");
    ShopData::OstravelSetEmail("a@b.c");
    ShopData::OstravelFinalizeRequest();
    EXPECT_EQ(ReopenedStore()->GetString("ostravelItemToRedeem"),
              R"({"email":"a@b.c","transactionId":"tx-1","itemId":"item-7","hasBeenRedeemed":true})");
    Restart();
    ShopData::Load();
    // Fatal, because the optional is dereferenced on the next line.
    ASSERT_TRUE(ShopData::ostravelItemToRedeem.has_value());
    EXPECT_EQ(ShopData::ostravelItemToRedeem->itemId, "item-7");
}

TEST_F(ShopDataTest, BothCopiesHoldTheExactRecordFromTheFirstOpenThroughBuysAndConsumes) {
    WriteCatalogue();
    ShopData::Load();
    EXPECT_EQ(BothCopies(), R"({"gems":0,"meats":500,"hasDisabledAds":false,"inventory":{}})");

    // The number of each start item to grant; the five items in the record below therefore all
    // stand at 2.
    RemoteData::startItem = 2;
    EXPECT_TRUE(ShopData::GrantStartItemsOnFirstOpen());
    EXPECT_TRUE(ShopData::isFirstLoad());
    EXPECT_FALSE(ShopData::GrantStartItemsOnFirstOpen()) << "only once";
    EXPECT_EQ(BothCopies(), R"({"gems":0,"meats":500,"hasDisabledAds":false,"inventory":{"ZEDUVUDURI_RAGE":2,)"
                            R"("GOLDEN_VEZUZIDA":2,"THE_ANCIENT_GIANT":2,"THANOS_GIANT":2,"ZOMBIE_RIDER":2}})");

    // Of the 260 gems the rage item takes 100, and the 160 left do not cover the 250 for
    // SPAWN_OLMIRA.
    ShopData::GiveGems(260);
    ShopData::BuyItem(Item::ZEDUVUDURI_RAGE, false);  // 100
    ShopData::BuyItem(Item::SPAWN_OLMIRA, false);     // 250: not enough left, nothing changes
    ShopData::BuyItemButton("MINER_GOLD_RUSH");       // no catalogue entry: cannot be bought for gems
    EXPECT_TRUE(ShopData::ConsumeItem(Item::THANOS_GIANT));
    EXPECT_TRUE(ShopData::ConsumeItem(Item::THANOS_GIANT));
    EXPECT_FALSE(ShopData::ConsumeItem(Item::THANOS_GIANT));
    ShopData::SpendMeats(120);
    EXPECT_EQ(ShopData::gemsToDisplay, 160.0f);
    // Rage is 2 granted plus 1 bought, and meats are 500 - 120 = 380. THANOS_GIANT keeps its entry
    // at 0 after the last one is consumed instead of dropping out of the inventory.
    EXPECT_EQ(BothCopies(), R"({"gems":160,"meats":380,"hasDisabledAds":false,"inventory":{"ZEDUVUDURI_RAGE":3,)"
                            R"("GOLDEN_VEZUZIDA":2,"THE_ANCIENT_GIANT":2,"THANOS_GIANT":0,"ZOMBIE_RIDER":2}})");
}

// A good wallet of 120 gems and two rage items, then one copy damaged or lost before a restart.
TEST_F(ShopDataTest, ALostOrDamagedCopyNeverWipesTheWallet) {
    // Matches the steps in the loop below: 500 starting meats less 460 leave 40.
    const std::string wallet = R"({"gems":120,"meats":40,"hasDisabledAds":false,"inventory":{"ZEDUVUDURI_RAGE":2}})";
    struct Case {
        const char* what;
        void (*damage)(const std::string& encryptedName);
    } cases[] = {
        {"plain copy edited", [](const std::string&) {
             // Valid JSON with a richer balance, so only a preference for the encrypted copy can
             // bring back 120 gems.
             Prefs::SetString("items", R"({"gems":99999,"meats":99999,"hasDisabledAds":true,"inventory":{}})");
         }},
        {"plain copy missing", [](const std::string&) { Prefs::DeleteKey("items"); }},
        {"plain copy not JSON", [](const std::string&) { Prefs::SetString("items", "{\"gems\":"); }},
        {"encrypted copy's first block damaged (decrypts, not JSON)", [](const std::string& name) {
             // In Base64, character 5 carries bits of bytes 3 and 4, so the change lands at the
             // very start of the encrypted data. Choosing between A and B guarantees a different
             // character that is still valid Base64.
             std::string value = Prefs::GetString(name);
             value[5] = value[5] == 'A' ? 'B' : 'A';
             Prefs::SetString(name, value);
         }},
        {"encrypted copy's last block damaged (bad padding)", [](const std::string& name) {
             std::string value = Prefs::GetString(name);
             // The last four characters form one Base64 group whose first character is never
             // padding, so the change hits the final bytes and the text still decodes.
             char& c = value[value.size() - 4];
             c = c == 'A' ? 'B' : 'A';
             Prefs::SetString(name, value);
         }},
        {"encrypted copy not Base64", [](const std::string& name) { Prefs::SetString(name, "%%%"); }},
        {"encrypted copy empty", [](const std::string& name) { Prefs::SetString(name, ""); }},
        {"encrypted copy missing", [](const std::string& name) { Prefs::DeleteKey(name); }},
    };
    for (const Case& c : cases) {
        Prefs::DeleteAll();
        ShopData::ResetForTests();
        ShopData::Load();
        ShopData::GiveGems(120);
        ShopData::SpendMeats(460);
        ShopData::GiveItem(Item::ZEDUVUDURI_RAGE, 2, false);
        // Fatal, so the damage is applied only to a wallet known to be stored correctly in both
        // places.
        ASSERT_EQ(BothCopies(), wallet);

        c.damage(EncryptedName());
        Restart();
        ShopData::Load();
        EXPECT_EQ(ShopData::gems, 120) << c.what;
        EXPECT_EQ(ShopData::meats, 40) << c.what;
        EXPECT_FALSE(ShopData::hasDisabledAds) << c.what;
        EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::ZEDUVUDURI_RAGE), 2) << c.what;
        // One more grant forces a save, which has to repair the damaged or lost copy as well as
        // record the new balance.
        ShopData::GiveGems(1);
        EXPECT_EQ(BothCopies(), R"({"gems":121,"meats":40,"hasDisabledAds":false,"inventory":{"ZEDUVUDURI_RAGE":2}})")
            << c.what;
    }
}

TEST_F(ShopDataTest, AMissingPlainCopyIsWrittenAgainAtLoad) {
    ShopData::Load();
    ShopData::GiveGems(33);
    Prefs::DeleteKey("items");
    Prefs::Save();
    Restart();
    // No grant follows, so the plain copy found below can only have been written by this load.
    ShopData::Load();
    EXPECT_TRUE(log.Contains("plain copy of the wallet record was missing"));
    EXPECT_EQ(BothCopies(), R"({"gems":33,"meats":500,"hasDisabledAds":false,"inventory":{}})");
}

}  // namespace

namespace {

// Gems given as text read as 0, and numbers beyond 32 bits stop at the nearest limit. The last
// case has good gems but an item count given as text, which is enough to keep the whole record
// aside.
TEST_F(ShopDataTest, AWalletWhoseGemsAreNoNumberOrBeyond32BitsIsKeptAsideWithAWarning) {
    struct Case {
        const char* record;
        int gemsRead;
    } cases[] = {
        {R"({"gems":"1200","meats":40,"hasDisabledAds":false,"inventory":{}})", 0},
        {R"({"gems":12345678901,"meats":40,"hasDisabledAds":false,"inventory":{}})", 2147483647},
        {R"({"gems":-12345678901,"meats":40,"hasDisabledAds":false,"inventory":{}})", -2147483647 - 1},
        {R"({"gems":120,"meats":40,"hasDisabledAds":false,"inventory":{"ZEDUVUDURI_RAGE":"2"}})", 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Prefs::DeleteAll();
        ProtectedPlayerPrefs::SetString("items", c.record);  // both copies alike
        Restart();
        // Cleared after the restart, so the count of exactly one warning covers this load alone,
        // even though both copies hold the same bad record.
        log.Clear();
        ShopData::Load();
        EXPECT_EQ(ShopData::gems, c.gemsRead);
        EXPECT_EQ(log.Count("the whole record is kept under \"items_damaged\"", platform::LogLevel::Warning), 1);
        // A won battle saves the wallet; the original stays aside.
        ShopData::GiveGems(20);
        EXPECT_EQ(ReopenedStore()->GetString("items_damaged"), c.record);
    }
}

TEST_F(ShopDataTest, ABrokenSettingsFileNeverRollsTheWalletBack) {
    ShopData::Load();
    ShopData::GiveGems(100);
    // The settings file turns unusable: only the plain copy can advance.
    SecurePrefsSettings::OverrideForTests(std::nullopt);
    // Saved while the settings are unusable, so the plain copy reaches 120 and the encrypted one
    // stays at 100. Preferring the encrypted copy later would take back these 20 gems.
    ShopData::GiveGems(20);
    EXPECT_EQ(ShopData::gems, 120);
    // Good again in a later run: the newer plain copy wins over the stale encrypted one.
    SecurePrefsSettings::ResetForTests();
    Restart();
    log.Clear();
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 120);
    EXPECT_TRUE(log.Contains("its newer plain copy is read", platform::LogLevel::Warning));
    // The first save with usable settings brings both copies level at 121. It must also leave no
    // "items_plain_newer" key, so the next load reads the record without the warning.
    ShopData::GiveGems(1);
    EXPECT_EQ(BothCopies(), R"({"gems":121,"meats":500,"hasDisabledAds":false,"inventory":{}})");
    EXPECT_FALSE(ReopenedStore()->HasKey("items_plain_newer"));
    Restart();
    log.Clear();
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 121);
    EXPECT_FALSE(log.Contains("newer plain copy"));
}

TEST_F(ShopDataTest, APlainCopyWithMoreGemsThanTheCopyReadIsWarnedAboutAndKept) {
    ShopData::Load();
    ShopData::GiveGems(30);
    const std::string edited = R"({"gems":500,"meats":500,"hasDisabledAds":false,"inventory":{}})";
    // Written straight to Prefs, past the wallet's own saving. This is what separates it from the
    // previous test, where the newer plain copy came from ShopData itself and won.
    Prefs::SetString("items", edited);
    Prefs::Save();
    Restart();
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 30) << "the encrypted copy is read";
    EXPECT_TRUE(log.Contains("holds more gems (500) than the copy read (30)", platform::LogLevel::Warning));
    // This save replaces the plain copy under "items"; the differing text has to survive under
    // "items_plain".
    ShopData::GiveGems(1);
    EXPECT_EQ(ReopenedStore()->GetString("items_plain"), edited);
}

}  // namespace
