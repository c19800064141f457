// The small shared components: the marquee, the unit-level label and the animation actions.
#include <gtest/gtest.h>

#include "battle/Hud.h"
#include "frontend/menus/GuideScenes.h"
#include "modes/online/SurvivalGM.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

namespace {

// Fixes text measurement at ten units a character, so a test picks a text's width by its length:
// 20 characters fit the 300-unit box, 40 overflow it.
class SharedWidgetsTest : public testing_support::EngineTest {
protected:
    SharedWidgetsTest() {
        platform::RegisterPlatformComponents(platform::ComponentRegistry::Global());
        // Ten canvas units a character, whatever the font.
        platform::Text::SetMeasure([](std::string_view text, int) { return 10.0f * static_cast<float>(text.size()); });
    }
    // The measure is set through a static call and would outlast the fixture; an empty function
    // clears it, so later tests in the same process don't inherit the fake widths.
    ~SharedWidgetsTest() override { platform::Text::SetMeasure({}); }

    // A marquee 300 units wide holding a text of `chars` characters.
    ScrollerText* Marquee(int chars) {
        platform::GameObject* canvas = platform::GameObject::Create("Canvas");
        canvas->AddComponent<platform::RectTransform>();
        canvas->AddComponent<platform::Canvas>();
        platform::GameObject* box = hudui::Rect("Marquee", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {300, 40});
        auto* scroller = box->AddComponent<ScrollerText>();
        // The mask and label references are wired by hand here, so tests call Refresh only on the
        // returned scroller.
        scroller->rectMask2D = platform::Ref<platform::Mask>(box->AddComponent<platform::Mask>());
        platform::Text* label = hudui::Label("Text", box->transform(), {0.5f, 0.5f}, {0, 0}, {300, 40},
                                             std::string(static_cast<std::size_t>(chars), 'x'), 20, {1, 1, 1, 1});
        scroller->text = platform::Ref<platform::Text>(label);
        return scroller;
    }
};

TEST_F(SharedWidgetsTest, AShortTextStaysStillAndTheMaskIsOff) {
    ScrollerText* s = Marquee(20);  // 200 units in 300
    // Starts as true, so the false expected below also proves that the callback ran.
    bool scrolls = true;
    s->Refresh([&scrolls](bool on) { scrolls = on; });
    Frames(3);
    EXPECT_FALSE(scrolls);
    EXPECT_FALSE(s->rectMask2D->enabled());
    EXPECT_EQ(s->TextX(), 0.0f);
}

TEST_F(SharedWidgetsTest, ALongTextScrollsAtItsSpeedWithItsCopyBehind) {
    ScrollerText* s = Marquee(40);  // 400 units in 300
    s->Refresh();
    Frames(2);
    ASSERT_TRUE(s->_isMoveText);
    EXPECT_TRUE(s->rectMask2D->enabled());
    ASSERT_TRUE(s->_textClone);
    EXPECT_FLOAT_EQ(s->CloneX() - s->TextX(), 420.0f);  // width + the 20-unit gap
    const float x = s->TextX();
    // Sixty frames stand for one second, about 0.5 units a frame; the 0.6 tolerance allows for
    // roughly one frame more or less.
    Frames(60);
    EXPECT_NEAR(x - s->TextX(), 30.0f, 0.6f);  // 30 units a second
    // Measured again after the movement: text and copy must travel together, keeping the 420-unit
    // offset.
    EXPECT_FLOAT_EQ(s->CloneX() - s->TextX(), 420.0f);
}

TEST_F(SharedWidgetsTest, AnimationActionsRaiseEveryEntryOfTheName) {
    platform::GameObject* go = platform::GameObject::Create("Anim");
    auto* actions = go->AddComponent<AnimationActions>();
    actions->events.resize(3);
    actions->events[0].name = "Hit";
    actions->events[1].name = "Hit";
    actions->events[2].name = "Other";
    int raised = 0;
    // All three entries share one counter: 2 means both "Hit" entries fired, 1 would mean stopping
    // at the first match, and 3 ignoring the name.
    for (auto& e : actions->events) e.actionEvent.Connect([&raised] { ++raised; });
    actions->InvokeAnimationAction("Hit");
    EXPECT_EQ(raised, 2);
}

TEST_F(SharedWidgetsTest, TheUnitLevelLabelShowsTheServerLevelOutsideSurvival) {
    // This flag is static, so it is set explicitly rather than left to whatever ran earlier.
    SurvivalGM::isSurvivalMode = false;
    platform::GameObject* go = platform::GameObject::Create("Level");
    auto* label = go->AddComponent<txtLevelByUnit>();
    label->txtLevel = platform::Ref<platform::Text>(go->AddComponent<platform::Text>());
    label->type = UnitTypes::ARCHER;
    Frames(1);
    // rfind from position 0 can match only at the very start, making this a prefix check; the
    // level number itself is not compared.
    EXPECT_EQ(label->txtLevel->text.rfind("Lv ", 0), 0u);
}

}  // namespace
