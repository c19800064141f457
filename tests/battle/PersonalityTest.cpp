// A tournament battle against a named opponent: it joins its army to the enemy set-up, steers
// one of its soldiers on its timer, casts its battle items on their waits and taunts in the
// bubble, which hides itself after 5 s.
#include <gtest/gtest.h>

#include <string>

#include "battle/Ai.h"
#include "battle/Level.h"
#include "battle/Statue.h"
#include "battle/Unit.h"
#include "battle/tournament/Personality.h"
#include "battle/tournament/TournamentData.h"
#include "modes/classic/CampaignData.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "tests/support/BattleFixture.h"

namespace {

using platform::GameObject;
using platform::Time;
using Skill = Personality::UserControlSkill;

class PersonalityTest : public testing_support::BattleTest {
protected:
    // A tournament battle on the arena "Meadow" against the opponent of that template.
    Personality& TournamentBattle(const std::string& opponent) {
        CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
        Game::personalityToLoad = "Personalities/" + opponent;
        LoadBattle("Tournament/Meadow");
        Frames(1);  // the level's start step brings the opponent in
        Personality* p = Level::instance()->personality.get();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f)); }
    GameObject* Bubble() { return game().hud->personalityMessage.get(); }
};

TEST_F(PersonalityTest, TheOpponentJoinsItsArmyToTheEnemySetUp) {
    Personality& p = TournamentBattle("Veltrix");
    Level* level = Level::instance();
    EXPECT_EQ(p.type, Personality::Type::VELTRIX);
    EXPECT_TRUE(level->IsPersonalityType(Personality::Type::VELTRIX));
    EXPECT_FALSE(level->IsPersonalityType(Personality::Type::GRANDMA));
    EXPECT_TRUE(Game::personalityToLoad.empty());
    // The level's one miner, then the opponent's starting units.
    ASSERT_EQ(level->enemyTeam.startingUnits.size(), 1 + p.startingUnits.size());
    EXPECT_EQ(level->enemyTeam.startingUnits[1], p.startingUnits[0]);
    EXPECT_EQ(level->enemyTeam.aiAttackMilitaryPopulationTarget, p.aiAttackMilitaryPopulationTarget);
    EXPECT_EQ(enemy().teamVariables.buildTargets.size(), p.buildTargets.size());
    EXPECT_EQ(p.timeBetweenUnitSelections, 10.0f);  // PRO
    // The enemy statue is the opponent's.
    EXPECT_EQ(game().enemyStatue->gameObject()->name.find("GiantStatue"), 0u);
    EXPECT_TRUE(log.Contains("Load personality: VELTRIX"));
}

// A PRO opponent re-picks every 5-15 s; its steered soldier plays as a skilled player.
TEST_F(PersonalityTest, AProOpponentSteersAnAttackerAndItsAiKnowsIt) {
    Personality& p = TournamentBattle("Veltrix");
    StartBattle();
    for (int i = 0; i < 4; ++i) enemy().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    p.timeOfNextUserControlAction = Time::time();
    Frames(2);
    Unit* steered = enemy().UnitSelected();
    ASSERT_NE(steered, nullptr);
    EXPECT_NE(steered->type, UnitTypes::MINER);
    EXPECT_NE(steered->type, UnitTypes::STATUE);
    EXPECT_TRUE(steered->ai->IsBeingUserControlledByPro());
    const float wait = p.timeOfNextUserControlAction - Time::time();
    EXPECT_GE(wait, 4.9f);
    EXPECT_LE(wait, 15.0f);
    // The player's soldiers are never PRO-steered.
    Unit* mine = friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    EXPECT_FALSE(mine->ai->IsBeingUserControlledByPro());
}

TEST_F(PersonalityTest, ALimitedOpponentWaitsLongAndNeverSteersAMinerBehindBarricades) {
    Personality& p = TournamentBattle("Grandma");
    EXPECT_EQ(p.userControlSkill, Skill::LIMITED);
    EXPECT_EQ(p.timeBetweenUnitSelections, 60.0f);
    StartBattle();
    p.wasInPassiveMode = true;  // a battle with barricades
    game().InitBarricades();
    p.timeOfNextUserControlAction = Time::time();
    p.UpdateUserControl();
    if (!game().barricades.empty()) {
        EXPECT_EQ(enemy().UnitSelected(), nullptr);
    }
    game().barricades.clear();
    p.timeOfNextUserControlAction = Time::time();
    for (int i = 0; i < 3; ++i) enemy().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    Frames(2);
    p.timeOfNextUserControlAction = Time::time();
    p.UpdateUserControl();
    const float wait = p.timeOfNextUserControlAction - Time::time();
    EXPECT_GE(wait, 29.9f);
    EXPECT_LE(wait, 90.0f);
}

TEST_F(PersonalityTest, ASteeredSoldierBelowItsSkirmishHealthIsLetGoUnlessAttacking) {
    Personality& p = TournamentBattle("Bro");
    StartBattle();
    Unit* u = enemy().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    for (Team::Stance stance : {Team::Stance::DEFEND, Team::Stance::ATTACK}) {
        enemy().stance = stance;
        enemy().SetUnitSelected(u);
        u->health = u->maxHealth * (u->healthPercentageToSkirmishUntil - 0.1f);
        p.timeOfNextUserControlAction = Time::time() + 100;
        p.UpdateUserControl();
        EXPECT_EQ(enemy().UnitSelected() == u, stance == Team::Stance::ATTACK) << static_cast<int>(stance);
    }
}

TEST_F(PersonalityTest, ItemsWaitTheirTimeAndAreNotCastWhileRunning) {
    Personality& p = TournamentBattle("Grandma");
    StartBattle();
    ASSERT_EQ(p.specialAbilities.size(), 1u);
    const ShopItem rage = p.specialAbilities[0].spell;
    const float wait = p.specialAbilities[0].timeToWaitBetweenCasts;
    Seconds(wait - 2.0f);
    EXPECT_FALSE(enemy().IsSpellActive(rage));  // not before its first wait after Init
    Seconds(3.0f);
    EXPECT_TRUE(enemy().IsSpellActive(rage));
    const float cast = p.specialAbilities[0].lastCastTime;
    EXPECT_TRUE(log.Contains("casts MINER_GOLD_RUSH"));
    // Running: the wait passes again but nothing new is cast until the spell ends.
    p.specialAbilities[0].lastCastTime = Time::time() - wait - 1.0f;
    Frames(1);
    EXPECT_LT(p.specialAbilities[0].lastCastTime, cast);
}

TEST_F(PersonalityTest, TauntsShowInTheBubbleForFiveSecondsOfUnpausedTime) {
    Personality& p = TournamentBattle("Gamer");
    StartBattle();
    Frames(2);
    EXPECT_TRUE(p.hasSaidStartOfBattle);
    ASSERT_TRUE(Bubble()->activeSelf());
    const int said = p.linesSaid;
    // An empty list shows nothing and does not reopen the bubble.
    p.Say({});
    EXPECT_EQ(p.linesSaid, said);
    Seconds(4.5f);
    EXPECT_TRUE(Bubble()->activeSelf());
    Time::SetTimeScale(0);
    Frames(120);  // paused time does not count
    EXPECT_TRUE(Bubble()->activeSelf());
    Time::SetTimeScale(1);
    Seconds(1.0f);
    EXPECT_FALSE(Bubble()->activeSelf());
    // The opponent's own portrait is the one shown.
    auto* message = Bubble()->GetComponent<PersonalityMessage>();
    ASSERT_NE(message, nullptr);
    GameObject* images = message->personalityImages.get();
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->transform()->childCount(), 1);
    EXPECT_EQ(images->transform()->children()[0]->gameObject()->name, "Gamer");
}

TEST_F(PersonalityTest, OnlyTheTournamentAvatarsKindGetsItsPerk) {
    CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
    TournamentData::avatar = "Pelthar";
    EXPECT_TRUE(Unit::TournamentAvatarIs(UnitTypes::ARCHER));
    EXPECT_FALSE(Unit::TournamentAvatarIs(UnitTypes::GIANT));
    TournamentData::avatar = "Nobody";
    EXPECT_EQ(TournamentData::GetAvatarType(), TournamentData::AvatarType::NONE);
    EXPECT_FALSE(Unit::TournamentAvatarIs(UnitTypes::MINER));
    TournamentData::avatar = "Giant";
    CampaignData::SetSaveSlot(0);
    EXPECT_FALSE(Unit::TournamentAvatarIs(UnitTypes::GIANT));  // outside the tournament slot
}

}  // namespace
