#include <gtest/gtest.h>

#include <set>

#include "battle/Level.h"
#include "battle/Unit.h"
#include "battle/TeamAi.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "tests/support/BattleFixture.h"

namespace {

using MeleeBattleTest = testing_support::BattleTest;

int LivingSoldiers(Team& team) { return team.NumberOfUnitsOfType(UnitTypes::ZEDUVUDURI); }

// Two armies of swordsmen meet in the middle and fight until one is gone.
TEST_F(MeleeBattleTest, SwordsmenMeetFightAndOneSideDies) {
    platform::Random::InitState(7);
    LoadBattle("Test/NoGold");
    StartBattle();
    // Only these soldiers fight: the enemy commander buys nothing here.
    Level::instance()->enemyAi.reset();
    // Every soldier on the field, the starting miners included.
    std::vector<Unit*> all;
    for (Team* team : {&friendly(), &enemy()})
        for (auto& r : team->units)
            if (r->type != UnitTypes::STATUE) all.push_back(r.get());
    for (int i = 0; i < 8; ++i) {
        all.push_back(friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1));
        all.push_back(enemy().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1));
    }
    friendly().Attack();
    enemy().Attack();
    int lostBefore = friendly().unitsLost + enemy().unitsLost;
    bool healthStayedAtOrAboveZero = true;
    bool ended = engine().RunUntil(
        [&] {
            for (Unit* u : all)
                if (u->health < 0) healthStayedAtOrAboveZero = false;
            return LivingSoldiers(friendly()) == 0 || LivingSoldiers(enemy()) == 0;
        },
        60 * 240);
    ASSERT_TRUE(ended) << "friendly " << LivingSoldiers(friendly()) << " enemy " << LivingSoldiers(enemy());
    EXPECT_TRUE(healthStayedAtOrAboveZero);
    int dead = 0;
    for (Unit* u : all) dead += u->IsDead() ? 1 : 0;
    EXPECT_GE(dead, 8);
    // Each death leaves its army once.
    EXPECT_EQ(friendly().unitsLost + enemy().unitsLost - lostBefore, dead);
    for (Unit* u : all) {
        if (!u->IsDead()) continue;
        bool inArmy = false;
        for (auto& r : u->team->units) inArmy |= r.get() == u;
        EXPECT_FALSE(inArmy);
    }
    // The dead return to their pool after their delay in real time, even with the game paused.
    platform::Time::SetTimeScale(0);
    Frames(60 * 9);
    for (Unit* u : all) {
        if (!u->IsDead()) continue;
        EXPECT_FALSE(u->gameObject()->activeSelf()) << "unit " << u->id;
    }
}

}  // namespace
