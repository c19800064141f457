/*
 * Tests the bar that shows a unit's health, first alone and then through a soldier that owns one.
 * MakeBar instantiates the template with no battle, enough for the fill and the level label. The
 * status icon and the timed display need a battle, a spawned unit and Init before the unit's bar
 * is read.
 */
#include <gtest/gtest.h>

#include "tests/units/UnitTestSupport.h"
#include "tests/support/CaseNames.h"

namespace {


class HealthBarTest : public testing_support::UnitTest {
protected:
    HealthBar* MakeBar() {
        const platform::Template* t = platform::Resources::Load("HealthBarCanvas");
        EXPECT_NE(t, nullptr);
        return platform::Resources::Instantiate(t)->GetComponent<HealthBar>();
    }
};

struct AmountCase {
    float from;
    float ratio;
    float lerp;
    float expected;
};

class HealthBarAmountTest : public HealthBarTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(HealthBarAmountTest, MovesTheFillByTheClampedFactor) {
    const AmountCase c = GetParam();
    HealthBar* bar = MakeBar();
    // A factor of 1 jumps straight to the target, so this sets a known starting fill for the call
    // under test.
    bar->SetBarAmount(c.from, 1.0f);
    bar->SetBarAmount(c.ratio, c.lerp);
    EXPECT_FLOAT_EQ(bar->fillAmount(), c.expected);
    EXPECT_FLOAT_EQ(bar->bar->transform()->localScale().x, c.expected);
}

// The new fill is from + (ratio - from) * factor, with the factor held to 0..1. So 1 + (0.5 - 1) *
// 0.1 = 0.95, a factor of 3 acts as 1 and lands on 0.5, and -1 acts as 0 and leaves 1.
INSTANTIATE_TEST_SUITE_P(HealthBar, HealthBarAmountTest,
                         ::testing::Values(AmountCase{1, 0.5f, 0.1f, 0.95f}, AmountCase{1, 0.5f, 1, 0.5f},
                                           AmountCase{1, 0.5f, 3, 0.5f}, AmountCase{1, 0.5f, -1, 1},
                                           AmountCase{0.2f, 1, 0.5f, 0.6f}), testing_support::CaseIndexName());

TEST_F(HealthBarTest, StatusIconShowsSlowBeforeBurnBeforePoison) {
    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri");
    u->Init(friendly());
    HealthBar* bar = u->healthBar.get();
    platform::SpriteRenderer* icon = bar->statusIndicator.get();
    ASSERT_NE(icon, nullptr);

    bar->UpdateStatus(u);
    EXPECT_FALSE(icon->enabled());

    u->Poison(5);
    u->Slow();
    bar->UpdateStatus(u);
    EXPECT_TRUE(icon->enabled());
    EXPECT_EQ(icon->sprite, bar->slow);

    // The poison given earlier still runs underneath, so it shows once the slow is cleared.
    u->hasBeenSlowed = false;  // the slow has run out
    bar->UpdateStatus(u);
    EXPECT_EQ(icon->sprite, bar->poison);

    u->Burn();
    bar->UpdateStatus(u);
    EXPECT_EQ(icon->sprite, bar->burn);
}

TEST_F(HealthBarTest, ShowLevelWritesAndShowsTheLabel) {
    HealthBar* bar = MakeBar();
    bar->ShowLevel(true, 7);
    EXPECT_EQ(bar->txtLevel->text, "Level 7");
    EXPECT_TRUE(bar->txtLevel->enabled());
    bar->ShowLevel(false, 1);
    EXPECT_FALSE(bar->txtLevel->enabled());
}

// The bar over a soldier shows after a health change, snaps to the ratio when it appears,
// then eases a tenth of the way each frame, and hides 5 s after the last change or at full
// health.
TEST_F(HealthBarTest, UnitBarShowsForAWhileAfterAHealthChange) {
    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri");
    u->Init(friendly());
    HealthBar* bar = u->healthBar.get();

    u->UpdateHealthBar();
    EXPECT_FALSE(bar->IsShowing());

    u->health = 75;  // half of 150
    u->lastHealthChange = platform::Time::time();
    u->UpdateHealthBar();
    EXPECT_TRUE(bar->IsShowing());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);

    // The bar is already showing, so it eases instead of snapping: 0.5 + 0.1 * (0.25 - 0.5) =
    // 0.475.
    u->health = 0.25f * 150;
    u->UpdateHealthBar();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f + 0.1f * (0.25f - 0.5f));

    Frames(60 * 5 + 1);
    u->UpdateHealthBar();
    EXPECT_FALSE(bar->IsShowing());

    // A fresh change time rules out the timeout, leaving near-full health as the reason to hide.
    u->lastHealthChange = platform::Time::time();
    u->health = u->maxHealth - 0.5f;  // within 1 of full
    u->UpdateHealthBar();
    EXPECT_FALSE(bar->IsShowing());
}

}  // namespace
