// The game's executable: parses the command line, sets up the data folder and the preference
// store, registers the scenes and runs frames until told to stop.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "battle/Game.h"
#include "frontend/GameScenes.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Dump.h"
#include "platform/scene/Scene.h"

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
    std::string dump;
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
                 "  --dump FILE        at exit, write the live scenes as JSON\n"
                 "  --log-level LEVEL  debug, info, warning, error or off (default info)\n"
                 "  --help             show this text\n",
                 platform::Application::DefaultDataPath().c_str());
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

    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!options.headless && display)
        platform::Log::Info("app", "this build has no window yet; running headless");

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
        RegisterGameScenes(engine.scenes());
        auto printScene = engine.scenes().sceneLoaded.Connect([&engine](platform::Scene& scene, platform::LoadSceneMode) {
            std::printf("scene: %s (frame %lld, time %.2f)\n", scene.name().c_str(),
                        (long long)engine.time().frameCount, engine.time().time);
        });

        if (!options.level.empty()) Game::levelToLoad = options.level;
        Game::autoplay = options.autoplay;
        std::string first = options.scene.empty() ? kStartupScene : options.scene;
        if (!engine.scenes().IsRegistered(first)) {
            std::fprintf(stderr, "game: no scene named '%s'; scenes:", first.c_str());
            for (auto& n : engine.scenes().RegisteredNames()) std::fprintf(stderr, " %s", n.c_str());
            std::fprintf(stderr, "\n");
            platform::Prefs::Install(nullptr);
            return 2;
        }
        engine.scenes().LoadScene(first);

        // Headless runs step at a fixed 1/60 s; a run with neither limit goes on until the
        // game quits. --seconds counts the run's own time, which goes on while the game is
        // paused (a battle waits at its intro scroll with game time stopped).
        for (;;) {
            if (options.frames && engine.time().frameCount >= *options.frames) break;
            if (options.seconds && engine.time().unscaledTime >= *options.seconds - 1e-9) break;
            if (engine.quitRequested()) break;
            engine.Step();
        }

        if (!options.dump.empty() && !platform::WriteSceneDump(engine, options.dump)) exitCode = 1;
        std::printf("stopped at frame %lld, game time %.2f s\n", (long long)engine.time().frameCount,
                    engine.time().time);
    }
    platform::Prefs::Save();
    platform::Prefs::Install(nullptr);
    return exitCode;
}
