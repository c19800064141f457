#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/handles/Ref.h"
#include "tests/support/BattleFixture.h"

namespace {

// NumberOfUnitsOfType keeps an index of where each kind stands in the army's list; every
// answer must match a plain count of the living units of the kind, whatever edits the list.
class TeamCountTest : public testing_support::BattleTest {
protected:
    void SetUp() override {
        LoadBattle("Level1");
        StartBattle();
    }
    static int Counted(const Team& team, UnitTypes::Type type) {
        int n = 0;
        for (const auto& r : team.units)
            if (const Unit* u = r.get(); u && u->type == type && !u->IsDead()) ++n;
        return n;
    }
    static void ExpectCountsMatch(const Team& team, const char* when) {
        for (int t = 0; t < UnitTypes::Count; ++t) {
            const auto type = static_cast<UnitTypes::Type>(t);
            EXPECT_EQ(team.NumberOfUnitsOfType(type), Counted(team, type)) << when << ": " << UnitTypes::Name(type);
        }
    }
};

TEST_F(TeamCountTest, CountsFollowBuildsDeathsRemovalsAndDirectEditsOfTheList) {
    Team& team = friendly();
    std::vector<Unit*> swords;
    for (int i = 0; i < 5; ++i) swords.push_back(team.BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1));
    Unit* archer = team.BuildUnit(UnitTypes::ARCHER, true, false, -1);
    ASSERT_NE(archer, nullptr);
    ExpectCountsMatch(team, "after the builds");
    EXPECT_EQ(team.NumberOfUnitsOfType(UnitTypes::ZEDUVUDURI), 5);

    // A death changes no list: the unit is still there, counted out.
    swords[2]->health = 0.0f;
    ExpectCountsMatch(team, "after a death");
    EXPECT_EQ(team.NumberOfUnitsOfType(UnitTypes::ZEDUVUDURI), 4);

    team.RemoveUnit(swords[0]);
    ExpectCountsMatch(team, "after a removal");

    // Edits of the list itself, keeping its length: two places swap, then one place is taken by
    // a unit of another kind (the archer moves to the first swordsman's place).
    auto at = [&](const Unit* u) {
        return std::find_if(team.units.begin(), team.units.end(), [u](const platform::Ref<Unit>& r) { return r.get() == u; });
    };
    std::iter_swap(at(swords[1]), at(archer));
    ExpectCountsMatch(team, "after a swap");
    *at(swords[3]) = platform::Ref<Unit>(archer);
    ExpectCountsMatch(team, "after a place was overwritten");

    // Cleared and refilled to the same length with other units.
    const std::size_t length = team.units.size();
    team.units.clear();
    for (std::size_t i = 0; i < length; ++i) team.units.emplace_back(swords[4]);
    ExpectCountsMatch(team, "after a refill");
    EXPECT_EQ(team.NumberOfUnitsOfType(UnitTypes::ZEDUVUDURI), static_cast<int>(length));
    team.units.clear();
    ExpectCountsMatch(team, "when empty");
}

}  // namespace
