/*
 * Keeps what the game knows about its device in one process-wide AppState, read and written
 * through the static methods of Application and Screen. Most calls only touch that state; the data
 * folder and the memory size fall back to the environment and the operating system when nothing
 * was set. Quit is passed on to the current Engine. The state has no lock, so callers have to take
 * care of access from several threads.
 */
#include "platform/app/App.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace platform {
namespace {
// An unset value is marked inside the field itself: an empty persistentDataPath has not been
// chosen yet, and memoryMb 0 means the machine is asked.
struct AppState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string persistentDataPath;
    std::string dataPath;
    int memoryMb = 0;
    std::vector<std::string> urls;
    int width = 1280;
    int height = 720;
    bool sleepNever = false;
    std::optional<Rect> safeArea;  // none: the whole screen
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool runInBackground = false;
    bool paused = false;
};
AppState& state() {
    // Built on first use, so a call made while other static objects are being initialised still
    // finds a ready state.
    static AppState s;
    return s;
}
}  // namespace

RuntimePlatform Application::platform() { return state().platform; }
bool Application::runInBackground() { return state().runInBackground; }
void Application::SetRunInBackground(bool run) { state().runInBackground = run; }
bool Application::isPaused() { return state().paused; }
void Application::SetApplicationPaused(bool paused) {
    if (state().paused == paused) return;
    // Stored before the event, so a listener that calls isPaused sees the new value.
    state().paused = paused;
    onApplicationPause.Emit(paused);
}
void Application::SetPlatform(RuntimePlatform p) { state().platform = p; }
bool Application::isMobilePlatform() { return state().platform != RuntimePlatform::LinuxPlayer; }

std::string Application::version() {
#ifdef GAME_VERSION
    // Fixed at build time: GAME_VERSION has to expand to a string literal.
    return GAME_VERSION;
#else
    return "0.0.0";
#endif
}

std::string Application::identifier() { return "com.battlearmies.game"; }

const std::string& Application::persistentDataPath() {
    // The default is worked out on the first read and then kept, so later changes to the
    // environment have no effect. Setting an empty path makes the next read work it out again.
    if (state().persistentDataPath.empty()) state().persistentDataPath = DefaultDataPath();
    return state().persistentDataPath;
}

void Application::SetPersistentDataPath(std::string path) { state().persistentDataPath = std::move(path); }

std::string Application::DefaultDataPath() {
    // A variable that is set but empty counts as missing, otherwise the folder would land at the
    // file system root. Without either variable the path is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/battle-armies";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/battle-armies";
    return "./battle-armies-data";
}

const std::string& Application::dataPath() { return state().dataPath; }
void Application::SetDataPath(std::string path) { state().dataPath = std::move(path); }
// SetDataPath has to come first; until then the result is "/StreamingAssets" at the root.
std::string Application::streamingAssetsPath() { return state().dataPath + "/StreamingAssets"; }

int Application::systemMemorySize() {
    if (state().memoryMb > 0) return state().memoryMb;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 for a value it cannot tell, and 4096 MB is assumed then.
    if (pages <= 0 || pageSize <= 0) return 4096;
    // The product is formed in long long because it can exceed a 32-bit long: 4194304 pages of
    // 4096 bytes are 17179869184 bytes, or 16384 MB.
    return static_cast<int>((static_cast<long long>(pages) * pageSize) / (1024 * 1024));
}

void Application::SetSystemMemorySize(int megabytes) { state().memoryMb = megabytes; }

void Application::OpenURL(const std::string& url) {
    Log::Info("app", "open address: %s", url.c_str());
    state().urls.push_back(url);
}

const std::vector<std::string>& Application::openedUrls() { return state().urls; }

void Application::Quit() {
    // This is only a request to the engine, and without a current engine nothing happens.
    if (Engine* e = Engine::Current()) e->RequestQuit();
}

// Both data paths keep their values, while pause listeners are removed and have to subscribe
// again.
void Application::ResetForTests() {
    AppState& s = state();
    s.platform = RuntimePlatform::LinuxPlayer;
    s.memoryMb = 0;
    s.urls.clear();
    s.width = 1280;
    s.height = 720;
    s.safeArea.reset();
    s.orientation = ScreenOrientation::LandscapeLeft;
    s.sleepNever = false;
    s.runInBackground = false;
    s.paused = false;
    onApplicationPause.Clear();
}

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
Rect Screen::safeArea() {
    const AppState& s = state();
    // Without an explicit area the rectangle is computed from the current size on each call, so it
    // follows the resolution.
    return s.safeArea ? *s.safeArea : Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
}
void Screen::SetSafeArea(const Rect& area) { state().safeArea = area; }
ScreenOrientation Screen::orientation() { return state().orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) { state().orientation = orientation; }
void Screen::SetResolution(int width, int height) {
    state().width = width;
    state().height = height;
    // An area set earlier was measured in pixels of the old size. A square screen counts as
    // portrait, since landscape needs width greater than height.
    state().safeArea.reset();
    state().orientation = width > height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}
bool Screen::sleepTimeoutNever() { return state().sleepNever; }
void Screen::SetSleepTimeoutNever(bool never) { state().sleepNever = never; }

}  // namespace platform
