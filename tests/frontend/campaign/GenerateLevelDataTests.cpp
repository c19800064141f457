// The level generator: budgets and wave splits in single precision, the soldier draw, the
// per-level store and its version, bad stored sides and remote settings that need clamping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/GenerateLevelData.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "services/RemoteData.h"
#include "tests/support/EngineFixture.h"

namespace {

using T = UnitTypes::Type;

// Each call parses the built-in settings afresh, so a test can change the version or the test flag
// on its copy without touching another's. If the text did not parse, a default-constructed config
// would be used, and the fixed budgets below would then show the difference.
GenLevelConfig BuiltIn(int level) {
    std::optional<platform::JsonValue> v = platform::Json::Parse(RemoteData::DefaultLevelConfig());
    GenLevelConfig c = v ? GenLevelConfig::FromValue(*v) : GenLevelConfig{};
    c.targetLevel = level;
    return c;
}

int Points(const std::vector<T>& units) {
    int p = 0;
    for (T t : units) p += UnitGenBase::Points(t);
    return p;
}

class GenerateLevelDataTest : public testing_support::EngineTest {
protected:
    // The store is opened before it is installed, because the generator reaches preferences
    // through the static Prefs calls and not through this member.
    GenerateLevelDataTest() : prefs(dataDir.str()) {
        prefs.Open();
        platform::Prefs::Install(&prefs);
    }
    // Uninstalled in the destructor body, which runs before the member is destroyed, so the static
    // Prefs calls are not left with a dangling pointer.
    ~GenerateLevelDataTest() override { platform::Prefs::Install(nullptr); }
    platform::PreferenceStore prefs;
};

// One row gives a level and a side with the expected starting budget, spawn budget and wave count.
struct BudgetCase {
    int level;
    bool friendly;
    int start, spawn, waves;
    std::vector<int> split;  // empty: not checked
};

// Both sides of a level share the starting budget and the wave count, while the friendly spawn
// budget is about seven tenths of the enemy's: 495 against 707 at level 490.
const BudgetCase kBudgets[] = {
    {490, false, 58, 707, 7, {87, 91, 97, 100, 105, 110, 117}},
    {490, true, 58, 495, 7, {59, 63, 67, 70, 73, 76, 87}},
    {500, false, 59, 719, 7, {87, 93, 99, 102, 107, 112, 119}},
    {500, true, 59, 503, 7, {60, 65, 68, 72, 75, 78, 85}},
    {1000, false, 109, 1319, 10, {}},
    {1000, true, 109, 923, 10, {}},
    {2600, false, 269, 3239, 18, {}},
};

class GenerateLevelBudgetTest : public GenerateLevelDataTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(GenerateLevelBudgetTest, BudgetsAndWavesComeOutAsTheSettingsGive) {
    const BudgetCase& c = GetParam();
    int start = 0, spawn = 0, waves = 0;
    GenerateLevelData::Budgets(BuiltIn(c.level), c.friendly, start, spawn, waves);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(spawn, c.spawn);
    EXPECT_EQ(waves, c.waves);
    // The split is worked out here on its own and compared below with the generated waves, so it
    // has to give the same result each time for the same budget and wave count.
    const std::vector<int> split = GenerateLevelData::SplitWaves(spawn, waves, 15, 20);
    int sum = 0;
    for (int w : split) sum += w;
    // Rounding may neither lose nor add a point: 87+91+97+100+105+110+117 is exactly the 707 of
    // level 490.
    EXPECT_EQ(sum, spawn);
    if (!c.split.empty()) {
        EXPECT_EQ(split, c.split);
    }

    // The generated side: every wave is worth its points, the friendly start ends in five miners.
    GenerateLevelData side(BuiltIn(c.level), c.friendly);
    const Level::TeamVariables& tv = side.teamVariables();
    // This has to stop the test on a mismatch, since the loop below indexes the groups and the
    // split by the same wave number.
    ASSERT_EQ(static_cast<int>(tv.spawnGroups.size()), c.waves);
    for (int i = 0; i < c.waves; ++i) {
        EXPECT_EQ(Points(tv.spawnGroups[static_cast<std::size_t>(i)].units), split[static_cast<std::size_t>(i)]) << "wave " << i;
        // Waves come 45 seconds apart and the first is not at zero: index 0 is due at 45, and
        // index 6, the last of seven, at 315.
        EXPECT_FLOAT_EQ(tv.spawnGroups[static_cast<std::size_t>(i)].time, 45.0f * static_cast<float>(i + 1));
    }
    // The friendly miners sit at the very end of the list, so the last five are cut off before the
    // rest is priced. For the enemy the offset is 0, which gives an empty tail and the whole list
    // as drawn. A friendly list shorter than five would put the iterator before its beginning.
    std::vector<T> start5(tv.startingUnits.end() - (c.friendly ? 5 : 0), tv.startingUnits.end());
    std::vector<T> drawn(tv.startingUnits.begin(), tv.startingUnits.end() - (c.friendly ? 5 : 0));
    // The miners are not paid from the starting budget: at level 490 the drawn soldiers alone make
    // up the 58 points.
    EXPECT_EQ(Points(drawn), c.start);
    EXPECT_EQ(start5, std::vector<T>(c.friendly ? 5 : 0, T::MINER));
    for (T t : drawn) EXPECT_NE(t, T::MINER);
    if (c.friendly) {
        EXPECT_GT(tv.startingGold, 0);
    } else {
        EXPECT_EQ(tv.startingGold, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, GenerateLevelBudgetTest, ::testing::ValuesIn(kBudgets),
                         [](const auto& info) {
                             // Level and side both go into the name, because test names must be
                             // unique within a suite and each level can appear once per side, as
                             // in Level490Friendly and Level490Enemy.
                             return "Level" + std::to_string(info.param.level) + (info.param.friendly ? "Friendly" : "Enemy");
                         });

TEST_F(GenerateLevelDataTest, TheSameLevelKeepsItsArmiesUntilTheVersionChanges) {
    GenLevelConfig c = BuiltIn(600);
    // Copied by value, because the generator is a temporary that is gone at the end of this
    // statement.
    const Level::TeamVariables first = GenerateLevelData(c, false).teamVariables();
    platform::Random::InitState(99);  // other draws would give other armies
    GenerateLevelData again(c, false);
    EXPECT_TRUE(again.fromStore);
    EXPECT_EQ(platform::Json::ToJson(again.teamVariables()), platform::Json::ToJson(first));

    c.version = 9;
    // Same level and side as before, so the changed version is the only reason to pass over the
    // stored armies.
    GenerateLevelData changed(c, false);
    EXPECT_FALSE(changed.fromStore);
    EXPECT_EQ(platform::Prefs::GetInt("version_enemy_level_config"), 9);
}

// A level generated under the old version is generated again once another level was generated
// under the new one: each side's record carries its own version.
TEST_F(GenerateLevelDataTest, AnOldVersionsLevelIsRegeneratedAfterAnotherLevelTookTheNewVersion) {
    GenLevelConfig v8 = BuiltIn(600);
    GenerateLevelData(v8, true);
    GenLevelConfig v9 = BuiltIn(601);
    v9.version = 9;
    // Built only for what it stores. Level 601 brings the new version in while level 600 still
    // holds armies made under the old one.
    GenerateLevelData(v9, true);
    GenLevelConfig back = BuiltIn(600);
    back.version = 9;
    GenerateLevelData level600(back, true);
    EXPECT_FALSE(level600.fromStore);
    std::optional<platform::JsonValue> stored = platform::Json::Parse(platform::Prefs::GetString("friendly_data_level_600"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Get("version").AsInt(), 9);
}

TEST_F(GenerateLevelDataTest, TestSettingsGenerateEveryTime) {
    GenLevelConfig c = BuiltIn(700);
    c.isTest = true;
    GenerateLevelData(c, false);
    // The run before could have left a record for this very level and side, and a test config must
    // still not be served from it.
    GenerateLevelData again(c, false);
    EXPECT_FALSE(again.fromStore);
}

TEST_F(GenerateLevelDataTest, AStoredSideThatDoesNotParseIsLoggedKeptAsideAndWrittenAgain) {
    platform::Prefs::SetString("enemy_data_level_650", "{not json");
    GenerateLevelData side(BuiltIn(650), false);
    EXPECT_FALSE(side.fromStore);
    EXPECT_TRUE(log.Contains("ex saveTeams: ", platform::LogLevel::Warning));
    // The unreadable text is moved to a key of its own, so writing the new record does not destroy
    // it.
    EXPECT_EQ(platform::Prefs::GetString("enemy_data_level_650_damaged"), "{not json");
    std::optional<platform::JsonValue> stored = platform::Json::ParseQuiet(platform::Prefs::GetString("enemy_data_level_650"));
    ASSERT_TRUE(stored && stored->IsObject());
    EXPECT_EQ(stored->Get("spawnGroups").Size(), 8u);  // 8 waves at level 650
}

struct ClampCase {
    const char* name;
    const char* settings;  // members over the built-in ones
    int waves;             // expected wave count
    // An upper bound only, whereas the wave count must match exactly.
    int maxSpawn;          // expected spawn budget at most
};

// Zero waves become one, and a negative rate must leave no spawn points at all. The 2000000000
// still fits a 32-bit int but leaves little room for growth by level, so it is held to MAX_POINTS.
const ClampCase kClamps[] = {
    {"NoWaves", R"({"baseWave":0})", 1, 20000},
    {"NegativeRate", R"({"increaseRate":-1})", 1, 0},
    {"HugeSpawnBudget", R"({"baseSpawnPoint":2000000000})", 7, GenerateLevelData::MAX_POINTS},
    {"HugeWaves", R"({"baseWave":100000})", GenerateLevelData::MAX_WAVES, 20000},
};

class GenerateLevelClampTest : public GenerateLevelDataTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(GenerateLevelClampTest, RemoteSettingsAreClampedAndTheClampIsLogged) {
    const ClampCase& c = GetParam();
    std::optional<platform::JsonValue> base = platform::Json::Parse(RemoteData::DefaultLevelConfig());
    std::optional<platform::JsonValue> over = platform::Json::Parse(c.settings);
    ASSERT_TRUE(base && over);
    // Overrides replace built-in members by name and the others stay, so each case differs from
    // the normal settings in one value. At level 500 those give 7 waves, which is why the huge
    // budget still expects 7.
    for (const platform::JsonMember& m : over->Members()) base->Set(m.name, m.value);
    GenLevelConfig config = GenLevelConfig::FromValue(*base);
    config.targetLevel = 500;
    GenerateLevelData side(config, false);
    EXPECT_EQ(side.waves, c.waves);
    EXPECT_LE(side.spawnPoint, c.maxSpawn);
    EXPECT_EQ(static_cast<int>(side.teamVariables().spawnGroups.size()), c.waves);
    EXPECT_TRUE(log.Contains("clamped", platform::LogLevel::Warning));
}

INSTANTIATE_TEST_SUITE_P(Settings, GenerateLevelClampTest, ::testing::ValuesIn(kClamps),
                         [](const auto& info) { return std::string(info.param.name); });

// With ratio 1 the first draw is a ranged kind at least 80 % of the time.
TEST_F(GenerateLevelDataTest, ALastWaveOftenLeadsWithARangedKind) {
    UnitGenNormal gen;
    int ranged = 0;
    for (int i = 0; i < 200; ++i) {
        const auto counts = gen.GetRandomUnitsAndQuantities(60, 1, 1);
        // Calling front() on an empty vector is undefined, so an empty draw has to end the test
        // here.
        ASSERT_FALSE(counts.empty());
        if (counts.front().first == T::ARCHER || counts.front().first == T::ZEUS) ++ranged;
    }
    // At 80 percent, 200 draws give about 160 ranged leads; the limit of 150 leaves room for
    // chance.
    EXPECT_GE(ranged, 150);
    // A budget of zero buys nothing and gives an empty list.
    EXPECT_TRUE(gen.GetListRandomUnits(0, 1, 1).empty());
}

}  // namespace
