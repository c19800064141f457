#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/units/UnitTestSupport.h"
#include "units/Barricade.h"
#include "units/Statue.h"

namespace {

using testing_support::UnitTest;
using Type = Unit::Type;

void SetUpgrade(std::string_view key, int level) {
    CampaignData::Load();
    CampaignData::upgrades.Set(key, level);
    CampaignData::Save();
}

bool Listed(const std::vector<platform::Ref<Barricade>>& list, const Barricade* b) {
    return std::any_of(list.begin(), list.end(), [b](const platform::Ref<Barricade>& r) { return r == b; });
}

// ---------------------------------------------------------------- statue

using StatueTest = UnitTest;

struct StatueHealthCase {
    int level;
    float expected;
};

class StatueHealthTest : public UnitTest, public ::testing::WithParamInterface<StatueHealthCase> {};

// The level's health, raised 100 % per "statue_health" level on both sides; a second Init does
// not raise it again.
TEST_P(StatueHealthTest, InitRaisesTheLevelsHealthByTheUpgradeOnce) {
    const StatueHealthCase c = GetParam();
    SetUpgrade(CampaignData::U_STATUE_HEALTH, c.level);
    MakeBattle();
    for (Team* team : {friendly(), enemy()}) {
        Statue* s = Spawn<Statue>("Statues/Statue");
        s->SetHealth(1000);
        s->Init(team);
        EXPECT_FLOAT_EQ(s->maxHealth, c.expected);
        EXPECT_FLOAT_EQ(s->health, c.expected);
        s->Init(team);
        EXPECT_FLOAT_EQ(s->maxHealth, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Statue, StatueHealthTest,
                         ::testing::Values(StatueHealthCase{0, 1000}, StatueHealthCase{2, 3000}));

TEST_F(StatueTest, InitMakesAStandingStatueWithItsSidesColourAndOneHiddenBar) {
    MakeBattle();
    Statue* mine = Spawn<Statue>("Statues/Statue", {-13, -3.5f, 0});
    Statue* theirs = Spawn<Statue>("Statues/Statue", {13, -3.5f, 0});
    mine->Init(friendly());
    theirs->Init(enemy());
    mine->Init(friendly());

    EXPECT_EQ(mine->type, Type::STATUE);
    ASSERT_NE(mine->ai, nullptr);
    EXPECT_NE(dynamic_cast<StatueAi*>(mine->ai.get()), nullptr);
    EXPECT_EQ(mine->team, friendly());
    EXPECT_EQ(mine->GetCurrentSkin(), SkinData::none());
    ASSERT_TRUE(mine->healthBar);
    EXPECT_FALSE(mine->healthBar->IsShowing());
    EXPECT_EQ(mine->gameObject()->GetComponentsInChildren<HealthBar>(true).size(), 1u);
    EXPECT_EQ(mine->healthBar->bar->color, mine->healthBar->goodColor);
    EXPECT_EQ(theirs->healthBar->bar->color, theirs->healthBar->badColor);
    // Above the picture.
    EXPECT_GT(mine->healthBar->transform()->position().y, mine->renderer->bounds().max().y);
}

struct IncomeCase {
    int level;
    int income;
};

class StatueIncomeTest : public UnitTest, public ::testing::WithParamInterface<IncomeCase> {};

TEST_P(StatueIncomeTest, PaysItsArmyEveryFiveSecondsByTheIncomeLevel) {
    const IncomeCase c = GetParam();
    SetUpgrade(CampaignData::U_STATUE_INCOME, c.level);
    MakeBattle();
    Statue* s = Spawn<Statue>("Statues/Statue");
    s->Init(enemy());
    const int gold = enemy()->gold;

    auto stepFor = [&](float seconds) {
        const float until = platform::Time::time() + seconds;
        while (platform::Time::time() < until) {
            Frames(1);
            s->DoFixedUpdate();
        }
    };
    stepFor(4.9f);
    EXPECT_EQ(enemy()->gold, gold);  // not at once
    stepFor(0.2f);
    EXPECT_EQ(enemy()->gold, gold + c.income);
    stepFor(5.1f);
    EXPECT_EQ(enemy()->gold, gold + 2 * c.income);
}

INSTANTIATE_TEST_SUITE_P(Statue, StatueIncomeTest, ::testing::Values(IncomeCase{0, 5}, IncomeCase{3, 20}));

TEST_F(StatueTest, DeadStatueLeavesItsArmyAndStaysOnTheField) {
    MakeBattle();
    RecordSounds();
    Statue* s = Spawn<Statue>("Statues/Statue");
    s->Init(friendly());
    friendly()->units.emplace_back(static_cast<Unit*>(s));
    s->Damage(s->maxHealth + 1, 1, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);

    EXPECT_TRUE(s->IsDead());
    EXPECT_TRUE(friendly()->units.empty());
    EXPECT_FALSE(s->enabled());
    EXPECT_TRUE(s->gameObject()->activeSelf());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "StatueDestroy"), sounds.end());
    s->DoUpdate();
    EXPECT_FALSE(s->healthBar->IsShowing());
}

// ---------------------------------------------------------------- status immunity of both

class StatueAndBarricadeImmunityTest : public UnitTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StatueAndBarricadeImmunityTest, PoisonBurnSlowAndFreezeDoNothing) {
    MakeBattle();
    Unit* u = Spawn(GetParam());
    u->Init(std::string(GetParam()) == "Units/Barricade" ? nullptr : enemy());
    u->Poison(5);
    u->Burn();
    u->Slow();
    u->Freeze();
    EXPECT_FALSE(u->IsPoisoned());
    EXPECT_FALSE(u->IsBurnt());
    EXPECT_FALSE(u->IsSlowed());
    EXPECT_FALSE(u->IsFrozen());
}

INSTANTIATE_TEST_SUITE_P(Statue, StatueAndBarricadeImmunityTest, ::testing::Values("Statues/Statue", "Units/Barricade"));

// ---------------------------------------------------------------- barricade

using BarricadeTest = UnitTest;

// The battle controller makes the barricade with no army: everything that touches it must cope.
TEST_F(BarricadeTest, WithoutATeamItCanBeHitBrokenAndTakenAgain) {
    MakeBattle();
    AssetCache::Init(true);
    RecordSounds();
    platform::GameObject* go = Unit::CreateUnit(Type::BARRICADE);
    ASSERT_NE(go, nullptr);
    auto* b = go->GetComponent<Barricade>();
    ASSERT_NE(b, nullptr);
    b->Init(nullptr);
    game->barricades.emplace_back(b);

    EXPECT_EQ(b->team, nullptr);
    EXPECT_EQ(b->type, Type::BARRICADE);
    EXPECT_NE(dynamic_cast<BarricadeAi*>(b->ai.get()), nullptr);
    EXPECT_FLOAT_EQ(b->health, b->maxHealth);
    EXPECT_EQ(b->GetCurrentSkin(), SkinData::none());
    EXPECT_FALSE(b->IsOnFriendlyTeam());
    EXPECT_FALSE(b->IsGarrisoned());
    EXPECT_EQ(b->GetCost(true), b->cost);
    b->SetStar(true);
    b->DoFixedUpdate();
    EXPECT_EQ(b->healthBar->bar->color, b->healthBar->badColor);

    // Hidden until the first damage, then shown and easing.
    b->DoUpdate();
    EXPECT_FALSE(b->healthBar->IsShowing());
    Unit* attacker = Spawn("Units/Zeduvuduri");
    attacker->Init(friendly());
    b->Damage(500, 1, attacker, false, true, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_FLOAT_EQ(b->health, b->maxHealth - 500);
    b->DoUpdate();
    EXPECT_TRUE(b->healthBar->IsShowing());
    b->DoUpdate();
    EXPECT_LT(b->healthBar->fillAmount(), 1.0f);

    b->Damage(b->maxHealth, -1, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_TRUE(b->IsDead());
    EXPECT_FALSE(Listed(game->barricades, b));
    EXPECT_FALSE(go->activeSelf());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "BarricadeDestroy"), sounds.end());

    // The next battle's barricade is the same pooled object, whole again.
    ASSERT_EQ(Unit::CreateUnit(Type::BARRICADE), go);
    b->Init(nullptr);
    EXPECT_FLOAT_EQ(b->health, b->maxHealth);
    EXPECT_FALSE(b->healthBar->IsShowing());
    EXPECT_FLOAT_EQ(b->healthBar->fillAmount(), 1.0f);
    b->RemoveWithoutKilling();
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
