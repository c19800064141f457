#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/tournament/Personality.h"
#include "platform/handles/Ref.h"
#include "platform/object/GameObject.h"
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

// A level that, asked about a unit inside its army's brains' loop (the army asks before each
// brain's step; the soldiers' own steps ask too, outside it), checks the facts the loop keeps for
// the brains against the live ones at that moment.
class LoopCheckingLevel : public Level {
public:
    GAME_TYPE type = GAME_TYPE::CAMPAIGN;
    GAME_TYPE GetGameType() override { return type; }
    bool ShouldUnitStandStill(Unit* u) override {
        const Team* team = u ? u->team : nullptr;
        if (!team || !team->brainLoop.valid) return false;
        ++asked;
        const Team::BrainLoop& f = team->brainLoop;
        const platform::GameObject* wall = team->wall.get();
        if (f.hasWall != (wall != nullptr) || (wall && f.wallX != wall->transform()->position().x) ||
            f.game != Game::instance() || f.proOpponent != HasProOpponent())
            ++wrong;
        return false;
    }
    int asked = 0;
    int wrong = 0;
};

// The army's brains' loop reads the wall, the game and the level's opponent once for all its
// brains: each loop reads them afresh, and outside the loop nothing reads as kept.
TEST_F(TeamCountTest, TheBrainsLoopKeepsTheLiveFactsOfEachPhysicsStepOnly) {
    for (int i = 0; i < 3; ++i) {
        friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
        enemy().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    }
    auto* level = platform::GameObject::Create("CheckingLevel")->AddComponent<LoopCheckingLevel>();
    level->LoadLevel();  // becomes the running level
    ASSERT_EQ(Level::instance(), level);
    auto step = [&](const char* when) {
        level->asked = level->wrong = 0;
        Frames(3);
        EXPECT_GT(level->asked, 0) << when;
        EXPECT_EQ(level->wrong, 0) << when;
        EXPECT_FALSE(friendly().brainLoop.valid) << when;
        EXPECT_FALSE(enemy().brainLoop.valid) << when;
    };
    step("as loaded");
    // The wall moves between physics steps: the next loop reads where it stands now.
    platform::Transform* wall = friendly().wall->transform();
    const platform::Vector3 at = wall->position();
    wall->SetPosition({at.x + 4.0f, at.y, at.z});
    step("after the wall moved");
    // A tournament against a pro opponent, then against one that is not.
    level->type = Level::GAME_TYPE::TOURNAMENT;
    Personality* rival = platform::GameObject::Create("Opponent")->AddComponent<Personality>();
    rival->userControlSkill = Personality::UserControlSkill::PRO;
    level->personality = platform::Ref<Personality>(rival);
    ASSERT_TRUE(level->HasProOpponent());
    step("against a pro");
    rival->userControlSkill = Personality::UserControlSkill::LIMITED;
    step("against an amateur");
}

}  // namespace
