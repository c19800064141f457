/*
 * Links the game to an SDL window in both directions: PumpEvents turns SDL events into Input and
 * Application calls, and Present uploads a frame to a texture and shows it. Open creates the
 * window or returns null, so a run can go on headless. The frame size seen by Present also becomes
 * SDL's logical size, which ToScreen needs to turn pointer positions into screen points. The left
 * button's state is kept between calls so that one press is reported as a finger or as a mouse
 * button, not both.
 */
#include "platform/present/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

// The ranges are mapped by offset, so KeyCode's letters, digits and function keys must be
// consecutive like SDL's: SDLK_c is 2 past SDLK_a and gives KeyCode::A + 2. Keys without a mapping
// give None, which PumpEvents drops.
KeyCode ToKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        default: return KeyCode::None;
    }
}

// SDL's left, middle, right to the engine's 0 left, 1 right, 2 middle; -1 for others.
int ToButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    bool leftDown = false;
    bool leftIsTouch = false;  // the held left button was handed over as finger 0

    // The texture depends on the renderer and the renderer on the window, hence the order. Open
    // makes an Impl only after the video subsystem has started, and the last call balances that
    // start.
    ~Impl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Logical window point (y down, as large as the texture) to a screen point.
    Vector2 ToScreen(int x, int y) const {
        // With a 1920 x 1080 screen and a 960 x 540 texture, the point (100, 50) becomes (200,
        // 980). The scale is 1 until Present has set a texture size.
        float w = textureWidth > 0 ? static_cast<float>(Screen::width()) / textureWidth : 1.0f;
        float h = textureHeight > 0 ? static_cast<float>(Screen::height()) / textureHeight : 1.0f;
        return {x * w, static_cast<float>(Screen::height()) - y * h};
    }
};

bool Window::DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
    if (!DisplayAvailable()) {
        Log::Info("present", "no display; running without a window");
        return nullptr;
    }
    // Our own left-button-as-finger mapping covers touch; SDL's synthetic events would double it.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning("present", "no window (video start failed: %s); running headless", SDL_GetError());
        return nullptr;
    }
    // From here an early return destroys `w`, whose Impl frees whatever was made so far.
    std::unique_ptr<Window> w(new Window());
    Impl& d = *w->impl_;
    d.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE);
    if (d.window) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (d.window && !d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    if (!d.window || !d.renderer) {
        Log::Warning("present", "no window (%s); running headless", SDL_GetError());
        return nullptr;
    }
    // SDL reports the pointer in logical units; this defines them until the first Present sets the
    // frame's own size.
    SDL_RenderSetLogicalSize(d.renderer, width, height);
    return w;
}

bool Window::PumpEvents() {
    Impl& d = *impl_;
    // Covers this call alone: the queue is still drained after a close event, and the next call
    // starts from true again, so the caller must act on the first false.
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    Input::Reset();
                    // The button's release may arrive after the focus is gone; with this cleared
                    // it is dropped below as no change.
                    d.leftDown = false;
                }
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::SetApplicationPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) Application::SetApplicationPaused(false);
                break;
            case SDL_APP_WILLENTERBACKGROUND: Application::SetApplicationPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: Application::SetApplicationPaused(false); break;
            case SDL_TEXTINPUT: Input::InjectText(e.text.text); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held backspace repeats in a text field.
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) Input::InjectText("\b");
                // Stands after the backspace line, which needs the repeats; other held keys count
                // as one press.
                if (e.key.repeat) break;
                KeyCode key = ToKeyCode(e.key.keysym.sym);
                if (key == KeyCode::None) break;
                if (e.type == SDL_KEYDOWN) Input::InjectKeyDown(key);
                else Input::InjectKeyUp(key);
                break;
            }
            case SDL_MOUSEMOTION: {
                Vector2 p = d.ToScreen(e.motion.x, e.motion.y);
                if (d.leftDown && d.leftIsTouch) Input::InjectTouchMoved(p, 0);
                else Input::InjectMouseMove(p);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int button = ToButton(e.button.button);
                if (button < 0) break;
                Vector2 p = d.ToScreen(e.button.x, e.button.y);
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (button == 0) {
                    if (down == d.leftDown) break;
                    d.leftDown = down;
                    // One pointer, never two: the left button is finger 0 while touches drive
                    // the mouse, and the plain mouse button otherwise.
                    if (down) d.leftIsTouch = Input::simulateMouseWithTouches();
                    // The choice is made at the press and kept until the next one, so a setting
                    // changed during a hold cannot send the release down the other path and leave
                    // the finger or button held.
                    if (d.leftIsTouch) {
                        if (down) Input::InjectTouchBegan(p, 0);
                        else Input::InjectTouchEnded(p, 0);
                        break;
                    }
                }
                if (down) Input::InjectMouseButtonDown(button, p);
                else Input::InjectMouseButtonUp(button, p);
                break;
            }
            default: break;
        }
    }
    return open;
}

void Window::Present(const FrameBuffer& frame) {
    Impl& d = *impl_;
    if (frame.width() <= 0 || frame.height() <= 0) return;
    // The texture is remade just when the frame's size changes. After a failure it is null, so the
    // next Present tries again.
    if (!d.texture || d.textureWidth != frame.width() || d.textureHeight != frame.height()) {
        if (d.texture) SDL_DestroyTexture(d.texture);
        d.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                      frame.height());
        d.textureWidth = frame.width();
        d.textureHeight = frame.height();
        if (!d.texture) {
            Log::Error("present", "cannot make the window's texture: %s", SDL_GetError());
            return;
        }
        // SDL now fits the frame to the window with its proportions kept, and the pointer is
        // reported in the frame's pixels.
        SDL_RenderSetLogicalSize(d.renderer, frame.width(), frame.height());
    }
    // The pitch requires packed frame rows of 4 bytes per pixel.
    SDL_UpdateTexture(d.texture, nullptr, frame.data(), frame.width() * 4);
    SDL_RenderClear(d.renderer);
    SDL_RenderCopy(d.renderer, d.texture, nullptr, nullptr);
    SDL_RenderPresent(d.renderer);
}

}  // namespace platform
