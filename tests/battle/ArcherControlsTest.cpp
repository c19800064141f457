/*
 * Plays the bow controls through injected touches and checks when the autoplay commander casts the
 * player's items. The archer tests share a fixture that loads and starts a battle, puts a steered
 * archer on the field and keeps the control panel the HUD shows for him. A drag and a lift go in
 * as touches; the results are read from the archer's aim and draw and from the arrow the panel
 * follows. The commander tests work on static state instead, the autoplay flag and the shop
 * inventory, so the flag is reset after each of them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/ArcherControls.h"
#include "battle/Hud.h"
#include "battle/UserInterface.h"
#include "battle/projectiles/Arrow.h"
#include "economy/ShopData.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/CaseNames.h"
#include "units/Archer.h"
#include "battle/TeamAi.h"

namespace {

using platform::Input;
using platform::Vector2;
using platform::Vector3;

class ArcherControlsTest : public testing_support::BattleTest {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can use archer and
    // panel without checking them.
    void SetUp() override {
        LoadBattle("Level1");
        StartBattle();
        Unit* u = friendly().BuildUnit(UnitTypes::ARCHER, true, false, -1);
        archer = dynamic_cast<Archer*>(u);
        ASSERT_NE(archer, nullptr);
        // Out in front of the wall, steered by the player.
        archer->transform()->SetPosition({-5.0f, -3.5f, 0.0f});
        // The body, when there is one, is moved along with the transform so that both agree on
        // where the archer stands.
        if (archer->rigidbody2d) archer->rigidbody2d->SetPosition({-5.0f, -3.5f});
        UserInterface::instance()->SetUnitSelected(archer);
        // Selecting the archer needs a few frames to take effect before the HUD's current controls
        // are compared with the panel.
        Frames(2);
        panel = dynamic_cast<ArcherControls*>(game().hud->archerControls.get());
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(game().hud->currentControls.get(), static_cast<Controls*>(panel));
        // Touch positions are pixels, so the tests give them as shares of the screen and scale
        // them by these two.
        w = static_cast<float>(platform::Screen::width());
        h = static_cast<float>(platform::Screen::height());
    }
    // A finger down in the draw area, dragged by `drag` and held there for `hold` frames.
    void Drag(Vector2 start, Vector2 drag, int hold) {
        // Press and move are put in separate frames, so the drag starts from a press the controls
        // have already seen.
        Input::InjectTouchBegan(start);
        Frames(1);
        Input::InjectTouchMoved(start + drag);
        Frames(hold);
    }
    void Lift(Vector2 at) {
        Input::InjectTouchEnded(at);
        Frames(2);
    }
    // Null until the panel has an arrow to follow, which is why the drag test polls it.
    Arrow* Followed() const {
        platform::GameObject* go = panel->arrow.get();
        return go ? go->GetComponent<Arrow>() : nullptr;
    }

    Archer* archer = nullptr;
    ArcherControls* panel = nullptr;
    float w = 0, h = 0;
};

// One pull and what it should give. Facing is opposite to dx, the angle is that of the reversed
// pull, and the power is its length divided by 0.2, at most 1.
struct DragCase {
    float dx, dy;         // the drag, in shares of the screen width
    float facing;         // the archer's facing after it
    float angle;          // the aim, degrees above the facing direction
    float power;          // the draw
};

class ArcherDragTest : public ArcherControlsTest, public testing::WithParamInterface<DragCase> {};

// Pulling back aims the other way and draws by the length of the pull (a fifth of the width is
// a full draw); letting go shoots along the aim at the draw's speed.
TEST_P(ArcherDragTest, TheDragAimsDrawsAndShoots) {
    const DragCase c = GetParam();
    const Vector2 start(0.65f * w, 0.45f * h);
    const Vector2 drag(c.dx * w, c.dy * w);
    // The finger is held for 90 frames so that the draw has settled at the length of the pull
    // before it is read.
    Drag(start, drag, 90);
    EXPECT_EQ(archer->directionFacing, c.facing);
    EXPECT_NEAR(archer->targetAim, c.angle, 0.05f);
    EXPECT_NEAR(archer->drawPower, c.power, 0.01f);
    EXPECT_TRUE(archer->IsDrawingBowBack());
    Lift(start + drag);
    EXPECT_TRUE(archer->hasReleased);
    // The arrow does not have to exist right after the lift, so it gets up to ten more frames to
    // appear.
    for (int i = 0; i < 10 && !Followed(); ++i) Frames(1);
    Arrow* arrow = Followed();
    ASSERT_NE(arrow, nullptr) << "the panel follows the steered archer's arrow";
    // A full draw counts as speed 15. A power of 0.7071 at 45 degrees should give a horizontal
    // share of 0.7071 * 0.7071 = 0.5, so about 7.5 sideways.
    const Vector2 v = arrow->rigidbody2d->velocity();
    // The first frames of flight bend it a little under gravity.
    EXPECT_NEAR(std::fabs(v.x) / 15.0f, c.power * std::cos(c.angle * platform::Mathf::Deg2Rad) , 0.08f);
    EXPECT_EQ(v.x > 0.0f ? 1.0f : -1.0f, c.facing);
    const float up = std::atan2(v.y, std::fabs(v.x)) * platform::Mathf::Rad2Deg;
    // The tolerance grows with the angle: 3 degrees for a level shot, 0.15 * 45 + 3 = 9.75 for one
    // at 45.
    EXPECT_NEAR(up, c.angle, 0.15f * std::fabs(c.angle) + 3.0f);
}

// In the last case the pull goes left and up, so the aim is right and down: the angle is
// -atan(0.05 / 0.15) = -18.43 degrees, and the length 0.1581 / 0.2 gives 0.7906.
INSTANTIATE_TEST_SUITE_P(Drags, ArcherDragTest,
                         testing::Values(DragCase{-0.1f, -0.1f, 1.0f, 45.0f, 0.7071f},
                                         DragCase{0.2f, 0.0f, -1.0f, 0.0f, 1.0f},
                                         DragCase{-0.1f, 0.0f, 1.0f, 0.0f, 0.5f},
                                         DragCase{-0.15f, 0.05f, 1.0f, -18.43f, 0.7906f}),
                         testing_support::CaseIndexName());

TEST_F(ArcherControlsTest, AShortDragKeepsTheFacingAndAStraightDragDownAimsUp) {
    // He starts facing left because a pull to the left would turn him right; an unchanged facing
    // then proves that the 8 pixels were ignored.
    archer->directionFacing = -1.0f;
    const Vector2 start(0.65f * w, 0.45f * h);
    Drag(start, {-8.0f, 0.0f}, 3);
    EXPECT_EQ(archer->directionFacing, -1.0f) << "10 pixels or less";
    Input::InjectTouchMoved(start + Vector2(-0.05f, -0.05f * w));
    Frames(1);
    // Now dx is exactly zero, the edge case between left and right.
    Input::InjectTouchMoved(start + Vector2(0.0f, -0.05f * w));
    Frames(2);
    EXPECT_EQ(archer->directionFacing, 1.0f) << "a drag straight down counts as to the left";
    EXPECT_NEAR(archer->targetAim, 90.0f, 0.01f);
    Lift(start + Vector2(0.0f, -0.05f * w));
}

TEST_F(ArcherControlsTest, ATouchInTheTopTenthStartsNoDraw) {
    const Vector2 start(0.65f * w, 0.95f * h);
    Drag(start, {-0.1f * w, 0.0f}, 10);
    EXPECT_FALSE(panel->isABowDraw);
    EXPECT_FALSE(archer->IsDrawingBowBack());
    Lift(start);
}

TEST_F(ArcherControlsTest, AShotWaitsWhileTheCameraFollowsAProjectile) {
    const Vector2 start(0.65f * w, 0.45f * h);
    Drag(start, {-0.2f * w, 0.0f}, 40);
    // A bare object is enough here, since the panel only needs something to follow while the
    // camera button is held.
    platform::GameObject* earlier = platform::GameObject::Create("EarlierArrow");
    panel->arrow = platform::Ref<platform::GameObject>(earlier);
    panel->arrowCam->GetComponent<HoldButton>()->pressed = true;
    Frames(1);
    // Makes sure the blocking condition really holds before the finger is lifted; otherwise the
    // wait below would prove nothing.
    ASSERT_NE(panel->ArrowToFollow(), nullptr);
    Lift(start + Vector2(-0.2f * w, 0.0f));
    Frames(10);
    EXPECT_FALSE(archer->hasReleased) << "pending while the button is held";
    EXPECT_TRUE(panel->isABowDraw);
    // Letting go of the camera button, without any new touch, is what sets the pending shot free.
    panel->arrowCam->GetComponent<HoldButton>()->pressed = false;
    Frames(2);
    EXPECT_TRUE(archer->hasReleased);
    EXPECT_FALSE(panel->isABowDraw);
}

// ---------------------------------------------------------------- the autoplay commander's items

class CommanderCastTest : public testing_support::BattleTest {
protected:
    // The flag is static and would otherwise leave autoplay on for the tests that follow.
    void TearDown() override { Game::autoplay = false; }
};

TEST_F(CommanderCastTest, TheStandInCommanderCastsOnlyHeldAllowedIdleAgreeingItems) {
    LoadBattle("Test/ArcherBattle");
    StartBattle();
    Team* team = &friendly();
    // A truth table over "held", "may cast" (a miner on the field), "already running".
    struct Row { bool held, miner, running, casts; };
    // Each of the first three rows breaks just one condition; only the last meets them all. Its
    // state, one item held, a miner present and no rush running, is also what the cast further
    // down relies on.
    const Row rows[] = {{false, true, false, false}, {true, false, false, false}, {true, true, true, false},
                        {true, true, false, true}};
    for (const Row& r : rows) {
        // Takes items until none is left, so a row never inherits what an earlier one was given.
        while (ShopData::ConsumeItem(ShopItem::MINER_GOLD_RUSH)) {
        }
        for (auto& u : team->units)
            if (u && u->type == UnitTypes::MINER && !r.miner) u->RemoveWithoutKilling();
        if (r.miner && team->NumberOfUnitsOfType(UnitTypes::MINER) == 0) team->BuildUnit(UnitTypes::MINER, true, false, -1);
        if (r.held) ShopData::GiveItem(ShopItem::MINER_GOLD_RUSH, 1, false);
        if (r.running && !team->IsSpellActive(ShopItem::MINER_GOLD_RUSH)) Spell::Cast(ShopItem::MINER_GOLD_RUSH, team);
        if (!r.running)
            if (Spell* s = team->GetSpell(ShopItem::MINER_GOLD_RUSH)) {
                // Row three leaves a running rush behind. The object is destroyed at once and its
                // entry erased, so the team does not keep a spell that no longer exists.
                platform::Object::DestroyImmediate(s->gameObject());
                team->spells.erase(ShopItem::MINER_GOLD_RUSH);
            }
        Frames(1);
        EXPECT_EQ(TeamAi::ShouldCastItem(ShopItem::MINER_GOLD_RUSH, team), r.casts)
            << r.held << r.miner << r.running;
    }
    // Only the stand-in for the player casts, and only under autoplay.
    TeamAi enemyCommander(&enemy(), true), playerCommander(team, true);
    EXPECT_FALSE(enemyCommander.CastsPlayerItems());
    EXPECT_FALSE(playerCommander.CastsPlayerItems());
    // The commanders made before the switch give a new answer after it, so the flag is read at
    // each call and not stored at construction.
    Game::autoplay = true;
    EXPECT_FALSE(enemyCommander.CastsPlayerItems());
    EXPECT_TRUE(playerCommander.CastsPlayerItems());
    ASSERT_TRUE(playerCommander.CastPlayerItem());
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH), 0) << "spent as a card would";
    EXPECT_TRUE(team->IsSpellActive(ShopItem::MINER_GOLD_RUSH));
    EXPECT_FALSE(playerCommander.CastPlayerItem()) << "nothing left to cast";
}

// A whole battle played by both commanders on a level with archers: the bows are used and the
// player's items are cast by the stand-in commander, a few seconds apart.
TEST_F(CommanderCastTest, AnAutoplayBattleEndsWithArrowsShotAndItemsCast) {
    // Autoplay is switched on before loading, and the level is then expected to have a commander
    // for the player's side.
    Game::autoplay = true;
    ShopData::GiveItem(ShopItem::MINER_GOLD_RUSH, 2, false);
    ShopData::GiveItem(ShopItem::ZEDUVUDURI_RAGE, 2, false);
    LoadBattle("Test/ArcherBattle");
    ASSERT_NE(Level::instance()->friendlyAi, nullptr);
    bool friendlyShot = false, enemyShot = false;
    int casts = 0;
    // The start values keep the first cast from counting as too early: at time 3 its gap is 3 +
    // 100 = 103, far above the interval.
    float lastCast = -100.0f, minGap = 1e9f;
    bool wasRush = false, wasRage = false, enemyCast = false;
    platform::Time::SetTimeScale(2.0f);
    const bool ended = engine().RunUntil(
        [&] {
            // These flags stay set once true, because the callback sees only the current state
            // each time.
            friendlyShot = friendlyShot || friendly().lastProjectileLaunchTime > 0.0f;
            enemyShot = enemyShot || enemy().lastProjectileLaunchTime > 0.0f;
            const bool rush = friendly().IsSpellActive(ShopItem::MINER_GOLD_RUSH);
            const bool rage = friendly().IsSpellActive(ShopItem::ZEDUVUDURI_RAGE);
            // Counts a cast when a spell is active now but was not at the previous look. Two
            // spells starting between two looks would count as one.
            if ((rush && !wasRush) || (rage && !wasRage)) {
                const float now = platform::Time::time();
                minGap = std::min(minGap, now - lastCast);
                lastCast = now;
                ++casts;
            }
            enemyCast = enemyCast || !enemy().spells.empty();
            wasRush = rush;
            wasRage = rage;
            return game().winningTeam != nullptr;
        },
        60 * 60 * 6);
    EXPECT_TRUE(ended) << "the battle ends within six minutes of play";
    EXPECT_TRUE(friendlyShot);
    EXPECT_TRUE(enemyShot);
    EXPECT_GE(casts, 2);
    // A cast is noticed at the next look and not at its exact moment, so the gap may fall short by
    // 0.05.
    EXPECT_GE(minGap, TeamAi::CAST_INTERVAL - 0.05f);
    // Two of each were given, four in all, so fewer than four left means at least one was spent.
    EXPECT_LT(ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH) +
                  ShopData::GetNumberOfItemInInventory(ShopItem::ZEDUVUDURI_RAGE),
              4);
    EXPECT_FALSE(enemyCast) << "the enemy's commander casts no items";
}

}  // namespace
