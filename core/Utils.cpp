/*
 * Answers device questions from live screen and platform values, and shortens text by characters.
 */
#include "core/Utils.h"

#include <algorithm>

#include "core/StringExtensions.h"
#include "platform/app/App.h"

bool Utils::IsTableScreen() {
    int height = platform::Screen::height();
    if (height <= 0) return false;
    // 1536 x 2048 gives exactly 0.75 and passes; 1080 x 1920 gives 0.5625 and fails.
    return static_cast<float>(platform::Screen::width()) / static_cast<float>(height) >= 0.75f;
}

bool Utils::IsHideVideoSplash() {
    return !IsIPhone() && (platform::Application::systemMemorySize() < 1536 || platform::Screen::height() < 1080);
}

bool Utils::IsIPhone() { return platform::Application::platform() == platform::RuntimePlatform::IPhonePlayer; }

bool Utils::IsAndroid() { return platform::Application::platform() == platform::RuntimePlatform::Android; }

std::string Utils::TruncateLongString(std::string_view str, int maxLength) {
    if (str.empty()) return {};
    // A negative limit becomes 0 first, since the unsigned cast would turn it into a huge one.
    return std::string(StringExtensions::FirstCharacters(str, static_cast<std::size_t>(std::max(maxLength, 0))));
}
