// The game's executable: parses the command line, sets up the data folder and the preference
// store, registers the scenes and runs frames until told to stop: in a window when a display
// exists (frames step in real time), otherwise headless at a fixed frame delta.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ScriptedInput.h"
#include "ads/AdsSettings.h"
#include "battle/Game.h"
#include "modes/classic/CampaignData.h"
#include "frontend/tournament/TournamentScreens.h"
#include "frontend/GameScenes.h"
#include "frontend/GameSetup.h"
#include "frontend/campaign/CampaignLevels.h"
#include "frontend/menus/MenuSettings.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/handles/Ref.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/present/FrameBuffer.h"
#include "platform/present/Png.h"
#include "platform/present/Presenter.h"
#include "platform/present/TextRenderer.h"
#include "platform/present/Window.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Dump.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/Settle.h"

namespace {

struct Options {
    std::string dataDir;
    bool headless = false;
    std::string scene;
    std::string level;
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::optional<unsigned long> seed;
    bool autoplay = false;
    bool simulatedAds = false;
    bool developer = false;
    std::string dump;
    std::string screenshot;
    std::string input;
    std::optional<float> cameraSize;
    std::string logLevel = "info";
};

void PrintUsage(FILE* to) {
    std::fprintf(to,
                 "usage: game [options]\n"
                 "  --data-dir DIR     where saved data lives (default %s)\n"
                 "  --headless         run without a window\n"
                 "  --scene NAME       start in this scene instead of the start-up scene\n"
                 "  --level NAME       the level a battle scene loads\n"
                 "  --seconds S        stop after S seconds of running (game time stands still while paused)\n"
                 "  --frames N         stop after N frames\n"
                 "  --seed N           seed of the random source\n"
                 "  --autoplay         the player's army is commanded by the computer too\n"
                 "  --simulated-ads    adverts from the simulated network (see Config/ads.json)\n"
                 "  --developer        opens the debug tools (also: developer.json in the data folder)\n"
                 "  --dump FILE        at exit, write the live scenes as JSON\n"
                 "  --screenshot FILE  at exit, write the last frame as a PNG (also headless)\n"
                 "  --input FILE       timed taps and keys that drive the screens (see below)\n"
                 "  --camera-size S    zoom: half the main camera's view height in world units\n"
                 "                     (the game's own is 5; 16.5 shows a whole battlefield)\n"
                 "  --log-level LEVEL  debug, info, warning, error or off (default info)\n"
                 "  --help             show this text\n",
                 platform::Application::DefaultDataPath().c_str());
    std::fprintf(to, "%s", ScriptedInput::Usage());
}

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text && out >= 0;
}

bool ParseWhole(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text && out >= 0;
}

// Returns 0 to run, 1 for --help, 2 for a bad command line.
int Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "game: %s needs a value\n", arg.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") return 1;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--simulated-ads") {
            o.simulatedAds = true;
        } else if (arg == "--developer") {
            o.developer = true;
        } else if (arg == "--data-dir") {
            if (!value(v)) return 2;
            o.dataDir = v;
        } else if (arg == "--scene") {
            if (!value(v)) return 2;
            o.scene = v;
        } else if (arg == "--level") {
            if (!value(v)) return 2;
            o.level = v;
        } else if (arg == "--dump") {
            if (!value(v)) return 2;
            o.dump = v;
        } else if (arg == "--screenshot") {
            if (!value(v)) return 2;
            o.screenshot = v;
        } else if (arg == "--input") {
            if (!value(v)) return 2;
            o.input = v;
        } else if (arg == "--camera-size") {
            double size;
            if (!value(v) || !ParseNumber(v, size) || size <= 0 || size > 1000) {
                std::fprintf(stderr, "game: --camera-size needs a number of world units above 0\n");
                return 2;
            }
            o.cameraSize = static_cast<float>(size);
        } else if (arg == "--log-level") {
            if (!value(v)) return 2;
            platform::LogLevel level;
            if (!platform::Log::ParseLevel(v, level)) {
                std::fprintf(stderr, "game: unknown log level '%s'\n", v);
                return 2;
            }
            o.logLevel = v;
        } else if (arg == "--seconds") {
            double s;
            if (!value(v) || !ParseNumber(v, s)) {
                std::fprintf(stderr, "game: --seconds needs a number of seconds\n");
                return 2;
            }
            o.seconds = s;
        } else if (arg == "--frames") {
            long long n;
            if (!value(v) || !ParseWhole(v, n)) {
                std::fprintf(stderr, "game: --frames needs a whole number\n");
                return 2;
            }
            o.frames = n;
        } else if (arg == "--seed") {
            long long n;
            if (!value(v) || !ParseWhole(v, n) || n > 0xffffffffLL) {
                std::fprintf(stderr, "game: --seed needs a whole number below 2^32\n");
                return 2;
            }
            o.seed = static_cast<unsigned long>(n);
        } else {
            std::fprintf(stderr, "game: unknown option '%s'\n", arg.c_str());
            return 2;
        }
    }
    return 0;
}

std::string AssetsDir() {
    if (const char* env = std::getenv("GAME_ASSETS_DIR"); env && *env) return env;
    return ASSETS_DIR;
}

// --camera-size: zooms the main camera about the point a quarter up its view, where a battle's
// field lies, so the field keeps its place in the picture. Applied before every step: scenes make their cameras
// anew, and the battle lays out its camera bounds from the view's width.
class CameraZoom {
public:
    explicit CameraZoom(std::optional<float> size) : size_(size) {}

    void Apply() {
        if (!size_) return;
        platform::Camera* camera = platform::Camera::main();
        if (!camera) return;
        if (camera != camera_.get()) {
            camera_ = platform::Ref<platform::Camera>(camera);
            baseSize_ = camera->orthographicSize;
            baseY_ = camera->transform()->position().y;
        }
        camera->orthographicSize = *size_;
        platform::Vector3 p = camera->transform()->position();
        p.y = baseY_ + 0.5f * (*size_ - baseSize_);
        camera->transform()->SetPosition(p);
    }

private:
    std::optional<float> size_;
    platform::Ref<platform::Camera> camera_;
    float baseSize_ = 0.0f;  // the scene's own view, kept from the first time the camera is seen
    float baseY_ = 0.0f;
};

// Real seconds between window frames, capped so a stall (a dragged window, a breakpoint) does
// not become one huge step.
class FrameClock {
public:
    static constexpr double kMaxDelta = 0.1;
    static constexpr double kTargetFrame = 1.0 / 60.0;

    double Next() {
        using namespace std::chrono;
        auto now = steady_clock::now();
        // Without vsync the loop would spin: wait out the rest of a 60 fps frame.
        double spent = duration<double>(now - last_).count();
        if (spent < kTargetFrame) {
            std::this_thread::sleep_for(duration<double>(kTargetFrame - spent));
            now = steady_clock::now();
        }
        double delta = duration<double>(now - last_).count();
        last_ = now;
        return delta < kMaxDelta ? delta : kMaxDelta;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// What the sound card was given to play, for a person (or a test) checking that it was heard.
void PrintSoundsHeard() {
    int total = 0;
    std::string clips;
    for (const auto& [clip, count] : platform::AudioOutput::started()) {
        total += count;
        clips += (clips.empty() ? "" : ", ") + clip + " x" + std::to_string(count);
    }
    std::printf("sound: %d sounds played on the '%s' driver%s%s\n", total, platform::AudioOutput::driverName().c_str(),
                clips.empty() ? "" : ": ", clips.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    switch (Parse(argc, argv, options)) {
        case 1: PrintUsage(stdout); return 0;
        case 2: PrintUsage(stderr); return 2;
        default: break;
    }
    // Output goes to a pipe in most headless runs: keep lines in order with the log.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::optional<ScriptedInput> script;
    if (!options.input.empty()) {
        std::ifstream in(options.input, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "game: cannot read the input file '%s'\n", options.input.c_str());
            return 2;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int badLine = 0;
        script = ScriptedInput::Parse(text, badLine);
        if (!script) {
            std::fprintf(stderr, "game: %s:%d: malformed input line\n", options.input.c_str(), badLine);
            PrintUsage(stderr);
            return 2;
        }
    }

    platform::LogLevel level = platform::LogLevel::Info;
    platform::Log::ParseLevel(options.logLevel, level);
    platform::Log::SetLevel(level);

    std::string dataDir = options.dataDir.empty() ? platform::Application::DefaultDataPath() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "game: cannot create the data folder '%s': %s\n", dataDir.c_str(), ec.message().c_str());
        return 1;
    }
    platform::Application::SetPersistentDataPath(dataDir);
    platform::Application::SetDataPath(AssetsDir());

    platform::PreferenceStore prefs(dataDir);
    prefs.Open();
    platform::Prefs::Install(&prefs);

    platform::EngineConfig config;
    config.seed = options.seed ? static_cast<std::uint32_t>(*options.seed)
                               : static_cast<std::uint32_t>(
                                     std::chrono::steady_clock::now().time_since_epoch().count());
    int exitCode = 0;
    {
        platform::Engine engine(config);
        platform::RegisterPlatformComponents(platform::ComponentRegistry::Global());
        RegisterGameComponents(platform::ComponentRegistry::Global());
        // The developer setting decides which scenes exist, so it is read before they register.
        DeveloperSettings::enabled = options.developer || DeveloperSettings::ReadFile(dataDir);
        if (DeveloperSettings::enabled) std::printf("developer: the debug tools are open\n");
        RegisterGameScenes(engine.scenes());
        if (options.simulatedAds) AdsSettings::ForceSimulated();
        SetUpGame();
        auto printScene = engine.scenes().sceneLoaded.Connect([&engine](platform::Scene& scene, platform::LoadSceneMode) {
            std::printf("scene: %s (frame %lld, time %.2f)\n", scene.name().c_str(),
                        (long long)engine.time().frameCount, engine.time().time);
        });

        if (!options.level.empty()) Game::levelToLoad = options.level;
        // A level named here is played as named, not replaced by the guided first battle.
        if (!options.level.empty()) CampaignLevels::Connect(false);
        Game::autoplay = options.autoplay;
        std::string first = options.scene.empty() ? kStartupScene : options.scene;
        if (!engine.scenes().IsRegistered(first)) {
            std::fprintf(stderr, "game: no scene named '%s'; scenes:", first.c_str());
            for (auto& n : engine.scenes().RegisteredNames()) std::fprintf(stderr, " %s", n.c_str());
            std::fprintf(stderr, "\n");
            platform::Prefs::Install(nullptr);
            return 2;
        }
        // A run that starts past the start-up scene still gets the services it would have made.
        if (first != kStartupScene) StartGameServices();
        engine.scenes().LoadScene(first);

        // A window when asked for and a display exists; the presenter also serves a headless
        // screenshot, drawing into the same kind of buffer offscreen.
        std::unique_ptr<platform::Window> window;
        if (!options.headless)
            window = platform::Window::Open("Battle Armies", platform::Screen::width(), platform::Screen::height());
        // Sound is heard in a window only; headless runs keep the audio state without a device.
        if (window) platform::AudioOutput::Open();
        std::unique_ptr<platform::Presenter> presenter;
        platform::FrameBuffer frame(platform::Screen::width(), platform::Screen::height());
        if (window || !options.screenshot.empty())
            presenter = std::make_unique<platform::Presenter>(
                platform::SpriteLooks::Load(platform::SpriteLooks::DefaultPath()),
                std::make_unique<platform::TextRenderer>());
        FrameClock clock;
        CameraZoom zoom(options.cameraSize);

        // Headless runs step at a fixed 1/60 s, a window's frames at the wall clock's pace; a
        // run with neither limit goes on until the game quits or the window closes. --seconds
        // counts the run's own time, which goes on while the game is paused (a battle waits at
        // its intro scroll with game time stopped).
        // A headless autoplay battle with neither limit plays to its end: the run stops once
        // the result screen has had time to open.
        const bool playToTheEnd = options.autoplay && !window && !options.frames && !options.seconds;
        std::optional<double> endedAt;
        // A battle that follows within that time (the next endless night) plays on too.
        auto battleIsOver = [&] {
            const Game* game = Game::instance();
            if (game && (!game->hasEnded || game->autoplayContinues)) endedAt.reset();
            if (game && game->autoplayContinues) return false;
            if (!game ? !endedAt : !game->hasEnded) return false;
            const double now = engine.time().unscaledTime;
            if (!endedAt) endedAt = now;
            return now - *endedAt >= Game::RESULT_DELAY + 0.5;
        };
        auto finished = [&] {
            if (options.frames && engine.time().frameCount >= *options.frames) return true;
            if (options.seconds && engine.time().unscaledTime >= *options.seconds - 1e-9) return true;
            // A tournament plays on through its battles to its win or loss screen.
            if (playToTheEnd && !CampaignData::IsInTournamentMode() && battleIsOver()) return true;
            if (playToTheEnd && TournamentMenu::autoplayFinished) return true;
            return engine.quitRequested();
        };
        while (!finished()) {
            zoom.Apply();
            if (script) script->RunDue(engine.time().unscaledTime);
            if (!window) {
                // Services' answers land on the same frame whatever the machine's load.
                platform::WaitForSdkAnswers(2.0);
                engine.Step();
                continue;
            }
            if (!window->PumpEvents()) break;
            engine.Step(clock.Next());
            presenter->Render(frame);
            window->Present(frame);
        }

        if (!options.dump.empty() && !platform::WriteSceneDump(engine, options.dump)) exitCode = 1;
        if (!options.screenshot.empty()) {
            zoom.Apply();
            presenter->Render(frame);
            if (platform::WritePng(frame, options.screenshot))
                std::printf("screenshot: %s (%dx%d)\n", options.screenshot.c_str(), frame.width(), frame.height());
            else
                exitCode = 1;
        }
        // Answers under way (remote values, a login) land before the exit, so their caches are
        // saved however few frames the run had; a stuck service delays the exit 5 s at most.
        if (!platform::SettleServices(engine.dispatch(), 5.0))
            platform::Log::Warning("app", "the services had not settled after 5 s; exiting without their answers");
        std::printf("stopped at frame %lld, game time %.2f s\n", (long long)engine.time().frameCount,
                    engine.time().time);
        if (platform::AudioOutput::isOpen()) PrintSoundsHeard();
    }
    platform::AudioOutput::Close();
    platform::Prefs::Save();
    platform::Prefs::Install(nullptr);
    return exitCode;
}
