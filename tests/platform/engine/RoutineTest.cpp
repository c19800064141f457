/*
 * Checks when coroutines, delayed calls and work posted from another thread run relative to engine
 * frames. The coroutine tests start routines on the fixture's component, advance the engine with
 * Frames, then compare a trace or counter that the routine wrote through a reference. A routine
 * runs at once up to its first wait, so expected counts include one run before any frame. Frames
 * last 1/60 s here, which turns seconds into frame counts: 0.1 s is 6 frames. The engine's routine
 * count shows whether ended routines have been let go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/object/GameObject.h"
#include "platform/routines/Routine.h"
#include "platform/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

class Host : public Component {};

class RoutineTest : public testing_support::EngineTest {
protected:
    // The base fixture is built before this initialiser runs, and gtest makes a new fixture for
    // each test, so no host or trace carries over.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> trace;
};

// A coroutine keeps a reference parameter as a reference, so the vector must outlive each resume.
// A wait starts counting only once the one before it has ended.
Routine Steps(std::vector<std::string>& trace) {
    trace.push_back("begin");
    co_await NextFrame();
    trace.push_back("frame " + std::to_string(Time::frameCount()));
    co_await WaitForSeconds(0.1f);
    trace.push_back("game 0.1");
    co_await WaitForSecondsRealtime(0.1f);
    trace.push_back("real 0.1");
}

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOnceAFrame) {
    host->StartCoroutine(Steps(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"begin"}));
    Frames(1);
    EXPECT_EQ(trace.back(), "frame 1");
    Frames(5);  // 0.1 s after the wait began at frame 1 is frame 7
    EXPECT_EQ(trace.size(), 2u);
    Frames(1);
    EXPECT_EQ(trace.back(), "game 0.1");
    // The real-time wait begins at frame 7, where the game-time wait ended, so 6 more frames bring
    // it to its end at frame 13.
    Frames(6);
    EXPECT_EQ(trace.back(), "real 0.1");
    EXPECT_EQ(engine().routines().Count(), 0u);
}

Routine GameThenGame(int& game) {
    co_await WaitForSeconds(0.05f);
    ++game;
}
Routine RealOnly(int& real) {
    co_await WaitForSecondsRealtime(0.05f);
    ++real;
}

TEST_F(RoutineTest, AtTimeScaleZeroRealTimeWaitsRunAndGameTimeWaitsDoNot) {
    int game = 0, real = 0;
    Time::SetTimeScale(0);
    host->StartCoroutine(GameThenGame(game));
    host->StartCoroutine(RealOnly(real));
    // 30 frames are 0.5 s of real time, ten times the wait, while game time stands still.
    Frames(30);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1);
    // Once the scale is back at 1, the 0.05 s wait needs 3 frames; the fourth is a margin.
    Frames(4);
    EXPECT_EQ(game, 1);
}

Routine Inner(std::vector<std::string>& trace) {
    trace.push_back("inner start");
    co_await NextFrame();
    trace.push_back("inner end");
}
Routine Outer(std::vector<std::string>& trace) {
    trace.push_back("outer start");
    // Awaiting another routine runs it at once to its own first wait, and this one goes on in the
    // same frame in which the inner one ends.
    co_await Inner(trace);
    trace.push_back("outer end");
}

TEST_F(RoutineTest, NestedRoutineResumesItsCallerWhenItFinishes) {
    host->StartCoroutine(Outer(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start"}));
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

Routine Forever(int& ticks) {
    for (;;) {
        // Counts before waiting, so after n frames the counter stands at n + 1.
        ++ticks;
        co_await NextFrame();
    }
}

TEST_F(RoutineTest, StopsWithItsComponentAndWithDeactivation) {
    int a = 0, b = 0;
    host->StartCoroutine(Forever(a));
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    other->StartCoroutine(Forever(b));
    Frames(3);
    // One tick at the start and one for each of the 3 frames.
    EXPECT_EQ(a, 4);
    host->gameObject()->SetActive(false);
    Object::Destroy(other->gameObject());
    Frames(3);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(engine().routines().Count(), 0u);
    // Deactivated objects cannot start routines.
    EXPECT_FALSE(host->StartCoroutine(Forever(a)));
}

// A component's routines that ended (finished or stopped) leave the count of its routines;
// those still running stop with it however many came and went before.
TEST_F(RoutineTest, DeactivationStopsWhatRunsAfterEarlierRoutinesEnded) {
    int a = 0, b = 0, game = 0;
    host->StartCoroutine(GameThenGame(game));
    // Stopped before any frame passes, so this routine leaves a at 1.
    host->StopCoroutine(host->StartCoroutine(Forever(a)));
    Frames(5);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(engine().routines().Count(), 0u);
    host->StartCoroutine(Forever(b));
    // The second routine on a starts from 1 and makes it 2; two frames then bring it to 4, while b
    // goes from 1 to 3.
    host->StartCoroutine(Forever(a));
    Frames(2);
    EXPECT_EQ(b, 3);
    host->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(engine().routines().Count(), 0u);
}

TEST_F(RoutineTest, StopCoroutineEndsOnlyThatRoutine) {
    int a = 0, b = 0;
    RoutineHandle ha = host->StartCoroutine(Forever(a));
    host->StartCoroutine(Forever(b));
    // The stopped routine keeps its starting tick, so a stays at 1 while b gains one for each
    // frame.
    host->StopCoroutine(ha);
    Frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

Routine WaitForFlag(bool& flag, int& done) {
    // The lambda refers to the caller's flag itself, so a change made between frames is seen at
    // the next check.
    co_await WaitUntil([&flag] { return flag; });
    ++done;
}
Routine PhysicsWaiter(std::vector<std::int64_t>& steps) {
    for (int i = 0; i < 3; ++i) {
        co_await WaitForFixedUpdate();
        steps.push_back(Engine::Current()->time().physicsStepCount);
    }
}

TEST_F(RoutineTest, WaitUntilResumesInTheFrameTheConditionHolds) {
    bool flag = false;
    int done = 0;
    host->StartCoroutine(WaitForFlag(flag, done));
    Frames(5);
    EXPECT_EQ(done, 0);
    flag = true;
    Frames(1);
    EXPECT_EQ(done, 1);
}

TEST_F(RoutineTest, WaitForFixedUpdateResumesAfterEachPhysicsStep) {
    std::vector<std::int64_t> steps;
    host->StartCoroutine(PhysicsWaiter(steps));
    Frames(1);  // no step owed yet
    EXPECT_TRUE(steps.empty());
    Frames(3);  // steps 1, 2 and 3 at frames 2, 3, 4
    EXPECT_EQ(steps, (std::vector<std::int64_t>{1, 2, 3}));
    Time::SetTimeScale(0);
}

Routine Thrower() {
    // Waiting first makes the exception leave from a resume inside a frame, not from the
    // StartCoroutine call.
    co_await NextFrame();
    throw std::runtime_error("routine failure");
}

TEST_F(RoutineTest, AnEscapingExceptionIsLoggedAndEndsTheRoutine) {
    host->StartCoroutine(Thrower());
    Frames(2);
    EXPECT_TRUE(log.Contains("routine failure", LogLevel::Error));
    EXPECT_EQ(engine().routines().Count(), 0u);
}

TEST_F(RoutineTest, InvokeAndInvokeRepeatingRunInGameTimeAndDieWithTheirOwner) {
    int once = 0, repeated = 0;
    host->Invoke([&] { ++once; }, 0.1f);
    host->InvokeRepeating([&] { ++repeated; }, 0.0f, 0.25f);
    Frames(5);
    EXPECT_EQ(once, 0);
    Frames(1);
    EXPECT_EQ(once, 1);
    Frames(54);  // 1 s in all: calls at 0, 0.25, 0.5, 0.75, 1.0
    EXPECT_EQ(repeated, 5);
    // The single call has been made, so what is still pending is the repeating one.
    EXPECT_TRUE(host->IsInvoking());
    Object::Destroy(host->gameObject());
    // Another second would have brought four more calls, at 1.25, 1.5, 1.75 and 2.0 s.
    Frames(60);
    EXPECT_EQ(repeated, 5);
}

TEST_F(RoutineTest, PostsFromOtherThreadsRunOnTheNextFrameInOrder) {
    std::vector<int> seen;
    std::thread worker([&] {
        // Each post copies i, since the loop variable is gone when the posts run. The vector is
        // touched on the main thread alone and needs no lock.
        for (int i = 0; i < 100; ++i) PostToMainThread([&seen, i] { seen.push_back(i); });
    });
    // After the join all 100 posts are queued, so an empty vector shows that posting by itself
    // runs nothing.
    worker.join();
    EXPECT_TRUE(seen.empty());
    Frames(1);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}

}  // namespace
