#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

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
    std::fprintf(stderr, "fuzz check failed: %s\n  %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace fuzz
