/*
 * Checks how CanvasHelper turns the screen's safe area into a top margin in canvas units, how its
 * instances share the polling for resolution changes, and how the anchor and pivot presets write
 * to a RectTransform. The fixture opens the main menu, and the tests build helpers and panels by
 * hand on new game objects. They set the screen size and safe area through Screen. The margin, the
 * orientation flag and the change signal are static, so results are read from the class and not
 * from one helper.
 */
#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "tests/frontend/FrontEndFixture.h"

using namespace testing_support;
using platform::Rect;
using platform::Screen;

namespace {

class CanvasHelperTest : public FrontEndTest {
protected:
    CanvasHelperTest() {
        Open("MainMenu");  // the popup layer's canvas: 1280 x 720
    }
    // The screen size outlives the fixture object, so the size of the canvas is put back for
    // whatever runs next.
    ~CanvasHelperTest() override { Screen::SetResolution(1280, 720); }

    // A null inset gives a helper with an empty list, enough for a test that needs only its
    // polling.
    CanvasHelper* Helper(platform::RectTransform* inset) {
        platform::GameObject* go = platform::GameObject::Create("SafeCanvas");
        go->AddComponent<platform::RectTransform>();
        auto* helper = go->AddComponent<CanvasHelper>();
        if (inset) helper->safeAreaTransforms.emplace_back(inset);
        return helper;
    }
    platform::RectTransform* Panel() {
        platform::GameObject* go = platform::GameObject::Create("Panel");
        auto* rt = go->AddComponent<platform::RectTransform>();
        rt->Stretch();
        return rt;
    }
};

TEST_F(CanvasHelperTest, TheTopMarginFollowsTheSafeAreaInCanvasUnits) {
    struct Case {
        const char* name;
        int screenW, screenH;
        Rect safe;
        float marginTop;
    };
    // The margin is the canvas height less the safe height scaled by canvas width over safe width,
    // so the last case gives 720 - 1410 x 1280 / 2560 = 15.
    const Case cases[] = {
        // A 16:9 screen whose safe area at y 0 is 2000 x 1000, on the 1280 x 720 canvas:
        // 720 - 1000 x 1280 / 2000.
        {"safe area short of the top", 2000, 1125, {0, 0, 2000, 1000}, 80.0f},
        {"the whole 16:9 screen", 1280, 720, {0, 0, 1280, 720}, 0.0f},
        {"30 pixels on a screen the canvas's size", 1280, 720, {0, 30, 1280, 690}, 30.0f},
        // Pixels scaled to the canvas like the other case (they used to be taken raw: 30).
        {"30 pixels on a screen twice the canvas", 2560, 1440, {0, 30, 2560, 1410}, 15.0f},
    };
    for (const Case& c : cases) {
        Screen::SetResolution(c.screenW, c.screenH);
        Screen::SetSafeArea(c.safe);
        platform::RectTransform* panel = Panel();
        CanvasHelper* helper = Helper(panel);
        helper->ApplySafeArea();
        EXPECT_FLOAT_EQ(CanvasHelper::marginTop, c.marginTop) << c.name;
        EXPECT_FLOAT_EQ(panel->offsetMax().y, -c.marginTop) << c.name;
        EXPECT_FLOAT_EQ(panel->offsetMin().y, 0.0f) << c.name;
        // DestroyImmediate acts before the next case builds its helper, so two never live side by
        // side here. The panel is a separate object and stays.
        platform::Object::DestroyImmediate(helper->gameObject());
    }
}

TEST_F(CanvasHelperTest, ADestroyedRectIsDroppedAndOnlyTheFirstHelperPolls) {
    platform::RectTransform* gone = Panel();
    platform::RectTransform* kept = Panel();
    CanvasHelper* first = Helper(gone);
    first->safeAreaTransforms.emplace_back(kept);
    CanvasHelper* second = Helper(nullptr);
    Frames(1);
    // After this frame the list's first entry refers to a destroyed object. ApplySafeArea drops it
    // and keeps the other.
    platform::Object::Destroy(gone->gameObject());
    Frames(1);
    first->ApplySafeArea();
    EXPECT_EQ(first->safeAreaTransforms.size(), 1u);

    int changes = 0;
    CanvasHelper::onResolutionChange.Connect([&] { ++changes; });
    Screen::SetResolution(1920, 1080);
    Frames(31);  // half a second of polling
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(CanvasHelper::isLandscape);
    EXPECT_EQ(second->_checkTimer, 0.0f);  // never polls while the first lives
    // With the first helper gone the second takes over the polling: the portrait size is counted
    // once more and flips isLandscape.
    platform::Object::Destroy(first->gameObject());
    Frames(1);
    Screen::SetResolution(1080, 1920);
    Frames(31);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(CanvasHelper::isLandscape);
}

TEST_F(CanvasHelperTest, AnchorPresetsPlaceTheRectAndBottomStretchOnlyMovesIt) {
    platform::GameObject* go = platform::GameObject::Create("R");
    auto* rt = go->AddComponent<platform::RectTransform>();
    RectTransformExtensions::SetAnchor(rt, AnchorPresets::HorStretchTop, 5, -7);
    EXPECT_EQ(rt->anchorMin, platform::Vector2(0, 1));
    EXPECT_EQ(rt->anchorMax, platform::Vector2(1, 1));
    EXPECT_EQ(rt->anchoredPosition, platform::Vector2(5, -7));
    // anchorMin still reads (0, 1) from the preset before, which shows that this one writes the
    // position and leaves that anchor alone.
    RectTransformExtensions::SetAnchor(rt, AnchorPresets::BottomStretch, 1, 2);
    EXPECT_EQ(rt->anchorMin, platform::Vector2(0, 1));
    EXPECT_EQ(rt->anchoredPosition, platform::Vector2(1, 2));
    RectTransformExtensions::SetPivot(rt, PivotPresets::BottomRight);
    EXPECT_EQ(rt->pivot, platform::Vector2(1, 0));
}

}  // namespace
