// Events make their handler list at the first connection; copies share one list either way.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/event/Event.h"

namespace {

using platform::Event;

TEST(EventHandlerListTest, AnEventNeverConnectedEmitsNothingAndCountsNoHandlers) {
    Event<int> event;
    EXPECT_FALSE(event.HasHandlers());
    EXPECT_EQ(event.HandlerCount(), 0u);
    event.Emit(1);
    event.Clear();
    EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST(EventHandlerListTest, CopiesShareHandlersConnectedBeforeOrAfterTheCopy) {
    Event<int> original;
    Event<int> copy(original);  // neither has a handler yet
    Event<int> assigned;
    assigned = original;
    int sum = 0;
    platform::Connection viaCopy = copy.Connect([&](int v) { sum += v; });
    original.Connect([&](int v) { sum += 10 * v; });
    EXPECT_EQ(original.HandlerCount(), 2u);
    EXPECT_EQ(assigned.HandlerCount(), 2u);
    assigned.Emit(1);
    EXPECT_EQ(sum, 11);
    viaCopy.Disconnect();
    original.Emit(1);
    EXPECT_EQ(sum, 21);
}

TEST(EventHandlerListTest, AMovedFromEventConnectsAndEmitsAfresh) {
    Event<int> first;
    int a = 0, b = 0;
    first.Connect([&](int v) { a += v; });
    Event<int> second(std::move(first));
    second.Emit(2);
    EXPECT_EQ(a, 2);
    first.Emit(5);  // NOLINT(bugprone-use-after-move): a moved-from event is empty, not broken
    first.Connect([&](int v) { b += v; });
    first.Emit(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
}

}  // namespace

// EmitAfter runs its first callable as a handler connected ahead of all: what it connects waits
// for the next emission, what it disconnects is not called.
TEST(EventHandlerListTest, EmitAfterCallsItsFirstThenTheHandlersConnectedBefore) {
    std::vector<std::string> calls;
    Event<int> event;
    event.EmitAfter([&](int v) { calls.push_back("first " + std::to_string(v)); }, 1);
    platform::Connection a = event.Connect([&](int v) { calls.push_back("a " + std::to_string(v)); });
    event.Connect([&](int v) { calls.push_back("b " + std::to_string(v)); });
    event.EmitAfter(
        [&](int v) {
            calls.push_back("first " + std::to_string(v));
            a.Disconnect();
            event.Connect([&](int w) { calls.push_back("c " + std::to_string(w)); });
        },
        2);
    event.Emit(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "b 2", "b 3", "c 3"}));
}
