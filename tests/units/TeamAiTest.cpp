// The computer commander: its purchases toward the build targets and its stance thresholds.
// The commander of the enemy army is driven directly (no frames run), over a started battle
// whose armies' counters each case sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "tests/support/BattleFixture.h"
#include "battle/TeamAi.h"

using platform::Ref;
using Stance = Team::Stance;
using T = UnitTypes::Type;

namespace {

// The game type is a plain field, so a test can change it after AddComponent and before LoadLevel,
// and GetGameType returns whatever it holds at that moment.
class TypedLevel : public Level {
public:
    GAME_TYPE type = GAME_TYPE::CAMPAIGN;
    GAME_TYPE GetGameType() override { return type; }
};

// The situation of one stance case, seen from the enemy army's commander.
struct Situation {
    int own = 5, foe = 5;            // military populations
    // An empty value makes Apply clear the foe's mostForwardUnit, which is a different situation
    // from a distant front unit.
    std::optional<float> frontAt;    // the foe's front unit, x distance from the own wall
    // Independent of frontAt: one unit may stand near the wall while the bulk of its army is far
    // off, and the garrison cases tell the two apart.
    float averageAt = 40;            // the foe's average military x, distance from the own wall
    float statueHealth = 1500;
    bool giant = false;              // the own army has a giant
    bool underFire = false;
    Stance stance = Stance::DEFEND;
    // The default lies well past the 6 s garrison lock, so the lock plays no part unless a case
    // sets a shorter time.
    float sinceGarrison = 100;       // seconds since the last garrison order
    int attackTarget = 10;           // aiAttackMilitaryPopulationTarget
    Level::GOLD_DISTRIBUTION_TYPE gold = Level::GOLD_DISTRIBUTION_TYPE::STANDARD;
};

// Apply turns a Situation into team, level and commander state, then the test calls one decision
// or Update on ai. The battle stays the same throughout a test, so successive cases work on the
// same two teams.
class TeamAiTest : public testing_support::BattleTest {
protected:
    void SetUp() override {
        LoadBattle("Level1");
        ASSERT_NE(Game::instance(), nullptr);
        StartBattle();
        // Past the first 10 s of the scene, so fire can count.
        engine().time().time = engine().time().sceneLoadTime + 100;
        // The level's own commander runs only in frames; this one is driven by hand.
        ai = std::make_unique<TeamAi>(&enemy(), true);
        // With the clock at least 100 s past the scene load, this stamp makes a purchase due at
        // once. Tests that only look at the stance set it to Now() before Update.
        ai->lastBuildUpdate = -100;
    }

    // No test here runs frames, so the clock stands still between a call and its check, and time
    // stamps can be compared for exact equality.
    float Now() const { return platform::Time::time(); }
    float WallX() { return enemy().wall->transform()->position().x; }

    // Every field of the Situation is written on each call, defaults included, so nothing set by
    // the previous case leaks into the next. Gold, the build queue and lastBuildUpdate are left
    // alone; purchase tests set those themselves.
    void Apply(const Situation& s) {
        Team& own = enemy();
        Team& foe = friendly();
        // A dead giant does not count, so one giant serves every case that wants one.
        if (s.giant && !giant) giant = own.BuildUnit(T::GIANT, true, false, -1);
        // The giant stays on the field between cases. Zero health takes it out of the reckoning
        // and maxHealth brings it back.
        if (giant) giant->health = s.giant ? giant->maxHealth : 0;
        Level::instance()->goldDistrubtionType = s.gold;
        own.teamVariables.aiAttackMilitaryPopulationTarget = s.attackTarget;
        own.militaryPopulation = s.own;
        foe.militaryPopulation = s.foe;
        own.unitStatue->health = s.statueHealth;
        own.stance = s.stance;
        ai->lastGarrisonTime = Now() - s.sinceGarrison;
        // The enemy army stands to the right: the foe comes from smaller x.
        if (s.frontAt) {
            // Built once and then only moved. A new unit for each case would leave the earlier
            // ones standing on the field.
            if (!front) front = foe.BuildUnit(T::ZEDUVUDURI, false, false, -1);
            front->transform()->SetPosition({WallX() - *s.frontAt, Game::BATTLEFIELD_TOP, 0});
            foe.mostForwardUnit = Ref<Unit>(front);
        } else {
            // Needed after a case that had a front unit, because the team would otherwise still
            // point at it.
            foe.mostForwardUnit = nullptr;
        }
        foe.averageMilitaryPositionX = WallX() - s.averageAt;
        // The cases expect a launch 5 s ago to count as fire and one 15 s ago not to. The damage
        // time below is the same in both, so the launch alone makes the difference.
        foe.lastProjectileLaunchTime = s.underFire ? Now() - 5 : Now() - 15;
        own.lastTeamDamagedTime = Now() - 5;
    }

    std::unique_ptr<TeamAi> ai;
    // Both units are null until a case first asks for them, then reused by Apply for the rest of
    // the test.
    Unit* front = nullptr;
    Unit* giant = nullptr;
};

struct StanceCase {
    const char* name;
    Situation s;
    bool expected;
};

// Starts from the defaults and applies the changes in order, so a later one wins. S({mil(0, 5),
// frontAt(15)}) gives own 0, foe 5 and a front at 15, while averageAt stays 40 and the statue
// keeps 1500.
Situation S(std::initializer_list<std::function<void(Situation&)>> changes) {
    Situation s;
    for (auto& c : changes) c(s);
    return s;
}

// ---- the stance tests ----

TEST_F(TeamAiTest, ShouldGarrison) {
    // The returned lambda outlives this call, so it has to capture own and foe by value.
    auto mil = [](int own, int foe) { return [=](Situation& s) { s.own = own, s.foe = foe; }; };
    auto frontAt = [](float d) { return [=](Situation& s) { s.frontAt = d; }; };
    auto avg = [](float d) { return [=](Situation& s) { s.averageAt = d; }; };
    auto fire = [](Situation& s) { s.underFire = true; };
    auto since = [](float t) { return [=](Situation& s) { s.sinceGarrison = t; }; };
    // Neighbouring cases mostly differ in one input, to pin a limit from both sides. At an average
    // distance of 15, 6 against 10 (four down) garrisons and 7 against 10 (three down) does not.
    // Without a front unit the answer is false even with the foe's average only 5 from the wall.
    const StanceCase cases[] = {
        {"undefended against a near front", S({mil(0, 5), frontAt(15)}), true},
        {"undefended against a far front", S({mil(0, 5), frontAt(17)}), false},
        {"a giant never garrisons", S({mil(0, 5), frontAt(15), [](Situation& s) { s.giant = true; }}), false},
        {"a weak statue never garrisons", S({mil(0, 5), frontAt(15), [](Situation& s) { s.statueHealth = 299; }}), false},
        {"a statue at 300 may", S({mil(0, 5), frontAt(15), [](Situation& s) { s.statueHealth = 300; }}), true},
        {"no front unit", S({mil(0, 5), avg(5)}), false},
        {"outnumbered close by", S({mil(6, 10), frontAt(30), avg(15)}), true},
        {"three down close by", S({mil(7, 10), frontAt(30), avg(15)}), false},
        {"outnumbered but locked for 6 s", S({mil(6, 10), frontAt(30), avg(15), since(5)}), false},
        {"outnumbered after the lock", S({mil(6, 10), frontAt(30), avg(15), since(6.5f)}), true},
        {"the lock does not hold in garrison",
         S({mil(6, 10), frontAt(30), avg(15), since(1), [](Situation& s) { s.stance = Stance::GARRISON; }}), true},
        {"under fire at 0.5 within 30", S({mil(5, 10), frontAt(30), avg(25), fire}), true},
        {"under fire at 0.6 within 30", S({mil(6, 10), frontAt(30), avg(25), fire}), false},
        {"at 0.5 within 30 but not under fire", S({mil(5, 10), frontAt(30), avg(25)}), false},
        {"under fire at 0.5 beyond 30", S({mil(5, 10), frontAt(40), avg(31), fire}), false},
    };
    for (const StanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.s);
        EXPECT_EQ(ai->ShouldGarrison(), c.expected);
    }
}

// The order of the rules matters here as much as the limits. Under fire the ratio decides alone:
// 14 / 20 = 0.7 leaves, but 13 / 20 = 0.65 stays although the front is at 30, a distance that
// without fire is enough to leave.
TEST_F(TeamAiTest, ShouldUnGarrison) {
    auto mil = [](int own, int foe) { return [=](Situation& s) { s.own = own, s.foe = foe; }; };
    auto frontAt = [](float d) { return [=](Situation& s) { s.frontAt = d; }; };
    auto fire = [](Situation& s) { s.underFire = true; };
    // With no military on either side the ratio is 1, yet a front at 19 still keeps the army in:
    // even armies leave only if there is an army. One down, 5 / 6 = 0.83, is not enough either.
    const StanceCase cases[] = {
        {"a giant leaves", S({mil(0, 20), frontAt(5), [](Situation& s) { s.giant = true; }}), true},
        {"a weak statue leaves", S({mil(0, 20), frontAt(5), [](Situation& s) { s.statueHealth = 299; }}), true},
        {"no front unit", S({mil(0, 20)}), true},
        {"under fire above 0.65", S({mil(14, 20), frontAt(30), fire}), true},
        {"under fire at 0.65", S({mil(13, 20), frontAt(30), fire}), false},
        {"front beyond 20", S({mil(0, 20), frontAt(21)}), true},
        {"front within 20, no army", S({mil(0, 0), frontAt(19)}), false},
        {"front within 20, even armies", S({mil(5, 5), frontAt(19)}), true},
        {"front within 20, one down", S({mil(5, 6), frontAt(19)}), false},
    };
    for (const StanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.s);
        EXPECT_EQ(ai->ShouldUnGarrison(), c.expected);
    }
}

// Both answers are checked for each situation because they are not opposites. Several cases expect
// false from both, which leaves the current stance standing; no case expects both to be true.
TEST_F(TeamAiTest, ShouldAttackAndShouldDefend) {
    auto mil = [](int own, int foe) { return [=](Situation& s) { s.own = own, s.foe = foe; }; };
    auto fire = [](Situation& s) { s.underFire = true; };
    auto target = [](int t) { return [=](Situation& s) { s.attackTarget = t; }; };
    auto rush = [](Situation& s) { s.gold = Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH; };
    auto noGold = [](Situation& s) { s.gold = Level::GOLD_DISTRIBUTION_TYPE::NONE; };
    auto giant = [](Situation& s) { s.giant = true; };
    // Fire takes precedence over the target rules: 3 / 10 = 0.3 does not defend, though 3 is below
    // 60 % of the default target of 10. Out of fire, 8 against 11 is 0.73, under 0.8, so it
    // defends even with its target of 8 reached.
    struct Case {
        const char* name;
        Situation s;
        bool attack, defend;
    } cases[] = {
        {"gold rush always attacks", S({mil(0, 20), rush}), true, false},
        {"no gold always attacks", S({mil(0, 20), noGold}), true, false},
        {"a giant attacks", S({mil(1, 20), giant}), true, false},
        {"under fire above 0.7", S({mil(8, 11), fire}), true, false},
        {"under fire at 0.7", S({mil(7, 10), fire}), false, false},
        {"under fire at 0.3", S({mil(3, 10), fire}), false, false},
        {"under fire below 0.3", S({mil(2, 10), fire}), false, true},
        {"target reached and stronger", S({mil(10, 10), target(10)}), true, false},
        {"target reached at 0.8", S({mil(8, 10), target(8)}), false, false},
        {"target reached below 0.8", S({mil(8, 11), target(8)}), false, true},
        {"one short of the target", S({mil(9, 5), target(10)}), false, false},
        {"below 60 % of the target", S({mil(5, 0), target(10)}), false, true},
        {"at 60 % of the target, no foe", S({mil(6, 0), target(10)}), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.s);
        EXPECT_EQ(ai->ShouldAttack(), c.attack);
        EXPECT_EQ(ai->ShouldDefend(), c.defend);
    }
}

// Here the player's stance overrides the commander's own judgement, so the situation is one that
// would otherwise attack.
TEST_F(TeamAiTest, InArmyBattlesTheEnemyAttacksExactlyWhenThePlayerDoes) {
    auto* level = platform::GameObject::Create("ArmyLevel")->AddComponent<TypedLevel>();
    level->type = Level::GAME_TYPE::BATTLE;
    level->LoadLevel();
    Situation strong;
    // A giant alone makes ShouldAttack true in a campaign, so a false answer below can only come
    // from the army battle rule.
    strong.giant = true;
    Apply(strong);
    for (Stance player : {Stance::GARRISON, Stance::DEFEND, Stance::ATTACK}) {
        // Set after Apply, which writes the stance of the commander's own army only.
        friendly().stance = player;
        EXPECT_EQ(ai->ShouldAttack(), player == Stance::ATTACK) << static_cast<int>(player);
    }
}

// A foe without military would mean dividing by zero; the ratio is then 1, while the balance stays
// the plain difference, 3 - 0 = 3. With 3 against 4 they are 0.75 and -1, and 0.75 is exact in a
// float, so plain equality works.
TEST_F(TeamAiTest, TheRatioIsOneWithoutEnemyMilitary) {
    enemy().militaryPopulation = 3;
    friendly().militaryPopulation = 0;
    EXPECT_EQ(ai->BalanceOfPowersRatio(), 1.0f);
    EXPECT_EQ(ai->BalanceOfPowers(), 3.0f);
    friendly().militaryPopulation = 4;
    EXPECT_EQ(ai->BalanceOfPowersRatio(), 0.75f);
    EXPECT_EQ(ai->BalanceOfPowers(), -1.0f);
}

// ---- stance changes in Update ----

TEST_F(TeamAiTest, UpdateFollowsTheStanceCycle) {
    // Each case starts from s.stance and runs a single Update, so after is the stance one step
    // later.
    struct Case {
        const char* name;
        Situation s;
        Stance after;
    } cases[] = {
        {"garrison leaves to defend", S({[](Situation& s) { s.stance = Stance::GARRISON, s.frontAt = 25; }}), Stance::DEFEND},
        {"garrison holds", S({[](Situation& s) { s.stance = Stance::GARRISON, s.frontAt = 10, s.own = 0; }}), Stance::GARRISON},
        {"defend garrisons when outnumbered near the wall",
         S({[](Situation& s) { s.own = 2, s.foe = 10, s.frontAt = 12, s.averageAt = 10; }}), Stance::GARRISON},
        {"attack garrisons too", S({[](Situation& s) { s.stance = Stance::ATTACK, s.own = 2, s.foe = 10, s.frontAt = 12, s.averageAt = 10; }}),
         Stance::GARRISON},
        {"defend attacks at the target", S({[](Situation& s) { s.own = 10, s.foe = 5, s.frontAt = 30; }}), Stance::ATTACK},
        {"attack falls back below 0.8", S({[](Situation& s) { s.stance = Stance::ATTACK, s.own = 7, s.foe = 10, s.frontAt = 30; }}),
         Stance::DEFEND},
        {"attack holds", S({[](Situation& s) { s.stance = Stance::ATTACK, s.own = 10, s.foe = 10, s.frontAt = 30; }}), Stance::ATTACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.s);
        ai->lastBuildUpdate = Now();  // no purchases in these cases
        ai->Update();
        EXPECT_EQ(enemy().stance, c.after);
        // The stamp is expected only on entering garrison, so the case that was there already is
        // left out. The starting stance comes from the case, since Update has changed the team's
        // by now.
        if (c.after == Stance::GARRISON && c.s.stance != Stance::GARRISON) {
            EXPECT_EQ(ai->lastGarrisonTime, Now());
        }
    }
}

// Each round sets up reasons to act, both to change stance and to buy, so that an unchanged stance
// and an empty queue show that the level type held the commander back.
TEST_F(TeamAiTest, OffStandardLevelsTheCommanderDoesNothing) {
    for (auto type : {Level::LEVEL_TYPE::DEFENCE, Level::LEVEL_TYPE::ATTACK, Level::LEVEL_TYPE::ARENA,
                      Level::LEVEL_TYPE::LAST_MAN_STANDING, Level::LEVEL_TYPE::BATTLE, Level::LEVEL_TYPE::SHADOW_TOWER}) {
        SCOPED_TRACE(static_cast<int>(type));
        Level::instance()->levelType = type;
        Situation s;
        s.stance = Stance::ATTACK;
        s.own = 0;  // would fall back to defend on a standard level
        Apply(s);
        // Plenty of gold, an empty queue and an old stamp remove the other grounds for not buying.
        enemy().gold = 100000;
        enemy().buildQueue.clear();
        ai->lastBuildUpdate = -100;
        ai->Update();
        EXPECT_EQ(enemy().stance, Stance::ATTACK);
        EXPECT_TRUE(enemy().buildQueue.empty());
    }
}

// ---- purchases ----

class TeamAiPurchaseTest : public TeamAiTest {
protected:
    // Prices come from the unit data, so the gold amounts in the tests follow a change of price.
    static int Cost(T type) { return Unit::GetUnitData(type)->cost; }
    // Keeps the order of the queue, so comparing with an expected list also checks the order of
    // buying.
    std::vector<T> Queued() {
        std::vector<T> out;
        for (const auto& q : enemy().buildQueue) out.push_back(q.type);
        return out;
    }
    // A commander over a fresh set-up (kinds in any order, targets), gold and an empty queue.
    void Setup(std::vector<T> kinds, std::vector<Level::AiBuildTarget> targets, int gold) {
        // The kinds and targets must be in place before the commander is made, because its
        // construction sorts the kinds in the team's own list.
        enemy().teamVariables.unitTypes = std::move(kinds);
        enemy().teamVariables.buildTargets = std::move(targets);
        enemy().buildQueue.clear();
        enemy().gold = gold;
        ai = std::make_unique<TeamAi>(&enemy(), true);
        // Three seconds is past the 2 s limit, so the next Update may buy.
        ai->lastBuildUpdate = Now() - 3;
        // Keep the stance still.
        Situation s;
        // Even armies with the attack target of 10 reached keep an attacking army attacking, so
        // Update changes nothing but the queue.
        s.frontAt = 30;
        s.own = 10;
        s.foe = 10;
        s.stance = Stance::ATTACK;
        Apply(s);
    }
    int Count(T type) { return enemy().NumberOfUnitsOfType(type); }
};

// No Update runs here: Setup makes a new commander, and that alone must leave the list sorted.
TEST_F(TeamAiPurchaseTest, TheKindsAreSortedByTheBuyingOrder) {
    Setup({T::MINER, T::ARCHER, T::GIANT, T::ZEDUVUDURI, T::VORAKEL, T::VEZUZIDA}, {}, 0);
    std::vector<T> expected = {T::GIANT, T::VORAKEL, T::VEZUZIDA, T::ZEDUVUDURI, T::ARCHER, T::MINER};
    EXPECT_EQ(enemy().teamVariables.unitTypes, expected);
    // A kind outside the buying order sorts first.
    Setup({T::MINER, T::MINION, T::ARCHER}, {}, 0);
    expected = {T::MINION, T::ARCHER, T::MINER};
    EXPECT_EQ(enemy().teamVariables.unitTypes, expected);
}

TEST_F(TeamAiPurchaseTest, BuysTheFirstWantedKindTheGoldCovers) {
    // The case with exactly an archer's price proves something only if the two kinds ahead of it
    // in the buying order cost more.
    ASSERT_GT(Cost(T::GIANT), Cost(T::ARCHER));
    ASSERT_GT(Cost(T::VEZUZIDA), Cost(T::ARCHER));
    // Miners may already be on the field, so their current count serves as the target that is just
    // reached.
    const int have = Count(T::MINER);
    const int cheapest = std::min({Cost(T::MINER), Cost(T::ARCHER), Cost(T::GIANT), Cost(T::VEZUZIDA)});
    // The buying order is giant, VEZUZIDA, archer, miner. A kind with no target entry counts as
    // wanted: with the first two at a target of 0, the archer, which has none, is bought. One gold
    // below the cheapest price buys nothing.
    struct Case {
        const char* name;
        std::vector<Level::AiBuildTarget> targets;
        int gold;
        std::vector<T> queued;
    } cases[] = {
        {"the first wanted kind", {}, 100000, {T::GIANT}},
        {"too dear kinds are passed over", {}, Cost(T::ARCHER), {T::ARCHER}},
        {"a kind at its target is skipped", {{T::GIANT, 0}, {T::VEZUZIDA, 0}}, 100000, {T::ARCHER}},
        {"wanted but nothing affordable", {}, cheapest - 1, {}},
        {"every kind at its target: one of each but miners",
         {{T::GIANT, 0}, {T::VEZUZIDA, 0}, {T::ARCHER, 0}, {T::MINER, have}},
         100000,
         {T::GIANT, T::VEZUZIDA, T::ARCHER}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Setup({T::MINER, T::ARCHER, T::GIANT, T::VEZUZIDA}, c.targets, c.gold);
        ai->Update();
        EXPECT_EQ(Queued(), c.queued);
        // The stamp moves in every case, also when nothing was affordable, so the next attempt
        // waits its 2 s.
        EXPECT_EQ(ai->lastBuildUpdate, Now());
    }
}

TEST_F(TeamAiPurchaseTest, BuysAtMostEveryTwoSecondsAndOnlyWithAnEmptyQueue) {
    Setup({T::ARCHER}, {}, 100000);
    // Exactly 2 s pins the limit as exclusive.
    ai->lastBuildUpdate = Now() - 2;  // not more than 2 s
    ai->Update();
    EXPECT_TRUE(Queued().empty());

    ai->lastBuildUpdate = Now() - 2.5f;
    // The purchase is due now, and only the occupied queue stands in its way.
    enemy().buildQueue.push_back({T::MINER, 5, 5});
    float stamp = ai->lastBuildUpdate;
    ai->Update();
    EXPECT_EQ(Queued(), std::vector<T>{T::MINER});
    EXPECT_EQ(ai->lastBuildUpdate, stamp);  // tried again next frame

    // The stamp was kept, so the purchase goes through as soon as the queue is empty, without
    // another wait.
    enemy().buildQueue.clear();
    ai->Update();
    EXPECT_EQ(Queued(), std::vector<T>{T::ARCHER});
}

TEST_F(TeamAiPurchaseTest, AnEmptyKindListBuysNothing) {
    // Gold is plentiful and a purchase is due, so the empty list is what stops it; Update must
    // also cope with having no kind to choose.
    Setup({}, {}, 100000);
    ai->Update();
    EXPECT_TRUE(Queued().empty());
}

TEST_F(TeamAiPurchaseTest, ACommanderThatIsOffDoesNothing) {
    Setup({T::ARCHER}, {}, 100000);
    // Switched off after Setup, which would otherwise replace the commander with one that is on.
    ai->_isUseAi = false;
    // None against ten would make a working commander fall back to defend, so the stance check
    // below means something.
    enemy().militaryPopulation = 0;
    ai->Update();
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(enemy().stance, Stance::ATTACK);
}

}  // namespace
