#pragma once
// LootBoxData: the star and star-chest counters. Won classic battles award stars; every 20
// stars make one star chest that waits to be collected (collected chests become the inventory
// item BASIC_LOOT_BOX of ShopData).
//
// Stored record "lootBoxSaveData": {"lootBoxUnlockWithStars":7,"lootBoxesToCollect":1}.
#include <functional>
#include <string_view>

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

    static LootBoxSaveData lootBoxSaveData;
    static inline bool isLoaded = false;

    // Once per run; writes a record of zeros when none exists.
    static void Load();
    static void Save();
    static int GetCurrentStars();
    static int GetNumberOfStarChestsToCollect();
    // Shows the stars popup, then counts the stars; 20 of them become one waiting chest.
    static void AwardStars(int amount);

    static void ResetForTests();
};
