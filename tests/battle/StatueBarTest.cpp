/*
 * Loads a level and checks that both statues' health bars sit no higher than the HUD boundary's
 * bottom edge.
 */
#include <gtest/gtest.h>

#include "battle/HealthBar.h"
#include "battle/Statue.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/support/BattleFixture.h"

namespace {

class StatueBarTest : public testing_support::BattleTest {};

TEST_F(StatueBarTest, TheStatuesHealthBarsStayUnderTheHud) {
    LoadBattle("Level1");
    platform::RectTransform* boundary = game().hudBoundary.get();
    ASSERT_NE(boundary, nullptr);
    const platform::Rect r = boundary->canvasRect();
    // The boundary is measured on the canvas and the bars in the world, so its bottom edge is
    // converted to a world y before they are compared.
    const float lowest = boundary->canvas()->CanvasToWorldPoint({r.center().x, r.yMin()}, 0.0f).y;
    for (Team* team : {&friendly(), &enemy()}) {
        Statue* statue = team->statue.get();
        ASSERT_NE(statue, nullptr);
        HealthBar* bar = statue->healthBar.get();
        ASSERT_NE(bar, nullptr);
        EXPECT_LE(bar->transform()->position().y, lowest + 1e-4f);
    }
    EXPECT_TRUE(log.Contains("Adjusted bar y"));
}

}  // namespace
