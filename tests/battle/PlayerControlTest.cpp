#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/Controls.h"
#include "battle/Hud.h"
#include "battle/HudInventory.h"
#include "battle/HudUnitButton.h"
#include "battle/Unit.h"
#include "battle/UserInterface.h"
#include "battle/spells/Spell.h"
#include "economy/ShopData.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "tests/support/BattleFixture.h"

namespace {

using platform::Input;
using platform::Vector2;

class PlayerControlTest : public testing_support::BattleTest {
protected:
    PlayerControlTest() { ShopData::ResetForTests(); }
    ~PlayerControlTest() override {
        ShopData::ResetForTests();
        Controls::isMobileBuild = true;
    }

    Unit* FirstOf(UnitTypes::Type type) {
        for (auto& r : friendly().units)
            if (Unit* u = r.get(); u && u->type == type && !u->IsDead()) return u;
        return nullptr;
    }
    int FriendlySoldiers() {
        int n = 0;
        for (auto& r : friendly().units)
            if (r && r->type != UnitTypes::STATUE) ++n;
        return n;
    }
    platform::Text* TextAt(const std::string& path) {
        platform::GameObject* go = platform::UI::Find(path);
        return go ? go->GetComponent<platform::Text>() : nullptr;
    }
};

// The whole round of a player's battle, given only as taps, drags and keys.
TEST_F(PlayerControlTest, ThePlayerCommandsABattleWithTapsAndTheJoystick) {
    ShopData::GiveItem(ShopData::Item::MINER_GOLD_RUSH, 1, false);
    LoadBattle("Level1");

    // The battle waits at its intro scroll.
    Frames(120);
    ASSERT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_FALSE(game().hasStarted);
    EXPECT_EQ(FriendlySoldiers(), 0);

    // Any tap on the scroll closes it and starts the battle.
    Tap(ScreenOf("Hud/StartOfGameScroll"));
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_TRUE(game().hasStarted);
    EXPECT_FALSE(game().hud->IsStartOfGameScrollOpen());
    EXPECT_EQ(friendly().NumberOfUnitsOfType(UnitTypes::MINER), 2);

    // A swordsman bought with the build button: its cost leaves the gold, the queue shows.
    platform::Text* cost = TextAt("Hud/BuildButtons/Zeduvuduri/Cost");
    ASSERT_TRUE(cost);
    const int price = std::stoi(cost->text);
    EXPECT_GT(price, 0);
    const int gold = friendly().gold;
    Tap(ScreenOf("Hud/BuildButtons/Zeduvuduri"));
    EXPECT_EQ(friendly().gold, gold - price);
    platform::Text* count = TextAt("Hud/BuildButtons/Zeduvuduri/QueueCount");
    ASSERT_TRUE(count) << "the queue count is shown";
    EXPECT_EQ(count->text, "1");
    auto* timer = platform::UI::Find("Hud/BuildButtons/Zeduvuduri/BuildTimer")->GetComponent<platform::Image>();
    EXPECT_GT(timer->fillAmount, 0.9f);
    EXPECT_LE(timer->fillAmount, 1.0f);
    Frames(60);
    EXPECT_LT(timer->fillAmount, 0.9f) << "the timer runs down while the swordsman is built";
    ASSERT_TRUE(engine().RunUntil([&] { return FirstOf(UnitTypes::ZEDUVUDURI) != nullptr; }, 60 * 10));
    Frames(2);
    EXPECT_EQ(platform::UI::Find("Hud/BuildButtons/Zeduvuduri/QueueCount"), nullptr) << "the queue display hides";
    Unit* sword = FirstOf(UnitTypes::ZEDUVUDURI);

    // ATTACK: the army advances.
    Frames(60);
    const float before = sword->transform()->position().x;
    Tap(ScreenOf("Hud/Stances/AttackToggle"));
    EXPECT_EQ(friendly().stance, Team::Stance::ATTACK);
    Frames(120);
    EXPECT_GT(sword->transform()->position().x, before + 1.0f);
    // Out past his own wall, where the player's stick moves him.
    const float wall = friendly().wall->transform()->position().x;
    ASSERT_TRUE(engine().RunUntil([&] { return sword->transform()->position().x > wall + 3.0f; }, 60 * 10));

    // A tap on the swordsman makes him the steered unit; his AI lets go of him.
    Tap(ScreenOfWorld(sword->transform()->position()));
    ASSERT_EQ(UserInterface::SteeredUnit(), sword);
    EXPECT_EQ(friendly().UnitSelected(), sword);
    EXPECT_TRUE(sword->IsUserControlled());
    Frames(30);
    const float held = sword->transform()->position().x;
    Frames(60);
    EXPECT_NEAR(sword->transform()->position().x, held, 0.3f) << "nobody moves him but the player";
    Hud* hud = game().hud.get();
    ASSERT_TRUE(hud->currentControls);
    EXPECT_EQ(hud->currentControls.get(), hud->zeduvuduriControls.get());
    EXPECT_TRUE(hud->selectedUnit->activeSelf());

    // The joystick held to the left runs him back toward his castle.
    const Vector2 stick = ScreenOf("Hud/ZeduvuduriControls/JoystickArea");
    const float atStick = sword->transform()->position().x;
    Input::InjectTouchBegan(stick);
    Frames(1);
    Input::InjectTouchMoved(stick + Vector2(-150, 0));
    Frames(120);
    EXPECT_LT(sword->transform()->position().x, atStick - 0.5f);
    auto* knob = hud->zeduvuduriControls->joystick->GetComponent<platform::RectTransform>();
    // Held at the edge of its travel (the return pulls it a tenth of the way back each frame).
    const float travel = knob->anchoredPosition.magnitude();
    EXPECT_GT(travel, 0.85f * Controls::JOYSTICK_RADIUS);
    EXPECT_LE(travel, Controls::JOYSTICK_RADIUS);
    EXPECT_LT(knob->anchoredPosition.x, 0.0f);
    Input::InjectTouchEnded(stick + Vector2(-150, 0));
    Frames(60);
    EXPECT_LT(knob->anchoredPosition.magnitude(), 1.0f) << "the knob returns to rest";

    // A double tap on empty ground releases him and his AI takes over again.
    const Vector2 empty(300, 420);
    Tap(empty);
    Frames(28);
    Tap(empty);
    EXPECT_EQ(UserInterface::SteeredUnit(), nullptr);
    EXPECT_EQ(friendly().UnitSelected(), nullptr);
    Frames(2);
    EXPECT_FALSE(hud->selectedUnit->activeSelf());
    EXPECT_EQ(hud->currentControls.get(), nullptr);
    const float released = sword->transform()->position().x;
    Frames(120);
    EXPECT_GT(sword->transform()->position().x, released + 1.0f);

    // A spell and a second swordsman under way, then the pause button.
    Tap(ScreenOf("Hud/Inventory/Row1/Card_MINER_GOLD_RUSH"));
    Spell* spell = friendly().GetSpell(ShopItem::MINER_GOLD_RUSH);
    ASSERT_TRUE(spell);
    Tap(ScreenOf("Hud/BuildButtons/Zeduvuduri"));
    ASSERT_FALSE(friendly().buildQueue.empty());
    Frames(5);
    Tap(ScreenOf("Hud/PauseButton"));
    ASSERT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_TRUE(hud->pauseMenu->activeSelf());
    const float fixedTime = platform::Time::fixedTime();
    const float queued = friendly().buildQueue.front().timeRemaining;
    const float ratio = spell->GetCooldownRatioRemaining();
    const float swordX = sword->transform()->position().x;
    Frames(180);
    EXPECT_EQ(platform::Time::fixedTime(), fixedTime) << "no physics step runs";
    EXPECT_EQ(friendly().buildQueue.front().timeRemaining, queued) << "no spawn timer runs";
    EXPECT_EQ(spell->GetCooldownRatioRemaining(), ratio) << "no spell runs";
    EXPECT_EQ(sword->transform()->position().x, swordX);
    // Taps on the battlefield do not build or select while paused.
    const int goldPaused = friendly().gold;
    Tap(ScreenOfWorld(sword->transform()->position()));
    EXPECT_EQ(UserInterface::SteeredUnit(), nullptr);

    Tap(ScreenOf("Hud/PauseMenu/Panel/ResumeButton"));
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(hud->pauseMenu->activeSelf());
    EXPECT_EQ(friendly().gold, goldPaused);
    Frames(10);
    EXPECT_GT(platform::Time::fixedTime(), fixedTime);
    EXPECT_LT(friendly().buildQueue.front().timeRemaining, queued);
    EXPECT_LT(spell->GetCooldownRatioRemaining(), ratio);
}

// The back key opens the pause menu and closes it again.
TEST_F(PlayerControlTest, TheBackKeyTogglesThePauseMenu) {
    LoadBattle("Level1");
    Tap(ScreenOf("Hud/StartOfGameScroll"));
    Hud* hud = game().hud.get();
    for (bool shown : {true, false}) {
        Input::InjectKeyDown(platform::KeyCode::Escape);
        Frames(1);
        Input::InjectKeyUp(platform::KeyCode::Escape);
        Frames(1);
        EXPECT_EQ(hud->pauseMenu->activeSelf(), shown);
        EXPECT_EQ(platform::Time::timeScale(), shown ? 0.0f : 1.0f);
    }
}

// On a desktop build the keys steer: D runs forward, S toward the viewer.
TEST_F(PlayerControlTest, KeysSteerTheUnitOnDesktopBuilds) {
    Controls::isMobileBuild = false;
    LoadBattle("Level1");
    Tap(ScreenOf("Hud/StartOfGameScroll"));
    // A swordsman out on the field, past his own wall.
    Unit* sword = friendly().BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    sword->transform()->SetPosition({-15.0f, -3.5f, 0});
    Frames(2);
    Tap(ScreenOfWorld(sword->transform()->position()));
    ASSERT_EQ(UserInterface::SteeredUnit(), sword);
    const float x = sword->transform()->position().x;
    Input::InjectKeyDown(platform::KeyCode::D);
    Frames(120);
    Input::InjectKeyUp(platform::KeyCode::D);
    Frames(1);
    EXPECT_GT(sword->transform()->position().x, x + 1.0f);
    const float y = sword->transform()->position().y;
    Input::InjectKeyDown(platform::KeyCode::S);
    Frames(60);
    Input::InjectKeyUp(platform::KeyCode::S);
    Frames(1);
    EXPECT_LT(sword->transform()->position().y, y);
}

}  // namespace
