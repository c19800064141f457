/*
 * Checks the weighted draw and the editing of its list. The draw test predicts each random number
 * from a copy of the shared generator's state, then requires the item that number should select.
 * The other tests cover lists with nothing to draw and removal or lookup by item and by index.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/WeightedRandomList.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

using platform::Random;
using platform::RandomSource;

namespace {

// COMMON has the value 0, which makes it the default a list returns when it has nothing to draw.
enum class Rarity { COMMON = 0, RARE = 1, EPIC = 2 };

class CoreWeightedRandomList : public ::testing::Test {
protected:
    CoreWeightedRandomList() { platform::Log::SetConsoleOutput(false); }
    platform::LogCapture log;
};

// The draw r that GetRandomItem will make next: the same range drawn from a copy of the
// shared source's state.
int NextDraw(int sum) {
    // Drawing from a copy leaves the shared source where it was, so GetRandomItem makes the same
    // draw. The upper bound of Range is exclusive, hence sum + 1 to include sum.
    RandomSource mirror;
    mirror.SetState(Random::state());
    return mirror.Range(1, sum + 1);
}

TEST_F(CoreWeightedRandomList, TheDrawPicksTheFirstEntryWhoseRunningTotalReachesR) {
    struct Case {
        std::vector<int> weights;
        // Index chosen for each r in 1..sum.
        std::vector<int> byR;
    };
    // For weights 2, 0, 1 the running totals are 2, 2, 3: r of 1 or 2 picks entry 0, and 3 picks
    // entry 2. An entry of weight 0 adds nothing to the total and is never picked, wherever it
    // stands.
    const Case cases[] = {
        {{50, 50}, {}},  // filled below: 1..50 -> 0, 51..100 -> 1
        {{1, 2, 3}, {0, 1, 1, 2, 2, 2}},
        {{0, 3}, {1, 1, 1}},
        {{3, 0}, {0, 0, 0}},
        {{2, 0, 1}, {0, 0, 2}},
    };
    // The fixed seed makes the check that every r came up repeatable.
    Random::InitState(2024);
    for (const Case& c : cases) {
        std::vector<int> byR = c.byR;
        if (byR.empty())
            for (int r = 1; r <= 100; ++r) byR.push_back(r <= 50 ? 0 : 1);
        WeightedRandomList<int> list;
        int sum = 0;
        for (std::size_t i = 0; i < c.weights.size(); ++i) {
            // Items are the index plus 100, so a returned index or a default 0 would not pass for
            // an item.
            list.Add(static_cast<int>(i) + 100, c.weights[i]);
            sum += c.weights[i];
        }
        std::set<int> seen;
        for (int draw = 0; draw < 3000; ++draw) {
            int r = NextDraw(sum);
            seen.insert(r);
            ASSERT_EQ(list.GetRandomItem(), byR[static_cast<std::size_t>(r - 1)] + 100) << "r = " << r;
        }
        // Every r of the range came up, the boundaries included.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(sum));
        EXPECT_EQ(*seen.begin(), 1);
        EXPECT_EQ(*seen.rbegin(), sum);
    }
}

TEST_F(CoreWeightedRandomList, NothingToDrawWarnsAndGivesTheDefault) {
    WeightedRandomList<Rarity> empty;
    WeightedRandomList<Rarity> zeros;
    // Entries exist here, but their weights add up to 0, so the list behaves like an empty one.
    zeros.Add(Rarity::RARE, 0);
    zeros.Add(Rarity::EPIC, 0);
    WeightedRandomList<std::string> noText;
    EXPECT_EQ(empty.GetRandomItem(), Rarity::COMMON);
    EXPECT_EQ(zeros.GetRandomItem(), Rarity::COMMON);
    EXPECT_EQ(noText.GetRandomItem(), "");
    EXPECT_EQ(log.Count("Could not get random object.", platform::LogLevel::Warning), 3);
}

TEST_F(CoreWeightedRandomList, EditingByItem) {
    WeightedRandomList<Rarity> list;
    list.Add(Rarity::RARE, 1);
    list.Add(Rarity::EPIC, 2);
    list.Add(Rarity::RARE, 3);

    list.Remove(Rarity::RARE);  // the first of the two only
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Entries()[0].item, Rarity::EPIC);
    // The entries left keep their order, and the RARE that remains is the later one, with weight
    // 3.
    EXPECT_EQ(list.Entries()[1].weight, 3);
    list.Remove(Rarity::COMMON);  // absent: nothing
    EXPECT_EQ(list.Count(), 2);

    EXPECT_EQ(list.IndexOf(Rarity::RARE), 1);
    EXPECT_EQ(list.IndexOf(Rarity::COMMON), -1);
    EXPECT_FALSE(list.Contains(Rarity::COMMON));
    EXPECT_EQ(list.Find(Rarity::EPIC), Rarity::EPIC);
    // With two entries, index 2 is one past the end and throws, whereas removing an absent item
    // does nothing.
    EXPECT_THROW(list.RemoveAt(2), std::out_of_range);
    list.RemoveAt(0);
    EXPECT_EQ(list.Entries()[0].item, Rarity::RARE);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
