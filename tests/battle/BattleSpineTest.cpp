/*
 * Loads whole battles by level name and checks layout, mines, the build queue, purchases, the
 * start and end rules, the camera and formations. Expected positions are worked out from the
 * loaded level's own edges, castles and statues, so they follow the level data. Level1 normally
 * loads with game time stopped at its intro scroll; StartBattle then brings in the starting
 * miners, and physics steps or frames move the battle on. Difficulty, save slot and time scale are
 * static state, which tests set before the step that reads them. The plain formulas are checked
 * without a battle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battle/AssetCache.h"
#include "battle/Formation.h"
#include "battle/Level.h"
#include "battle/Unit.h"
#include "core/SoundManager.h"
#include "modes/classic/CampaignData.h"
#include "platform/object/GameObject.h"
#include "platform/audio/Audio.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "tests/support/BattleFixture.h"
#include "battle/Ai.h"
#include "battle/Mine.h"
#include "battle/Statue.h"
#include "tests/support/TournamentAvatars.h"

using platform::GameObject;

namespace {

using BattleSpineTest = testing_support::BattleTest;

// The battlefield is measured between the faces of the edge colliders that look inward: the right
// side of the left edge and the left side of the right edge.
float EdgeInner(GameObject* edge, bool left) {
    auto* box = edge->GetComponent<platform::BoxCollider2D>();
    return left ? box->bounds().max().x : box->bounds().min().x;
}

// Turns a fraction of the strip's depth into a y position: 0 is the top, 1 the bottom and 0.5 the
// middle.
float Depth(float f) { return Game::BATTLEFIELD_TOP + (Game::BATTLEFIELD_BOTTOM - Game::BATTLEFIELD_TOP) * f; }

TEST_F(BattleSpineTest, Level1IsLaidOutAndWaitsAtTheIntroScroll) {
    LoadBattle("Level1");
    ASSERT_NE(Game::instance(), nullptr);
    ASSERT_NE(Level::instance(), nullptr);
    float L = EdgeInner(game().screenEdgeLeft.get(), true);
    float R = EdgeInner(game().screenEdgeRight.get(), false);
    float mid = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2;
    ASSERT_TRUE(game().friendlyStatue && game().enemyStatue);
    // Both sides are measured inward from their own edge, so the layout is symmetric whatever the
    // level's width: with edges at -20 and 20 the statues stand at -13 and 13.
    EXPECT_FLOAT_EQ(game().friendlyStatue->transform()->position().x, L + 7);
    EXPECT_FLOAT_EQ(game().enemyStatue->transform()->position().x, R - 7);
    EXPECT_FLOAT_EQ(game().friendlyStatue->transform()->position().y, mid);
    EXPECT_LT(game().enemyStatue->transform()->localScale().x, 0) << "the enemy statue is mirrored";
    ASSERT_TRUE(game().friendlyWall && game().enemyWall);
    EXPECT_FLOAT_EQ(game().friendlyWall->transform()->position().x, L + 1.7f);
    EXPECT_FLOAT_EQ(game().enemyWall->transform()->position().x, R - 1.7f);
    // The wall's renderers draw at the depth of their own height.
    EXPECT_FLOAT_EQ(game().friendlyWall->transform()->position().z, game().friendlyWall->transform()->position().y);

    EXPECT_EQ(friendly().gold, 500);
    EXPECT_EQ(enemy().gold, 500);
    EXPECT_EQ(friendly().direction, 1);
    EXPECT_EQ(enemy().direction, -1);
    EXPECT_EQ(enemy().stance, Team::Stance::ATTACK);
    EXPECT_EQ(friendly().stance, Team::Stance::DEFEND);
    // The open scroll holds game time at zero; the battle has been laid out but not started.
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_TRUE(game().hud->IsStartOfGameScrollOpen());
    EXPECT_FALSE(game().hasStarted);
    // Before any build the army's one unit is its statue (after builds the list is sorted by
    // kind and the statue need not come first).
    ASSERT_EQ(friendly().units.size(), 1u);
    EXPECT_EQ(friendly().NumberOfUnitsOfType(UnitTypes::STATUE), 1);
    EXPECT_TRUE(game().star && game().enemyStar);
}

// The standard layout of one side, castle x c and direction d.
std::vector<std::pair<float, float>> StandardMines(float c, float d) {
    // The direction mirrors the distances but not the extra 0.25 of the second mine, which goes to
    // the right on both sides. A castle at -20 with d 1 gives -9.5 and -9.25 for the first two;
    // one at 20 with d -1 gives 9.5 and 9.75.
    return {{c + 10.5f * d, Depth(0.8f)}, {c + 10.5f * d + 0.25f, Depth(0.2f)}, {c + 14 * d, Depth(0.5f)},
            {c + 17.5f * d, Depth(0.8f)}, {c + 17.5f * d, Depth(0.2f)}};
}

// Compares by index, so the order in which mines are created is part of the check. The owners list
// must be as long as the spots, since each owner supplies the slant that shifts x with depth. A
// wrong mine count ends this helper before it can index past the list.
void ExpectMines(Game& g, const std::vector<std::pair<float, float>>& spots, const std::vector<Team*>& owners) {
    ASSERT_EQ(g.mines.size(), spots.size());
    for (std::size_t i = 0; i < spots.size(); ++i) {
        platform::Vector3 p = g.mines[i]->transform()->position();
        float shift = owners[i]->GetXOffsetFromY(spots[i].first, spots[i].second);
        EXPECT_NEAR(p.x, spots[i].first + shift, 1e-4) << "mine " << i;
        EXPECT_NEAR(p.y, spots[i].second, 1e-4) << "mine " << i;
    }
}

TEST_F(BattleSpineTest, MinesFollowTheGoldDistribution) {
    LoadBattle("Level1");
    float cf = friendly().castle->transform()->position().x;
    float ce = enemy().castle->transform()->position().x;
    // The player's five mines come first and the enemy's five after them, and the owners are
    // listed in the same order.
    auto spots = StandardMines(cf, 1);
    auto enemySpots = StandardMines(ce, -1);
    spots.insert(spots.end(), enemySpots.begin(), enemySpots.end());
    std::vector<Team*> owners(5, &friendly());
    owners.insert(owners.end(), 5, &enemy());
    ExpectMines(game(), spots, owners);
}

TEST_F(BattleSpineTest, LimitedMinesSitAt12And22AndAHalf) {
    LoadBattle("Test/Limited");
    float cf = friendly().castle->transform()->position().x;
    float ce = enemy().castle->transform()->position().x;
    ExpectMines(game(), {{cf + 12, Depth(0.6f)}, {cf + 22.5f, Depth(0.4f)}, {ce - 12, Depth(0.6f)}, {ce - 22.5f, Depth(0.4f)}},
                {&friendly(), &friendly(), &enemy(), &enemy()});
}

TEST_F(BattleSpineTest, GoldRushMakesOnlyTheSixteenMidfieldMines) {
    LoadBattle("Test/GoldRush");
    // These mines are placed from the midpoint between the two statues, not from the castles.
    float m = (game().friendlyStatue->transform()->position().x + game().enemyStatue->transform()->position().x) / 2;
    // Each row holds the x offset from the midpoint, the depth fraction and the owner, 1 for the
    // player and 0 for the enemy. The owner matters here for the slant: the same spot shifts
    // differently for each side.
    const float table[16][3] = {{-10.5f, 0.2f, 1}, {-10.5f, 0.8f, 1}, {10.5f, 0.2f, 0}, {10.5f, 0.8f, 0},
                                {-1.5f, 0.5f, 1},  {1.5f, 0.5f, 0},  {-1.5f, 0.2f, 1}, {1.5f, 0.8f, 0},
                                {-3.5f, 0.8f, 1},  {3.5f, 0.2f, 0},  {-3.5f, 0.2f, 1}, {3.5f, 0.8f, 0},
                                {-5.5f, 0.4f, 1},  {5.5f, 0.7f, 0},  {-4.8f, 0.7f, 1}, {4.8f, 0.4f, 0}};
    std::vector<std::pair<float, float>> spots;
    std::vector<Team*> owners;
    for (auto& row : table) {
        spots.push_back({m + row[0], Depth(row[1])});
        owners.push_back(row[2] > 0 ? &friendly() : &enemy());
    }
    ExpectMines(game(), spots, owners);
}

TEST_F(BattleSpineTest, NoGoldMakesNoMines) {
    LoadBattle("Test/NoGold");
    EXPECT_TRUE(game().mines.empty());
}

TEST_F(BattleSpineTest, StartGameBuildsTheStartingUnitsFromThePools) {
    LoadBattle("Level1");
    StartBattle();
    EXPECT_TRUE(game().hasStarted);
    // Two miners each; the statue is the army's first unit by kind order (MINER 6 < STATUE 7).
    EXPECT_EQ(friendly().NumberOfUnitsOfType(UnitTypes::MINER), 2);
    EXPECT_EQ(enemy().NumberOfUnitsOfType(UnitTypes::MINER), 2);
    EXPECT_EQ(friendly().population, 2);
    // Miners take up population but do not count as military.
    EXPECT_EQ(friendly().militaryPopulation, 0);
    // The counter holds the next free id: four miners took 0 to 3. The statues use none of these
    // numbers.
    EXPECT_EQ(game().unitId, 4);
    std::set<int> ids;
    for (auto* team : {&friendly(), &enemy()})
        for (auto& u : team->units) {
            if (u->type != UnitTypes::MINER) continue;
            ids.insert(u->id);
            EXPECT_EQ(u->team, team);
            EXPECT_FLOAT_EQ(u->health, u->maxHealth);
            EXPECT_TRUE(u->ai != nullptr);
            // Names must not keep the "Clone" mark that copying an object can leave behind.
            EXPECT_EQ(u->gameObject()->name.find("Clone"), std::string::npos) << u->gameObject()->name;
            float castle = team->castle->transform()->position().x;
            // Miners appear around a point half a unit behind the castle, spread by up to 2 either
            // way. For the player's castle at -20 that is -20.5, so from -22.5 to -18.5.
            EXPECT_NEAR(u->transform()->position().x, castle - 0.5f * team->direction, 2.0f + 1e-4);
        }
    EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(AssetCache::UnitPoolSize(UnitTypes::MINER), 10) << "four of ten pooled miners in play";
}

TEST_F(BattleSpineTest, TheQueueChargesGoldAndPopulationAndBuildsOverPhysicsSteps) {
    LoadBattle("Level1");
    StartBattle();
    Unit* data = Unit::GetUnitData(UnitTypes::ZEDUVUDURI);
    ASSERT_NE(data, nullptr);
    int cost = data->GetCost(true);
    // Physics steps are 0.02 s long. The small extra lifts an exact multiple to the next step,
    // because the unit appears when the time falls below zero and not at zero: 1 s gives 50.001,
    // rounded up to 51.
    int buildSteps = static_cast<int>(std::ceil(data->buildTime / 0.02f + 1e-3));
    friendly().QueueUnit(UnitTypes::ZEDUVUDURI);
    friendly().QueueUnit(UnitTypes::ZEDUVUDURI);
    EXPECT_EQ(friendly().gold, 500 - 2 * cost);
    // Population is reserved when a unit is queued, on top of the two miners already there.
    EXPECT_EQ(friendly().population, 2 + 2 * data->population);
    EXPECT_EQ(friendly().numberOfUnitsInBuildQueues[UnitTypes::ZEDUVUDURI], 2);
    // Only the head counts down; it is built on the step its time falls below zero.
    int steps = 0;
    // The cap of 10000 steps, 200 s of game time, ends the loop if the unit never appears.
    while (friendly().NumberOfUnitsOfType(UnitTypes::ZEDUVUDURI) == 0 && steps < 10000) {
        engine().Step(0.02);
        ++steps;
    }
    // One step of tolerance covers the rounding that builds up when 0.02 is subtracted again and
    // again.
    EXPECT_NEAR(steps, buildSteps, 1);
    EXPECT_EQ(friendly().buildQueue.size(), 1u);
    // The second entry has moved to the front with its full time left, so waiting behind the first
    // did not shorten it.
    EXPECT_FLOAT_EQ(friendly().buildQueue[0].timeRemaining, static_cast<float>(data->buildTime));
    EXPECT_EQ(friendly().population, 2 + 2 * data->population) << "queued population is not counted twice";
    // Military population, unlike population, grows when the unit is built: one of the two counts
    // so far.
    EXPECT_EQ(friendly().militaryPopulation, data->population);

    // Dequeue returns the plain cost.
    int gold = friendly().gold;
    friendly().DeQueueUnit(UnitTypes::ZEDUVUDURI);
    EXPECT_EQ(friendly().gold, gold + cost);
    EXPECT_TRUE(friendly().buildQueue.empty());
}

TEST_F(BattleSpineTest, RefusedPurchasesChangeNothingAndFlashTheHud) {
    LoadBattle("Level1");
    StartBattle();
    // Each refused purchase of the player's army plays "Error" at the camera on the UI group.
    std::vector<SoundManager::SoundRequest> errors;
    // Declared after the list it writes to, so it is destroyed first and the handler cannot
    // outlive the list.
    platform::ScopedConnection listening = SoundManager::requested.Connect([&](const SoundManager::SoundRequest& r) {
        if (r.sound == "Error") errors.push_back(r);
    });
    friendly().gold = 10;
    friendly().QueueUnit(UnitTypes::GIANT);
    EXPECT_EQ(friendly().gold, 10);
    EXPECT_TRUE(friendly().buildQueue.empty());
    EXPECT_EQ(game().hud->notEnoughGoldTriggers, 1);
    friendly().gold = 100000;
    // Gold is plentiful now, so the population limit is the one reason left to refuse.
    friendly().population = Game::POPULATION_LIMIT;
    friendly().QueueUnit(UnitTypes::ZEDUVUDURI);
    EXPECT_TRUE(friendly().buildQueue.empty());
    EXPECT_EQ(game().hud->notEnoughPopulationTriggers, 1);
    // One place is free and the unit takes one, so it lands exactly on the limit and is accepted.
    friendly().population = Game::POPULATION_LIMIT - 1;
    friendly().QueueUnit(UnitTypes::ZEDUVUDURI);
    EXPECT_EQ(friendly().population, Game::POPULATION_LIMIT) << "exactly 250 is allowed";

    ASSERT_EQ(errors.size(), 2u) << "one for the gold, one for the room; none for the bought unit";
    const platform::Vector3 camera = platform::Camera::main()->transform()->position();
    for (const auto& e : errors) {
        EXPECT_FLOAT_EQ(e.volume, 0.25f);
        EXPECT_EQ(e.priority, 0);
        EXPECT_FALSE(e.onlyIfOnScreen);
        EXPECT_EQ(e.mixerGroup, SoundManager::MIXER_GROUP::UI);
        EXPECT_FLOAT_EQ(e.position.x, camera.x);
    }
    // The enemy's refused purchases are silent.
    enemy().gold = 0;
    enemy().QueueUnit(UnitTypes::GIANT);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(BattleSpineTest, InATournamentTheAvatarsKindBuildsFaster) {
    LoadBattle("Level1");
    StartBattle();
    struct Case {
        bool tournament;
        UnitTypes::Type avatar, bought;
        float factor;
    } cases[] = {
        {true, UnitTypes::GIANT, UnitTypes::GIANT, 0.5f},
        {true, UnitTypes::GIANT, UnitTypes::ZEDUVUDURI, 1.0f},
        {true, UnitTypes::ZEDUVUDURI, UnitTypes::ZEDUVUDURI, 0.8f},
        {true, UnitTypes::ARCHER, UnitTypes::ARCHER, 1.0f},
        {false, UnitTypes::GIANT, UnitTypes::GIANT, 1.0f},
    };
    // The time is shortened only when the tournament slot is active, the bought kind is the
    // avatar's own and that kind has a bonus: 0.5 for the giant, 0.8 for ZEDUVUDURI and none for
    // the archer.
    for (const Case& c : cases) {
        CampaignData::saveSlotIndex = c.tournament ? CampaignData::TOURNAMENT_SAVE_SLOT : 0;
        testing_support::UseAvatarOf(c.avatar);
        friendly().gold = 100000;
        // Population and queue are emptied for each case, so the limit cannot refuse the purchase
        // and entry 0 belongs to the case at hand.
        friendly().population = 0;
        friendly().buildQueue.clear();
        friendly().QueueUnit(c.bought);
        ASSERT_EQ(friendly().buildQueue.size(), 1u);
        const float full = static_cast<float>(Unit::GetUnitData(c.bought)->buildTime);
        EXPECT_FLOAT_EQ(friendly().buildQueue[0].buildTime, full * c.factor) << UnitTypes::Name(c.bought);
    }
    // The slot is static, so it is put back for whatever runs next.
    CampaignData::saveSlotIndex = 0;
}

TEST_F(BattleSpineTest, TheEnemyPaysTheDifficultyCost) {
    CampaignData::difficulty = 1;  // hard: unitCost 0.8
    LoadBattle("Level1");
    StartBattle();
    float factor = game().difficultyModifers.unitCost;
    Unit* data = Unit::GetUnitData(UnitTypes::ZEDUVUDURI);
    enemy().gold = 1000;
    enemy().QueueUnit(UnitTypes::ZEDUVUDURI);
    // The fraction is dropped after the factor is applied: a cost of 7 at 0.8 is 5.6 and charges
    // 5.
    EXPECT_EQ(enemy().gold, 1000 - static_cast<int>(std::floor(data->cost * factor)));
    // The three are the statue and two miners; extra miners come from the difficulty. The unit
    // just queued is not in the list until it is built.
    EXPECT_EQ(static_cast<int>(enemy().units.size()), 3 + game().difficultyModifers.extraMiners);
}

// A level of the army-battle type builds every kind in one second; the time lives on the
// queue entry, so the kind's template keeps its own build time for later battles.
class ArmyBattleLevel : public Level {
public:
    // The reported type is the one thing changed from the base level, so any difference in build
    // time comes from it.
    GAME_TYPE GetGameType() override { return GAME_TYPE::BATTLE; }
};

TEST_F(BattleSpineTest, ArmyBattleBuildTimeStaysOnTheQueueEntry) {
    LoadBattle("Level1");
    StartBattle();
    Unit* data = Unit::GetUnitData(UnitTypes::ZEDUVUDURI);
    int templateTime = data->buildTime;
    // A template time of 1 could not be told apart from the one-second rule, so the test needs a
    // longer one.
    ASSERT_GT(templateTime, 1);
    GameObject* holder = GameObject::Create("ArmyLevel");
    auto* armyLevel = holder->AddComponent<ArmyBattleLevel>();
    armyLevel->LoadLevel();  // becomes the running level
    friendly().gold = 10000;
    friendly().QueueUnit(UnitTypes::ZEDUVUDURI);
    ASSERT_FALSE(friendly().buildQueue.empty());
    EXPECT_FLOAT_EQ(friendly().buildQueue.back().buildTime, 1.0f);
    EXPECT_EQ(data->buildTime, templateTime);
}

TEST_F(BattleSpineTest, ADefenceLevelForgetsTheEnemyStatueEverywhere) {
    LoadBattle("Test/Defence");
    // The statue is held in several places, and each has to be empty. A missing statue must not
    // count as a dead one, or the battle would be over as soon as it began; the two seconds run
    // below check this.
    EXPECT_FALSE(game().enemyStatue);
    EXPECT_FALSE(enemy().statue);
    EXPECT_FALSE(enemy().unitStatue);
    EXPECT_FALSE(enemy().IsStatueDead());
    for (auto& u : enemy().units) EXPECT_NE(u->type, UnitTypes::STATUE);
    StartBattle();
    Frames(120);
    EXPECT_FALSE(game().hasEnded);
    // With one statue gone the midpoint still has to be a usable number.
    EXPECT_TRUE(std::isfinite(game().StatueMidpointX()));
}

TEST_F(BattleSpineTest, LastManStandingIsNotLostBeforeTheStart) {
    LoadBattle("Test/LastManStanding");
    EXPECT_FALSE(game().friendlyStatue->gameObject()->activeSelf());
    // Until the start the army is just this inactive statue, with no soldier to keep it from
    // looking beaten.
    EXPECT_EQ(friendly().units.size(), 1u) << "the hidden statue stays in the army";
    // The loading overlay may run game time while the scroll is still open.
    platform::Time::SetTimeScale(1);
    Frames(120);
    EXPECT_FALSE(game().hasEnded);
    game().StartGame();
    Frames(120);
    EXPECT_FALSE(game().hasEnded) << "both armies have soldiers";
}

TEST_F(BattleSpineTest, TheTournamentStartsAHundredthOfASecondLater) {
    // The slot is set before loading because it decides whether the intro scroll opens.
    CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
    LoadBattle("Level1");
    EXPECT_FALSE(game().hud->IsStartOfGameScrollOpen());
    // Half a second of frames passes, but at time scale 0 none of it counts towards the delay.
    Frames(30);
    EXPECT_FALSE(game().hasStarted) << "game time is stopped";
    platform::Time::SetTimeScale(1);
    // One frame is about 0.017 s, longer than the delay of 0.01 s, so a single frame is enough.
    Frames(1);
    EXPECT_TRUE(game().hasStarted);
}

TEST_F(BattleSpineTest, ALevelNoWiderThanTheScreenKeepsTheCameraInTheMiddle) {
    LoadBattle("Level1");
    // The edges are moved to just 6 units apart around x 0, so no room to scroll is left and the
    // expected centre is 0. SetUpScrollRect has to run again afterwards to take the new edges in.
    game().screenEdgeLeft->transform()->SetPosition({-3, 0, 0});
    game().screenEdgeRight->transform()->SetPosition({3, 0, 0});
    game().SetUpScrollRect();
    // Asks for a place far to the left, which a camera with room to scroll would move towards.
    game().SetCameraPosition(-100, 1);
    auto* cam = platform::Camera::main();
    EXPECT_FLOAT_EQ(cam->transform()->position().x, 0);
    // With no scroll range left, dividing by it could give infinity or NaN.
    EXPECT_TRUE(std::isfinite(game().scrollNormalizedPosition.x));
    Level::instance()->UpdateBackgroundParallax();
}

TEST_F(BattleSpineTest, CameraBoundsSpanTheBattlefieldLessAScreen) {
    LoadBattle("Level1");
    float L = EdgeInner(game().screenEdgeLeft.get(), true);
    float R = EdgeInner(game().screenEdgeRight.get(), false);
    float w = Game::ScreenWidth();
    // The camera's centre stays half a screen inside each edge, so the view never shows past it.
    // With an edge at -20 and a screen 10 wide the bound is -15.
    EXPECT_NEAR(game().cameraBoundsMinX, L + w / 2, 1e-4);
    EXPECT_NEAR(game().cameraBoundsMaxX, R - w / 2, 1e-4);
    EXPECT_NEAR(platform::Camera::main()->transform()->position().x, game().cameraBoundsMinX, 1e-4);
    // The second argument is how far to go from the present place to the target: from -15 towards
    // 0 at 0.5 gives -7.5, half the left bound.
    game().SetCameraPosition(0, 0.5f);
    EXPECT_NEAR(platform::Camera::main()->transform()->position().x, game().cameraBoundsMinX / 2, 1e-4);
}

TEST_F(BattleSpineTest, PlayRandomSoundPlaysOneOfTheSetAtTheCamera) {
    LoadBattle("Level1");
    auto& recorder = platform::Audio::recorder();
    // Drops whatever loading the level has played, so the counts below belong to this test.
    recorder.Clear();
    Game::PlayRandomSound({});
    EXPECT_TRUE(recorder.plays().empty());
    // A set of one makes the random choice certain; the empty set before it has to play nothing.
    Game::PlayRandomSound({{"Error", 0.5f}});
    ASSERT_EQ(recorder.plays().size(), 1u);
    EXPECT_EQ(recorder.plays()[0].clip, "Error");
    EXPECT_FLOAT_EQ(recorder.plays()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(recorder.plays()[0].position.x, platform::Camera::main()->transform()->position().x);
}

TEST(BattleFormulas, DepthScaleOrderAndTime) {
    // The scale runs in a straight line from 0.76 at the top to 1.14 at the bottom, which puts
    // 0.95 in the middle, and goes on growing beyond the strip.
    EXPECT_FLOAT_EQ(Game::BattlefieldScale(Game::BATTLEFIELD_TOP), 0.76f);
    EXPECT_FLOAT_EQ(Game::BattlefieldScale(Game::BATTLEFIELD_BOTTOM), 1.14f);
    EXPECT_NEAR(Game::BattlefieldScale((Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2), 0.95f, 1e-6);
    EXPECT_GT(Game::BattlefieldScale(-6.0f), 1.14f) << "not clamped below the strip";
    struct {
        float y;
        int order;
    } orders[] = {{-0.125f, 12}, {-0.375f, 38}, {-3.0f, 300}, {1.25f, -125}, {-2.28125f, 228}, {0.0f, 0}};
    // The order is y times -100, rounded with halves going to the even number: -0.125 gives 12.5
    // and so 12, -0.375 gives 37.5 and so 38. A lower y gets a higher order.
    for (auto& c : orders) EXPECT_EQ(Game::layerOrder(c.y), c.order) << c.y;
    struct {
        int seconds;
        const char* text;
    } times[] = {{0, "00:00"}, {65, "01:05"}, {599, "09:59"}, {600, "10:00"}, {3725, "62:05"}};
    // Minutes are not turned into hours: 3725 seconds are 62 minutes and 5 seconds.
    for (auto& c : times) EXPECT_EQ(Game::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(BattleFormulas, RowsAndSlant) {
    float span = Game::BATTLEFIELD_BOTTOM - Game::BATTLEFIELD_TOP;
    // A row's y is the middle of its band, (row + 0.5) / rows of the way down: row 0 of 4 lies at
    // 1/8, row 1 of 2 at 3/4.
    EXPECT_FLOAT_EQ(Team::GetYPositionFromRow(0, 4), Game::BATTLEFIELD_TOP + span / 8);
    EXPECT_FLOAT_EQ(Team::GetYPositionFromRow(1, 2), Game::BATTLEFIELD_TOP + span * 0.75f);
}

TEST_F(BattleSpineTest, CampaignLevelNamesAreCheckedAgainstTheSavedLevel) {
    CampaignData::level = 12;
    EXPECT_TRUE(Game::CheckIsCampain("Level12"));
    // A campaign name with another number is refused too, since the name has to match the level
    // now saved.
    EXPECT_FALSE(Game::CheckIsCampain("Level11"));
    EXPECT_FALSE(Game::CheckIsCampain("Battle/PvP"));
}

TEST_F(BattleSpineTest, FormationsInsertByKindAndCloseUp) {
    LoadBattle("Level1");
    // Makes bare units with a kind and nothing else, which is all the ordering needs.
    auto make = [&](UnitTypes::Type t) {
        GameObject* go = GameObject::Create(UnitTypes::Name(t));
        Unit* u = go->AddComponent<Unit>();
        u->type = t;
        return u;
    };
    Formation f(&friendly());
    std::vector<Unit*> list{make(UnitTypes::MINION), make(UnitTypes::VEZUZIDA), make(UnitTypes::VEZUZIDA),
                            make(UnitTypes::ZEDUVUDURI)};
    for (Unit* u : list) f.Add(u);
    // Copied before the next insertion, so both cases start from the same four units.
    Formation g = f;
    Unit* vez = make(UnitTypes::VEZUZIDA);
    f.Add(vez);
    // A new unit goes right behind the last of its kind, here index 3, and the unit that stood
    // there moves to index 4.
    EXPECT_EQ(f.units[3].get(), vez);
    EXPECT_EQ(f.units[4].get(), list[3]);
    Unit* minion = make(UnitTypes::MINION);
    g.Add(minion);
    EXPECT_EQ(g.units[1].get(), minion);
    // The displaced unit goes to the end; a plain shift would have put it on index 2.
    EXPECT_EQ(g.units[4].get(), list[1]) << "the displaced spearman lands on the last index";

    Formation nine(&friendly());
    std::vector<Unit*> units;
    // All of one kind, so the index of each unit is the order in which it was added.
    for (int i = 0; i < 9; ++i) {
        units.push_back(make(UnitTypes::ZEDUVUDURI));
        nine.Add(units.back());
    }
    nine.Remove(units[1]);
    ASSERT_EQ(nine.Count(), 8);
    // The gap at 1 is filled from four places further on, the next column's unit in the same row.
    // That leaves a gap at 5 with nobody behind it, so the units after it each move down by one: 6
    // to 5 and 8 to 7.
    EXPECT_EQ(nine.units[1].get(), units[5]);
    EXPECT_EQ(nine.units[5].get(), units[6]);
    EXPECT_EQ(nine.units[7].get(), units[8]);
    EXPECT_EQ(nine.FormationCols(), 2);
}

}  // namespace
