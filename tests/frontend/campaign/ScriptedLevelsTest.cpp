// The scripted campaign levels (ambush, last ambush, counter, arena) and the giant boss level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/HudInventory.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "economy/ShopData.h"
#include "frontend/campaign/GiantBossLevel.h"
#include "frontend/campaign/ScriptedLevels.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/BattleFixture.h"
#include "units/Giant.h"

namespace {

using T = UnitTypes::Type;
using Item = ShopData::Item;

class ScriptedLevelTest : public testing_support::BattleTest {
protected:
    // The shop's inventory is static and would carry purchases over from one test to the next, so
    // it is reset before it is loaded.
    ScriptedLevelTest() {
        ShopData::ResetForTests();
        ShopData::Load();
    }
    // Gives null when the running level is of another class, so callers check the result before
    // using it.
    template <typename L>
    L* As() {
        return dynamic_cast<L*>(Level::instance());
    }
    int GoldRushes() { return ShopData::GetNumberOfItemInInventory(Item::MINER_GOLD_RUSH); }
    // The ambush level with one gold rush of the player's own, skipped at its first message.
    AmbushLevel* SkippedAmbush() {
        // Bought before the level loads, so the count of 2 below is this one plus the free one the
        // level hands out.
        ShopData::ForceBuyItem(Item::MINER_GOLD_RUSH, 1);
        LoadBattle("Level3");
        StartBattle();
        Frames(2);
        AmbushLevel* ambush = As<AmbushLevel>();
        // A fatal assertion cannot be used in a function that returns a value, so null is returned
        // and each caller asserts on it.
        if (!ambush) return nullptr;
        EXPECT_EQ(GoldRushes(), 2);  // the free one besides the player's own
        Tap(ScreenOf("Hud/SkipTutorial/SkipTutorialButton"));
        EXPECT_EQ(ambush->StateName(), "Ambush");
        return ambush;
    }
    // Every enemy soldier dies, and the commander has nothing more coming.
    void KillEnemySoldiers() {
        // Gold and queue are emptied first, otherwise the commander could replace the soldiers
        // killed below.
        enemy().gold = 0;
        enemy().buildQueue.clear();
        // The loop walks a copy, since removing a unit from the live list during the walk would
        // invalidate the iterators. Each reference is still checked for null.
        const std::vector<platform::Ref<Unit>> units = enemy().units;  // a death leaves the list
        for (const auto& ref : units)
            if (Unit* u = ref.get(); u && u->IsMilitaryUnit() && !u->IsDead()) u->Kill(false, 1, false);
    }
};

TEST_F(ScriptedLevelTest, ASkippedAmbushTakesTheUnspentFreeGoldRushBack) {
    AmbushLevel* ambush = SkippedAmbush();
    ASSERT_NE(ambush, nullptr);
    EXPECT_EQ(friendly().NumberOfUnitsOfType(T::ZEDUVUDURI), 2);
    // Loading another level is what ends the ambush and settles the inventory: 2 rushes go down to
    // the player's own 1.
    LoadBattle("Level2");  // the ambush level ends
    EXPECT_EQ(GoldRushes(), 1);
}

// A gold rush cast after the skip spends the free one: the level's end takes nothing more.
TEST_F(ScriptedLevelTest, AGoldRushCastAfterTheSkipIsNotTakenBackAgain) {
    AmbushLevel* ambush = SkippedAmbush();
    ASSERT_NE(ambush, nullptr);
    ASSERT_NE(HudInventory::instance(), nullptr);
    HudInventory::instance()->UseItem(Item::MINER_GOLD_RUSH);
    Frames(2);
    EXPECT_EQ(GoldRushes(), 1);
    // The cast brings 2 rushes down to 1 and clears the amount still to be taken back. If it
    // stayed at 1, leaving the level would cost the player their own rush too.
    EXPECT_EQ(ambush->hustlesToSubtract, 0);
    LoadBattle("Level2");
    EXPECT_EQ(GoldRushes(), 1);
}

TEST_F(ScriptedLevelTest, TheAmbushIsWonAtSunsetWhateverTheEnemyHasLeft) {
    AmbushLevel* ambush = SkippedAmbush();
    ASSERT_NE(ambush, nullptr);
    EXPECT_EQ(platform::Prefs::GetInt("hasSeenTheAmbushTutorial"), 1);
    // The clock is set just short of sunset, so a few frames carry the battle over it without
    // playing it through.
    ambush->sunset.timeElapsed = 144.9f;
    // A living enemy soldier is on the field at sunset, which shows that the win does not depend
    // on clearing it.
    enemy().BuildUnit(T::ZEDUVUDURI, true, false, -1);
    Frames(12);
    EXPECT_TRUE(game().hasEnded);
    EXPECT_EQ(game().winningTeam, &friendly());
}

TEST_F(ScriptedLevelTest, TheLastAmbushWaitsForSunsetAndTheLastEnemySoldier) {
    LoadBattle("Level15");
    StartBattle();
    auto* level = As<LastAmbushLevel>();
    ASSERT_NE(level, nullptr);
    Frames(2);
    EXPECT_TRUE(enemy().IsStanceAttack());
    enemy().BuildUnit(T::ZEDUVUDURI, true, false, -1);
    enemy().BuildUnit(T::ZEDUVUDURI, true, false, -1);
    // Sunset has passed here, yet two enemy soldiers live, so the battle must go on. Only after
    // they are killed below are both conditions met.
    level->sunset.timeElapsed = 146;
    Frames(2);
    EXPECT_FALSE(game().hasEnded);
    KillEnemySoldiers();
    Frames(2);
    EXPECT_EQ(EnemyMilitaryLeft(), 0);
    EXPECT_TRUE(game().hasEnded);
    EXPECT_EQ(game().winningTeam, &friendly());
}

TEST_F(ScriptedLevelTest, TheCounterLevelsEnemyDefendsUntilItIsHurt) {
    LoadBattle("Level8");
    StartBattle();
    auto* level = As<ZeduvuduriCounterLevel>();
    ASSERT_NE(level, nullptr);
    Frames(30);
    EXPECT_EQ(enemy().stance, Team::Stance::DEFEND);
    Unit* soldier = nullptr;
    // The search does not stop at the first match, so the last military unit in the list is taken;
    // any one would do.
    for (const auto& ref : enemy().units)
        if (Unit* u = ref.get(); u && u->IsMilitaryUnit()) soldier = u;
    ASSERT_NE(soldier, nullptr);
    // One point of damage with no attacker is enough to turn the enemy from defending to
    // attacking.
    soldier->Damage(1, -1, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    Frames(2);
    EXPECT_TRUE(level->hasBeenAgroed);
    EXPECT_TRUE(enemy().IsStanceAttack());
    // No win while an enemy wave is still due.
    KillEnemySoldiers();
    Frames(2);
    EXPECT_FALSE(game().hasEnded);
    // The waves are marked as spawned without bringing any units in. With the soldiers already
    // dead, this removes the last thing holding back the win.
    for (Level::SpawnGroup& g : level->enemyTeam.spawnGroups) g.hasSpawned = true;
    Frames(2);
    EXPECT_TRUE(game().hasEnded);
}

TEST_F(ScriptedLevelTest, NothingEndsAnArenaBattle) {
    LoadBattle("Arena");
    StartBattle();
    ASSERT_NE(As<ArenaLevel>(), nullptr);
    Frames(2);
    // Both statues and the enemy soldiers go, so the usual ways to win or lose are all tried
    // before the ten frames run.
    friendly().unitStatue->Kill(false, 1, false);
    enemy().unitStatue->Kill(false, 1, false);
    KillEnemySoldiers();
    Frames(10);
    EXPECT_FALSE(game().hasEnded);
}

class GiantBossLevelTest : public ScriptedLevelTest {
protected:
    GiantBossLevel* boss() { return As<GiantBossLevel>(); }
    // Writes the health straight from a share of the maximum, with no hit involved, so the level
    // has to notice the low value by itself on a following frame.
    void SetEnemyStatueHealth(float ratio) {
        Unit* s = enemy().unitStatue.get();
        s->health = ratio * s->maxHealth;
    }
    // The condition is tested before each frame and once more after the last, so a limit of 0
    // still tests it once, and a condition met in the final frame counts.
    bool RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};

TEST_F(GiantBossLevelTest, TheStatueBreaksBelowFivePercentAndTheBossStepsOut) {
    LoadBattle("Level20");
    StartBattle();
    ASSERT_NE(boss(), nullptr);
    Frames(2);
    // Without this soldier the check below could find only the statue and would prove nothing
    // about the other units.
    enemy().BuildUnit(T::ZEDUVUDURI, true, false, -1);
    SetEnemyStatueHealth(0.06f);
    Frames(2);
    EXPECT_FALSE(boss()->hasSpawnedSuperGiant);
    // The two ratios lie close on either side of the limit: 0.06 must leave the boss inside, 0.049
    // must bring it out.
    SetEnemyStatueHealth(0.049f);
    Frames(2);
    EXPECT_TRUE(boss()->hasSpawnedSuperGiant);
    for (const auto& ref : enemy().units) {
        if (Unit* u = ref.get(); u && u->type != T::STATUE) {
            EXPECT_TRUE(u->IsDead());
        }
    }
    EXPECT_EQ(enemy().gold, 0);
    // The boss is not alive as soon as the statue breaks; its entrance gets up to 960 frames.
    ASSERT_TRUE(RunUntil([&] { return boss()->isGiantAlive; }, 60 * 16));
    ASSERT_NE(boss()->giant.get(), nullptr);
    EXPECT_EQ(boss()->giant->type, T::GIANT_BOSS);
    EXPECT_FALSE(game().hasEnded);
}

// The boss's death starts the ending; the body stays for it (its 8 s removal is cancelled), and
// the ending's win counts as a won battle and opens the win screen.
TEST_F(GiantBossLevelTest, TheEndingKeepsTheBossAndEndsInAWonBattle) {
    LoadBattle("Level20");
    StartBattle();
    ASSERT_NE(boss(), nullptr);
    Frames(2);
    SetEnemyStatueHealth(0.01f);
    ASSERT_TRUE(RunUntil([&] { return boss()->isGiantAlive; }, 60 * 16));
    // This plain pointer is used again after the ending, which works only because the body is not
    // removed in the meantime.
    Unit* giant = boss()->giant.get();
    ASSERT_NE(giant, nullptr);
    giant->Kill(false, 1, false);
    Frames(2);
    EXPECT_TRUE(boss()->hasStartedWinSequence);
    auto* gb = dynamic_cast<GiantBoss*>(giant);
    ASSERT_NE(gb, nullptr);
    EXPECT_TRUE(gb->IsRemovalCancelled());
    // Tap the screen through the slow motion until the battle is over.
    int frame = 0;
    const platform::Vector2 centre(640, 360);
    ASSERT_TRUE(RunUntil(
        [&] {
            // RunUntil calls this once per frame, so the touch begins on call 20, ends on call 25
            // and repeats every 20 calls. Releasing it matters, as a finger held down would count
            // as one touch and not as several taps.
            if (++frame % 20 == 0) platform::Input::InjectTouchBegan(centre, 3);
            if (frame % 20 == 5) platform::Input::InjectTouchEnded(centre, 3);
            return game().hasEnded;
        },
        60 * 60))
        << boss()->StateName();
    EXPECT_TRUE(giant->gameObject()->activeSelf()) << "the boss left in the middle of its ending";
    EXPECT_EQ(game().winningTeam, &friendly());
    // The ending has to have counted the taps, and not merely run out by itself.
    EXPECT_GE(boss()->totalTaps, 4.0f);
    EXPECT_TRUE(log.Contains("battle over: won"));
    EXPECT_TRUE(game().hud->winScreen->activeSelf());
}

}  // namespace
