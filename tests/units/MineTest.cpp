#include <gtest/gtest.h>

#include "tests/units/UnitTestSupport.h"
#include "units/Mine.h"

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
                                           ExtractCase{100, 100, 100, 0.0f, false}));

TEST_F(MineTest, TwoSpotsTheFirstOnTheMinersOwnSide) {
    MakeBattle();
    Mine* mine = MakeMine(-3.5f, 2500);
    Frames(1);
    Unit* a = Spawn("Units/Miner");
    Unit* b = Spawn("Units/Miner");
    Unit* c = Spawn("Units/Miner");
    for (Unit* u : {a, b, c}) u->Init(friendly());

    EXPECT_TRUE(mine->ReserveSpotForMiner(a));
    EXPECT_FALSE(mine->ReserveSpotForMiner(a));  // holds one already
    EXPECT_TRUE(mine->ReserveSpotForMiner(b));
    EXPECT_FALSE(mine->ReserveSpotForMiner(c));
    EXPECT_TRUE(mine->HasSpaceForMiner(a));
    EXPECT_FALSE(mine->HasSpaceForMiner(c));
    EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(a).x, -Mine::MINING_OFFSET);
    EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(b).x, Mine::MINING_OFFSET);

    a->health = 0;  // a dead miner frees its spot
    EXPECT_TRUE(mine->ReserveSpotForMiner(c));
    mine->RelinquishSpotForMiner(b);
    EXPECT_FALSE(mine->MinerAlreadyHasSpot(b));
    EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(c).x, -Mine::MINING_OFFSET);
}

}  // namespace
