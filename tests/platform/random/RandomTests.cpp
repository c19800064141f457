/*
 * Checks a seeded random number source: its exact sequence, the limits of its int and float
 * ranges, saved states and points in unit shapes, and then the static front that shares one source
 * across the process. Apart from that front, the tests build their own sources from fixed seeds,
 * so a run gives the same draws each time. A draw advances the state, so wherever two sources are
 * compared they must make the same calls in the same order. The process-wide source and the
 * console log setting outlive a test, which is why the tests that touch them set them again at the
 * end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace platform {
namespace {

// Pins the generator to recorded numbers. A change to the seeding, to the step or to the way words
// become ints and floats fails here, even if the new numbers are just as random.
TEST(RandomSource, SeedFortyTwoGivesTheRecordedSequence) {
    RandomSource source(42);
    EXPECT_EQ(source.state(), (RandomState{42u, 3107752595u, 1225807616u, 4076950273u}));
    const std::uint32_t words[] = {4076870683u, 2922739962u, 1700172395u, 2620808347u, 1864723394u};
    for (std::uint32_t expected : words) EXPECT_EQ(source.NextUInt(), expected);

    // Seeding again returns to the start of the sequence. Without it the draws below would go on
    // from the sixth word.
    source.InitState(42);
    // The first five are the remainders by 100 of the words above: 4076870683 gives 83 and
    // 2922739962 gives 62.
    const int range[] = {83, 62, 95, 47, 94, 32, 35, 16};
    for (int expected : range) EXPECT_EQ(source.Range(0, 100), expected);

    source.InitState(42);
    // These also follow from the words: the low 23 bits of 4076870683 are 7195, and 7195 / 8388607
    // is about 0.00085771. The comparison is exact, without a tolerance.
    const float values[] = {0.000857710955f, 0.417754471f, 0.676343381f, 0.424701154f};
    for (float expected : values) EXPECT_EQ(source.value(), expected);
}

TEST(RandomSource, SameSeedSameSequence) {
    RandomSource a(1234);
    RandomSource b(1234);
    RandomSource other(1235);
    int differences = 0;
    for (int i = 0; i < 200; ++i) {
        int drawA = a.Range(0, 1000);
        ASSERT_EQ(drawA, b.Range(0, 1000));
        ASSERT_EQ(a.value(), b.value());
        if (drawA != other.Range(0, 1000)) ++differences;
        // The result is dropped on purpose. It keeps `other` in step with `a`, which draws one int
        // and one float in each turn.
        other.value();
    }
    // Two unrelated draws from 1000 values rarely agree, so nearly all 200 turns should differ.
    // The limit of 150 is generous.
    EXPECT_GT(differences, 150);
}

TEST(RandomSource, IntRangeExcludesMaxAndCoversTheRest) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {-3, 3}, {5, 10}, {-10, -7}};
    RandomSource source(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            int v = source.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // With both limits asserted above, a full count means that each value came up: [-3, 3) has
        // to yield the six values from -3 to 2.
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min);
    }
}

TEST(RandomSource, IntRangeEdgeCases) {
    RandomSource source(99);
    EXPECT_EQ(source.Range(4, 4), 4);
    RandomState before = source.state();
    EXPECT_EQ(source.Range(-8, -8), -8);
    EXPECT_EQ(source.state(), before);  // an empty range draws nothing
    // Reversed bounds mirror the range: max < result <= min.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // With min above max the excluded end is still the second argument: Range(3, 0) gives 1, 2
        // or 3 and never 0.
        int v = source.Range(3, 0);
        ASSERT_GT(v, 0);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // The full int range does not overflow.
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 4294967295, does not fit in an int, so a plain signed
        // subtraction would overflow.
        int v = source.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        v = source.Range(INT_MAX - 1, INT_MAX);
        ASSERT_EQ(v, INT_MAX - 1);
    }
}

TEST(RandomSource, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float min, max;
    };
    // Besides ordinary ranges there are a reversed one, an empty one and one of 2e30 in width.
    // Unlike the int version, both ends may be returned.
    const Case cases[] = {{0.0f, 1.0f}, {-5.0f, 5.0f}, {0.1f, 0.3f}, {1e-3f, 1e7f}, {5.0f, -5.0f}, {2.0f, 2.0f},
                          {-1e30f, 1e30f}};
    RandomSource source(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        float lo = Mathf::Min(c.min, c.max);
        float hi = Mathf::Max(c.min, c.max);
        // Both start at the opposite end of the range, so the first draw replaces them.
        float smallest = hi;
        float largest = lo;
        for (int i = 0; i < 5000; ++i) {
            float v = source.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            smallest = Mathf::Min(smallest, v);
            largest = Mathf::Max(largest, v);
        }
        // Spread over the range, not stuck in a corner.
        EXPECT_LE(smallest, lo + (hi - lo) * 0.01f);
        EXPECT_GE(largest, hi - (hi - lo) * 0.01f);
    }
    // Mixed number types draw as floats.
    float mixed = source.Range(0, 1.5f);
    EXPECT_GE(mixed, 0.0f);
    EXPECT_LE(mixed, 1.5f);
}

TEST(RandomSource, ValueCoversZeroToOne) {
    RandomSource source(11);
    double sum = 0.0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        float v = source.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 20000 even draws strays by about 0.002, so 0.01 leaves a margin of roughly five
    // times that.
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

TEST(RandomSource, SavedStateReplaysTheSequence) {
    RandomSource source(2024);
    // Moves away from the seed's own state, so the replay has to come from the saved state and not
    // from seeding again.
    for (int i = 0; i < 10; ++i) source.NextUInt();
    RandomState saved = source.state();
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(source.Range(0, 1 << 30));
    source.SetState(saved);
    std::vector<int> again;
    for (int i = 0; i < 20; ++i) again.push_back(source.Range(0, 1 << 30));
    EXPECT_EQ(first, again);

    // A state restored into another source continues the same way.
    RandomSource copy(1);
    copy.SetState(saved);
    EXPECT_EQ(copy.Range(0, 1 << 30), first[0]);
}

TEST(RandomSource, AllZeroStateIsRejected) {
    // The warning below is expected, so it is kept off the console while the capture still records
    // it.
    Log::SetConsoleOutput(false);
    LogCapture capture;
    RandomSource source(5);
    source.SetState(RandomState{});
    EXPECT_TRUE(capture.Contains("all-zero", LogLevel::Warning));
    // A refused state does not leave the source as it was: it goes to the state of the default
    // seed, and seed 5 is forgotten.
    EXPECT_EQ(source.state(), RandomSource(RandomSource::kDefaultSeed).state());
    EXPECT_NE(source.NextUInt(), 0u);
    Log::SetConsoleOutput(true);
}

TEST(RandomSource, UnitShapes) {
    RandomSource source(8);
    std::map<std::pair<bool, bool>, int> quadrants;
    for (int i = 0; i < 4000; ++i) {
        Vector2 inCircle = source.insideUnitCircle();
        ASSERT_LE(inCircle.magnitude(), 1.0f + 1e-6f);
        ++quadrants[{inCircle.x >= 0.0f, inCircle.y >= 0.0f}];
        ASSERT_NEAR(source.onUnitCircle().magnitude(), 1.0f, 1e-5f);
        ASSERT_NEAR(source.onUnitSphere().magnitude(), 1.0f, 1e-5f);
        ASSERT_LE(source.insideUnitSphere().magnitude(), 1.0f + 1e-5f);
    }
    ASSERT_EQ(quadrants.size(), 4u);
    // Even cover puts about 1000 of the 4000 points in each quadrant. More than 800 allows for
    // chance but not for a lopsided shape.
    for (const auto& [quadrant, count] : quadrants) EXPECT_GT(count, 800);
}

TEST(RandomFacade, DrawsFromTheProcessWideSource) {
    // Other code in the process draws from this source too, so its state is kept here and put back
    // at the end.
    RandomState outside = Random::state();
    Random::InitState(42);
    // A private source with the same seed serves as the yardstick. The pairs below have to stay in
    // the same order on both sides, because each draw moves both states on.
    RandomSource reference(42);
    EXPECT_EQ(Random::Range(0, 100), reference.Range(0, 100));
    EXPECT_EQ(Random::value(), reference.value());
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), reference.Range(-1.0f, 1.0f));
    EXPECT_EQ(Random::insideUnitCircle(), reference.insideUnitCircle());

    RandomState saved = Random::state();
    int next = Random::Range(0, 1 << 30);
    Random::SetState(saved);
    EXPECT_EQ(Random::Range(0, 1 << 30), next);
    Random::SetState(outside);
}

}  // namespace
}  // namespace platform
