#include <gtest/gtest.h>

#include <vector>

#include "battle/Formation.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/object/GameObject.h"
#include "tests/support/BattleFixture.h"
#include "battle/Ai.h"

using platform::GameObject;
using platform::Vector2;

namespace {

class FormationLayoutTest : public testing_support::BattleTest {
protected:
    void SetUp() override {
        LoadBattle("Level1");
        StartBattle();
    }
    // The waypoint the layout gives, from the rules: goal - column·d + slant, each group
    // ROW_GAP per column of the groups in front further back.
    Vector2 Expected(Team& team, float goalX, int column, int row, int unitsInColumn) {
        float y = Team::GetYPositionFromRow(row, unitsInColumn);
        float x = goalX - column * team.direction + team.GetXOffsetFromY(0, y);
        return {x, y};
    }
    Unit* Build(Team& team, UnitTypes::Type type) {
        Unit* u = team.BuildUnit(type, true, false, -1);
        EXPECT_NE(u, nullptr);
        return u;
    }
};

TEST_F(FormationLayoutTest, UnitsTakeTheirRowsAndColumnsGroupByGroup) {
    Team& team = friendly();
    // Two miners are already there (the starting units); add six swordsmen and two archers.
    std::vector<Unit*> melee;
    for (int i = 0; i < 6; ++i) melee.push_back(Build(team, UnitTypes::ZEDUVUDURI));
    std::vector<Unit*> archers;
    for (int i = 0; i < 2; ++i) archers.push_back(Build(team, UnitTypes::ARCHER));
    float goal = team.GetDefendPositionX();
    team.MoveInFormation(goal, false);

    Formation& f = team.formations.at(Formation::MEELEE);
    ASSERT_EQ(f.Count(), 6);
    for (int k = 0; k < 6; ++k) {
        Unit* u = f.units[k].get();
        int column = k / 4, row = k % 4;
        int n = column == 1 ? 2 : 4;  // the last column holds the remainder
        Vector2 w = Expected(team, goal, column, row, n);
        EXPECT_NEAR(u->ai->waypoint.x, w.x, 1e-4) << "melee " << k;
        EXPECT_NEAR(u->ai->waypoint.y, w.y, 1e-4) << "melee " << k;
        EXPECT_EQ(u->ai->rowInFormation, row);
        EXPECT_EQ(u->ai->colInFormation, column);
        EXPECT_EQ(u->ai->unitsInColumn, n);
        EXPECT_EQ(u->ai->isAtFrontOfFormation, column == 0);
        EXPECT_EQ(u->ai->unitToFollowInFormation.get(), column > 0 ? f.units[k - 4].get() : nullptr);
    }
    // Archers stand behind the two melee columns: the goal moves back ROW_GAP per column.
    Formation& a = team.formations.at(Formation::ARCHERS);
    ASSERT_EQ(a.Count(), 2);
    float archerGoal = goal - Formation::ROW_GAP * 2 * team.direction;
    for (int k = 0; k < 2; ++k) {
        Vector2 w = Expected(team, archerGoal, 0, k, 2);
        EXPECT_NEAR(a.units[k]->ai->waypoint.x, w.x, 1e-4);
        EXPECT_NEAR(a.units[k]->ai->waypoint.y, w.y, 1e-4);
        EXPECT_EQ(a.units[k]->ai->colInFormation, 2);
        EXPECT_FALSE(a.units[k]->ai->isAtFrontOfFormation) << "the melee rows lead";
    }
}

TEST_F(FormationLayoutTest, TheRowsCloseUpWhenAUnitLeaves) {
    Team& team = friendly();
    std::vector<Unit*> melee;
    for (int i = 0; i < 9; ++i) melee.push_back(Build(team, UnitTypes::ZEDUVUDURI));
    Formation& f = team.formations.at(Formation::MEELEE);
    Unit* second = f.units[1].get();
    Unit* behind = f.units[5].get();
    team.RemoveUnit(second);
    ASSERT_EQ(f.Count(), 8);
    EXPECT_EQ(f.units[1].get(), behind);
    float goal = team.GetDefendPositionX();
    team.MoveInFormation(goal, false);
    Vector2 w = Expected(team, goal, 0, 1, 4);
    EXPECT_NEAR(behind->ai->waypoint.x, w.x, 1e-4) << "the unit behind steps into the front column";
    EXPECT_NEAR(behind->ai->waypoint.y, w.y, 1e-4);
}

TEST_F(FormationLayoutTest, GarrisonSendsAllButGiantsBehindTheWall) {
    Team& team = friendly();
    Unit* swordsman = Build(team, UnitTypes::ZEDUVUDURI);
    Unit* giant = Build(team, UnitTypes::GIANT);
    team.Garrison();
    float castle = team.castle->transform()->position().x;
    EXPECT_TRUE(swordsman->isGarrisoned);
    EXPECT_FALSE(giant->isGarrisoned);
    float y = Team::GetYPositionFromRow(0, 1);
    // The giants' one column in front still moves the melee goal back by a row gap.
    EXPECT_NEAR(swordsman->ai->waypoint.x,
                castle - team.direction - Formation::ROW_GAP * team.direction + team.GetXOffsetFromY(0, y), 1e-4);
    EXPECT_NEAR(giant->ai->waypoint.x, castle + 15 * team.direction + team.GetXOffsetFromY(0, y), 1e-4);
}

TEST_F(FormationLayoutTest, AUnitAheadOfTheOneInFrontMovesUpItsRowAndAnEmptyPlaceStaysPut) {
    Team& team = friendly();
    std::vector<Unit*> melee;
    for (int i = 0; i < 12; ++i) melee.push_back(Build(team, UnitTypes::ZEDUVUDURI));
    Formation& f = team.formations.at(Formation::MEELEE);
    ASSERT_EQ(f.Count(), 12);
    std::vector<Unit*> before;
    for (int k = 0; k < 12; ++k) before.push_back(f.units[k].get());
    const float d = static_cast<float>(team.direction);
    auto place = [&](int k, float ahead) { before[k]->transform()->SetPosition({ahead * d, -2.0f, 0.0f}); };
    // Row 0, front to back: the last one is furthest ahead, so one pass carries it to the front
    // and the others each move back one column.
    place(0, 1.0f), place(4, 2.0f), place(8, 3.0f);
    // Row 1: an empty place between two units never swaps, whoever is ahead.
    place(1, 1.0f), place(5, 5.0f), place(9, 9.0f);
    f.units[5] = nullptr;
    // Rows 2 and 3 are in order already.
    place(2, 3.0f), place(6, 2.0f), place(10, 1.0f);
    place(3, 3.0f), place(7, 3.0f), place(11, 1.0f);

    f.FilterDownARandomRow();

    std::vector<Unit*> after;
    for (int k = 0; k < 12; ++k) after.push_back(f.units[k].get());
    const std::vector<Unit*> expected{before[4], before[1], before[2], before[3],  // front column
                                      before[8], nullptr,   before[6], before[7],
                                      before[0], before[9], before[10], before[11]};
    EXPECT_EQ(after, expected);
}

}  // namespace
