#pragma once
// Input: keys, mouse buttons, the pointer position and touches, queried during a frame.
//
// Events come from outside the frame (a test's Inject..., later the window's event pump) and
// belong to the next frame that starts: an event injected before Step N is seen during every
// step of frame N. Edges (GetKeyDown, GetKeyUp, GetMouseButtonDown/Up, touch phases Began,
// Moved, Ended, Canceled) hold for exactly that one frame; held states last until released.
// A key pressed and released before the same frame shows its down edge in that frame and its
// up edge in the next, so no press is ever lost; likewise a touch that begins and ends.
//
// Screen points are pixels from the bottom-left corner of the screen, as the camera uses.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

namespace platform {

enum class KeyCode : std::int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
    Mouse0 = 323, Mouse1, Mouse2,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels
    Vector2 rawPosition;    // where the touch began
    Vector2 deltaPosition;  // movement since the previous frame (zero unless Moved this frame)
    float deltaTime = 0;    // real seconds between the touch's last two changes
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    Input() = delete;

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();  // z = 0

    // Touches of this frame in the order their fingers first touched; an ended touch is
    // listed in the frame of its Ended phase and gone the frame after.
    static int touchCount();
    static Touch GetTouch(int index);  // out of range: logged, a default touch
    static std::vector<Touch> touches();
    static bool touchSupported() { return true; }
    // While on, finger 0 also drives mouse button 0 and the mouse position (the default).
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);
    static bool multiTouchEnabled() { return true; }

    // Keyboard axes "Horizontal" (arrows, A/D) and "Vertical" (arrows, W/S), without
    // smoothing: -1, 0 or 1.
    static float GetAxisRaw(const char* axis);

    // The text typed during this frame (UTF-8; "\b" for each backspace), as a text field
    // reads it.
    static std::string inputString();

    // Events for the next frame.
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButtonDown(int button, Vector2 position);
    static void InjectMouseButtonUp(int button, Vector2 position);
    static void InjectTouchBegan(Vector2 position, int fingerId = 0);
    static void InjectTouchMoved(Vector2 position, int fingerId = 0);
    static void InjectTouchEnded(Vector2 position, int fingerId = 0);
    static void InjectTouchCanceled(int fingerId = 0);
    // Typed text for the next frame's inputString.
    static void InjectText(std::string_view text);

    // Forgets every event and state (a window losing focus). Each engine starts empty.
    static void Reset();
};

}  // namespace platform
