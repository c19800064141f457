/*
 * Checks the device queries and two small helpers for text and lists. The device test sets a
 * made-up platform, memory size and resolution, then asks each query about that same device. Those
 * settings are shared static state, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Utils.h"
#include "platform/app/App.h"

using platform::Application;
using platform::RuntimePlatform;
using platform::Screen;

namespace {

class CoreUtils : public ::testing::Test {
protected:
    CoreUtils() { Application::ResetForTests(); }
    // Resetting here as well keeps the last made-up device from reaching tests outside this
    // fixture.
    ~CoreUtils() override { Application::ResetForTests(); }
};

TEST_F(CoreUtils, DeviceQueries) {
    struct Case {
        RuntimePlatform platform;
        int memory;
        int width, height;
        bool hideSplash, tableScreen;
    };
    // The splash is hidden on Android when either memory or resolution is low, while the iPhone
    // row has both low and still shows it. A table screen has width / height of at least 0.75:
    // 1536 / 2048 is exactly that and counts, 1080 / 1920 is about 0.56 and does not.
    const Case cases[] = {
        {RuntimePlatform::Android, 4096, 1920, 1080, false, true},
        {RuntimePlatform::Android, 1024, 1920, 1080, true, true},
        {RuntimePlatform::Android, 4096, 1280, 720, true, true},
        {RuntimePlatform::IPhonePlayer, 1024, 1280, 720, false, true},
        {RuntimePlatform::Android, 4096, 1536, 2048, false, true},   // exactly 0.75
        {RuntimePlatform::Android, 4096, 1080, 1920, false, false},  // portrait phone
    };
    for (const Case& c : cases) {
        Application::SetPlatform(c.platform);
        Application::SetSystemMemorySize(c.memory);
        Screen::SetResolution(c.width, c.height);
        EXPECT_EQ(Utils::IsHideVideoSplash(), c.hideSplash) << c.memory << " MB, " << c.width << "x" << c.height;
        EXPECT_EQ(Utils::IsTableScreen(), c.tableScreen) << c.width << "x" << c.height;
        EXPECT_EQ(Utils::IsIPhone(), c.platform == RuntimePlatform::IPhonePlayer);
        EXPECT_EQ(Utils::IsAndroid(), c.platform == RuntimePlatform::Android);
    }
}

TEST_F(CoreUtils, TruncateLongStringAndIsNullOrEmpty) {
    EXPECT_EQ(Utils::TruncateLongString("", 3), "");
    EXPECT_EQ(Utils::TruncateLongString("abcdef", 3), "abc");
    EXPECT_EQ(Utils::TruncateLongString("ab", 3), "ab");
    // The cut counts characters: both kept letters take two bytes each in UTF-8. No dots are
    // added.
    EXPECT_EQ(Utils::TruncateLongString("żółw", 2), "żó");

    const std::vector<int>* absent = nullptr;
    std::vector<int> empty, one{1};
    // The pointer form accepts null and treats it as empty.
    EXPECT_TRUE(Utils::IsNullOrEmpty(absent));
    EXPECT_TRUE(Utils::IsNullOrEmpty(&empty));
    EXPECT_TRUE(Utils::IsNullOrEmpty(empty));
    EXPECT_FALSE(Utils::IsNullOrEmpty(&one));
    EXPECT_FALSE(Utils::IsNullOrEmpty(one));
}

}  // namespace
