/*
 * Checks the campaign's saved state on its way between CampaignData's static members, the JSON
 * text under a slot's preference key and the file on disk. The fixture installs its own
 * PreferenceStore and resets the statics around each test. Store plants a record as an earlier run
 * could have left it, Stored reads it back through the installed store, and Flushed opens a second
 * store to see what reached the disk. The tests cover loading and saving, the reloads hidden in
 * the upgrade calls, damaged records, and the rules for difficulty, points, levels and deleted
 * slots.
 */
#include <gtest/gtest.h>

#include "tests/support/CommaLocale.h"

#include <clocale>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/Game.h"
#include "core/SoundManager.h"
#include "modes/classic/CampaignData.h"
#include "platform/app/App.h"
#include "platform/i18n/Localization.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/UserData.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::LogLevel;
using platform::Prefs;
using platform::PreferenceStore;

// Compared as exact text, so the order of the members, the form of the numbers and the absence of
// blanks are all part of what the tests pin down.
constexpr const char* kFreshRecord =
    R"({"level":1,"difficulty":0,"upgradePoints":0,"time":0,"hasShownAttackTip":false,"hasShownDefendTip":false,)"
    R"("isCampaignFinished":false,"finishedCampaignLevelSelected":13,"isTrackingTotalPlayTime":false,"totalTime":0,)"
    R"("upgrades":{}})";

// CampaignData and Prefs are global, so the fixture resets them on the way in and on the way out;
// otherwise one test's level or store would leak into the next.
class CampaignDataTest : public testing_support::EngineTest {
protected:
    CampaignDataTest() : store(std::make_unique<PreferenceStore>(dataDir.path())) {
        Prefs::Install(store.get());
        CampaignData::ResetForTests();
        // Records the name of each requested sound and checks its routing on the spot. Any sound
        // sent to another mixer group, with another priority or only when on screen fails the
        // running test, even one that never looks at `sounds`.
        recording = SoundManager::requested.Connect([this](const SoundManager::SoundRequest& r) {
            sounds.emplace_back(r.sound);
            EXPECT_EQ(r.mixerGroup, SoundManager::MIXER_GROUP::UI) << r.sound;
            EXPECT_EQ(r.priority, 1) << r.sound;
            EXPECT_FALSE(r.onlyIfOnScreen) << r.sound;
        });
    }
    ~CampaignDataTest() override {
        CampaignData::ResetForTests();
        // Taken out before the members are destroyed, so Prefs never points at a dead store.
        Prefs::Install(nullptr);
    }

    // A new run of the game on the same folder: a new store sees only what was flushed, and
    // the static state starts over.
    void Restart() {
        auto next = std::make_unique<PreferenceStore>(dataDir.path());
        // The new store is installed before the assignment below destroys the old one. In the
        // other order Prefs would for a moment point at freed memory.
        Prefs::Install(next.get());
        store = std::move(next);
        CampaignData::ResetForTests();
    }
    static std::string Stored(int slot) { return Prefs::GetString(CampaignData::SlotKey(slot)); }
    // Writes and flushes, so the planted record is on disk as well as in the installed store. It
    // does not touch CampaignData's members; a Load has to follow for them to change.
    static void Store(int slot, const std::string& text) {
        Prefs::SetString(CampaignData::SlotKey(slot), text);
        Prefs::Save();
    }
    // The stored text as a store opened now on the same folder reads it.
    std::string Flushed(int slot) const {
        PreferenceStore reopened(dataDir.path());
        return reopened.GetString(CampaignData::SlotKey(slot));
    }

    std::unique_ptr<PreferenceStore> store;
    std::vector<std::string> sounds;
    // Declared last and so destroyed first: the sound handler is disconnected before the `sounds`
    // vector it writes to goes away.
    platform::ScopedConnection recording;
};

TEST_F(CampaignDataTest, FirstLoadWritesTheFreshRecordAndFlushesIt) {
    // Shows that the record found below was made by Load and was not there before.
    EXPECT_FALSE(Prefs::HasKey("campaign0"));
    CampaignData::Load();
    EXPECT_TRUE(CampaignData::isLoaded);
    EXPECT_EQ(Stored(0), kFreshRecord);
    EXPECT_EQ(Flushed(0), kFreshRecord);
    EXPECT_EQ(CampaignData::level, 1);
    EXPECT_EQ(CampaignData::difficulty, 0);
    EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, 13);
}

TEST_F(CampaignDataTest, SlotKeysNameTheSlotInDecimal) {
    EXPECT_EQ(CampaignData::GetSaveSlotFromIndex(), "campaign0");
    CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
    EXPECT_EQ(CampaignData::GetSaveSlotFromIndex(), "campaign10");
    CampaignData::Load();
    EXPECT_EQ(Stored(10), kFreshRecord);
    // Loading the tournament slot creates a record for that slot and no other.
    EXPECT_FALSE(Prefs::HasKey("campaign0"));
}

TEST_F(CampaignDataTest, SavedStateSurvivesARestart) {
    CampaignData::Load();
    CampaignData::level = 37;
    CampaignData::difficulty = 2;
    CampaignData::upgradePoints = 5;
    // The fraction is stored but does not survive a load: 125.75 is written out in full, read back
    // as 125, and the save after that writes 125. The same happens to totalTime, 300.5 becoming
    // 300.
    CampaignData::time = 125.75f;
    CampaignData::hasShownAttackTip = true;
    CampaignData::hasShownDefendTip = true;
    CampaignData::finishedCampaignLevelSelected = 20;
    CampaignData::isTrackingTotalPlayTime = true;
    CampaignData::totalTime = 300.5f;
    CampaignData::upgrades.Set(CampaignData::U_MINER_BAG, 2);
    CampaignData::upgrades.Set(CampaignData::U_ZEDUVUDURI_SWORD, 4);
    CampaignData::upgrades.Set("retired_upgrade", 1);  // not in the catalogue: kept as stored
    CampaignData::Save();
    // The upgrades appear in the order they were set, and a key outside the catalogue is written
    // like the others, so a record carrying such a key loses nothing in a save.
    const std::string expected =
        R"({"level":37,"difficulty":2,"upgradePoints":5,"time":125.75,"hasShownAttackTip":true,)"
        R"("hasShownDefendTip":true,"isCampaignFinished":false,"finishedCampaignLevelSelected":20,)"
        R"("isTrackingTotalPlayTime":true,"totalTime":300.5,)"
        R"("upgrades":{"miner_bag":2,"zeduvuduri_sword":4,"retired_upgrade":1}})";
    EXPECT_EQ(Flushed(0), expected);

    // Without the restart the checks below would pass on values still in memory. After it they can
    // come only from the file.
    Restart();
    CampaignData::Load();
    EXPECT_EQ(CampaignData::level, 37);
    EXPECT_EQ(CampaignData::difficulty, 2);
    EXPECT_EQ(CampaignData::upgradePoints, 5);
    EXPECT_EQ(CampaignData::time, 125.0f);
    EXPECT_TRUE(CampaignData::hasShownAttackTip);
    EXPECT_TRUE(CampaignData::hasShownDefendTip);
    EXPECT_FALSE(CampaignData::isCampaignFinished);
    EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, 20);
    EXPECT_TRUE(CampaignData::isTrackingTotalPlayTime);
    EXPECT_EQ(CampaignData::totalTime, 300.0f);
    EXPECT_EQ(CampaignData::GetUpgradeLevel(CampaignData::U_MINER_BAG), 2);
    EXPECT_EQ(CampaignData::GetUpgradeLevel(CampaignData::U_ZEDUVUDURI_SWORD), 4);
    EXPECT_EQ(CampaignData::GetUpgradeLevel("retired_upgrade"), 1);

    // Saved again, the times are whole and the upgrades keep their order.
    CampaignData::Save();
    EXPECT_EQ(Stored(0), R"({"level":37,"difficulty":2,"upgradePoints":5,"time":125,"hasShownAttackTip":true,)"
                         R"("hasShownDefendTip":true,"isCampaignFinished":false,"finishedCampaignLevelSelected":20,)"
                         R"("isTrackingTotalPlayTime":true,"totalTime":300,)"
                         R"("upgrades":{"miner_bag":2,"zeduvuduri_sword":4,"retired_upgrade":1}})");
}

TEST_F(CampaignDataTest, TimesAreWrittenAsTheirWidenedValue) {
    struct Case {
        float seconds;
        const char* text;
    };
    // A float is widened to double and written with the digits that double needs, so 0.1f appears
    // as 0.10000000149011612 while 12.5f, which is exact, stays 12.5. Whole values carry no
    // decimal point. The comma closing each expected text keeps "12" from matching "12.5".
    const Case cases[] = {
        {0.0f, R"("time":0,)"},
        {12.0f, R"("time":12,)"},
        {12.5f, R"("time":12.5,)"},
        {0.1f, R"("time":0.10000000149011612,)"},
        {3599.99f, R"("time":3599.989990234375,)"},
    };
    CampaignData::Load();
    for (const Case& c : cases) {
        CampaignData::time = c.seconds;
        CampaignData::Save();
        EXPECT_NE(Stored(0).find(c.text), std::string::npos) << c.text << " in " << Stored(0);
    }
}

// Times are cut and not rounded: 125.75 gives 125 and 59.9 gives 59, where rounding would give 126
// and 60. The slot summary follows the same rule as the load.
TEST_F(CampaignDataTest, StoredTimesAreReadAsWholeSeconds) {
    Store(1, R"({"level":9,"time":125.75,"totalTime":59.9})");
    CampaignData::SetSaveSlot(1);
    CampaignData::Load();
    EXPECT_EQ(CampaignData::time, 125.0f);
    EXPECT_EQ(CampaignData::totalTime, 59.0f);
    EXPECT_EQ(CampaignData::GetSaveSlotTime(1), 125.0f);
}

TEST_F(CampaignDataTest, SlotSummariesReadStorageWithoutLoading) {
    struct Case {
        const char* record;  // nullptr: no record
        int progress;
        int difficultyOfSlot;
        float time;
        bool finished;
    };
    // A missing or mistyped level or difficulty reads as -1 and such a time as 0. The finished
    // flag is refused when a readable level lies below the last one, as with level 100; with no
    // level at all the stored flag stands. Text that is not JSON gives the same answers as no
    // record.
    const Case cases[] = {
        {nullptr, -1, -1, 0.0f, false},
        {R"({})", -1, -1, 0.0f, false},
        {R"({"level":100,"difficulty":1,"time":125.75,"isCampaignFinished":true})", 100, 1, 125.0f, false},
        {R"({"level":2600,"difficulty":2,"time":7,"isCampaignFinished":true})", 2600, 2, 7.0f, true},
        {R"({"level":2600})", 2600, -1, 0.0f, false},
        {R"({"isCampaignFinished":true})", -1, -1, 0.0f, true},
        {R"({"level":"12","difficulty":null,"time":"7"})", -1, -1, 0.0f, false},
        {R"(not json)", -1, -1, 0.0f, false},
    };
    // A marker value: the summaries look at slot 2 while slot 0 is current, and must leave the
    // level in memory, the slot index and isLoaded as they are.
    CampaignData::level = 44;
    for (const Case& c : cases) {
        // Clears the record of the case before, so that the nullptr case really finds an empty
        // slot.
        Prefs::DeleteKey("campaign2");
        if (c.record) Store(2, c.record);
        const char* label = c.record ? c.record : "(none)";
        EXPECT_EQ(CampaignData::GetSaveSlotProgress(2), c.progress) << label;
        EXPECT_EQ(CampaignData::GetSaveSlotDifficulty(2), c.difficultyOfSlot) << label;
        EXPECT_EQ(CampaignData::GetSaveSlotTime(2), c.time) << label;
        EXPECT_EQ(CampaignData::GetSaveSlotIsFinished(2), c.finished) << label;
    }
    EXPECT_FALSE(CampaignData::isLoaded);
    EXPECT_EQ(CampaignData::level, 44);
    EXPECT_EQ(CampaignData::saveSlotIndex, 0);
}

// A slot without a record gets one built partly from memory. Level, difficulty, the selected
// finished level, the tracking flag and totalTime come over from the slot loaded before, while
// points, time, tips and upgrades start afresh.
TEST_F(CampaignDataTest, AFirstRecordCarriesTheOtherSlotsCarriedFields) {
    Store(0, R"({"level":30,"difficulty":1,"upgradePoints":7,"time":90,"hasShownAttackTip":true,)"
             R"("hasShownDefendTip":true,"finishedCampaignLevelSelected":21,"isTrackingTotalPlayTime":true,)"
             R"("totalTime":150,"upgrades":{"giant_health":2}})");
    CampaignData::Load();
    CampaignData::SetSaveSlot(1);
    CampaignData::Load();
    EXPECT_EQ(Stored(1), R"({"level":30,"difficulty":1,"upgradePoints":0,"time":0,"hasShownAttackTip":false,)"
                         R"("hasShownDefendTip":false,"isCampaignFinished":false,"finishedCampaignLevelSelected":21,)"
                         R"("isTrackingTotalPlayTime":true,"totalTime":150,"upgrades":{}})");
}

// A load treats members in two ways when the record lacks them. Level, difficulty and totalTime
// keep what memory holds, while upgradePoints and the tips go back to 0 and false. Code that loads
// a partial record therefore depends on what was in memory before.
TEST_F(CampaignDataTest, MissingMembersKeepTheirLoadValues) {
    CampaignData::level = 8;
    CampaignData::difficulty = 2;
    CampaignData::totalTime = 33.5f;
    CampaignData::upgradePoints = 4;
    CampaignData::hasShownAttackTip = true;
    Store(0, R"({"time":12})");
    CampaignData::Load();
    EXPECT_EQ(CampaignData::level, 8);
    EXPECT_EQ(CampaignData::difficulty, 2);
    EXPECT_EQ(CampaignData::totalTime, 33.5f);  // kept as it was, fraction included
    EXPECT_EQ(CampaignData::upgradePoints, 0);
    EXPECT_FALSE(CampaignData::hasShownAttackTip);
    EXPECT_EQ(CampaignData::time, 12.0f);
    EXPECT_EQ(Stored(0), R"({"time":12})");  // a present record is not rewritten by a load
}

// While a Game instance exists, a load takes the difficulty from the record but not the level. The
// memory level 5 stays although 20 is stored, and the same load after the battle object is gone
// brings in the 20.
TEST_F(CampaignDataTest, DuringABattleTheLevelInMemoryStays) {
    Store(0, R"({"level":20,"difficulty":1})");
    platform::GameObject* battle = platform::GameObject::Create("Game");
    battle->AddComponent<Game>();
    CampaignData::level = 5;
    CampaignData::Load();
    EXPECT_EQ(CampaignData::level, 5);
    EXPECT_EQ(CampaignData::difficulty, 1);
    platform::Object::DestroyImmediate(battle);
    // An ASSERT, because with a battle still alive the load below would keep the 5 and the last
    // check would fail for a misleading reason.
    ASSERT_EQ(Game::instance(), nullptr);
    CampaignData::Load();
    EXPECT_EQ(CampaignData::level, 20);
}

// The flag counts only from the last level, 2600, upwards. At level 100 a load drops it even
// though the record says true.
TEST_F(CampaignDataTest, AFinishedFlagBelowTheLastLevelIsCleared) {
    Store(0, R"({"level":100,"isCampaignFinished":true})");
    CampaignData::Load();
    EXPECT_FALSE(CampaignData::isCampaignFinished);
    Store(0, R"({"level":2600,"isCampaignFinished":true})");
    CampaignData::Load();
    EXPECT_TRUE(CampaignData::isCampaignFinished);
}

// The upgrade getters read the record again before they answer, so anything changed in memory and
// not saved is lost at that call. Callers that change members must save before they ask for a
// level, a maximum, a title or a description.
TEST_F(CampaignDataTest, ChangesNotSavedAreDroppedAtTheNextReload) {
    CampaignData::Load();
    CampaignData::upgradePoints = 3;
    CampaignData::totalTime = 12;
    CampaignData::Save();

    // A loss adds its time in memory only; soldiers reading their upgrade levels reload.
    CampaignData::totalTime += 40.5f;
    CampaignData::upgradePoints = 9;
    CampaignData::upgrades.Set(CampaignData::U_GIANT_HEALTH, 3);
    // Returns 0 and not the 3 set just above: the reload inside the call has already replaced the
    // upgrades with the stored ones, which are empty.
    EXPECT_EQ(CampaignData::GetUpgradeLevel(CampaignData::U_GIANT_HEALTH), 0);
    EXPECT_EQ(CampaignData::totalTime, 12.0f);
    EXPECT_EQ(CampaignData::upgradePoints, 3);

    // The same holds for every reloading call.
    const std::vector<std::function<void()>> reloads = {
        [] { CampaignData::GetUpgradeMaxLevel("miner_bag"); },
        [] { CampaignData::GetUpgradeTitle("miner_bag"); },
        [] { CampaignData::GetUpgradeDescription("miner_bag"); },
    };
    for (const auto& reload : reloads) {
        CampaignData::upgradePoints = 50;
        reload();
        EXPECT_EQ(CampaignData::upgradePoints, 3);
    }

    // Spending reloads first, then saves: the unsaved extra points are gone, one is spent.
    CampaignData::upgradePoints = 9;
    // The 9 in memory gives way to the stored 3 before a point is taken, which leaves 2. Without
    // the reload the result would be 8.
    EXPECT_TRUE(CampaignData::SpendUpgradePoint());
    EXPECT_EQ(CampaignData::upgradePoints, 2);
}

TEST_F(CampaignDataTest, ACorruptRecordReadsAsFreshAndIsKeptUntilTheNextSave) {
    // None of these is a readable JSON object: one is cut off, one is an array, one a bare string
    // and one is empty. All of them take the same path as a damaged record.
    const std::vector<std::string> corrupt = {R"({"level":12,"upgr)", R"([1,2,3])", R"("campaign")", ""};
    for (const std::string& text : corrupt) {
        // Needed in each round because a load keeps some values from memory. The level 1 checked
        // below then comes from the reset state and not from an earlier round.
        CampaignData::ResetForTests();
        Store(0, text);
        log.Clear();
        CampaignData::Load();
        EXPECT_TRUE(log.Contains("campaign0", LogLevel::Error)) << text;
        EXPECT_TRUE(CampaignData::isLoaded);
        EXPECT_EQ(CampaignData::level, 1);
        EXPECT_EQ(CampaignData::upgradePoints, 0);
        EXPECT_TRUE(CampaignData::upgrades.empty());
        EXPECT_EQ(CampaignData::GetUpgradeLevel(CampaignData::U_MINER_BAG), 0);
        EXPECT_EQ(Flushed(0), text) << "the stored text stays until a save";
    }
    CampaignData::Save();
    // Only a save replaces the unreadable text. The loads in the loop left it in place, including
    // the reload inside GetUpgradeLevel.
    EXPECT_EQ(Flushed(0), kFreshRecord);
}

// A reload per soldier could parse and report the same bad text dozens of times. The counts of 1
// below show that the outcome for a damaged text is remembered, while the text itself is copied
// aside before a save overwrites it.
TEST_F(CampaignDataTest, ADamagedRecordIsKeptAsideWarnedOnceAndReadOnceThroughABattle) {
    std::string record = R"({"level":9,"difficulty":0,"upgradePoints":5,"time":0,"hasShownAttackTip":false,)"
                         R"("hasShownDefendTip":false,"isCampaignFinished":false,"finishedCampaignLevelSelected":13,)"
                         R"("isTrackingTotalPlayTime":false,"totalTime":0,"upgrades":{"miner_bag":2}})";
    // Cutting seven characters leaves the text ending inside the name, at "miner_b, so the JSON
    // cannot be parsed although its first members look sound.
    record.resize(record.size() - 7);
    Store(0, record);
    log.Clear();
    CampaignData::Load();
    // A battle: every soldier made reads its upgrades, the summaries read the slot, the win saves.
    for (int soldier = 0; soldier < 28; ++soldier) CampaignData::GetUpgradeLevel(CampaignData::U_MINER_BAG);
    CampaignData::GetSaveSlotProgress(0);
    // Works on the fresh state and not on the level 9 in the damaged text: level 1 becomes 2, and
    // that is what the save writes to campaign0.
    EXPECT_TRUE(CampaignData::NextLevel());
    EXPECT_EQ(log.Count("not valid JSON", LogLevel::Warning), 1) << "parsed once";
    EXPECT_EQ(log.Count("campaign0", LogLevel::Error), 1) << "logged once";
    EXPECT_TRUE(log.Contains("kept as 'campaign0_damaged'", LogLevel::Error));
    PreferenceStore reopened(dataDir.path());
    EXPECT_EQ(reopened.GetString("campaign0_damaged"), record) << "the damaged text survives the save";
    EXPECT_NE(reopened.GetString("campaign0").find(R"("level":2)"), std::string::npos);

    // Read again in a later run: already kept, so no second copy.
    Restart();
    CampaignData::Load();
    CampaignData::Save();
    PreferenceStore again(dataDir.path());
    EXPECT_FALSE(again.HasKey("campaign0_damaged-2"));
    EXPECT_EQ(again.GetString("campaign0_damaged"), record);
}

TEST_F(CampaignDataTest, ARecordWithMembersThatCannotBeReadIsKeptAsideWhole) {
    // Each text is a valid JSON object with one part that does not fit: text for a number,
    // 3000000000 above the 32-bit limit of 2147483647, a fraction for an upgrade level, an array
    // where the upgrades object belongs, and a member CampaignData does not know. A plain save
    // would drop that part, hence the copy of the whole text.
    const std::vector<std::string> records = {
        R"({"level":"ten","upgradePoints":3})",
        R"({"level":4,"upgradePoints":3000000000})",
        R"({"level":4,"upgrades":{"miner_bag":1.5}})",
        R"({"level":4,"upgrades":[2]})",
        R"({"level":4,"unlockedHeroes":["Pelthar"]})",
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i]);
        Restart();
        // Also removes the campaign0_damaged copy of the round before, so that each round's copy
        // is stored under the plain name.
        Prefs::DeleteAll();
        Store(0, records[i]);
        log.Clear();
        CampaignData::Load();
        // Reloads the same record a second time. The count of 1 below shows that this adds no
        // second warning.
        CampaignData::GetUpgradeLevel(CampaignData::U_MINER_BAG);
        CampaignData::Save();
        EXPECT_EQ(log.Count("the whole record is kept as 'campaign0_damaged'", LogLevel::Warning), 1);
        EXPECT_EQ(PreferenceStore(dataDir.path()).GetString("campaign0_damaged"), records[i]);
    }
    // A record this build reads whole is not copied.
    Restart();
    Prefs::DeleteAll();
    Store(0, kFreshRecord);
    CampaignData::Load();
    CampaignData::Save();
    EXPECT_FALSE(PreferenceStore(dataDir.path()).HasKey("campaign0_damaged"));
}

// The key exists but holds an integer, not text. It is reported like a damaged record, and the
// load does not write a fresh record over it.
TEST_F(CampaignDataTest, AStoredIntegerInPlaceOfTheRecordIsCorrupt) {
    Prefs::SetInt("campaign0", 7);
    CampaignData::Load();
    EXPECT_TRUE(log.Contains("campaign0", LogLevel::Error));
    EXPECT_EQ(Prefs::GetInt("campaign0"), 7);
}

// One bad member does not spoil the rest. The level "ten" leaves the 6 from memory, the tip given
// as 1 stays false because it is not a boolean, and upgradePoints is still read as 3.
TEST_F(CampaignDataTest, MembersOfTheWrongTypeKeepTheirValues) {
    CampaignData::level = 6;
    Store(0, R"({"level":"ten","upgradePoints":3,"hasShownDefendTip":1,)"
             R"("upgrades":{"miner_bag":"2","giant_health":2.0,"vorakel_stun":1}})");
    CampaignData::Load();
    EXPECT_EQ(CampaignData::level, 6);
    EXPECT_EQ(CampaignData::upgradePoints, 3);
    EXPECT_FALSE(CampaignData::hasShownDefendTip);
    // Three entries are stored and two are kept: "2" is text and is dropped with a warning, while
    // 2.0 has no fraction and counts as the integer 2.
    EXPECT_EQ(CampaignData::upgrades.size(), 2u);
    EXPECT_EQ(CampaignData::upgrades.Get("giant_health", 0), 2);
    EXPECT_EQ(CampaignData::upgrades.Get("vorakel_stun", 0), 1);
    EXPECT_TRUE(log.Contains("upgrades.miner_bag", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("level", LogLevel::Warning));

    // The upgrades of the record before are cleared by this load too: an array in their place
    // reads as no upgrades, and the old entries do not linger.
    Store(0, R"({"upgradePoints":3,"upgrades":[1]})");
    CampaignData::Load();
    EXPECT_TRUE(CampaignData::upgrades.empty());
    EXPECT_EQ(CampaignData::upgradePoints, 3);
}

TEST_F(CampaignDataTest, NewModifierSetChangesNothing) {
    const CampaignData::DifficultyModifiers fresh;
    EXPECT_EQ(fresh.health, 1.0f);
    EXPECT_EQ(fresh.damage, 1.0f);
    EXPECT_EQ(fresh.unitCost, 1.0f);
    EXPECT_EQ(fresh.extraMiners, 0);
}

TEST_F(CampaignDataTest, EachDifficultyHasItsModifiers) {
    struct Case {
        int slot;
        int difficulty;
        float health, damage, unitCost;
        int extraMiners;
    };
    // Slot 10 has a milder table of its own, for example 1.25 against 1.5 for health at difficulty
    // 1. Slots 11 and 15 use the same one as the campaign slots. Any difficulty other than 0 or 1
    // gets the hardest row of its table, as 5, -1 and 7 show.
    const Case cases[] = {
        {0, 0, 1.0f, 1.0f, 1.0f, 0},      {1, 1, 1.5f, 1.5f, 0.8f, 1},     {2, 2, 2.0f, 2.0f, 0.65f, 2},
        {0, 5, 2.0f, 2.0f, 0.65f, 2},     {0, -1, 2.0f, 2.0f, 0.65f, 2},   {10, 0, 1.0f, 1.0f, 1.0f, 0},
        {10, 1, 1.25f, 1.25f, 0.9f, 1},   {10, 2, 1.5f, 1.5f, 0.8f, 1},    {10, 7, 1.5f, 1.5f, 0.8f, 1},
        {11, 1, 1.5f, 1.5f, 0.8f, 1},     {15, 2, 2.0f, 2.0f, 0.65f, 2},
    };
    for (const Case& c : cases) {
        CampaignData::SetSaveSlot(c.slot);
        CampaignData::difficulty = c.difficulty;
        const CampaignData::DifficultyModifiers& m = CampaignData::GetDifficultyModifier();
        EXPECT_EQ(m.health, c.health) << c.slot << "/" << c.difficulty;
        EXPECT_EQ(m.damage, c.damage) << c.slot << "/" << c.difficulty;
        EXPECT_EQ(m.unitCost, c.unitCost) << c.slot << "/" << c.difficulty;
        EXPECT_EQ(m.extraMiners, c.extraMiners) << c.slot << "/" << c.difficulty;
    }
}

TEST_F(CampaignDataTest, TheTemplateSetsTheModifiers) {
    testing_support::TempDir assets;
    std::filesystem::create_directories(assets.path() / "Resources");
    // The stream is a temporary, closed at the end of this statement, so the template is complete
    // on disk before anything reads it.
    std::ofstream(assets.path() / "Resources" / "CampaignData.json")
        << R"({"name": "CampaignData", "components": [{"type": "CampaignData", "fields": {)"
           R"("hardModifiers": {"health": 3, "damage": 2.5, "unitCost": 0.5, "extraMiners": 4},)"
           R"("insaneTournamentModifiers": {"extraMiners": 6}}}]})";
    platform::Application::SetDataPath(assets.str());

    CampaignData::difficulty = 1;
    const CampaignData::DifficultyModifiers& hard = CampaignData::GetDifficultyModifier();
    EXPECT_EQ(hard.health, 3.0f);
    EXPECT_EQ(hard.damage, 2.5f);
    EXPECT_EQ(hard.unitCost, 0.5f);
    EXPECT_EQ(hard.extraMiners, 4);
    const CampaignData* d = CampaignData::GetData();
    EXPECT_EQ(d->insaneTournamentModifiers.extraMiners, 6);
    EXPECT_EQ(d->insaneTournamentModifiers.health, 1.5f);  // absent fields keep the built-in values
    EXPECT_EQ(d->normalModifiers.health, 1.0f);

    // The battle keeps its reference for its whole length, across a reset of the slot.
    CampaignData::Reset();
    // Compares addresses, not values. A reference taken once stays valid and keeps its numbers, so
    // a battle need not ask again after the slot is reset.
    EXPECT_EQ(&CampaignData::GetDifficultyModifier(), &hard);
    EXPECT_EQ(hard.health, 3.0f);
}

// With no template under the data path the lookup still gives usable modifiers, here the 2 extra
// miners of difficulty 2, and leaves a warning in the log.
TEST_F(CampaignDataTest, WithoutTheTemplateTheBuiltInModifiersApply) {
    testing_support::TempDir empty;
    platform::Application::SetDataPath(empty.str());
    CampaignData::difficulty = 2;
    EXPECT_EQ(CampaignData::GetDifficultyModifier().extraMiners, 2);
    EXPECT_TRUE(log.Contains("CampaignData", LogLevel::Warning));
}

TEST_F(CampaignDataTest, TheSlotTellsTheMode) {
    struct Case {
        int slot;
        bool tournament;
        bool endlessDeads;
    };
    // Each mode belongs to exactly one slot, 10 and 11. Slot 15 lies above both and is neither, so
    // the test in the code cannot be a simple "10 or more".
    const Case cases[] = {{0, false, false},  {1, false, false}, {2, false, false},
                          {10, true, false},  {11, false, true}, {15, false, false}};
    for (const Case& c : cases) {
        CampaignData::SetSaveSlot(c.slot);
        EXPECT_EQ(CampaignData::IsInTournamentMode(), c.tournament) << c.slot;
        EXPECT_EQ(CampaignData::IsInEndlessDeadsMode(), c.endlessDeads) << c.slot;
    }
}

TEST_F(CampaignDataTest, ChangingSlotResetsTheMapTrailAndLoadsNothing) {
    int trailResets = 0;
    // The hook holds a reference to a local counter, so it must not be called once this test body
    // has returned.
    CampaignData::links.resetMapTrail = [&] { ++trailResets; };
    Store(1, R"({"level":50})");
    CampaignData::level = 3;
    // Slot 0 is already current, so nothing happens. Below, the first call to slot 1 resets the
    // trail and the repeated one does not, which makes one reset in all.
    CampaignData::SetSaveSlot(0);
    EXPECT_EQ(trailResets, 0);
    CampaignData::SetSaveSlot(1);
    CampaignData::SetSaveSlot(1);
    EXPECT_EQ(trailResets, 1);
    // Slot 1 holds level 50, but choosing a slot only moves the index. The members belong to the
    // slot loaded before until the caller runs Load.
    EXPECT_EQ(CampaignData::level, 3);
    EXPECT_FALSE(CampaignData::isLoaded);
}

TEST_F(CampaignDataTest, UpgradeCatalogue) {
    struct Case {
        std::string_view key;
        const char* title;
        const char* description;
        int max;
    };
    // The first fifteen rows stand in the same order as the `constants` array below, which is
    // matched to them by index. A new upgrade needs its row and its constant at the same position,
    // ahead of the unknown key in the last row.
    const Case cases[] = {
        {"miner_bag", "Miner Bag", "Miner Bag Description", 3},
        {"miner_pickaxe", "Miner Pick Axe", "Miner Pickaxe Description", 3},
        {"statue_income", "Statue Crown", "Statue Income Description", 3},
        {"statue_health", "Statue Size", "Statue Health Description", 3},
        {"castle_archer", "Castle Archer", "Castle Archer Description", 3},
        {"zeduvuduri_sword", "Zeduvuduri Sword", "Zeduvuduri Sword Description", 4},
        {"zeduvuduri_speed", "Zeduvuduri Helmet", "Zeduvuduri Speed Description", 3},
        {"pelthar_arrow", "Pelthar Quiver", "Pelthar Arrow Description", 3},
        {"vezuzida_helmet", "Vezuzida Helmet", "Vezuzida Helmet Description", 3},
        {"vezuzida_spear", "Vezuzida Spear", "Vezuzida Spear Description", 3},
        {"vezuzida_shield", "Vezuzida Shield", "Vezuzida Shield Description", 3},
        {"vorakel_summon", "Vorakel Hat", "Vorakel Summon Description", 3},
        {"vorakel_stun", "Vorakel Staff", "Vorakel Stun Description", 3},
        {"giant_health", "Giant Growth", "Giant Health Description", 3},
        {"endless_barricade", "Endless Barricade Title", "Endless Barricade Description", 3},
        {"no_such_upgrade", "", "", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CampaignData::GetUpgradeTitle(c.key), c.title) << c.key;
        EXPECT_EQ(CampaignData::GetUpgradeDescription(c.key), c.description) << c.key;
        EXPECT_EQ(CampaignData::GetUpgradeMaxLevel(c.key), c.max) << c.key;
        EXPECT_EQ(CampaignData::GetUpgradeLevel(c.key), 0) << c.key;
    }
    // Upgrades without an entry of their own have a maximum of 3. That is also what an unknown key
    // gets, together with an empty title and description.
    EXPECT_EQ(CampaignData::upgradeMaxLevels.size(), 1u);  // only the sword's maximum is listed
    const std::string_view constants[] = {
        CampaignData::U_MINER_BAG,        CampaignData::U_MINER_PICKAXE,    CampaignData::U_STATUE_INCOME,
        CampaignData::U_STATUE_HEALTH,    CampaignData::U_CASTLE_ARCHER,    CampaignData::U_ZEDUVUDURI_SWORD,
        CampaignData::U_ZEDUVUDURI_SPEED, CampaignData::U_PELTHAR_ARROW,    CampaignData::U_VEZUZIDA_HELMET,
        CampaignData::U_VEZUZIDA_SPEAR,   CampaignData::U_VEZUZIDA_SHIELD,  CampaignData::U_VORAKEL_SUMMON,
        CampaignData::U_VORAKEL_STUN,     CampaignData::U_GIANT_HEALTH,     CampaignData::U_ENDLESS_BARRICADE,
    };
    for (std::size_t i = 0; i < std::size(constants); ++i) EXPECT_EQ(constants[i], cases[i].key);
}

TEST_F(CampaignDataTest, UpgradeSpendsAPointPerLevelWithItsSound) {
    struct Case {
        std::string_view key;
        int before;
        int points;
        int result;
        int pointsAfter;
        const char* sound;
    };
    // The result is the new level after a purchase and the unchanged level at the maximum. Without
    // points it is 0 whatever the upgrade stands at: giant_health returns 0 while its stored level
    // remains 1. Reaching the maximum has a sound of its own, from 2 to 3 for the bag and from 3
    // to 4 for the sword.
    const Case cases[] = {
        {"miner_bag", 0, 2, 1, 1, "ArmoryUpgrade"},
        {"miner_bag", 2, 2, 3, 1, "ArmoryUpgradeMax"},
        {"miner_bag", 3, 2, 3, 2, "Error"},
        {"zeduvuduri_sword", 2, 1, 3, 0, "ArmoryUpgrade"},
        {"zeduvuduri_sword", 3, 1, 4, 0, "ArmoryUpgradeMax"},
        {"zeduvuduri_sword", 4, 1, 4, 1, "Error"},
        {"giant_health", 1, 0, 0, 0, "Error"},
    };
    for (const Case& c : cases) {
        CampaignData::ResetForTests();
        Store(0, R"({"upgradePoints":)" + std::to_string(c.points) + R"(,"upgrades":{")" + std::string(c.key) +
                     R"(":)" + std::to_string(c.before) + "}}");
        CampaignData::Load();
        sounds.clear();
        EXPECT_EQ(CampaignData::Upgrade(c.key), c.result) << c.key << " from " << c.before;
        EXPECT_EQ(sounds, std::vector<std::string>{c.sound}) << c.key << " from " << c.before;
        // Reset and loaded again, so that the points and the level checked next are the ones
        // Upgrade stored and not the ones left in memory.
        CampaignData::ResetForTests();
        CampaignData::Load();
        EXPECT_EQ(CampaignData::upgradePoints, c.pointsAfter) << c.key << " from " << c.before;
        // Grows by one only when the result is above the old level. For giant_health the result 0
        // is not above 1, so 1 is expected to remain.
        EXPECT_EQ(CampaignData::upgrades.Get(c.key, 0), c.before + (c.result > c.before ? 1 : 0));
    }
}

TEST_F(CampaignDataTest, SpendingNeverGoesBelowZeroPoints) {
    CampaignData::Load();  // stored with no points
    CampaignData::upgradePoints = 1;  // never saved
    // The one point in memory was never saved, so the reload at the start of the call removes it
    // and the purchase is refused. The return value 0 alone would not tell a refusal from a level,
    // which is why the sound is checked as well.
    EXPECT_EQ(CampaignData::Upgrade(CampaignData::U_MINER_BAG), 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
    EXPECT_EQ(CampaignData::upgradePoints, 0);
    CampaignData::upgradePoints = 1;
    EXPECT_FALSE(CampaignData::SpendUpgradePoint());
    EXPECT_EQ(CampaignData::upgradePoints, 0);
    // Neither refusal changed the record: it is still, character for character, the one the first
    // load wrote.
    EXPECT_EQ(Stored(0), kFreshRecord);
}

TEST_F(CampaignDataTest, NextLevelAdvancesAndGivesPoints) {
    struct Case {
        const char* name;
        int level;
        int points;
        int sword;
        bool result;
        int levelAfter;
        int pointsAfter;
        int swordAfter;
        bool finished;
    };
    // A win gives 2 points: 3 become 5. Leaving level 3 also raises the sword by one, from 0 to 1,
    // or adds a third point when the sword is already at 4. The total stops at 99, so 98 plus 2
    // and 98 plus 3 both end there. At level 2600 the points are still given, the level stays, the
    // result is false and the campaign counts as finished.
    const Case cases[] = {
        {"plain", 7, 3, 0, true, 8, 5, 0, false},
        {"free first sword", 3, 0, 0, true, 4, 2, 1, false},
        {"sword at its maximum", 3, 0, 4, true, 4, 3, 4, false},
        {"points capped", 10, 98, 0, true, 11, 99, 0, false},
        {"points capped with the sword at its maximum", 3, 98, 4, true, 4, 99, 4, false},
        {"last level", 2600, 1, 0, false, 2600, 3, 0, true},
    };
    for (const Case& c : cases) {
        CampaignData::ResetForTests();
        Store(0, R"({"level":)" + std::to_string(c.level) + R"(,"upgradePoints":)" + std::to_string(c.points) +
                     R"(,"upgrades":{"zeduvuduri_sword":)" + std::to_string(c.sword) + "}}");
        CampaignData::Load();
        EXPECT_EQ(CampaignData::NextLevel(), c.result) << c.name;
        // What was saved is what a restart reads.
        CampaignData::ResetForTests();
        // An impossible level as a marker. A load keeps the level in memory when the record has
        // none, so a save without the level would show up here as 0.
        CampaignData::level = 0;
        CampaignData::Load();
        EXPECT_EQ(CampaignData::level, c.levelAfter) << c.name;
        EXPECT_EQ(CampaignData::upgradePoints, c.pointsAfter) << c.name;
        EXPECT_EQ(CampaignData::upgrades.Get(CampaignData::U_ZEDUVUDURI_SWORD, 0), c.swordAfter) << c.name;
        EXPECT_EQ(CampaignData::isCampaignFinished, c.finished) << c.name;
    }
}

TEST_F(CampaignDataTest, NextLevelRaisesTheLocalTotalOfItsDifficulty) {
    auto totals = [] {
        return std::vector<int>{UserData::CampLevelNormal(), UserData::CampLevelHard(), UserData::CampLevelInsane()};
    };
    CampaignData::Load();
    // NextLevel works on the members in memory without reloading, so the difficulty set here is
    // the one it uses. From level 1 the five calls reach 2, 3, 4, 5 and 6. The first three go to
    // the normal, hard and insane totals, and difficulties 3 and -1 have no total to raise.
    for (int d : {0, 1, 2, 3, -1}) {
        CampaignData::difficulty = d;
        CampaignData::NextLevel();
    }
    EXPECT_EQ(totals(), (std::vector<int>{2, 3, 4}));  // levels 5 and 6 had no difficulty of these
    // A lower level never lowers a total; the campaign's end reports nothing.
    CampaignData::level = 1;
    CampaignData::difficulty = 2;
    // Reaches level 2 on difficulty 2, below the insane total of 4, so the total stays.
    CampaignData::NextLevel();
    CampaignData::level = CampaignData::maxLevel;
    CampaignData::difficulty = 0;
    EXPECT_FALSE(CampaignData::NextLevel());
    EXPECT_EQ(totals(), (std::vector<int>{2, 3, 4}));
}

// Unlike a first record in an unused slot, a reset does not carry the level over: 30 goes back to
// 1. The result is saved and flushed in the same call, so the old progress is gone from disk at
// once.
TEST_F(CampaignDataTest, ResetStartsTheSlotOver) {
    Store(0, R"({"level":30,"difficulty":2,"upgradePoints":7,"time":90,"hasShownAttackTip":true,)"
             R"("totalTime":150,"upgrades":{"giant_health":2}})");
    CampaignData::Load();
    CampaignData::Reset();
    EXPECT_TRUE(CampaignData::isLoaded);
    // Difficulty and totalTime are kept from memory, as the next caller sets them.
    EXPECT_EQ(Flushed(0), R"({"level":1,"difficulty":2,"upgradePoints":0,"time":0,"hasShownAttackTip":false,)"
                          R"("hasShownDefendTip":false,"isCampaignFinished":false,"finishedCampaignLevelSelected":13,)"
                          R"("isTrackingTotalPlayTime":false,"totalTime":150,"upgrades":{}})");
}

// Deleting a slot is wider than the slot's key and narrower than a full reset. It removes the
// record from disk and clears level, points and upgrades in memory, but leaves the time and the
// current slot index. With isLoaded false, nothing in memory stands for a stored record until the
// next Load.
TEST_F(CampaignDataTest, ResetSlotClearsTheRecordAndTheProgressInMemory) {
    Prefs::SetInt("cf_save_level_11_0_3", 50);
    Store(11, R"({"level":40,"upgradePoints":6,"upgrades":{"miner_bag":1}})");
    CampaignData::SetSaveSlot(11);
    CampaignData::Load();
    CampaignData::time = 77;
    CampaignData::ResetSlot(11);
    EXPECT_FALSE(Prefs::HasKey("campaign11"));
    // A second store on the same folder shows that the removal was flushed and not just made in
    // the installed store.
    EXPECT_FALSE(PreferenceStore(dataDir.path()).HasKey("campaign11"));
    EXPECT_FALSE(CampaignData::isLoaded);
    EXPECT_EQ(CampaignData::level, 1);
    EXPECT_EQ(CampaignData::upgradePoints, 0);
    EXPECT_TRUE(CampaignData::upgrades.empty());
    EXPECT_EQ(CampaignData::time, 77.0f);  // kept; nothing is written
    EXPECT_EQ(CampaignData::saveSlotIndex, 11);
    EXPECT_EQ(Prefs::GetInt("cf_save_level_11_0_3", -1), 50);  // a deleted slot keeps its best times
}

TEST_F(CampaignDataTest, DeleteSaveSlotActsOnlyOnAUsedSlot) {
    CampaignData::level = 9;
    // Slot 2 has no record, so the call stops before it clears anything and the 9 in memory stays.
    CampaignData::DeleteSaveSlot(2);
    EXPECT_EQ(CampaignData::level, 9);

    Store(2, R"({"level":15})");
    // The progress in memory is cleared even though it belongs to slot 0 and the deleted record to
    // slot 2. A caller who still needs the current slot's state has to load it again.
    CampaignData::DeleteSaveSlot(2);  // slot 0 is current
    EXPECT_FALSE(Prefs::HasKey("campaign2"));
    EXPECT_EQ(CampaignData::level, 1);
}

TEST_F(CampaignDataTest, ACampaignSaveIsOneOfTheFirstThreeSlots) {
    EXPECT_FALSE(CampaignData::DoesACampaignSaveExist());
    // Records in the tournament and endless slots do not count as a campaign, whatever they hold.
    Store(10, kFreshRecord);
    Store(11, kFreshRecord);
    EXPECT_FALSE(CampaignData::DoesACampaignSaveExist());
    for (int slot : {0, 1, 2}) {
        Store(slot, kFreshRecord);
        EXPECT_TRUE(CampaignData::DoesACampaignSaveExist()) << slot;
        // Removed at the end of each round so that every slot is tested as the only campaign
        // record present.
        Prefs::DeleteKey(CampaignData::SlotKey(slot));
    }
}

TEST_F(CampaignDataTest, DifficultyNamesAreTranslatedTerms) {
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("Spanish"));
    // Difficulties outside 0 to 2 give an empty text and not a fallback name, unlike the
    // modifiers, which fall back to the hardest row.
    const std::pair<int, const char*> cases[] = {{0, "Normal"}, {1, "Difícil"}, {2, "Demencial"}, {3, ""}, {-1, ""}};
    for (const auto& [d, text] : cases) EXPECT_EQ(CampaignData::DifficultyToString(d), text) << d;
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
    // The same difficulty read "Difícil" a moment ago. The name is looked up at each call, so a
    // language change takes effect without a reload.
    EXPECT_EQ(CampaignData::DifficultyToString(1), "Hard");
}

// A process locale with a comma as decimal point must not change the stored numbers.
class CampaignDataLocaleTest : public CampaignDataTest {
protected:
    void SetUp() override {
        // The base set-up runs first, and a skip raised here keeps the test body from running on
        // machines without such a locale.
        CampaignDataTest::SetUp();
        if (!locale_.Active()) GTEST_SKIP() << "no locale with a comma decimal separator available";
    }

private:
    // A member, so the locale is in force from before SetUp until the fixture is destroyed and
    // covers both the saving and the loading.
    testing_support::CommaLocale locale_;
};

TEST_F(CampaignDataLocaleTest, StoredNumbersAreCultureInvariant) {
    CampaignData::Load();
    CampaignData::time = 12.5f;
    CampaignData::totalTime = 1234.25f;
    CampaignData::Save();
    // With the locale's comma the time would come out as "time":12,5, which is no longer valid
    // JSON, and the next load would treat the whole record as damaged.
    EXPECT_EQ(Flushed(0), R"({"level":1,"difficulty":0,"upgradePoints":0,"time":12.5,"hasShownAttackTip":false,)"
                          R"("hasShownDefendTip":false,"isCampaignFinished":false,"finishedCampaignLevelSelected":13,)"
                          R"("isTrackingTotalPlayTime":false,"totalTime":1234.25,"upgrades":{}})");
    Store(0, R"({"time":125.75,"totalTime":59.5})");
    CampaignData::Load();
    EXPECT_EQ(CampaignData::time, 125.0f);
    EXPECT_EQ(CampaignData::totalTime, 59.0f);
    EXPECT_EQ(CampaignData::GetSaveSlotTime(0), 125.0f);
}

}  // namespace
