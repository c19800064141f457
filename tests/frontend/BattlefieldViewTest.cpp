// The battlefield behind the main menu: the view starts at the left edge, a drag across the
// screen scrolls the camera toward the right edge, and the middleground slides across its
// moving area as the camera crosses the foreground.
#include <gtest/gtest.h>

#include "battle/MoveBackground.h"
#include "frontend/BattlefieldView.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

class BattlefieldViewTest : public testing_support::FrontEndTest {
protected:
    float CameraX() { return platform::Camera::main()->transform()->position().x; }
    float MiddleX(MoveBackground& view) { return view.middlegroundObject->transform()->position().x; }
};

TEST_F(BattlefieldViewTest, TheMainMenuStandsOnABattlefieldThatADragScrolls) {
    Open("MainMenu");
    auto* view = platform::FindObjectOfType<MoveBackground>();
    ASSERT_NE(view, nullptr);
    // The camera's range: the inner sides of the edges, less a screen width.
    const float screen = MoveBackground::ScreenWidth();
    EXPECT_NEAR(view->cameraBounds.min().x, -32.0f + screen / 2, 1e-4f);
    EXPECT_NEAR(view->cameraBounds.max().x, 32.0f - screen / 2, 1e-4f);
    EXPECT_FLOAT_EQ(CameraX(), view->cameraBounds.min().x);
    // The middleground begins at the foreground's left edge, at the start of its moving area.
    EXPECT_FLOAT_EQ(view->middlegroundBounds.min().x, view->foregroundBounds.min().x);
    EXPECT_NEAR(MiddleX(*view), view->middlegroundMovingArea.xMin(), 1e-4f);

    // A finger drawn from right to left over empty ground pulls the battlefield along.
    const platform::Vector2 from(1200, 150), to(200, 150);
    platform::Input::InjectTouchBegan(from, 0);
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
        platform::Input::InjectTouchMoved(from + (to - from) * (static_cast<float>(i) / 10.0f), 0);
        Frames(1);
    }
    platform::Input::InjectTouchEnded(to, 0);
    Frames(1);
    const float moved = CameraX();
    EXPECT_GT(moved, view->cameraBounds.min().x + 5.0f);
    EXPECT_LT(moved, view->cameraBounds.max().x);
    EXPECT_GT(MiddleX(*view), view->middlegroundMovingArea.xMin());
    EXPECT_EQ(ActiveScene(), "MainMenu");  // a drag is not a click on the play button

    // The scroll view's ends are the camera's ends, and the middleground's.
    const struct {
        float position, camera, middle;
    } cases[] = {
        {0.0f, view->cameraBounds.min().x, view->middlegroundMovingArea.xMin()},
        {1.0f, view->cameraBounds.max().x, view->middlegroundMovingArea.xMax()},
        {0.5f, view->cameraBounds.center.x, view->middlegroundMovingArea.center().x},
    };
    for (const auto& c : cases) {
        view->backgroundScrollRect->SetHorizontalNormalizedPosition(c.position);
        EXPECT_NEAR(CameraX(), c.camera, 1e-3f) << c.position;
        EXPECT_NEAR(MiddleX(*view), c.middle, 1e-3f) << c.position;
    }
}

// A battlefield no wider than the screen: the camera has no room and stays at the centre.
TEST_F(BattlefieldViewTest, ANarrowBattlefieldKeepsTheCameraAtItsCentre) {
    Open("MainMenu");
    auto* view = platform::FindObjectOfType<MoveBackground>();
    ASSERT_NE(view, nullptr);
    view->screenEdgeLeft->transform()->SetPosition({-3, 0, 0});
    view->screenEdgeRight->transform()->SetPosition({5, 0, 0});
    view->SetUpScrollRect();
    view->SetCameraPosition(-100, 1);
    EXPECT_FLOAT_EQ(CameraX(), 1.0f);
    view->ScrollRectMove({0.8f, 0});
    EXPECT_FLOAT_EQ(CameraX(), 1.0f);
}

}  // namespace
