#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/Level.h"
#include "battle/spells/EmpowerSpells.h"
#include "platform/random/Random.h"
#include "platform/ui/Graphic.h"
#include "services/RemoteData.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/UnitTestSupport.h"
#include "battle/Mine.h"
#include "units/Miner.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TournamentAvatars.h"

namespace {

using platform::Vector3;

class MinerTest : public testing_support::UnitTest {
protected:
    MinerTest() { RemoteData::ResetToDefaults(); }
    ~MinerTest() override { RemoteData::ResetToDefaults(); }

    // A started mine listed in Game::mines, with a gold visual to shrink.
    Mine* MakeMine(Vector3 at, int gold) {
        platform::GameObject* go = platform::GameObject::Create("Mine");
        go->transform()->SetPosition(at);
        platform::GameObject* visual = platform::GameObject::Create("Gold");
        visual->transform()->SetParent(go->transform(), false);
        Mine* mine = go->AddComponent<Mine>();
        mine->gold = gold;
        mine->goldToScale.Set(visual);
        game->mines.emplace_back(mine);
        Frames(1);
        return mine;
    }
    // A miner of the shipped template, ready for `team` and listed in its army.
    Miner* MakeMiner(Team* team, Vector3 at) {
        Miner* m = Spawn<Miner>("Units/Miner", at);
        m->Init(team);
        team->units.emplace_back(static_cast<Unit*>(m));
        return m;
    }
    MinerAi* AiOf(Miner* m) { return dynamic_cast<MinerAi*>(m->ai.get()); }
    MinerGoldRush* StartGoldRush(Team* team) {
        platform::GameObject* go = platform::GameObject::Create("GoldRush");
        auto* rush = go->AddComponent<MinerGoldRush>();
        rush->miningBagCapacityIncrease = 1.0f;
        rush->cooldown = 1000.0f;
        rush->Init(team);
        return rush;
    }
    // What the battle controller does for the friendly army, frame by frame.
    void StepArmy() {
        Frames(1);
        friendly()->FixedUpdate();
        friendly()->Update();
    }
};

// ---------------------------------------------------------------- initialisation

struct RemoteCase {
    float increaseMiningRate;
    float increaseBagSize;
    float rate;
    int bag;
};

class MinerRemoteValuesTest : public MinerTest, public ::testing::WithParamInterface<RemoteCase> {};

// Whole steps only (halves to even), and a pooled miner keeps the values of its first Init.
TEST_P(MinerRemoteValuesTest, RaiseRateAndBagByWholeStepsOnce) {
    const RemoteCase c = GetParam();
    MakeBattle();
    RemoteData::increaseMiningRate = c.increaseMiningRate;
    RemoteData::increaseBagSize = c.increaseBagSize;
    Miner* m = Spawn<Miner>("Units/Miner");
    m->Init(enemy());
    EXPECT_FLOAT_EQ(m->miningRate, c.rate);
    EXPECT_EQ(m->bagSize, c.bag);

    RemoteData::increaseMiningRate = 3.0f;  // later changes reach only new miners
    m->Init(enemy());
    EXPECT_FLOAT_EQ(m->miningRate, c.rate);
    EXPECT_EQ(m->bagSize, c.bag);
    EXPECT_EQ(m->goldInBag, 0);
    EXPECT_NE(dynamic_cast<MinerAi*>(m->ai.get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Miner, MinerRemoteValuesTest,
                         ::testing::Values(RemoteCase{0.2f, 0.0f, 1.0f, 100}, RemoteCase{0.4f, 0.0f, 1.0f, 100},
                                           RemoteCase{0.6f, 0.0f, 2.0f, 100}, RemoteCase{0.5f, 0.5f, 1.0f, 150},
                                           RemoteCase{1.5f, 0.005f, 3.0f, 100}, RemoteCase{0.2f, 0.015f, 1.0f, 102}), testing_support::CaseIndexName());

TEST_F(MinerTest, TheCampaignUpgradesRaiseOnlyThePlayersMiners) {
    CampaignData::Load();
    CampaignData::upgrades.Set(CampaignData::U_MINER_BAG, 3);
    CampaignData::upgrades.Set(CampaignData::U_MINER_PICKAXE, 2);
    CampaignData::Save();
    MakeBattle();
    Miner* mine = Spawn<Miner>("Units/Miner");
    Miner* theirs = Spawn<Miner>("Units/Miner");
    mine->Init(friendly());
    theirs->Init(enemy());
    EXPECT_EQ(mine->bagSize, 190);
    EXPECT_FLOAT_EQ(mine->miningRate, 1.6f);
    EXPECT_EQ(theirs->bagSize, 100);
    EXPECT_FLOAT_EQ(theirs->miningRate, 1.0f);
    mine->Init(friendly());  // no second raise
    EXPECT_EQ(mine->bagSize, 190);
}

// ---------------------------------------------------------------- the cycle

// Four hits fill a bag of 100 at 25 a hit; the gold counts only at the wall; a mine of 130
// gives 130 in all (the last 30 come home although no mine is left) and disappears at 0.
TEST_F(MinerTest, TheCycleBringsHomeExactlyWhatTheMineGave) {
    platform::Random::InitState(3);
    MakeBattle();
    Mine* mine = MakeMine({-10.0f, -3.5f, 0.0f}, 130);
    Miner* m = MakeMiner(friendly(), {-17.0f, -3.5f, 0.0f});
    ASSERT_EQ(m->bagSize, 100);
    ASSERT_EQ(m->amountMinedPerHit, 25);
    ASSERT_EQ(m->mineAnimations.size(), 2u);

    const int start = friendly()->gold;
    std::vector<int> payments;
    std::vector<int> bagLevels{0};
    int goldWithAFullBag = -1;
    int last = start;
    for (int frame = 0; frame < 60 * 90 && mine->gold + m->goldInBag > 0; ++frame) {
        StepArmy();
        if (friendly()->gold != last) payments.push_back(friendly()->gold - last);
        last = friendly()->gold;
        if (bagLevels.back() != m->goldInBag) bagLevels.push_back(m->goldInBag);
        if (m->goldInBag == 100 && goldWithAFullBag < 0) goldWithAFullBag = friendly()->gold;
    }
    EXPECT_EQ(goldWithAFullBag, start);  // carried gold is not the army's yet
    EXPECT_EQ(payments, (std::vector<int>{100, 30}));
    EXPECT_EQ(friendly()->gold, start + 130);
    EXPECT_EQ(mine->gold, 0);
    EXPECT_FALSE(mine->gameObject()->activeSelf());
    // Bag levels in 25s up to the full bag, then the mine's last 30 (25 and 5).
    EXPECT_EQ(bagLevels, (std::vector<int>{0, 25, 50, 75, 100, 0, 25, 30, 0}));
}

// Two swing animations: an order every step keeps the swing under way instead of restarting it
// with the other animation, so the pick lands about once a second.
TEST_F(MinerTest, OrdersEveryStepLetTheSwingLand) {
    platform::Random::InitState(11);
    MakeBattle();
    Mine* mine = MakeMine({-10.0f, -3.5f, 0.0f}, 2500);
    Miner* m = Spawn<Miner>("Units/Miner", {-11.0f, -3.5f, 0.0f});
    m->Init(friendly());
    for (int frame = 0; frame < 60 * 5; ++frame) {
        Frames(1);
        m->MineGold(mine);
    }
    // About five swings of 1.0-1.1 s each; at least four hits.
    EXPECT_GE(m->goldInBag, 100);
    EXPECT_EQ(2500 - mine->gold, m->goldInBag);
}

// A bag filled beyond the normal capacity during a gold rush stays full afterwards, and a hit
// of a swing still under way takes nothing from the mine.
TEST_F(MinerTest, AHitAfterAGoldRushTakesNothingFromAnOverfullBag) {
    MakeBattle();
    Mine* mine = MakeMine({-10.0f, -3.5f, 0.0f}, 2500);
    Miner* m = Spawn<Miner>("Units/Miner", {-11.0f, -3.5f, 0.0f});
    m->Init(friendly());
    MinerGoldRush* rush = StartGoldRush(friendly());
    EXPECT_EQ(m->Capacity(), 200);
    m->targetMine = mine;
    for (int hit = 0; hit < 8; ++hit) m->Mine();
    EXPECT_EQ(m->goldInBag, 200);
    EXPECT_EQ(mine->gold, 2300);

    platform::Object::DestroyImmediate(rush->gameObject());
    EXPECT_EQ(m->Capacity(), 100);
    EXPECT_TRUE(m->IsBagFull());
    m->Mine();
    EXPECT_EQ(m->goldInBag, 200);
    EXPECT_EQ(mine->gold, 2300);
    EXPECT_TRUE(mine->gameObject()->activeSelf());

    const int gold = friendly()->gold;
    m->DropOffGold();
    EXPECT_EQ(friendly()->gold, gold + 200);
    EXPECT_EQ(m->goldInBag, 0);
}

// The miner avatar of a tournament adds a tenth of the bag once, for the hit that fills it.
TEST_F(MinerTest, TheTournamentPerkPaysOncePerFullBag) {
    MakeBattle();
    CampaignData::saveSlotIndex = CampaignData::TOURNAMENT_SAVE_SLOT;
    testing_support::UseAvatarOf(UnitTypes::MINER);
    Mine* mine = MakeMine({-10.0f, -3.5f, 0.0f}, 2500);
    Miner* m = Spawn<Miner>("Units/Miner", {-11.0f, -3.5f, 0.0f});
    m->Init(friendly());
    m->targetMine = mine;
    const int gold = friendly()->gold;
    for (int hit = 0; hit < 3; ++hit) m->Mine();
    EXPECT_EQ(friendly()->gold, gold);
    m->Mine();
    EXPECT_EQ(friendly()->gold, gold + 10);
    m->Mine();  // a late hit with a full bag
    EXPECT_EQ(friendly()->gold, gold + 10);

    // Not for the enemy, nor outside the tournament.
    Miner* theirs = Spawn<Miner>("Units/Miner", {-9.0f, -3.5f, 0.0f});
    theirs->Init(enemy());
    theirs->targetMine = mine;
    const int enemyGold = enemy()->gold;
    for (int hit = 0; hit < 4; ++hit) theirs->Mine();
    EXPECT_EQ(enemy()->gold, enemyGold);
    CampaignData::saveSlotIndex = 0;
}

TEST_F(MinerTest, AHitNeedsAMineWithinReach) {
    MakeBattle();
    Mine* far = MakeMine({-5.0f, -3.5f, 0.0f}, 2500);
    Mine* near = MakeMine({-10.5f, -3.5f, 0.0f}, 2500);
    Miner* m = Spawn<Miner>("Units/Miner", {-11.0f, -3.5f, 0.0f});
    m->Init(friendly());
    m->Mine();  // no target yet
    EXPECT_EQ(m->goldInBag, 0);
    m->targetMine = far;  // the nearest mine is the one hit
    m->Mine();
    EXPECT_EQ(m->goldInBag, 25);
    EXPECT_EQ(near->gold, 2475);
    EXPECT_EQ(far->gold, 2500);
    EXPECT_TRUE(m->CanMine(near));
    EXPECT_FALSE(m->CanMine(far));
}

// A miner killed on the way home loses its bag; its meter and rush glow go with it.
TEST_F(MinerTest, AKilledMinerLosesItsBag) {
    MakeBattle();
    Miner* m = MakeMiner(friendly(), {-12.0f, -3.5f, 0.0f});
    m->goldInBag = 75;
    friendly()->SetUnitSelected(m);
    StartGoldRush(friendly());
    m->DoFixedUpdate();
    ASSERT_TRUE(m->goldCollectedBar);
    ASSERT_TRUE(m->hustleParticleEffect);
    EXPECT_TRUE(m->goldCollectedBar->activeSelf());
    EXPECT_FLOAT_EQ(m->goldBar->fillAmount, 75.0f / 200.0f);
    EXPECT_TRUE(m->hustleParticleEffect->activeSelf());

    const int gold = friendly()->gold;
    m->Damage(1000, 1, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_TRUE(m->IsDead());
    EXPECT_FALSE(m->goldCollectedBar->activeSelf());
    EXPECT_FALSE(m->hustleParticleEffect->activeSelf());
    for (int i = 0; i < 120; ++i) StepArmy();
    EXPECT_EQ(friendly()->gold, gold);
}

TEST_F(MinerTest, TheBagMeterShowsOnlyOverTheSelectedMiner) {
    MakeBattle();
    Miner* a = MakeMiner(friendly(), {-12.0f, -3.5f, 0.0f});
    Miner* b = MakeMiner(friendly(), {-11.0f, -3.5f, 0.0f});
    a->goldInBag = 50;
    friendly()->SetUnitSelected(a);
    a->DoFixedUpdate();
    b->DoFixedUpdate();
    EXPECT_TRUE(a->goldCollectedBar->activeSelf());
    EXPECT_FLOAT_EQ(a->goldBar->fillAmount, 0.5f);
    EXPECT_FALSE(b->goldCollectedBar->activeSelf());
    EXPECT_FALSE(a->hustleParticleEffect->activeSelf());
    friendly()->SetUnitSelected(b);
    a->DoFixedUpdate();
    EXPECT_FALSE(a->goldCollectedBar->activeSelf());
}

TEST_F(MinerTest, MidSwingOnlyAGarrisonOrderLetsTheMinerRun) {
    MakeBattle();
    Mine* mine = MakeMine({-10.0f, -3.5f, 0.0f}, 2500);
    Miner* m = Spawn<Miner>("Units/Miner", {-11.0f, -3.5f, 0.0f});
    m->Init(friendly());
    EXPECT_TRUE(m->CanRun());
    m->MineGold(mine);
    Frames(6);
    ASSERT_TRUE(m->IsMining());
    EXPECT_FALSE(m->CanRun());
    friendly()->stance = Team::Stance::GARRISON;
    EXPECT_TRUE(m->CanRun());
    m->Stun(1.0f, false, false);
    EXPECT_FALSE(m->CanRun());
}

TEST_F(MinerTest, DragFollowsTheLastRunOrder) {
    MakeBattle();
    Miner* m = MakeMiner(friendly(), {-12.0f, -3.5f, 0.0f});
    auto drag = [&] {
        m->UpdateDrag();
        return m->rigidbody2d->drag;
    };
    m->Run(m->runPower, 0, true);
    EXPECT_FLOAT_EQ(drag(), m->runningDrag);
    friendly()->SetUnitSelected(m);
    EXPECT_FLOAT_EQ(drag(), 0.75f * m->runningDrag);
    Frames(30);
    EXPECT_FLOAT_EQ(drag(), m->stoppingDrag);
    Frames(40);
    EXPECT_FLOAT_EQ(drag(), m->staticDrag);
}

// ---------------------------------------------------------------- level overrides

struct OverrideCase {
    float bagMultiplier;
    float rateMultiplier;
    int bag;
    float rate;
};

class MinerOverrideTest : public testing_support::BattleTest, public ::testing::WithParamInterface<OverrideCase> {};

// The enemy's level overrides: the bag is cut to whole coins and so is the rate (x2.5 gives 2,
// x0.8 gives 0); the player's miner keeps its own.
TEST_P(MinerOverrideTest, TheEnemysLevelOverridesScaleBagAndRate) {
    const OverrideCase c = GetParam();
    LoadBattle("Level1");
    Level::UnitOverrides o;
    o.unit = UnitTypes::MINER;
    o.minerBagSizeMultiplier = c.bagMultiplier;
    o.minerMiningRateMultiplier = c.rateMultiplier;
    Level::instance()->enemyTeam.customUnits = {o};
    auto* theirs = dynamic_cast<Miner*>(enemy().BuildUnit(UnitTypes::MINER, true, false, -1));
    auto* mine = dynamic_cast<Miner*>(friendly().BuildUnit(UnitTypes::MINER, true, false, -1));
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(theirs->bagSize, c.bag);
    EXPECT_FLOAT_EQ(theirs->miningRate, c.rate);
    EXPECT_EQ(mine->bagSize, 100);
    EXPECT_FLOAT_EQ(mine->miningRate, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Miner, MinerOverrideTest,
                         ::testing::Values(OverrideCase{1.0f, 1.0f, 100, 1.0f}, OverrideCase{1.5f, 2.0f, 150, 2.0f},
                                           OverrideCase{1.0f, 2.5f, 100, 2.0f}, OverrideCase{1.0f, 1.5f, 100, 1.0f},
                                           OverrideCase{0.333f, 0.8f, 33, 0.0f}), testing_support::CaseIndexName());

// ---------------------------------------------------------------- a whole battle

using MinerBattleTest = testing_support::BattleTest;

// The computer commands both armies: the miners keep mining, so over a minute the player's
// army takes in more than it started with.
TEST_F(MinerBattleTest, InAnAutoplayBattleTheMinersKeepTheGoldComing) {
    platform::Random::InitState(7);
    Game::autoplay = true;
    LoadBattle("Level1");
    Game::autoplay = false;
    ASSERT_TRUE(game().hasStarted);
    const int start = friendly().gold;
    int income = 0;
    int previous = friendly().gold;
    int dropOffs = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        Frames(1);
        const int now = friendly().gold;
        if (now > previous) {
            income += now - previous;
            if (now - previous >= 100) ++dropOffs;
        }
        previous = now;
    }
    EXPECT_GT(income, start) << "drop-offs " << dropOffs;
    EXPECT_GE(dropOffs, 3);
    int mined = 0;
    for (const auto& ref : game().mines)
        if (Mine* m = ref.get(); m && m->transform()->position().x < 0) mined += m->startingGold - m->gold;
    EXPECT_GT(mined, start);
}

}  // namespace
