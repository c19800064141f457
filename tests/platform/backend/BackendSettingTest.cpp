// The game's default backend: the local one, or the unreachable embedded one when the setting
// asks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/App.h"
#include "platform/backend/Backend.h"
#include "platform/backend/LocalBackend.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class BackendSettingTest : public testing_support::EngineTest {
protected:
    // The data path is set after the file is written, so whoever reads the setting through that
    // path finds it there.
    void Setting(const char* json) {
        std::filesystem::create_directories(assets.path() / "Config");
        std::ofstream(assets.path() / "Config" / "backend.json") << json;
        Application::SetDataPath(assets.str());
    }
    testing_support::TempDir assets;
};

TEST_F(BackendSettingTest, TheLocalBackendIsTheDefaultAndTheSettingSwitchesToTheUnreachableOne) {
    // Clears the installed backend, so that Current() has to choose one from the setting.
    Backend::Install(nullptr);
    Setting(R"({"backend": "local"})");
    EXPECT_NE(dynamic_cast<LocalBackend*>(&Backend::Current()), nullptr);
    EXPECT_TRUE(std::filesystem::exists(dataDir.path() / "backend.db"));

    testing_support::TempDir other;
    // A second, empty data folder: the local backend has already made backend.db in the first one,
    // so only here does a missing file show that the unreachable backend creates none.
    Application::SetPersistentDataPath(other.str());
    Setting(R"({"backend": "unreachable"})");
    Backend& unreachable = Backend::Current();
    ASSERT_NE(dynamic_cast<EmbeddedBackend*>(&unreachable), nullptr);
    bool failed = false;
    unreachable.LoginWithCustomId({"device_cf_user"}, [](const BackendLoginResult&) {},
                                  [&failed](const BackendError&) { failed = true; });
    // The failure comes through the error callback, and the test allows it one frame to arrive.
    Frames(1);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(std::filesystem::exists(other.path() / "backend.db"));
}

}  // namespace
}  // namespace platform
