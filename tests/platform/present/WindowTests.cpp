// The window: no display means no window (and no crash); with SDL's dummy video driver a
// window opens, shows frames and pumps events without any display server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/present/Window.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

// Sets (or, with null, unsets) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

TEST(WindowTest, WithoutADisplayThereIsNoWindow) {
    ScopedEnv x11("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    LogCapture log;
    EXPECT_FALSE(Window::DisplayAvailable());
    EXPECT_EQ(Window::Open("test", 64, 36), nullptr);
    EXPECT_TRUE(log.Contains("no display"));
    // An empty variable is no display either.
    ScopedEnv empty("DISPLAY", "");
    EXPECT_FALSE(Window::DisplayAvailable());
}

TEST(WindowTest, OpensShowsFramesAndPumpsEventsOnTheDummyDriver) {
    ScopedEnv x11("DISPLAY", ":dummy"), driver("SDL_VIDEODRIVER", "dummy");
    std::unique_ptr<Window> window = Window::Open("test", 64, 36);
    if (!window) GTEST_SKIP() << "this SDL has no dummy video driver";
    FrameBuffer frame(64, 36);
    frame.Clear(Color::red);
    window->Present(frame);
    // A frame of another size replaces the texture.
    FrameBuffer bigger(128, 72);
    window->Present(bigger);
    window->Present(FrameBuffer());  // an empty frame is ignored
    EXPECT_TRUE(window->PumpEvents());
}

}  // namespace
