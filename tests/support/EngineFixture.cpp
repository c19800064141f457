/*
 * Sets up and tears down the surroundings of one engine test. The data folder is a member, so it
 * exists before the fixture's constructor body points the application at it and creates the
 * engine, and it is removed only after the destructor body has destroyed the engine.
 */
#include "tests/support/EngineFixture.h"

#include <unistd.h>

#include <atomic>
#include <random>

#include "frontend/GameSetup.h"
#include "platform/app/App.h"

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    // Parameterised tests have slashes in their names, which would make nested folders:
    // Ai/AiStrikeTest becomes Ai_AiStrikeTest.
    for (char& c : name)
        if (c == '/') c = '_';
    // The process id keeps test processes running side by side apart, the counter the folders made
    // within one process.
    path_ = base / ("game-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

EngineTest::EngineTest() {
    platform::Log::SetConsoleOutput(false);
    platform::Log::SetLevel(platform::LogLevel::Debug);
    platform::Application::ResetForTests();
    ResetGameState();
    platform::Application::SetPersistentDataPath(dataDir.str());
#ifdef ASSETS_DIR
    platform::Application::SetDataPath(ASSETS_DIR);
#endif
    platform::EngineConfig config;
    config.frameDelta = 1.0 / 60.0;
    config.seed = 12345;
    engine_ = std::make_unique<platform::Engine>(config);
}

EngineTest::~EngineTest() {
    // Destroyed here rather than with the members, so the engine is gone before the game state is
    // reset.
    engine_.reset();
    ResetGameState();
    platform::Log::SetLevel(platform::LogLevel::Info);
}

}  // namespace testing_support
