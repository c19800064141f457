/*
 * Drives logging and events from the outside and checks what arrives. Log lines go in through the
 * static Log calls and come back from a LogCapture created before them, with console output off.
 * Event handlers append to local variables on each Emit, so order, disconnection and lost owners
 * show up in those values.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/event/Event.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

TEST(LogTest, LevelFiltersWhatReachesCaptures) {
    Log::SetConsoleOutput(false);
    LogCapture capture;
    Log::SetLevel(LogLevel::Warning);
    Log::Info("test", "quiet %d", 1);
    Log::Warning("test", "loud %s", "two");
    Log::Error("test", "louder");
    // The level belongs to Log, not to the capture, so it goes back to Info or the Info lines of
    // later tests would be filtered.
    Log::SetLevel(LogLevel::Info);
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "loud two");
    EXPECT_EQ(lines[0].category, "test");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_FALSE(capture.Contains("quiet"));
}

TEST(LogTest, LongLinesAreWrittenWhole) {
    Log::SetConsoleOutput(false);
    LogCapture capture;
    std::string big(5000, 'x');
    Log::Info("test", "%s!", big.c_str());
    ASSERT_EQ(capture.Lines().size(), 1u);
    // 5000 x's plus the "!" make 5001; a fixed format buffer would cut this short.
    EXPECT_EQ(capture.Lines()[0].message.size(), 5001u);
}

TEST(LogTest, LinesFromManyThreadsAreAllCaptured) {
    Log::SetConsoleOutput(false);
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i) Log::Info("thread", "t%d line %d", t, i);
        });
    for (auto& th : threads) th.join();
    // 4 threads times 250 lines; the joins above ensure that each write is done before counting.
    EXPECT_EQ(capture.Count("line"), 1000);
}

TEST(LogTest, ParseLevel) {
    LogLevel l;
    EXPECT_TRUE(Log::ParseLevel("debug", l));
    EXPECT_EQ(l, LogLevel::Debug);
    EXPECT_TRUE(Log::ParseLevel("off", l));
    EXPECT_EQ(l, LogLevel::Off);
    EXPECT_FALSE(Log::ParseLevel("loud", l));
}

class EventTest : public testing_support::EngineTest {};

TEST_F(EventTest, HandlersRunInOrderAndDisconnect) {
    Event<int> e;
    std::vector<std::string> seen;
    auto a = e.Connect([&](int v) { seen.push_back("a" + std::to_string(v)); });
    ScopedConnection b = e.Connect([&](int v) { seen.push_back("b" + std::to_string(v)); });
    e.Emit(1);
    a.Disconnect();
    e.Emit(2);
    b.Disconnect();
    e.Emit(3);
    // a misses Emit(2), and Emit(3) finds no handler left.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST_F(EventTest, AHandlerWhoseOwnerIsGoneIsDroppedNotCalled) {
    Event<> e;
    GameObject* owner = GameObject::Create("owner");
    int calls = 0;
    e.Connect(owner, [&] { ++calls; });
    e.Emit();
    Object::Destroy(owner);
    Frames(1);
    e.Emit();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasHandlers());
}

TEST_F(EventTest, AHandlerMayDisconnectAnotherDuringEmit) {
    Event<> e;
    int second = 0;
    Connection c2;
    // c2 is captured by reference, so this handler, which runs first, sees the connection assigned
    // below.
    e.Connect([&] { c2.Disconnect(); });
    c2 = e.Connect([&] { ++second; });
    e.Emit();
    EXPECT_EQ(second, 0);
}

}  // namespace
