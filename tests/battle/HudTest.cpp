/*
 * Tests the battle's HUD by driving it as a player would, with injected touches, keys and clicks
 * on named buttons, and then reading back widgets, the army and the stored data. Most tests call
 * Started first, which loads a level, leaves the intro scroll and runs a frame; tests of the
 * scroll, pause menu and button setup load the level themselves. Shop items and sound settings are
 * static state that outlives a test, so the fixture resets them on both sides, and items are given
 * before the level loads. Input is seen when frames run, so injected events are followed by Frames
 * before anything is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/AssetCache.h"
#include "battle/BattleMenus.h"
#include "battle/Controls.h"
#include "battle/Hud.h"
#include "battle/HudInventory.h"
#include "battle/HudUnitButton.h"
#include "battle/Level.h"
#include "core/SoundSettingsData.h"
#include "battle/Unit.h"
#include "battle/UserInterface.h"
#include "battle/spells/Spell.h"
#include "economy/ShopData.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "tests/support/BattleFixture.h"

namespace {

using platform::Input;
using platform::Vector2;
using platform::Vector3;

class HudTest : public testing_support::BattleTest {
protected:
    // The constructor runs before the test body, so whatever a test stores with GiveItem or
    // SetEffectsEnabled lands on a fresh state. The destructor repeats the reset so that nothing
    // leaks into later tests.
    HudTest() {
        ShopData::ResetForTests();
        SoundSettingsData::ResetForTests();
    }
    ~HudTest() override {
        ShopData::ResetForTests();
        SoundSettingsData::ResetForTests();
    }

    void Started(const std::string& level = "Level1") {
        LoadBattle(level);
        StartBattle();
        Frames(1);
    }
    Hud& hud() { return *game().hud; }
    // Null when the kind has no build button, which BuildButtonIndex reports as a negative index.
    HudUnitButton* ButtonOf(UnitTypes::Type type) {
        const int i = Hud::BuildButtonIndex(type);
        return i < 0 ? nullptr : hud().unitBuildButtons[static_cast<std::size_t>(i)]->GetComponent<HudUnitButton>();
    }
    // Builds the unit through the team, so it is in the army, then moves it to x on the field. It
    // goes on walking once frames run, so tests that need its place read the position again or put
    // it back.
    Unit* Soldier(UnitTypes::Type type, float x) {
        Unit* u = friendly().BuildUnit(type, true, false, -1);
        u->transform()->SetPosition({x, -3.5f, 0});
        return u;
    }
};

// ---------------------------------------------------------------- intro scroll and pause

TEST_F(HudTest, WithoutThePlayerTheBattleWaitsAtTheScrollForever) {
    LoadBattle("Level1");
    // 1200 frames with the time scale at 0: the scroll has no timeout of its own, and the starting
    // miners are not built until the battle starts.
    Frames(60 * 20);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_TRUE(hud().IsStartOfGameScrollOpen());
    EXPECT_FALSE(game().hasStarted);
    EXPECT_EQ(friendly().NumberOfUnitsOfType(UnitTypes::MINER), 0);
    // The scroll carries the level's texts through the text table (the first language).
    auto* scroll = hud().startOfGameScroll->GetComponent<StartOfGameScroll>();
    EXPECT_EQ(scroll->title->text, "The First Battle");
    EXPECT_EQ(scroll->objective->text, "Destroy the enemy statue to win.");
    EXPECT_FALSE(scroll->endlessDeadSurvivorsDisplay->activeSelf());
}

TEST_F(HudTest, ThePauseMenuOpenedOverTheScrollResumesAtFullSpeed) {
    LoadBattle("Level1");
    // The scroll covers the HUD; the back key still opens the menu, over the scroll.
    Input::InjectKeyDown(platform::KeyCode::Escape);
    Frames(1);
    // The press and the release are in separate frames, so the key is seen going down before it is
    // let go.
    Input::InjectKeyUp(platform::KeyCode::Escape);
    Frames(1);
    ASSERT_TRUE(hud().pauseMenu->activeSelf());
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    ASSERT_TRUE(platform::UI::Click("Hud/PauseMenu/Panel/ResumeButton"));
    // The menu was opened while the scroll held the game at 0, yet Resume sets 1 and does not go
    // back to the earlier scale. The scroll itself stays open.
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_TRUE(hud().IsStartOfGameScrollOpen());
}

TEST_F(HudTest, ThePauseMenuShowsTheStoredSoundSwitchesAndWritesThem) {
    // Stored before the menu is opened, so the toggles must take their state from the settings:
    // sound off, and music still on after the reset.
    SoundSettingsData::SetEffectsEnabled(false);
    LoadBattle("Level1");
    StartBattle();
    hud().pauseMenu->SetActive(true);
    auto* menu = hud().pauseMenu->GetComponent<PauseMenu>();
    EXPECT_TRUE(menu->toggleMusic->isOn);
    EXPECT_FALSE(menu->toggleSound->isOn);
    EXPECT_TRUE(menu->campaignMenu->activeSelf());
    EXPECT_FALSE(menu->tournamentMenu->activeSelf());
    EXPECT_FALSE(menu->endlessDeadMenu->activeSelf());
    // Held at 0 every frame, whatever sets it.
    platform::Time::SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    ASSERT_TRUE(platform::UI::Click("Hud/PauseMenu/Panel/ToggleMusic"));
    EXPECT_FALSE(SoundSettingsData::IsMusicEnabled());
    // The fallback is 1, so reading 0 proves that the click really wrote the key.
    EXPECT_EQ(platform::Prefs::GetInt("isMusicEnabled", 1), 0);
    ASSERT_TRUE(platform::UI::Click("Hud/PauseMenu/Panel/ToggleSound"));
    EXPECT_TRUE(SoundSettingsData::IsSoundEnabled());
    hud().pauseMenu->SetActive(false);
    // Closing the menu by hiding its object, without the resume button, also restores full speed.
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

// ---------------------------------------------------------------- build buttons

TEST_F(HudTest, OnlyTheLevelsKindsHaveBuildButtonsWithTheirCosts) {
    LoadBattle("Level1");
    // The statue is in the list but has no build button, so exactly the first two buttons stay on.
    // The list is changed after the load, hence the explicit update that follows.
    Level::instance()->friendlyTeam.unitTypes = {UnitTypes::MINER, UnitTypes::ZEDUVUDURI, UnitTypes::STATUE};
    hud().UpdateHudForLockedUnits();
    for (int i = 0; i < Hud::NUM_BUILD_BUTTONS; ++i) {
        platform::Button* b = hud().unitBuildButtons[static_cast<std::size_t>(i)].get();
        SCOPED_TRACE(i);
        EXPECT_EQ(b->gameObject()->activeSelf(), i <= 1);
        EXPECT_EQ(b->interactable, i <= 1);
        EXPECT_FALSE(b->GetComponent<HudUnitButton>()->cancelButton->gameObject()->activeSelf());
    }
    for (UnitTypes::Type type : {UnitTypes::MINER, UnitTypes::ZEDUVUDURI}) {
        // The expected price comes from the kind's own prefab, so a change to the unit's cost does
        // not break the test.
        Unit* data = AssetCache::GetUnitPrefab(type)->GetComponent<Unit>();
        EXPECT_EQ(ButtonOf(type)->cost->text, std::to_string(data->GetCost(true)));
    }
}

TEST_F(HudTest, BuildButtonsShowCountsAndTheHeadEntrysTimer) {
    Started();
    friendly().gold = 5000;
    // The miner is ordered first and so heads the queue, with the three archers waiting behind it.
    // Only the head entry's time runs.
    ASSERT_TRUE(platform::UI::Click("Hud/BuildButtons/Miner"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(platform::UI::Click("Hud/BuildButtons/Archer"));
    Frames(30);
    HudUnitButton* archers = ButtonOf(UnitTypes::ARCHER);
    HudUnitButton* miners = ButtonOf(UnitTypes::MINER);
    EXPECT_EQ(archers->queueCount->text, "3");
    EXPECT_TRUE(archers->IsQueueShown());
    EXPECT_EQ(archers->buildTimer->fillAmount, 1.0f) << "a waiting entry shows a full timer";
    EXPECT_LT(miners->buildTimer->fillAmount, 1.0f);
    EXPECT_GT(miners->buildTimer->fillAmount, 0.0f);
    const Team::UnitBuildQueue& head = friendly().buildQueue.front();
    // The fill is the share of build time still left, so it falls from 1 towards 0.
    EXPECT_FLOAT_EQ(miners->buildTimer->fillAmount, head.timeRemaining / head.buildTime);

    // The first archer reaches the head: its timer runs down from full.
    ASSERT_TRUE(engine().RunUntil([&] { return friendly().buildQueue.front().type == UnitTypes::ARCHER; }, 60 * 20));
    Frames(30);
    EXPECT_LT(archers->buildTimer->fillAmount, 1.0f);
    EXPECT_FALSE(miners->IsQueueShown());

    // Cancel takes one archer back with its cost.
    const int gold = friendly().gold;
    // The refund is compared with the price printed on the button, which ties the label to what
    // the player gets back.
    const int cost = std::stoi(archers->cost->text);
    ASSERT_TRUE(platform::UI::Click("Hud/BuildButtons/Archer/CancelButton"));
    Frames(1);
    EXPECT_EQ(friendly().gold, gold + cost);
    EXPECT_EQ(archers->queueCount->text, "2");
}

TEST_F(HudTest, BuildButtonsDoNothingWhilePaused) {
    Started();
    const int gold = friendly().gold;
    platform::Time::SetTimeScale(0);
    // Calls the build action directly, so the refusal must come from the action itself and not
    // from the button. The same call at time scale 1 queues one unit.
    hud().BuildZeduvuduri();
    EXPECT_EQ(friendly().gold, gold);
    EXPECT_TRUE(friendly().buildQueue.empty());
    platform::Time::SetTimeScale(1);
    hud().BuildZeduvuduri();
    EXPECT_EQ(friendly().buildQueue.size(), 1u);
}

TEST_F(HudTest, AButtonWhoseKindHasNoTemplateStopsUpdating) {
    Started();
    HudUnitButton* b = ButtonOf(UnitTypes::ZEUS);
    // Level1 offers no zeus: show the button and point it at a kind without a template.
    b->gameObject()->SetActive(true);
    b->unitType = static_cast<UnitTypes::Type>(99);
    // Counted after the button is shown, so a registration made by showing it is already included
    // and the drop of one is the button's own removal.
    const std::size_t registered = game()._listHudUnitButtons.size();
    Frames(1);
    // Without a template there is no unit data to show, so the button switches itself off and
    // leaves the game's list instead of failing again every frame.
    EXPECT_FALSE(b->enabled());
    EXPECT_EQ(game()._listHudUnitButtons.size(), registered - 1);
    EXPECT_FALSE(b->IsQueueShown());
}

// ---------------------------------------------------------------- stances and labels

TEST_F(HudTest, StanceTogglesSetTheArmysStance) {
    Started();
    struct Case {
        const char* path;
        Team::Stance stance;
    };
    // Attack comes twice, so that it is also reached from another stance and each click here has
    // to change something.
    const Case cases[] = {{"Hud/Stances/AttackToggle", Team::Stance::ATTACK},
                          {"Hud/Stances/GarrisonToggle", Team::Stance::GARRISON},
                          {"Hud/Stances/DefendToggle", Team::Stance::DEFEND},
                          {"Hud/Stances/AttackToggle", Team::Stance::ATTACK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Frames(30);
        ASSERT_TRUE(platform::UI::Click(c.path));
        EXPECT_EQ(friendly().stance, c.stance);
        // One toggle on at a time.
        int on = 0;
        // Checks the whole group, because a click that sets the right stance could still leave the
        // former toggle lit.
        for (platform::Toggle* t : {hud().attackButton.get(), hud().defendButton.get(), hud().garrisonButton.get()})
            on += t->isOn ? 1 : 0;
        EXPECT_EQ(on, 1);
    }
}

TEST_F(HudTest, LabelsShowGoldAndPopulation) {
    Started();
    friendly().gold = 1234;
    Frames(2);
    EXPECT_EQ(hud().gold->text, "1234");
    EXPECT_EQ(hud().population->text, std::to_string(friendly().population) + "/250");
}

TEST_F(HudTest, EachKindGetsItsControlPanel) {
    Started();
    struct Case {
        UnitTypes::Type type;
        Controls* panel;
    };
    // Kinds without a panel of their own fall back to the swordsman's. The last spearman kind here
    // does so too, though the plain VEZUZIDA has its own panel.
    const Case cases[] = {{UnitTypes::ARCHER, hud().archerControls.get()},
                          {UnitTypes::VEZUZIDA, hud().vezuzidaControls.get()},
                          {UnitTypes::MINER, hud().minerControls.get()},
                          {UnitTypes::VORAKEL, hud().vorakelControls.get()},
                          {UnitTypes::ZEUS, hud().zeusControls.get()},
                          {UnitTypes::ZEDUVUDURI, hud().zeduvuduriControls.get()},
                          {UnitTypes::VEZUZIDA_KELDRIN, hud().zeduvuduriControls.get()},
                          {UnitTypes::GIANT, hud().zeduvuduriControls.get()},
                          {UnitTypes::ZOMBIE, hud().zeduvuduriControls.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        hud().ActivateUnitControls(c.type);
        EXPECT_EQ(hud().currentControls.get(), c.panel);
        // Counting all six catches an earlier panel left open when the next one is shown.
        int shown = 0;
        for (Controls* p : {hud().archerControls.get(), hud().vezuzidaControls.get(), hud().minerControls.get(),
                            hud().vorakelControls.get(), hud().zeusControls.get(), hud().zeduvuduriControls.get()})
            shown += p->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(c.panel->gameObject()->activeSelf());
    }
    hud().HideUnitControls();
    EXPECT_EQ(hud().currentControls.get(), nullptr);
}

// ---------------------------------------------------------------- item cards

TEST_F(HudTest, CardsSitInTwoRowsAndShowOnlyUsableItems) {
    ShopData::GiveItem(ShopItem::PELTHAR_RAIN, 2, false);
    Started();
    HudInventory* inv = HudInventory::instance();
    ASSERT_TRUE(inv);
    // The map is keyed by the item's number, 0 to 12: the first eight go to the upper row and the
    // remaining five to the lower.
    ASSERT_EQ(inv->itemToButtons.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        platform::GameObject* card = inv->itemToButtons.at(static_cast<ShopItem>(i)).get();
        SCOPED_TRACE(i);
        EXPECT_EQ(card->transform()->parent()->gameObject()->name, i < 8 ? "Row1" : "Row2");
        const ShopData::ItemData* data = ShopData::GetItemData(static_cast<ShopItem>(i));
        const bool held = static_cast<ShopItem>(i) == ShopItem::PELTHAR_RAIN;
        // No advert network here: no video is ever ready.
        EXPECT_EQ(card->activeSelf(), data && data->isInGameSpell && (held || data->showEvenIfHaveNone));
    }
    EXPECT_EQ(inv->CardOf(ShopItem::PELTHAR_RAIN)->txtAmount->text, "2");
    EXPECT_FALSE(inv->inventoryPrefab->activeSelf());
}

TEST_F(HudTest, ACardCastsOnceAndWaitsForItsSpellsCooldown) {
    ShopData::GiveItem(ShopItem::MINER_GOLD_RUSH, 2, false);
    Started();
    HudInventory* inv = HudInventory::instance();
    InventoryCard* card = inv->CardOf(ShopItem::MINER_GOLD_RUSH);
    // One item is spent at the moment of casting, so 2 becomes 1, and the card keeps hold of the
    // spell to follow its cooldown.
    inv->UseItem(ShopItem::MINER_GOLD_RUSH);
    Spell* spell = card->GetAttachedSpell();
    ASSERT_TRUE(spell);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH), 1);
    EXPECT_FALSE(card->CanCast());
    EXPECT_TRUE(card->activated->activeSelf());
    Frames(60);
    EXPECT_TRUE(card->isActivated);
    EXPECT_FLOAT_EQ(card->cooldownImage->fillAmount, spell->GetCooldownRatioRemaining());
    // After 60 frames the overlay has begun to shrink, so it follows the running spell and is not
    // stuck at full.
    EXPECT_LT(card->cooldownImage->fillAmount, 1.0f);
    // Cooling down: the second use does nothing.
    inv->UseItem(ShopItem::MINER_GOLD_RUSH);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH), 1);
    // The same spell object is still attached: the refused use neither replaced it nor started a
    // second one.
    EXPECT_EQ(card->GetAttachedSpell(), spell);
    // Once the spell is over the card casts again.
    ASSERT_TRUE(engine().RunUntil([&] { return card->CanCast(); }, 60 * 40));
    // This spends the last item. The count reaches 0, but the new spell still runs and stays
    // attached to the card.
    inv->UseItem(ShopItem::MINER_GOLD_RUSH);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH), 0);
    EXPECT_TRUE(card->GetAttachedSpell());
}

TEST_F(HudTest, AnItemThatMayNotBeCastIsKept) {
    // Rage needs a swordsman on the field; Level1 starts with miners only.
    ShopData::GiveItem(ShopItem::ZEDUVUDURI_RAGE, 1, false);
    Started();
    // Confirms the precondition first, otherwise a kept item could have some other cause.
    ASSERT_FALSE(Spell::MayCast(ShopItem::ZEDUVUDURI_RAGE));
    HudInventory::instance()->UseItem(ShopItem::ZEDUVUDURI_RAGE);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::ZEDUVUDURI_RAGE), 1);
    EXPECT_EQ(friendly().GetSpell(ShopItem::ZEDUVUDURI_RAGE), nullptr);
    // The shop blinks when the player has none of the item; here one is held and merely cannot be
    // cast, so it stays still.
    EXPECT_EQ(HudInventory::instance()->shopButtonBlinks, 0);
}

TEST_F(HudTest, AnItemWithoutASpellIsNotSpent) {
    // The chest is held like the battle items but makes no spell.
    ShopData::GiveItem(ShopItem::BASIC_LOOT_BOX, 1, false);
    Started();
    HudInventory::instance()->UseItem(ShopItem::BASIC_LOOT_BOX);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::BASIC_LOOT_BOX), 1);
    // The missing template is reported in the log and the item stays in the inventory.
    EXPECT_TRUE(log.Contains("no spell template"));
}

TEST_F(HudTest, UsingAnItemNoneOfWhichIsHeldBlinksTheShop) {
    Started();
    ASSERT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::PELTHAR_RAIN), 0);
    HudInventory::instance()->UseItem(ShopItem::PELTHAR_RAIN);
    EXPECT_EQ(HudInventory::instance()->shopButtonBlinks, 1);
    EXPECT_EQ(friendly().GetSpell(ShopItem::PELTHAR_RAIN), nullptr);
}

TEST_F(HudTest, AnAdvertGrantsItemsOnlyWhenCompleted) {
    Started();
    InventoryCard* card = HudInventory::instance()->CardOf(ShopItem::MINER_GOLD_RUSH);
    const int free = ShopData::GetItemData(ShopItem::MINER_GOLD_RUSH)->amountFreeAds;
    // One granted item is cast immediately, so the expected remainder of free - 1 only makes sense
    // when the grant is positive.
    ASSERT_GT(free, 0);
    EXPECT_EQ(card->txtAmountFree->text, "+" + std::to_string(free));
    // The advert's result is handed to the card directly, as no network runs here. An advert that
    // was not completed grants nothing and casts nothing.
    card->AdCompleted(false);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH), 0);
    EXPECT_EQ(friendly().GetSpell(ShopItem::MINER_GOLD_RUSH), nullptr);
    card->AdCompleted(true);
    // One of the granted items is cast at once.
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(ShopItem::MINER_GOLD_RUSH), free - 1);
    EXPECT_NE(friendly().GetSpell(ShopItem::MINER_GOLD_RUSH), nullptr);
}

// ---------------------------------------------------------------- selection

TEST_F(HudTest, ATapSelectsTheNearestSoldierWithinReach) {
    Started();
    UserInterface* ui = UserInterface::instance();
    struct Case {
        float offset;  // world units from the soldier at x = -15
        bool selects;
    };
    // The reach lies between 1.9 and 2.1 world units, and the -1.5 case shows that it holds on
    // both sides of the soldier.
    for (const Case c : {Case{1.9f, true}, Case{2.1f, false}, Case{0.0f, true}, Case{-1.5f, true}}) {
        SCOPED_TRACE(c.offset);
        Unit* u = Soldier(UnitTypes::ZEDUVUDURI, -15.0f);
        Frames(1);
        Tap(ScreenOfWorld(Vector3(-15.0f + c.offset, -3.5f, 0)));
        EXPECT_EQ(ui->UnitSelected() == u, c.selects);
        ui->DeselectUnit();
        u->gameObject()->SetActive(false);
        // Each pass puts a new soldier on the same spot, so the old one must leave the field and
        // the army or the next tap could pick it.
        friendly().RemoveUnit(u);
        Frames(1);
    }
    // Of two soldiers in reach, the nearer.
    Unit* far = Soldier(UnitTypes::ZEDUVUDURI, -15.0f);
    Unit* near = Soldier(UnitTypes::ZEDUVUDURI, -13.0f);
    Frames(1);
    // The tap is 1.2 from the first soldier and 0.8 from the second, both in reach, so only the
    // distance decides.
    Tap(ScreenOfWorld(Vector3(-13.8f, -3.5f, 0)));
    EXPECT_EQ(ui->UnitSelected(), near);
    EXPECT_NE(ui->UnitSelected(), far);
}

TEST_F(HudTest, TheStatueIsNeverSelected) {
    Started();
    // The tap lands right on the statue's position, so it is refused for what it is and not for
    // being out of reach.
    Tap(ScreenOfWorld(friendly().unitStatue->transform()->position()));
    EXPECT_EQ(UserInterface::SteeredUnit(), nullptr);
}

TEST_F(HudTest, ATapThatBeginsOnAButtonNeverSelects) {
    Started();
    Unit* u = Soldier(UnitTypes::ZEDUVUDURI, -15.0f);
    Frames(1);
    // A HUD button right over the soldier.
    const Vector2 at = ScreenOfWorld(u->transform()->position());
    // Offset by 60 and 120 wide and high, the button is centred on the soldier's screen position,
    // so the same touch could hit both.
    platform::Button* button = hudui::TextButton("OverTheSoldier", hud().transform(), {0, 0}, at - Vector2(60, 60),
                                                 {120, 120}, "", platform::Color(1, 1, 1, 1));
    int clicks = 0;
    button->onClick.Connect([&clicks] { ++clicks; });
    // Held a while, so the touch lives on past its first frame over the button.
    Input::InjectTouchBegan(at);
    Frames(10);
    Input::InjectTouchEnded(at);
    Frames(1);
    // The click proves that the touch arrived and went to the button, so the missing selection is
    // not just a lost touch.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UserInterface::SteeredUnit(), nullptr);
}

TEST_F(HudTest, AFastSwipeDoesNotSelectButASlowDragDoes) {
    Started();
    Unit* u = Soldier(UnitTypes::ZEDUVUDURI, -15.0f);
    Frames(1);
    const Vector2 at = ScreenOfWorld(u->transform()->position());
    struct Case {
        float pixelsPerFrame;
        bool selects;
    };
    for (const Case c : {Case{40.0f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.pixelsPerFrame);
        u->transform()->SetPosition({-15.0f, -3.5f, 0});
        // Starts five steps short, so both drags end on the soldier: the fast one covers 200
        // pixels, the slow one 5. Only the speed differs.
        const Vector2 start = at - Vector2(c.pixelsPerFrame * 5, 0);
        Input::InjectTouchBegan(start);
        Frames(1);
        for (int i = 1; i <= 5; ++i) {
            Input::InjectTouchMoved(start + Vector2(c.pixelsPerFrame * static_cast<float>(i), 0));
            Frames(1);
        }
        // Soldiers walk while frames run, so it is put back under the release point just before
        // the finger lifts.
        u->transform()->SetPosition({-15.0f, -3.5f, 0});
        Input::InjectTouchEnded(at);
        Frames(1);
        EXPECT_EQ(UserInterface::SteeredUnit() == u, c.selects);
        UserInterface::instance()->DeselectUnit();
        Frames(1);
    }
}

TEST_F(HudTest, DoubleTapsSwitchOrReleaseOnlyWhenQuick) {
    Started();
    UserInterface* ui = UserInterface::instance();
    Unit* a = Soldier(UnitTypes::ZEDUVUDURI, -16.0f);
    Unit* b = Soldier(UnitTypes::ZEDUVUDURI, -12.0f);
    // Well after the start, so no release counts as the second of a double tap by itself.
    Frames(60);
    // Where each stands now: soldiers walk and the camera follows the steered one.
    auto at = [&](Unit* u) { return ScreenOfWorld(u->transform()->position()); };
    Tap(at(a));
    ASSERT_EQ(ui->UnitSelected(), a);
    // 0.7 s apart: nothing.
    Tap(at(b));
    Frames(40);
    Tap(at(b));
    EXPECT_EQ(ui->UnitSelected(), a);
    // 0.5 s apart: control moves to the soldier under the second release.
    Frames(28);
    // This release pairs with the one before the 28 frames, about half a second earlier, so a
    // single further tap is enough to switch.
    Tap(at(b));
    EXPECT_EQ(ui->UnitSelected(), b);
    // The interface and the team each hold the selection, and the two must agree.
    EXPECT_EQ(friendly().UnitSelected(), b);
}

TEST_F(HudTest, ADeadSteeredUnitIsReleasedAtTheNextPhysicsStep) {
    Started();
    Unit* u = Soldier(UnitTypes::ZEDUVUDURI, -15.0f);
    Frames(1);
    Tap(ScreenOfWorld(u->transform()->position()));
    ASSERT_EQ(UserInterface::SteeredUnit(), u);
    // Health is set directly, with no blow, so the release must come from the check on the steered
    // unit and not from damage handling.
    u->health = 0;
    Frames(2);
    EXPECT_EQ(UserInterface::SteeredUnit(), nullptr);
    EXPECT_EQ(friendly().UnitSelected(), nullptr);
    EXPECT_FALSE(hud().selectedUnit->activeSelf());
}

TEST_F(HudTest, TheStarFollowsTheSteeredUnitAndHidesWithoutOne) {
    Started();
    Unit* u = Soldier(UnitTypes::ZEDUVUDURI, -15.0f);
    Frames(1);
    platform::GameObject* star = game().star.get();
    ASSERT_TRUE(star);
    EXPECT_FALSE(star->activeSelf());
    UserInterface::instance()->SetUnitSelected(u);
    // Gives the star time to reach the soldier before its place is compared; the small tolerance
    // allows for the soldier still moving.
    Frames(30);
    EXPECT_TRUE(star->activeSelf());
    EXPECT_NEAR(star->transform()->position().x, u->transform()->position().x, 0.05f);
    EXPECT_GT(star->transform()->position().y, u->transform()->position().y);
    UserInterface::instance()->DeselectUnit();
    Frames(1);
    EXPECT_FALSE(star->activeSelf());
}

TEST_F(HudTest, SelectionIsOffWhenTheLevelsScriptSaysSo) {
    Started();
    Unit* u = Soldier(UnitTypes::ZEDUVUDURI, -15.0f);
    Frames(1);
    UserInterface::instance()->isUnitSelectionEnabled = false;
    // The same tap selects in the tests above, so only the switch can explain that nobody is
    // steered.
    Tap(ScreenOfWorld(u->transform()->position()));
    EXPECT_EQ(UserInterface::SteeredUnit(), nullptr);
}

TEST_F(HudTest, ADragOnTheBattlefieldScrollsTheViewUnlessSomeoneIsSteered) {
    Started();
    platform::Camera* cam = platform::Camera::main();
    // Eight steps of 50 pixels to the left, from 900 to 500, with the release at the last point so
    // that it adds no extra jump.
    auto drag = [&] {
        Input::InjectTouchBegan({900, 300});
        Frames(1);
        for (int i = 1; i <= 8; ++i) {
            Input::InjectTouchMoved({900.0f - 50.0f * static_cast<float>(i), 300});
            Frames(1);
        }
        Input::InjectTouchEnded({500, 300});
        Frames(1);
    };
    const float x0 = cam->transform()->position().x;
    drag();
    EXPECT_GT(cam->transform()->position().x, x0 + 3.0f) << "dragging left shows more of the right";
    EXPECT_EQ(UserInterface::SteeredUnit(), nullptr);

    // Placed at the camera's current x, so that following it needs little movement, and the 30
    // frames below let the view settle before x1 is read.
    Unit* u = Soldier(UnitTypes::ZEDUVUDURI, cam->transform()->position().x);
    Frames(1);
    UserInterface::instance()->SetUnitSelected(u);
    Frames(30);
    const float x1 = cam->transform()->position().x;
    drag();
    EXPECT_NEAR(cam->transform()->position().x, x1, 0.5f) << "the camera stays with the steered soldier";
}

// ---------------------------------------------------------------- action buttons

TEST_F(HudTest, HeldActionButtonsDriveTheSteeredUnit) {
    Started();
    Unit* u = Soldier(UnitTypes::ZEDUVUDURI, -15.0f);
    Frames(1);
    UserInterface::instance()->SetUnitSelected(u);
    Frames(2);
    Controls* panel = hud().zeduvuduriControls.get();
    ASSERT_EQ(hud().currentControls.get(), panel);
    EXPECT_TRUE(panel->blockButton->activeSelf());
    const Vector2 block = ScreenOf("Hud/ZeduvuduriControls/BlockButton");
    Input::InjectTouchBegan(block, 1);
    Frames(3);
    EXPECT_TRUE(panel->secondaryButtonIsDown);
    EXPECT_FALSE(panel->primaryButtonIsDown);
    // The press has to go all the way: button to panel flag, and flag to the steered unit raising
    // its guard. The flag drops again when the finger lifts.
    EXPECT_TRUE(u->IsBlocking());
    Input::InjectTouchEnded(block, 1);
    Frames(3);
    EXPECT_FALSE(panel->secondaryButtonIsDown);
}

TEST_F(HudTest, TheMinersButtonsAreSwapped) {
    Started();
    Unit* miner = nullptr;
    for (auto& r : friendly().units)
        if (r && r->type == UnitTypes::MINER) miner = r.get();
    ASSERT_TRUE(miner);
    UserInterface::instance()->SetUnitSelected(miner);
    Frames(2);
    Controls* panel = hud().minerControls.get();
    ASSERT_EQ(hud().currentControls.get(), panel);
    // This panel's attack button feeds the secondary flag, the reverse of what its name suggests,
    // so code that reads the flags must not assume one layout for all panels.
    const Vector2 attack = ScreenOf("Hud/MinerControls/AttackButton");
    Input::InjectTouchBegan(attack, 1);
    Frames(3);
    EXPECT_TRUE(panel->secondaryButtonIsDown) << "the attack button is the miner's mining button";
    EXPECT_FALSE(panel->primaryButtonIsDown);
    Input::InjectTouchEnded(attack, 1);
    Frames(2);
}

TEST_F(HudTest, GiantsGetNoBlockButton) {
    Started();
    Unit* giant = Soldier(UnitTypes::GIANT, -15.0f);
    Frames(1);
    UserInterface::instance()->SetUnitSelected(giant);
    Frames(2);
    // Giants share the swordsman's panel, so the block button is hidden for the steered unit and
    // not by a separate panel.
    ASSERT_EQ(hud().currentControls.get(), hud().zeduvuduriControls.get());
    EXPECT_FALSE(hud().zeduvuduriControls->blockButton->activeSelf());
}

// ---------------------------------------------------------------- joystick gestures

TEST_F(HudTest, JoystickDirectionsAreRecordedByAngle) {
    Started();
    Controls* c = hud().zeduvuduriControls.get();
    struct Case {
        float degrees;
        float Controls::*field;  // the time stamped, or null for none
    };
    // Degrees run counter-clockwise from the right, so negative angles point down. 180 and -170
    // lie on either side of the wrap and both count as left, while straight up, straight down and
    // 20 stamp nothing.
    const Case cases[] = {{-90, nullptr},
                          {-45, &Controls::lastJoystickDownRightTime},
                          {-135, &Controls::lastJoystickDownLeftTime},
                          {180, &Controls::lastJoystickLeftTime},
                          {-170, &Controls::lastJoystickLeftTime},
                          {20, nullptr},
                          {-5, &Controls::lastJoystickRightTime},
                          {90, nullptr}};
    Frames(10);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        // Game time is not negative, so -1 marks a field that was not stamped.
        c->lastJoystickDownRightTime = c->lastJoystickDownLeftTime = c->lastJoystickLeftTime = c->lastJoystickRightTime = -1;
        const float r = k.degrees * 3.14159265f / 180.0f;
        c->DetectJoystickPositions({std::cos(r), std::sin(r), 0});
        // All four fields are checked for each angle: the named one must hold the current time and
        // the others must still be -1, so one direction never stamps two.
        for (float Controls::*f : {&Controls::lastJoystickDownRightTime, &Controls::lastJoystickDownLeftTime,
                                   &Controls::lastJoystickLeftTime, &Controls::lastJoystickRightTime})
            EXPECT_EQ(c->*f, f == k.field ? platform::Time::time() : -1.0f);
    }
}

TEST_F(HudTest, TheQuarterCircleGestureFiresOnlyWithinItsWindow) {
    Started();
    Controls* c = hud().zeduvuduriControls.get();
    struct Case {
        int framesAfterDownRight;
        bool attack;
        bool fires;
    };
    // Down-right, then right, then the attack: at 30 frames (0.5 s) it fires, at 48 (0.8 s) it is
    // too late, and without the attack button it does not fire even in time.
    for (const Case k : {Case{30, true, true}, Case{48, false, false}, Case{48, true, false}, Case{30, false, false}}) {
        SCOPED_TRACE(k.framesAfterDownRight);
        c->DetectJoystickPositions({1, -1, 0});
        Frames(k.framesAfterDownRight / 2);
        c->DetectJoystickPositions({1, 0, 0});
        // Waits the rest of the frames, so the two halves add up to the full count even if it is
        // odd.
        Frames(k.framesAfterDownRight - k.framesAfterDownRight / 2);
        // Set after the last frame and read at once, so no panel update can change it in between.
        c->primaryButtonIsDown = k.attack;
        EXPECT_EQ(c->IsFireBall(), k.fires);
        // Clears both stamps so that no half-made gesture carries over into the next case.
        c->lastJoystickDownRightTime = c->lastJoystickRightTime = 0;
    }
}

}  // namespace
