/*
 * Drives the input state with injected events and checks what game code sees of them frame by
 * frame. Injected events take effect at the next frame step, where a probe component writes down
 * the edges, held state and touch phase it can see. Tests compare that record with the expected
 * sequence, or query Input directly after the step. The number of frames run between injections
 * therefore matters: it decides which events fall into the same frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

// Records what a frame step sees of the space key, the mouse and the first touch.
class Probe final : public Component {
public:
    Probe() { UseSteps(kStepUpdate); }
    std::vector<std::string> seen;

protected:
    void Update() override {
        std::string s;
        if (Input::GetKeyDown(KeyCode::Space)) s += "down ";
        if (Input::GetKey(KeyCode::Space)) s += "held ";
        if (Input::GetKeyUp(KeyCode::Space)) s += "up ";
        if (Input::GetMouseButtonDown(0)) s += "mdown ";
        if (Input::GetMouseButtonUp(0)) s += "mup ";
        if (Input::touchCount() > 0) {
            // The phase is cast to an index, so this order must match the numeric values of
            // TouchPhase.
            static const char* phases[] = {"began", "moved", "stationary", "ended", "canceled"};
            s += std::string("touch:") + phases[(int)Input::GetTouch(0).phase] + " ";
        }
        // An entry is added even when nothing happened, so the position in the list is the frame
        // number and quiet frames show up as empty strings.
        seen.push_back(s);
    }
};

class InputTest : public testing_support::EngineTest {
protected:
    // The base fixture is constructed before this initializer runs, so the engine is set up by the
    // time the object is created.
    Probe* probe = GameObject::Create("Probe")->AddComponent<Probe>();
};

TEST_F(InputTest, KeyEdgesLastExactlyOneFrame) {
    Frames(1);
    Input::InjectKeyDown(KeyCode::Space);
    Frames(3);
    Input::InjectKeyUp(KeyCode::Space);
    Frames(2);
    // A press and a release between two frames: down in one frame, up in the next.
    Input::InjectKeyDown(KeyCode::Space);
    // The release is held back a frame so that the press is not lost: the three frames read "down
    // held ", "up " and "".
    Input::InjectKeyUp(KeyCode::Space);
    Frames(3);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"", "down held ", "held ", "held ", "up ", "", "down held ", "up ",
                                                     ""}));
}

TEST_F(InputTest, EdgesOfAFrameNobodyReadAreNotSeenLater) {
    Input::InjectKeyDown(KeyCode::A);
    Frames(2);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    // Holding A alone pushes the horizontal axis fully to the negative side.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
}

TEST_F(InputTest, TouchPhasesAndTheMouseItDrives) {
    Input::InjectTouchBegan({100, 100});
    Frames(1);
    Frames(1);
    Input::InjectTouchMoved({130, 90});
    // Two moves within one frame merge into one. The delta runs from the last frame's position,
    // (150 - 100, 80 - 100) = (50, -20), while rawPosition stays where the touch began.
    Input::InjectTouchMoved({150, 80});
    Frames(1);
    const Touch moved = Input::GetTouch(0);
    EXPECT_EQ(moved.deltaPosition, Vector2(50, -20));
    EXPECT_EQ(moved.rawPosition, Vector2(100, 100));
    EXPECT_EQ(Input::mousePosition(), Vector3(150, 80, 0));
    Input::InjectTouchEnded({150, 80});
    // The first frame shows the touch as ended, and the second no longer lists it.
    Frames(2);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"mdown touch:began ", "touch:stationary ", "touch:moved ",
                                                     "mup touch:ended ", ""}));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingersAreListedInTheOrderTheyTouched) {
    // Finger 3 lands before finger 1, so a list sorted by id would fail here.
    Input::InjectTouchBegan({10, 10}, 3);
    Input::InjectTouchBegan({20, 20}, 1);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // A canceled finger keeps its place for one frame so that its last phase can be read. Only
    // after the next frame does the count drop to 1.
    Input::InjectTouchCanceled(3);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, TouchesNeedNotDriveTheMouse) {
    Input::SetSimulateMouseWithTouches(false);
    Input::InjectTouchBegan({10, 10});
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 1);
    // The switch is shared state that outlives the test body. The checks above are EXPECTs, which
    // do not return early, so it is put back even when one fails.
    Input::SetSimulateMouseWithTouches(true);
}

}  // namespace
