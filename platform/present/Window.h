#pragma once
// Window: the game's window (SDL2). It shows frame buffers through a streaming texture and
// turns mouse and keyboard events into the input module's events: while
// Input::simulateMouseWithTouches() holds, the left button is finger 0 (which then drives the
// mouse too), otherwise it is the mouse's button 0; the other buttons and the pointer's motion
// are mouse events, keys are key events (held keys do not repeat). Window coordinates are
// turned into screen points (pixels from the bottom-left of the Screen::width() x height()
// screen) whatever size the window is given.
//
// Sound is not the window's: a windowed run opens the audio module's AudioOutput beside it.
#include <memory>
#include <string>

#include "platform/present/FrameBuffer.h"

namespace platform {

class Window {
public:
    // DISPLAY or WAYLAND_DISPLAY is set.
    static bool DisplayAvailable();
    // A window of the given size, or null (logged) when there is no display or SDL fails.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands the pending events to Input. False once the window was asked to close.
    bool PumpEvents();
    // Shows the frame (scaled to the window).
    void Present(const FrameBuffer& frame);

private:
    Window();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
