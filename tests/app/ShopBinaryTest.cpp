// The shop in the executable, driven by --input as a player would: from the main menu into the
// shop, a purchase that survives a restart, the first-visit gift once, a won battle's stars to a
// chest opened into the wallet, and a bought skin worn by that kind's soldiers in the next
// battle.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "economy/LootBoxData.h"
#include "economy/ShopData.h"
#include "economy/SkinData.h"
#include "platform/prefs/Prefs.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/GameDataDir.h"

namespace {

using testing_support::GameRun;
using testing_support::ReadJsonFile;

// Plays the shop through the real executable and then checks what it left behind: printed lines,
// JSON dumps and the saved balance, items, chests and skins. The test process and the game share
// one data folder, so values set here reach the game and the game's purchases come back. Every
// launch goes through Run, which saves before and reloads after; the static ShopData and
// LootBoxData values checked afterwards are therefore those the game stored. Runs within one test
// build on each other's saves, so their order matters.
class ShopBinaryTest : public services_test::ServicesTest {
protected:
    // The parameters are swapped on the way to the data folder's Script, which takes the text
    // first. The result is the path given to --input, and the file is written before the game
    // starts because arguments are evaluated before Run is entered.
    std::string Script(const std::string& name, const std::string& text) { return game.Script(text, name); }
    // Runs the game on the test's data folder; the test's own store is flushed before and read
    // again after.
    GameRun Run(const std::string& args) {
        // Without this flush, values a test has just set, such as the star count or the given
        // gems, would exist only in this process and the game would not find them.
        platform::Prefs::Save();
        GameRun run = game.Run(args);
        // The game changed the store from another process, so this one's copy is out of date.
        // Restart and Load must both come before a test reads a balance or an inventory count.
        Restart();
        ShopData::Load();
        return run;
    }
    std::string Dump() const { return game.Dump(); }
    // Built on the base fixture's folder, which exists by then because base classes are
    // constructed before members.
    testing_support::GameDataDir game{dataDir};
    // Every component of that type in the dump, with its object's name.
    static void EachComponent(const platform::JsonValue& dump, const std::string& type,
                              const std::function<void(const std::string& object, const platform::JsonValue& fields)>& f) {
        // A std::function rather than a plain lambda, so that it can call itself by name for the
        // children. Find gives null for a missing key, so objects without components or children
        // are passed over.
        std::function<void(const platform::JsonValue&)> walk = [&](const platform::JsonValue& o) {
            if (const platform::JsonValue* cs = o.Find("components"))
                for (const platform::JsonValue& c : cs->Elements())
                    if (c.Get("type").AsString() == type) f(o.Get("name").AsString(), c.Get("fields"));
            if (const platform::JsonValue* ch = o.Find("children"))
                for (const platform::JsonValue& c : ch->Elements()) walk(c);
        };
        for (const platform::JsonValue& s : dump.Get("scenes").Elements())
            for (const platform::JsonValue& o : s.Get("objects").Elements()) walk(o);
    }
};

TEST_F(ShopBinaryTest, FromTheMainMenuTheShopSellsAnItemForGemsAndBothSurviveARestart) {
    GameRun run = Run("--scene MainMenu --seconds 7 --dump " + Dump() + " --input " +
                      Script("buy.txt",
                             "0.5 tap StoreButton\n"
                             "1.5 tap GiveGems\n"          // the first-visit gift: 40
                             "2 tap BtnDailyReward\n"
                             "2.5 tap BtnClaim\n"          // day 1: 300 gems, shown for a second
                             "4.5 tap BtnCloseDailyReward\n"
                             "5 tap Card_MINER_GOLD_RUSH\n"
                             "5.5 tap BuyItem\n"));        // 100 gems
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene: Shop"), std::string::npos) << run.output;
    // 240 gems. The same figure is expected after the restart; a second gift would make it 280.
    EXPECT_EQ(ShopData::gems, 40 + 300 - 100);
    // Only a lower bound is asserted on the count itself; the exact number is kept to compare with
    // the card on screen and with the inventory after the restart.
    const int goldRush = ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH);
    EXPECT_GE(goldRush, 1);
    std::optional<platform::JsonValue> dump = ReadJsonFile(Dump());
    ASSERT_TRUE(dump);
    // Stays at -1 if no such card is in the dump, which cannot equal goldRush, already shown to be
    // at least 1.
    int shown = -1;
    EachComponent(*dump, "ShopItemCard", [&](const std::string& name, const platform::JsonValue& fields) {
        if (name == "Card_MINER_GOLD_RUSH") shown = fields.Get("numItems").AsInt();
    });
    EXPECT_EQ(shown, goldRush);

    // A restart: the balance and the item are kept, and the gift is not paid again.
    run = Run("--scene Shop --seconds 1.5 --input " + Script("again.txt", "0.5 tap GiveGems\n"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The gift button is gone on the second visit, so the tap finds nothing and is merely
    // reported.
    EXPECT_NE(run.output.find("no active UI object named 'GiveGems'"), std::string::npos) << run.output;
    EXPECT_EQ(ShopData::gems, 240);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH), goldRush);
}

TEST_F(ShopBinaryTest, AWonBattleFillsTheStarBarAndAFullBarsChestOpensIntoTheWallet) {
    // Starts the bar at 18 stars with no chest waiting. The win must carry it past full: one chest
    // is then waiting and 1 star is left over in the new bar.
    platform::Prefs::SetString("lootBoxSaveData", R"({"lootBoxUnlockWithStars":18,"lootBoxesToCollect":0})");
    GameRun run = Run("--scene Game --level Test/QuickWin --autoplay --seed 1 --dump " + Dump());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("battle over: won"), std::string::npos) << run.output;
    std::optional<platform::JsonValue> dump = ReadJsonFile(Dump());
    ASSERT_TRUE(dump);
    bool popup = false;
    EachComponent(*dump, "AwardStarsPopup", [&](const std::string&, const platform::JsonValue&) { popup = true; });
    EXPECT_TRUE(popup) << "the star bar shows over the result";
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 1);
    EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), 1);

    // Read after the battle run, so gems that battle may have paid are not mistaken for the
    // chest's.
    const int gemsBefore = ShopData::gems;
    // Two objects are named OpenLootBox, one on the chests page and one in the popup, so the
    // script taps them by full path. The chest has to be collected before it can be opened.
    run = Run("--scene Shop --seconds 4 --dump " + Dump() + " --input " +
              Script("chest.txt",
                     "0.3 tap GiveGems\n"
                     "0.6 tap OpenChests\n"
                     "1 tap CollectStarChests\n"
                     "1.5 tap Canvas/Shop/Pages/ChestsMenu/OpenLootBox\n"
                     "2 tap PopupCanvas/Popups/OpenLootBox/OpenLootBox\n"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Both counts must be zero: the chest is neither still waiting at the star bar nor lying
    // unopened in the inventory.
    EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), 0);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::BASIC_LOOT_BOX), 0);
    // The second run wrote its dump to the same path, so the battle's dump has to be replaced by a
    // fresh read.
    dump = ReadJsonFile(Dump());
    ASSERT_TRUE(dump);
    int cards = 0;
    int gems = 0;
    EachComponent(*dump, "ChestItemCard", [&](const std::string&, const platform::JsonValue& fields) {
        const std::string item = fields.Get("item").AsString();
        // Cards without an item are left out of the count of four below.
        if (item.empty()) return;
        ++cards;
        // Each prefix is 9 characters long, so " - Gems: 50" leaves "50". Amounts are summed
        // because more than one card may hold gems.
        if (item.rfind(" - Gems: ", 0) == 0) gems += std::stoi(item.substr(9));
        if (item.rfind(" - Item: ", 0) == 0) {
            ShopItem shopItem;
            // A failed ASSERT here leaves only the lambda: the failure is recorded, but the walk
            // goes on to the next card.
            ASSERT_TRUE(ShopItemNames::Parse(item.substr(9), shopItem));
            EXPECT_GE(ShopData::GetNumberOfItemInInventory(shopItem), 1) << item;
        }
        if (item.rfind(" - Skin: ", 0) == 0) {
            const std::string skin = item.substr(9);
            bool owned = false;
            // The card gives a skin's name without its unit, so the lists of these five kinds are
            // searched. A kind without a list is skipped, and a match counts only if the skin is
            // also purchased.
            for (UnitTypes::Type t : {UnitTypes::MINER, UnitTypes::ZEDUVUDURI, UnitTypes::ARCHER, UnitTypes::VEZUZIDA,
                                      UnitTypes::VORAKEL})
                if (const SkinData::SkinList* list = SkinData::GetSkins(t))
                    for (const auto* s : *list) owned |= s->name() == skin && SkinData::IsPurchased(s);
            EXPECT_TRUE(owned) << skin;
        }
    });
    EXPECT_EQ(cards, 4);
    EXPECT_EQ(ShopData::gems, gemsBefore + 40 + gems);  // the gift and the chest's gems, once each
}

TEST_F(ShopBinaryTest, ABoughtSkinIsWornByThatKindsSoldiersInTheNextBattle) {
    ShopData::Load();
    ShopData::GiveGems(2000);
    // Cards are numbered from 0, so SkinCard2 is the third cheapest, the golden one.
    GameRun run = Run("--scene Shop --seconds 2.5 --input " +
                      Script("skin.txt",
                             "0.3 tap GiveGems\n"
                             "0.6 tap OpenSkins\n"
                             "0.9 tap SelectUnit_MINER\n"
                             "1.2 tap SkinCard2\n"       // cheapest first: classic, leaf, golden
                             "1.5 tap BuySkin\n"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 2000 given above plus the 40 gift, less the skin's price of 700, leaves 1340.
    EXPECT_EQ(ShopData::gems, 2040 - 700);
    // Buying also puts the skin on: the script has no separate tap to select it.
    EXPECT_EQ(SkinData::GetCurrentSkin(UnitTypes::MINER)->name(), "minerGolden");

    const std::string png = dataDir.str() + "/battle.png";
    run = Run("--scene Game --level Level1 --autoplay --seed 7 --seconds 15 --camera-size 8 --dump " + Dump() +
              " --screenshot " + png);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::optional<platform::JsonValue> dump = ReadJsonFile(Dump());
    ASSERT_TRUE(dump);
    int friendly = 0, enemy = 0;
    EachComponent(*dump, "Miner", [&](const std::string&, const platform::JsonValue& fields) {
        // Miner components that carry no wornSkin field are not counted for either side.
        if (!fields.Contains("wornSkin")) return;
        if (fields.Get("team").AsInt() == 1) {
            ++friendly;
            EXPECT_EQ(fields.Get("wornSkin").AsString(), "minerGolden");
        } else if (fields.Get("team").AsInt() == -1) {
            ++enemy;
            EXPECT_EQ(fields.Get("wornSkin").AsString(), "Default");  // enemies keep the default look
        }
    });
    // The skin checks run only for miners found in the dump, so without these two counts a battle
    // with no miners would pass.
    EXPECT_GT(friendly, 0);
    EXPECT_GT(enemy, 0);
    EXPECT_TRUE(std::ifstream(png).good());
}

}  // namespace
