#pragma once
// What the game may ask of the device: platform flags, version, data folders, screen, opening
// addresses and quitting. On this machine the platform is the desktop player; tests may
// pretend to be a phone.
#include <string>
#include <vector>

#include "platform/event/Event.h"
#include "platform/math/Rect.h"

namespace platform {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Application {
public:
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool isMobilePlatform();
    static bool isEditor() { return false; }

    static std::string version();  // the game's version text, "1.0.0"
    static std::string identifier();

    // Where the preference file and the local backend's database live.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The default data folder: $XDG_DATA_HOME/battle-armies, else ~/.local/share/battle-armies.
    static std::string DefaultDataPath();
    // The read-only data shipped with the game (templates, tables, sounds).
    static const std::string& dataPath();
    static void SetDataPath(std::string path);
    static std::string streamingAssetsPath();

    // Device memory in MB (the desktop reports what the machine has; tests may set it).
    static int systemMemorySize();
    static void SetSystemMemorySize(int megabytes);

    // Opening an address is recorded and logged; a desktop build does not start a browser.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();
    static void Quit();
    // Whether the game keeps stepping while its window or app is in the background (off at
    // start). The desktop loop never pauses; a player that pauses in the background reads it.
    static bool runInBackground();
    static void SetRunInBackground(bool run);
    // The game going to the background (true: a minimised window, a phone app switched away)
    // and coming back (false); the event is raised once per change, so what holds unsaved data
    // can write it before the process may be stopped.
    static inline Event<bool> onApplicationPause;
    static void SetApplicationPaused(bool paused);
    static bool isPaused();
    static void ResetForTests();
};

enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

class Screen {
public:
    static int width();
    static int height();
    // Also puts the safe area back to the whole screen and the orientation to the one the
    // new shape has (landscape when wider than high).
    static void SetResolution(int width, int height);
    // The part of the screen free of notches and system bars, in pixels from the bottom left;
    // the whole screen unless a device (or a test) says otherwise.
    static Rect safeArea();
    static void SetSafeArea(const Rect& area);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
    static float dpi() { return 96.0f; }
    static bool sleepTimeoutNever();
    static void SetSleepTimeoutNever(bool never);
};

}  // namespace platform
