#include <gtest/gtest.h>

#include "frontend/GameScenes.h"
#include "platform/log/Log.h"
#include "platform/resources/AssetChecker.h"
#include "platform/resources/Registry.h"

namespace {

// Every template the game ships loads, names only registered components and fields it has,
// and its links resolve.
TEST(AssetsTest, EveryShippedTemplateIsValid) {
    platform::Log::SetConsoleOutput(false);
    // A registry of its own, so types registered by other tests cannot hide a bad name.
    platform::ComponentRegistry registry;
    platform::RegisterPlatformComponents(registry);
    RegisterGameComponents(registry);
    for (const std::string& problem : platform::CheckAssets(ASSETS_DIR "/Resources", registry)) ADD_FAILURE() << problem;
}

}  // namespace
