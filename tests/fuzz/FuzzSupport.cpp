/*
 * Holds the process-wide state of the fuzz targets, built on first use in function-local statics
 * and kept until exit. Setup silences the log, points the save folder at ScratchFolder and then
 * builds the engine; InstallScratchStore places a preference store under the same folder. Fail is
 * where a broken FUZZ_CHECK ends the process.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "economy/SecurePrefs.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

namespace fuzz {

namespace {

struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        path = base / ("game-fuzz-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id is cleared first, so no run starts
        // on old saves.
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
    static Scratch scratch;
    return scratch.path;
}

platform::Engine& Setup() {
    static std::unique_ptr<platform::Engine> engine = [] {
        platform::Log::SetConsoleOutput(false);
        platform::Log::SetLevel(platform::LogLevel::Off);
        platform::Application::SetPersistentDataPath(ScratchFolder().string());
        platform::Application::SetDataPath(ASSETS_DIR);
        platform::EngineConfig config;
        config.seed = 7;
        return std::make_unique<platform::Engine>(config);
    }();
    return *engine;
}

void Fail(const char* what, std::string_view detail) {
    // The precision bounds the print, since a string_view need not end in a null byte.
    std::fprintf(stderr, "fuzz check failed: %s\n  %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

void InstallScratchStore(const char* name, bool secureSettings) {
    // Setup has to run first: statics are destroyed in reverse order, so the store then goes
    // before the folder that holds its file.
    static std::unique_ptr<platform::PreferenceStore> store;
    if (store) return;
    store = std::make_unique<platform::PreferenceStore>(ScratchFolder() / name);
    platform::Prefs::Install(store.get());
    if (!secureSettings) return;
    SecurePrefsSettings settings;
    settings.ENCRYPTION_KEY = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    settings.STRING_SALT = "StringSalt123";
    settings.INT_SALT = "IntegerSalt456";
    settings.FLOAT_SALT = "FloatSalt78";
    settings.BOOL_SALT = "BooleanSalt901";
    SecurePrefsSettings::OverrideForTests(settings);
}

}  // namespace fuzz
