#pragma once
// A fresh engine per test: fixed frame delta, seeded random source, a temporary data folder,
// quiet console and a capture of every log line. The game's reset list (ResetGameState) runs
// before and after each test, so no test sees another's stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace testing_support {

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    platform::Engine& engine() { return *engine_; }
    // Steps the given number of frames of 1/60 s.
    void Frames(int n) { engine_->RunFrames(n); }

    TempDir dataDir;
    platform::LogCapture log;

private:
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace testing_support
