#include <gtest/gtest.h>

#include "tests/units/UnitTestSupport.h"
#include "battle/Mine.h"
#include "units/Miner.h"
#include "tests/support/CaseNames.h"

namespace {


class MineTest : public testing_support::UnitTest {
protected:
    // A mine at depth y with a gold visual of x scale 0.8.
    Mine* MakeMine(float y, int gold) {
        platform::GameObject* go = platform::GameObject::Create("Mine");
        go->transform()->SetPosition({0, y, 0});
        platform::GameObject* visual = platform::GameObject::Create("Gold");
        visual->transform()->SetParent(go->transform(), false);
        visual->transform()->SetLocalScale({0.8f, 0.8f, 1});
        auto* sprite = visual->AddComponent<platform::SpriteRenderer>();
        Mine* mine = go->AddComponent<Mine>();
        mine->gold = gold;
        mine->goldToScale.Set(visual);
        mine->goldSprite.Set(sprite);
        return mine;
    }
};

TEST_F(MineTest, StartKeepsTheStartingGoldAndScalesTheMineByItsDepth) {
    Mine* mine = MakeMine(Game::BATTLEFIELD_BOTTOM, 1200);
    EXPECT_FALSE(mine->HasSpaceForMiner(nullptr));  // not started yet
    Frames(1);
    EXPECT_EQ(mine->startingGold, 1200);
    EXPECT_FLOAT_EQ(mine->startingScale, 0.8f);
    EXPECT_EQ(mine->goldSprite->sortingLayerName, "Stage");
    EXPECT_FLOAT_EQ(mine->transform()->localScale().x, Game::BattlefieldScale(Game::BATTLEFIELD_BOTTOM));
}

struct ExtractCase {
    int gold;
    int amount;
    int taken;
    float scale;  // of the gold visual afterwards
    bool visible;
};

class MineExtractTest : public MineTest, public ::testing::WithParamInterface<ExtractCase> {};

TEST_P(MineExtractTest, TakesWhatIsLeftAndShrinksTheGold) {
    const ExtractCase c = GetParam();
    Mine* mine = MakeMine(-3.5f, c.gold);
    Frames(1);
    EXPECT_EQ(mine->ExtractGold(c.amount), c.taken);
    EXPECT_EQ(mine->gold, c.gold - c.taken);
    EXPECT_FLOAT_EQ(mine->goldToScale->transform()->localScale().x, c.scale);
    EXPECT_EQ(mine->gameObject()->activeSelf(), c.visible);
    EXPECT_EQ(mine->HasGold(), c.visible);
}

INSTANTIATE_TEST_SUITE_P(Mine, MineExtractTest,
                         ::testing::Values(ExtractCase{100, 25, 25, 0.6f, true}, ExtractCase{20, 25, 20, 0.0f, false},
                                           ExtractCase{100, 100, 100, 0.0f, false},
                                           // A negative request (a bag over its capacity) pours nothing back.
                                           ExtractCase{100, -25, 0, 0.8f, true}), testing_support::CaseIndexName());

// Spots go to miners in the order their Ai asks: the first works on its own castle's side of
// the mine, the second on the far side, a third is refused while both keep the mine. A spot
// frees when its holder dies or heads for another mine.
class MineSpotTest : public MineTest, public ::testing::WithParamInterface<int> {};

TEST_P(MineSpotTest, TwoSpotsTheFirstOnTheMinersOwnSide) {
    MakeBattle();
    Team* team = GetParam() == 1 ? friendly() : enemy();
    const float d = static_cast<float>(team->direction);
    Mine* mine = MakeMine(-3.5f, 2500);
    game->mines.emplace_back(mine);
    Frames(1);
    // Nearer to the castle than the mine; the third one asks last.
    std::vector<Miner*> m;
    for (int i = 0; i < 3; ++i) {
        m.push_back(Spawn<Miner>("Units/Miner", {-d * (4.0f + static_cast<float>(i)), -3.5f, 0}));
        m.back()->Init(team);
    }
    auto ai = [](Miner* u) { return dynamic_cast<MinerAi*>(u->ai.get()); };
    for (Miner* u : m) ai(u)->UpdateMineTarget();

    EXPECT_EQ(ai(m[0])->currentMine.get(), mine);
    EXPECT_EQ(ai(m[1])->currentMine.get(), mine);
    EXPECT_EQ(ai(m[2])->currentMine.get(), nullptr);
    EXPECT_FALSE(mine->HasSpaceForMiner(m[2]));
    EXPECT_FALSE(mine->ReserveSpotForMiner(m[2]));
    EXPECT_FALSE(mine->ReserveSpotForMiner(m[0]));  // holds one already
    EXPECT_TRUE(mine->HasSpaceForMiner(m[0]));
    EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(m[0]).x, -d * Mine::MINING_OFFSET);
    EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(m[1]).x, d * Mine::MINING_OFFSET);
    EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(m[2]).x, d * Mine::MINING_OFFSET);  // not listed

    m[0]->health = 0;  // a dead miner frees its spot
    ai(m[2])->UpdateMineTarget();
    EXPECT_EQ(ai(m[2])->currentMine.get(), mine);
    EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(m[1]).x, -d * Mine::MINING_OFFSET);  // now first

    ai(m[1])->currentMine = nullptr;  // heads elsewhere: its spot goes too
    EXPECT_TRUE(mine->HasSpaceForMiner(m[0]));
    EXPECT_EQ(mine->miners.size(), 1u);
    mine->RelinquishSpotForMiner(m[2]);
    EXPECT_FALSE(mine->MinerAlreadyHasSpot(m[2]));
}

INSTANTIATE_TEST_SUITE_P(Mine, MineSpotTest, ::testing::Values(1, -1));

// The search takes a later mine unless it is more than 20 % farther than the one chosen before
// it, skips empty and full mines, and keeps a mine the miner can work from where it stands.
TEST_F(MineTest, TheSearchPrefersNearMinesInListOrder) {
    MakeBattle();
    auto at = [&](float x, int gold) {
        Mine* mine = MakeMine(-3.5f, gold);
        mine->transform()->SetPosition({x, -3.5f, 0});
        game->mines.emplace_back(mine);
        return mine;
    };
    Mine* first = at(-10.0f, 2500);   // 10 away
    Mine* second = at(-7.9f, 2500);   // 12.1 away: more than 20 % farther, not considered
    Mine* third = at(-11.0f, 2500);   // 9 away: nearer, chosen
    Mine* empty = at(-19.0f, 0);
    Frames(1);
    (void)second;
    Miner* u = Spawn<Miner>("Units/Miner", {-20.0f, -3.5f, 0});
    u->Init(friendly());
    auto* ai = dynamic_cast<MinerAi*>(u->ai.get());
    ai->UpdateMineTarget();
    EXPECT_EQ(ai->currentMine.get(), third);
    EXPECT_FALSE(empty->MinerAlreadyHasSpot(u));

    // Standing at its mine, a miner keeps it even with a nearer one listed later.
    u->transform()->SetPosition({-12.0f, -3.5f, -3.5f});
    Mine* nearer = at(-12.5f, 2500);
    Frames(1);
    ai->UpdateMineTarget();
    EXPECT_EQ(ai->currentMine.get(), third);
    // A mine that runs dry is forgotten and the next one taken.
    third->ExtractGold(2500);
    ai->UpdateMineTarget();
    EXPECT_EQ(ai->currentMine.get(), nearer);
    EXPECT_FALSE(third->HasGold());
    (void)first;
}

}  // namespace
