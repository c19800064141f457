/*
 * Checks how awarded stars turn into loot-box chests: the fixed star amounts, the record written
 * on first use, and the carry into chests. The tests call LootBoxData's static functions and look
 * at the JSON text under lootBoxSaveData, either planting it or reading it back. That state
 * outlives a single call, so the table test resets it before planting each record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "economy/LootBoxData.h"
#include "platform/prefs/Prefs.h"
#include "tests/services/ServicesFixture.h"

namespace {

class LootBoxDataTest : public services_test::ServicesTest {};

TEST_F(LootBoxDataTest, StarAmountsAreFixed) {
    EXPECT_EQ(LootBoxData::CHEST_UNLOCK_WITH_STARS_AMOUNT, 20);
    EXPECT_EQ(LootBoxData::STARS_FOR_CAMPAIGN, 3);
    EXPECT_EQ(LootBoxData::STARS_FOR_COMPLETING_CAMPAIGN, 5);
    EXPECT_EQ(LootBoxData::STARS_FOR_ENDLESS_DEADS, 1);
    EXPECT_EQ(LootBoxData::STARS_FOR_TOURNAMNET, 3);
    EXPECT_EQ(LootBoxData::STARS_FOR_WINNING_TOURNAMNET, 5);
}

TEST_F(LootBoxDataTest, FirstUseWritesARecordOfZeros) {
    // This read is what creates the record; the reopened store then shows that it was flushed too.
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 0);
    EXPECT_EQ(ReopenedStore()->GetString("lootBoxSaveData"), R"({"lootBoxUnlockWithStars":0,"lootBoxesToCollect":0})");
}

TEST_F(LootBoxDataTest, EveryTwentyStarsMakeOneChestToCollect) {
    struct Case {
        int stars;
        int award;
        int starsAfter;
        int chestsAfter;
    } cases[] = {{0, 3, 3, 0}, {18, 3, 1, 1}, {19, 1, 0, 1}, {17, 3, 0, 1}, {4, 5, 9, 0}};
    // For example 18 + 3 = 21 stars: 20 pay for one chest and 1 stays. 17 + 3 lands exactly on 20
    // and leaves 0.
    for (const Case& c : cases) {
        LootBoxData::ResetForTests();
        platform::Prefs::SetString("lootBoxSaveData",
                                   R"({"lootBoxUnlockWithStars":)" + std::to_string(c.stars) + R"(,"lootBoxesToCollect":0})");
        std::vector<std::pair<int, int>> popups;
        LootBoxData::links.showAwardStarsPopup = [&](int before, int amount) { popups.emplace_back(before, amount); };
        LootBoxData::AwardStars(c.award);
        // The popup is given the count before the award and the amount added, not the new total.
        EXPECT_EQ(popups, (std::vector<std::pair<int, int>>{{c.stars, c.award}}));
        EXPECT_EQ(LootBoxData::GetCurrentStars(), c.starsAfter) << c.stars << "+" << c.award;
        EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), c.chestsAfter);
    }
    Restart();
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 9);  // the last case, read back from the flushed record
}

}  // namespace
