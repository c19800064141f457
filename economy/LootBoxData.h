#pragma once
// LootBoxData: the star and star-chest counters. Won classic battles award stars; every 20
// stars make one star chest that waits to be collected (collected chests become the inventory
// item BASIC_LOOT_BOX of ShopData).
//
// Stored record "lootBoxSaveData": {"lootBoxUnlockWithStars":7,"lootBoxesToCollect":1}.
//
// Opening a chest draws four different entries of a weighted loot table (gem amounts, battle
// items, skins). The chest is consumed and all four rewards are granted in one write of the
// stores, before any screen animates them: quitting mid-animation loses nothing, and a card
// that cannot be drawn still has its reward. An owned skin drawn again pays its price in gems
// at once, so no later tap can cancel that refund.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ShopItem.h"

namespace Tarnfold {
class Skin;
}
namespace platform {
class GameObject;
}

namespace platform {
class FieldVisitor;
}

class LootBoxData {
public:
    static constexpr int CHEST_UNLOCK_WITH_STARS_AMOUNT = 20;
    static constexpr int STARS_FOR_CAMPAIGN = 3;
    static constexpr int STARS_FOR_COMPLETING_CAMPAIGN = 5;
    static constexpr int STARS_FOR_ENDLESS_DEADS = 1;
    static constexpr int STARS_FOR_TOURNAMNET = 3;
    static constexpr int STARS_FOR_WINNING_TOURNAMNET = 5;

    static constexpr std::string_view kRecordKey = "lootBoxSaveData";

    struct LootBoxSaveData {
        int lootBoxUnlockWithStars = 0;  // stars toward the next star chest, 0 to 19 between calls
        int lootBoxesToCollect = 0;      // star chests waiting for collection
        void VisitFields(platform::FieldVisitor& v);
    };

    // What the store asks of the screens around it.
    struct Links {
        // The star-award popup from the current stars with the amount (AwardStarsPopup.Init).
        std::function<void(int starsBefore, int amount)> showAwardStarsPopup;
    };
    static inline Links links;

    enum class LootType { GEM = 0, ITEM = 1, SKIN = 2 };

    // One entry of the loot table; entries are compared by identity.
    struct LootBoxItem {
        LootType lootType = LootType::GEM;
        int amount = 1;
        int rarity = 1;  // weight
        ShopItem itemType = ShopItem::MINER_GOLD_RUSH;
        const Tarnfold::Skin* skin = nullptr;

        // One weighted draw from the table (built on first use); null when no entry weighs.
        static const LootBoxItem* GenerateItem();
        // GEM: the gems; ITEM: one item; SKIN: the skin, or its price in gems when already
        // owned (then false). `hasAnimation` flies the refund's gems from `origin`.
        bool GiveToUser(platform::GameObject* origin = nullptr, bool hasAnimation = false) const;
        // 3000 / cost in single precision, rounded half to even; 0 for a price of 6000 or more.
        static int GemCostToRarity(int gemCost);
        // "10 Gems", the item's name, or the skin's name: the log line of the entry.
        std::string Describe() const;
    };

    // One opened chest: up to NUM_ITEMS different entries in draw order, and for each whether
    // it was granted as itself (false: an owned skin paid out as gems).
    struct LootBox {
        static constexpr int NUM_ITEMS = 4;
        std::vector<const LootBoxItem*> items;
        std::vector<bool> grantedAsItself;
    };

    static inline std::vector<LootBoxItem> items;  // the loot table, built once per run
    static inline int totalRarity = 0;
    static inline bool isInit = false;
    static void BuildTable();
    // Draws until NUM_ITEMS different entries are held, or every entry of positive weight is
    // (a table with fewer never loops for ever).
    static LootBox DrawLootBox();

    static LootBoxSaveData lootBoxSaveData;
    static inline bool isLoaded = false;

    // Once per run; writes a record of zeros when none exists.
    static void Load();
    static void Save();
    static int GetCurrentStars();
    static int GetNumberOfStarChestsToCollect();
    // Shows the stars popup, then counts the stars; 20 of them become one waiting chest.
    static void AwardStars(int amount);
    // The waiting star chests become chest items (with flying icons); sound "Get_a_Star".
    static void CollectStarChests();
    // False (nothing changes) without a chest or without a drawable entry. Otherwise consumes
    // one chest and grants the drawn rewards in one flush; the box is written to `opened`.
    static bool OpenLootBox(LootBox* opened = nullptr);

    static void ResetForTests();
};
