/*
 * Drives an AnimationState by hand, with chosen frame lengths, and checks entry times, callbacks
 * and bone values against worked numbers. SetAnimation puts an entry on a track and AddAnimation
 * queues one behind it; Update moves the times and delivers callbacks, which the journal collects
 * as text; Apply writes the resulting pose to a Skeleton. The deferral tests run two states in
 * step, one applying at once and one through DeferApply, and demand equal bone values without
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/platform/skeleton/SkeletonTestSupport.h"

namespace skeleton_test {
namespace {

using V = std::vector<std::string>;

class SkeletonAnimationStateTest : public SkeletonFixture {
protected:
    SkeletonAnimationStateTest() : data(Soldier()), state(data), journal(state) {}
    // Each number is one Update, so {0, 0.5f} is two frames and {1.1f} a single long one. Tests
    // that keep their deltas in a vector loop over Update themselves, since a vector does not
    // convert to an initializer_list.
    void Run(std::initializer_list<float> deltas) {
        for (float d : deltas) state.Update(d);
    }
    // The order of these three matters: members are built in the order of declaration, the state
    // from data and the journal from the state, and destroyed in reverse.
    std::shared_ptr<const SkeletonData> data;
    AnimationState state;
    Journal journal;
};

TEST_F(SkeletonAnimationStateTest, TrackTimeAdvancesByDeltaTimesStateAndEntryTimeScales) {
    struct Case {
        float stateScale, entryScale;
        std::vector<float> deltas;
        float trackTime;
    };
    const Case cases[] = {
        {1, 1, {0.25f, 0.25f}, 0.5f}, {2, 1, {0.25f}, 0.5f},     {1, 0.5f, {0.5f}, 0.25f},
        {0.5f, 0.5f, {1}, 0.25f},     {0, 1, {1, 1}, 0.0f},      {1, 0, {1}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stateScale) + " x " + std::to_string(c.entryScale));
        state.timeScale = c.stateScale;
        TrackEntry* entry = state.SetAnimation(0, "Attack", false);
        ASSERT_NE(entry, nullptr);
        entry->timeScale = c.entryScale;
        for (float d : c.deltas) state.Update(d);
        EXPECT_FLOAT_EQ(entry->trackTime(), c.trackTime);
        EXPECT_EQ(state.GetCurrent(0), entry);
    }
}

TEST_F(SkeletonAnimationStateTest, AnimationTimeWrapsForALoopAndHoldsAtTheEndOtherwise) {
    TrackEntry* run = state.SetAnimation(0, "Run", true);
    TrackEntry* attack = state.SetAnimation(1, "Attack", false);
    // Run lasts 0.5 s and Attack 1 s. At 0.75 the loop is 0.25 into its second cycle and counts as
    // complete, as one cycle has ended. At 1.5 Attack's track time has run on, but its animation
    // time stays at 1.0.
    Run({0.75f});
    EXPECT_FLOAT_EQ(run->trackTime(), 0.75f);
    EXPECT_FLOAT_EQ(run->AnimationTime(), 0.25f);
    EXPECT_TRUE(run->IsComplete());
    EXPECT_FLOAT_EQ(attack->AnimationTime(), 0.75f);
    EXPECT_FALSE(attack->IsComplete());
    Run({0.75f});
    EXPECT_FLOAT_EQ(attack->trackTime(), 1.5f);
    EXPECT_FLOAT_EQ(attack->AnimationTime(), 1.0f);
    EXPECT_FLOAT_EQ(attack->animationEnd, 1.0f);
    EXPECT_TRUE(attack->IsComplete());
    EXPECT_EQ(state.GetCurrent(1), attack);  // a finished entry stays until replaced or cleared
}

TEST_F(SkeletonAnimationStateTest, ALoopCompletesEveryCycleAndAnEntryWithoutLoopOnce) {
    struct Case {
        const char* animation;
        bool loop;
        std::vector<float> deltas;
        std::size_t completes;
    };
    // The expected count is the number of cycle ends passed: 0.125 + 2.0 = 2.125 passes four ends
    // of a 0.5 s cycle. Reaching an end exactly counts too, as in 0.25 + 0.25.
    const Case cases[] = {
        {"Run", true, {0.25f}, 0},
        {"Run", true, {0.25f, 0.25f}, 1},
        {"Run", true, {0.25f, 0.25f, 0.25f, 0.25f}, 2},
        {"Run", true, {1.25f}, 2},  // one long frame over two cycle ends
        {"Run", true, {0.125f, 2.0f}, 4},
        {"Attack", false, {0.5f, 0.5f, 0.5f, 0.5f}, 1},
        {"Attack", false, {3.0f}, 1},
        {"Attack", false, {0.75f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + (c.loop ? " looping" : " once"));
        state.SetAnimation(0, c.animation, c.loop);
        journal.Take();
        for (float d : c.deltas) state.Update(d);
        EXPECT_EQ(journal.Of("complete").size(), c.completes);
    }
}

TEST_F(SkeletonAnimationStateTest, EventsFireOncePerCycleInTimeOrderThroughALongFrame) {
    state.SetAnimation(0, "Run", true);
    journal.Take();
    // 1.1 s is two whole cycles and 0.1 s of a third, just short of its event at 0.125. Both
    // cycles must be reported in full within the one update, each with its events ahead of its
    // completion.
    Run({1.1f});
    EXPECT_EQ(journal.Take(), (V{"event Sound 0.125 Step", "event Sound 0.375 Step2", "complete Run",
                                 "event Sound 0.125 Step", "event Sound 0.375 Step2", "complete Run"}));
    Run({0.05f});
    EXPECT_EQ(journal.Take(), (V{"event Sound 0.125 Step"}));

    // Small frames: each event once, at its time.
    for (int i = 0; i < 16; ++i) state.Update(0.03125f);  // 0.5 s: to 1.65
    // From 1.15 to 1.65 lie the event at 1.375, the cycle end at 1.5 and the next cycle's event at
    // 1.625.
    EXPECT_EQ(journal.Take(), (V{"event Sound 0.375 Step2", "complete Run", "event Sound 0.125 Step"}));

    // Values come from the key, or from the event's definition where the key has none.
    std::vector<SkeletonEvent> seen;
    state.AnimationEvent.Connect([&](TrackEntry&, const SkeletonEvent& e) { seen.push_back(e); });
    state.SetAnimation(0, "Attack", false);
    Run({0.5f});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name(), "Hit");
    EXPECT_EQ(seen[0].intValue, 3);
    EXPECT_FLOAT_EQ(seen[0].floatValue, 0.0f);
    EXPECT_FLOAT_EQ(seen[0].time, 0.5f);
}

TEST_F(SkeletonAnimationStateTest, AnEventAtTimeZeroFiresOnTheFirstUpdateAndAtEachNewCycle) {
    state.SetAnimation(0, "Stand", true);
    journal.Take();
    // An update of length 0 still delivers an event lying exactly at the entry's time, and a
    // second one does not repeat it. Stand lasts 1 s, and at 1.0 the completion comes before the
    // event at 0, which belongs to the new cycle.
    Run({0});
    EXPECT_EQ(journal.Take(), (V{"event Sound 0 Breath"}));
    Run({0, 0.5f});
    EXPECT_EQ(journal.Take(), V{});
    Run({0.5f});
    EXPECT_EQ(journal.Take(), (V{"complete Stand", "event Sound 0 Breath"}));
}

TEST_F(SkeletonAnimationStateTest, QueuedEntriesTakeOverAtTheirStartAndCarryTheTimeLeft) {
    struct Case {
        const char* label;
        const char* first;  // null: the track starts empty
        bool firstLoop;
        std::vector<float> before;
        const char* queued;
        float delay;
        std::vector<float> after;
        const char* current;
        float trackTime;
    };
    // A positive delay counts from the start of the entry ahead; zero or less counts from its end,
    // or from the end of a loop's current cycle. With Run at 0.3 in its 0.5 s cycle, Attack takes
    // over at 0.5, and a further 0.3 s leaves it at 0.1. A delay of -0.25 behind the 1 s Attack
    // starts Run at 0.75, so at 1.0 it stands at 0.25.
    const Case cases[] = {
        {"after an entry without loop", "Attack", false, {}, "Run", 0, {1.25f}, "Run", 0.25f},
        {"at the end of a loop's current cycle", "Run", true, {0.3f}, "Attack", 0, {0.3f}, "Attack", 0.1f},
        {"a negative delay starts it earlier", "Attack", false, {}, "Run", -0.25f, {1.0f}, "Run", 0.25f},
        {"a positive delay counts from the previous start", "Attack", false, {}, "Run", 0.25f, {0.5f}, "Run", 0.25f},
        {"not before its time", "Attack", false, {}, "Run", 0, {0.75f}, "Attack", 0.75f},
        {"on an empty track at once, after its delay", nullptr, false, {}, "Run", 0.5f, {0.25f, 0.5f}, "Run", 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        state.ClearTracks();
        if (c.first) state.SetAnimation(0, c.first, c.firstLoop);
        for (float d : c.before) state.Update(d);
        TrackEntry* queued = state.AddAnimation(0, c.queued, true, c.delay);
        ASSERT_NE(queued, nullptr);
        // On an empty track the queued entry is current at once, though its time stands still
        // until the delay has run out: 0.25 + 0.5 s less a delay of 0.5 gives 0.25.
        if (!c.first) {
            EXPECT_EQ(state.GetCurrent(0), queued);
        }
        for (float d : c.after) state.Update(d);
        TrackEntry* current = state.GetCurrent(0);
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->animation().name(), c.current);
        EXPECT_NEAR(current->trackTime(), c.trackTime, 1e-6f);
    }
}

TEST_F(SkeletonAnimationStateTest, ALongFrameCrossingIntoTheQueuedEntryDeliversBothInOrder) {
    TrackEntry* attack = state.SetAnimation(0, "Attack", false);
    TrackEntry* run = state.AddAnimation(0, "Run", true, 0);
    EXPECT_EQ(attack->next(), run);
    std::vector<std::string> entryCalls;
    run->Start.Connect([&](TrackEntry&) { entryCalls.push_back("run's own start"); });
    state.Start.Connect([&](TrackEntry& e) { entryCalls.push_back("state start " + e.animation().name()); });
    journal.Take();
    // Attack ends at 1.0 and Run gets the remaining 0.2 s, enough to pass its event at 0.125 in
    // the same update. Attack's callbacks, down to its disposal, come before Run's start.
    Run({1.2f});
    EXPECT_EQ(journal.Take(), (V{"event Hit 0.5 ", "complete Attack", "interrupt Attack", "end Attack", "dispose Attack",
                                 "start Run", "event Sound 0.125 Step"}));
    EXPECT_EQ(entryCalls, (V{"run's own start", "state start Run"}));  // the entry's handlers first
    EXPECT_EQ(state.GetCurrent(0), run);
    EXPECT_NEAR(run->trackTime(), 0.2f, 1e-6f);
}

TEST_F(SkeletonAnimationStateTest, TimeScaleZeroStopsTimeEventsCompletionAndTheQueue) {
    struct Case {
        const char* label;
        float stateScale, entryScale;
    };
    for (const Case& c : {Case{"state at 0", 0, 1}, Case{"entries at 0", 1, 0}}) {
        SCOPED_TRACE(c.label);
        state.ClearTracks();
        state.timeScale = c.stateScale;
        TrackEntry* run = state.SetAnimation(0, "Run", true);
        TrackEntry* queued = state.AddAnimation(0, "Attack", false, 0);
        TrackEntry* delayed = state.AddAnimation(1, "Wave", false, 0.25f);
        // The scale belongs to an entry, not to its track, so it is set on the queued and the
        // delayed one as well.
        for (TrackEntry* e : {run, queued, delayed}) e->timeScale = c.entryScale;
        journal.Take();
        // Ten seconds would end Run twenty times over, but with no time passing the queue does not
        // move on and the delay stays at its full 0.25 s.
        for (int i = 0; i < 10; ++i) state.Update(1.0f);
        EXPECT_EQ(journal.Take(), V{});
        EXPECT_EQ(state.GetCurrent(0), run);
        EXPECT_FLOAT_EQ(run->trackTime(), 0.0f);
        EXPECT_FLOAT_EQ(delayed->delay, 0.25f);
        EXPECT_FLOAT_EQ(delayed->trackTime(), 0.0f);
    }
}

TEST_F(SkeletonAnimationStateTest, ClearingATrackEndsItsEntryAndDisposesItsQueue) {
    state.SetAnimation(0, "Run", true);
    state.SetAnimation(1, "Wave", false);
    state.AddAnimation(1, "Attack", false, 0);
    Run({0.25f});
    journal.Take();

    // Wave was playing, so it ends and is disposed; Attack was still queued and had not started,
    // so it is disposed without an end.
    state.ClearTrack(1);
    EXPECT_EQ(journal.Take(), (V{"end Wave", "dispose Wave", "dispose Attack"}));
    EXPECT_EQ(state.GetCurrent(1), nullptr);
    state.ClearTrack(1);  // already empty
    state.ClearTrack(7);  // never used
    EXPECT_EQ(journal.Take(), V{});

    Run({0.25f});
    EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime(), 0.5f);
    state.ClearTracks();
    EXPECT_EQ(journal.Of("end"), (V{"end Run"}));
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    // Clearing empties the tracks but keeps their places, and clearing the unused track 7 above
    // created none.
    EXPECT_EQ(state.trackCount(), 2);
}

TEST_F(SkeletonAnimationStateTest, AnEntryReplacedFromAHandlerDeliversNothingMoreThatUpdate) {
    state.SetAnimation(0, "Run", true);
    state.Complete.Connect([&](TrackEntry& e) {
        if (e.animation().name() == "Run") state.SetAnimation(0, "Stand", true);
    });
    journal.Take();
    // Without the handler 1.1 s would complete Run twice. The first completion replaces Run, and
    // the second cycle's events and completion are dropped with it. Stand is started but not given
    // the rest of the frame: its event at 0 waits for the next update.
    Run({1.1f});
    EXPECT_EQ(journal.Take(), (V{"event Sound 0.125 Step", "event Sound 0.375 Step2", "complete Run", "interrupt Run",
                                 "end Run", "dispose Run", "start Stand"}));
    Run({0});
    EXPECT_EQ(journal.Take(), (V{"event Sound 0 Breath"}));
}

TEST_F(SkeletonAnimationStateTest, SettingTrackTimeJumpsOverTheEventsInBetween) {
    TrackEntry* run = state.SetAnimation(0, "Run", true);
    // The jump passes 0.125 without delivering it, and the next 0.1 s, up to 0.4, meets the event
    // at 0.375.
    run->SetTrackTime(0.3f);
    journal.Take();
    Run({0.1f});
    EXPECT_EQ(journal.Take(), (V{"event Sound 0.375 Step2"}));
    run->SetTrackTime(0.125f);  // an event at the new time still fires
    Run({0});
    EXPECT_EQ(journal.Take(), (V{"event Sound 0.125 Step"}));
}

// An update remembers when the entry's next event or completion falls; changing the played
// part or the loop between updates moves it.
TEST_F(SkeletonAnimationStateTest, EventsFollowAPlayedPartOrLoopChangedBetweenUpdates) {
    struct Case {
        const char* name;
        std::function<void(TrackEntry&)> change;  // after the first update, to 0.2
        float delta;                              // the second update
        V expected;
    };
    // Each change comes at 0.2, after the event at 0.125. An end at 0.25 is passed on the way to
    // 0.3, giving a completion the old end at 0.5 would not. With the start at 0.1, the events at
    // 0.375 and 0.125 fall at track times 0.275 and 0.425, on both sides of the cycle end at 0.4,
    // and 0.45 passes all three. Without the loop, 0.7 passes one more event and a single
    // completion.
    const Case cases[] = {
        {"unchanged", nullptr, 0.1f, {}},
        {"end moved before the time", [](TrackEntry& e) { e.animationEnd = 0.25f; }, 0.1f, {"complete Run"}},
        {"start moved", [](TrackEntry& e) { e.animationStart = 0.1f; }, 0.25f,  // cycles of 0.4 s
         {"event Sound 0.375 Step2", "complete Run", "event Sound 0.125 Step"}},
        {"loop ended", [](TrackEntry& e) { e.loop = false; }, 0.5f, {"event Sound 0.375 Step2", "complete Run"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackEntry* run = state.SetAnimation(0, "Run", true);
        Run({0.2f});
        journal.Take();
        if (c.change) c.change(*run);
        Run({c.delta});
        V fired;
        for (const std::string& line : journal.Take())
            if (line.rfind("event", 0) == 0 || line.rfind("complete", 0) == 0) fired.push_back(line);
        EXPECT_EQ(fired, c.expected);
    }
}

// An update that stops a float short of an event's time delivers nothing, and the next one,
// reaching the time exactly, delivers it: in the first cycle and cycles on.
TEST_F(SkeletonAnimationStateTest, AnEventFiresInTheUpdateReachingItsTimeAndNotOneFloatShort) {
    const float eventTimes[] = {0.125f, 0.375f, 1.5f + 0.125f, 100.0f + 0.375f};  // Run: 0.5 s cycles
    for (float at : eventTimes) {
        SCOPED_TRACE(at);
        TrackEntry* run = state.SetAnimation(0, "Run", true);
        // Earlier events can fall below this time: stopping at 0.275 passes the one at 0.125. The
        // Take below drops it, so the counts after it concern the event at `at` alone.
        const float before = at - 0.1f;  // well short: finds the event's time ahead
        state.Update(before);
        ASSERT_EQ(run->trackTime(), before);
        journal.Take();
        const float shy = std::nextafter(at, 0.0f);
        state.Update(shy - before);
        // Adding floats rounds, so the exact track time is asserted first; off by one float, the
        // checks on either side of the event would prove nothing.
        ASSERT_EQ(run->trackTime(), shy);
        EXPECT_TRUE(journal.Of("event").empty());
        state.Update(at - shy);
        ASSERT_EQ(run->trackTime(), at);
        EXPECT_EQ(journal.Of("event").size(), 1u);
    }
}

// A looping entry's animation time is exactly fmod of its track time, however many cycles
// have passed (at a cycle's end, just before it, far on).
TEST_F(SkeletonAnimationStateTest, AnimationTimeOfALoopIsExactlyTheRemainderOfTheTrackTime) {
    TrackEntry* run = state.SetAnimation(0, "Run", true);
    const float lengths[] = {0.5f, 0.55f, 1.0f / 3.0f};
    // Among these are times at which a single cycle is smaller than the gap between floats, and a
    // negative one. fmod keeps the sign of its first argument: -0.75 with a 0.5 s span leaves
    // -0.25, so the animation time is -0.125, below the start.
    const float times[] = {0.0f,    0.25f,   0.5f,     0.55f,   std::nextafter(0.55f, 0.0f), 1.1f,
                           1.65f,   3.3f,    12.345f,  100.0f,  std::nextafter(100.0f, 0.0f), 4096.1f,
                           1.0e6f,  3.0e8f,  1.0e20f,  -0.75f};
    for (float length : lengths) {
        run->animationStart = 0.125f;
        run->animationEnd = 0.125f + length;
        // Worked out from the two fields, as 0.125 + length is rounded and subtracting 0.125 again
        // need not give back exactly length. The comparison below allows no tolerance, so the span
        // has to match to the last bit.
        const float span = run->animationEnd - run->animationStart;
        for (float t : times) {
            SCOPED_TRACE(std::to_string(length) + " at " + std::to_string(t));
            run->SetTrackTime(t);
            EXPECT_EQ(run->AnimationTime(), std::fmod(t, span) + run->animationStart);
        }
    }
}

// The deferred pose is the one of when it was deferred, also when a frame only renewed its
// times: weights and times changed afterwards do not reach it.
TEST_F(SkeletonAnimationStateTest, ADeferredPoseKeepsTheWeightsAndTimesOfWhenItWasDeferred) {
    AnimationState lazyState(data);
    Skeleton eager(data), lazy(data);
    TrackEntry* run = state.SetAnimation(0, "Run", true);
    TrackEntry* lazyRun = lazyState.SetAnimation(0, "Run", true);
    for (int frame = 0; frame < 3; ++frame) {  // unread: the later frames renew the first one's plan
        state.Update(0.05f);
        lazyState.Update(0.05f);
        lazyState.DeferApply(lazy);
    }
    // Three frames bring both states to 0.15 s, where Run turns the arm from 90 to 102 degrees;
    // half weight makes that 96.
    run->alpha = 0.5f;
    state.Apply(eager);
    lazyRun->alpha = 0.5f;
    lazyState.DeferApply(lazy);
    lazyRun->alpha = 0.25f;  // after deferring: not seen
    lazyRun->SetTrackTime(0.4f);
    EXPECT_EQ(lazy.FindBone("arm")->rotation, eager.FindBone("arm")->rotation);
    // Equality alone would also hold for two unposed skeletons, so the arm must have left its
    // setup angle.
    EXPECT_NE(eager.FindBone("arm")->rotation, 90.0f);
}

// An update that renews the deferred pose's times in passing (as the component's does) reads
// exactly as updating and posing at once: loops far into their cycles and over a part of the
// animation, events crossed, weights, parts and times changed between updates, a track cleared.
TEST_F(SkeletonAnimationStateTest, AnUpdateRenewingTheDeferredPoseReadsAsPosingAtOnce) {
    AnimationState lazyState(data);
    Skeleton eager(data), lazy(data);
    using Change = std::function<void(AnimationState&)>;
    // Makes a change that looks up the track's current entry when it is called. The same change is
    // run on both states, and each has entries of its own, so a captured entry would reach just
    // one of them.
    auto entry = [](int track, auto change) {
        return [=](AnimationState& s) { change(*s.GetCurrent(track)); };
    };
    struct Stretch {
        Change change;  // before the stretch's first update
        int frames;
        float delta;
    };
    // A stretch picks up where the last one stopped, so a change meets entries already in motion.
    // Near 3.0e6 floats lie 0.25 apart, so there a delta of 0.3 moves the track time by 0.25, and
    // both states have to round alike.
    const Stretch stretches[] = {
        {[](AnimationState& s) { s.SetAnimation(0, "Run", true); }, 40, 1.0f / 60.0f},
        {[](AnimationState& s) { s.SetAnimation(1, "Wave", true)->timeScale = 3.0f; }, 40, 1.0f / 60.0f},
        {entry(0, [](TrackEntry& e) { e.SetTrackTime(12345.6f); }), 50, 1.0f / 60.0f},
        {entry(1, [](TrackEntry& e) { e.alpha = 0.5f; }), 20, 1.0f / 30.0f},
        {entry(0, [](TrackEntry& e) {
             e.animationStart = 0.1f;
             e.animationEnd = 0.45f;
         }),
         60, 1.0f / 60.0f},
        {entry(0, [](TrackEntry& e) { e.SetTrackTime(3.0e6f); }), 30, 0.3f},
        {[](AnimationState& s) { s.ClearTrack(1); }, 20, 1.0f / 60.0f},
        {[](AnimationState& s) { s.SetAnimation(0, "Attack", false); }, 80, 1.0f / 60.0f},  // held at its end
    };
    int renewed = 0, frames = 0;
    for (const Stretch& stretch : stretches) {
        stretch.change(state);
        stretch.change(lazyState);
        for (int f = 0; f < stretch.frames; ++f, ++frames) {
            SCOPED_TRACE("frame " + std::to_string(frames));
            state.Update(stretch.delta);
            state.Apply(eager);
            // UpdateAndRefresh updates the state in either case; its result tells whether the
            // deferred pose was renewed too. When it was not, the pose is deferred anew, and a
            // further Update here would count the frame twice.
            if (lazyState.UpdateAndRefresh(stretch.delta, lazy))
                ++renewed;
            else
                lazyState.DeferApply(lazy);
            if (f % 3 != 2) continue;  // unread between: the later updates renew the plan
            for (std::size_t b = 0; b < eager.bones().size(); ++b) {
                const Bone& e = eager.bones()[b];
                const Bone& l = lazy.bones()[b];
                EXPECT_EQ(e.x, l.x) << e.name();
                EXPECT_EQ(e.rotation, l.rotation) << e.name();
                EXPECT_EQ(e.scaleX, l.scaleX) << e.name();
            }
        }
    }
    EXPECT_EQ(lazyState.GetCurrent(0)->trackTime(), state.GetCurrent(0)->trackTime());
    // With one frame in three read, and the frame after a read deferring afresh, about two in
    // three can be renewed at best. Of the 340 frames more than 113 must have been, or the loop
    // would mostly have tested plain deferral.
    EXPECT_GT(renewed, frames / 3);  // the renewing path is taken (a read leaves no plan to renew)
}

TEST_F(SkeletonAnimationStateTest, AnUnknownAnimationIsRefusedWithAWarning) {
    // A refusal must not touch the track: Run stays current and gets no successor.
    TrackEntry* run = state.SetAnimation(0, "Run", true);
    EXPECT_EQ(state.SetAnimation(0, "Fly", true), nullptr);
    EXPECT_EQ(state.AddAnimation(0, "Fly", true, 0), nullptr);
    EXPECT_TRUE(log.Contains("no animation 'Fly'", LogLevel::Warning));
    EXPECT_EQ(state.GetCurrent(0), run);
    EXPECT_EQ(run->next(), nullptr);
}

TEST_F(SkeletonAnimationStateTest, ApplyPosesBonesFromTheirTimelines) {
    struct Case {
        const char* animation;
        bool loop;
        float time;
        const char* bone;
        std::function<float(const Bone&)> read;
        float expected;
    };
    auto rotation = [](const Bone& b) { return b.rotation; };
    auto x = [](const Bone& b) { return b.x; };
    auto scaleX = [](const Bone& b) { return b.scaleX; };
    // A rotation key is added to the setup angle. Run turns the arm by 20 degrees over its first
    // 0.25 s, so 0.125 gives 100, and 0.625, being 0.125 into the second cycle, gives 100 again.
    const Case cases[] = {
        {"Run", true, 0.125f, "arm", rotation, 100},  // setup 90 + half of 20
        {"Run", true, 0.25f, "arm", rotation, 110},
        {"Run", true, 0.625f, "arm", rotation, 100},  // second cycle
        {"Attack", false, 0.5f, "hip", x, 0.5f},
        {"Attack", false, 2.0f, "hip", x, 1.0f},       // held at the end
        {"Wave", false, 0.25f, "arm", scaleX, 1.5f},
        {"Wave", false, 0.6f, "arm", scaleX, 2.0f},    // stepped: held until the next key
        {"Wave", false, 0.75f, "arm", scaleX, 3.0f},
    };
    Skeleton skeleton(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        state.SetAnimation(0, c.animation, c.loop);
        state.Update(c.time);
        EXPECT_TRUE(state.Apply(skeleton));
        EXPECT_NEAR(c.read(*skeleton.FindBone(c.bone)), c.expected, 1e-4f);
    }
    // The loop ended with Wave at 0.75, which left the arm's scaleX at 3. UpdateWorldTransform
    // carries that into the world values, where nothing above the arm changes the scale.
    skeleton.UpdateWorldTransform();
    EXPECT_NEAR(skeleton.FindBone("arm")->WorldScaleX(), 3.0f, 1e-5f);

    // Replaced without a mix, the old animation's bones return to the setup pose.
    state.SetAnimation(0, "Stand", true);
    state.Update(0.1f);
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.FindBone("arm")->scaleX, 1.0f);
    state.ClearTracks();
    // With no entry on any track Apply reports false; it returned true while there was one to pose
    // from.
    EXPECT_FALSE(state.Apply(skeleton));
}

TEST_F(SkeletonAnimationStateTest, HigherTracksApplyOverLowerOnesAndClearingRestoresTheLower) {
    Skeleton skeleton(data);
    state.SetAnimation(0, "Run", true);
    TrackEntry* overlay = state.SetAnimation(1, "Run", true);
    overlay->timeScale = 2;  // at 0.25 while track 0 is at 0.125
    Run({0.125f});
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.FindBone("arm")->rotation, 110.0f, 1e-4f);

    overlay->alpha = 0.5f;  // halfway between track 0's pose and its own
    // Applying again without an update must not build on the last result: track 0 gives 100 anew,
    // and half the way to 110 is 105.
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.FindBone("arm")->rotation, 105.0f, 1e-4f);

    state.ClearTrack(1);
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.FindBone("arm")->rotation, 100.0f, 1e-4f);
}

TEST_F(SkeletonAnimationStateTest, AMixFadesTheOldPoseOutOverItsDuration) {
    state.data().SetMix("Run", "Stand", 0.5f);
    EXPECT_FLOAT_EQ(state.data().GetMix(data->FindAnimation("Run"), data->FindAnimation("Stand")), 0.5f);
    // A mix holds for one direction; the reverse pair was not set and counts as 0. A name the data
    // does not know is refused with false.
    EXPECT_FLOAT_EQ(state.data().GetMix(data->FindAnimation("Stand"), data->FindAnimation("Run")), 0.0f);
    EXPECT_FALSE(state.data().SetMix("Run", "Fly", 1.0f));

    Skeleton skeleton(data);
    TrackEntry* run = state.SetAnimation(0, "Run", true);
    Run({0.125f});
    run->timeScale = 0;  // hold the outgoing pose at 100 degrees
    TrackEntry* stand = state.SetAnimation(0, "Stand", true);
    EXPECT_FLOAT_EQ(stand->mixDuration, 0.5f);
    EXPECT_EQ(stand->mixingFrom(), run);
    struct Step {
        float delta;
        float rotation;
        bool mixing;
    };
    // The fade leads from 100 back to the setup angle of 90. After 0.25 of 0.5 s half of Run's 10
    // degrees is left, which makes 95; at 0.5 s the fade is over and the link to Run is gone.
    for (const Step& s : {Step{0.0f, 100.0f, true}, Step{0.25f, 95.0f, true}, Step{0.25f, 90.0f, false}}) {
        state.Update(s.delta);
        state.Apply(skeleton);
        EXPECT_NEAR(skeleton.FindBone("arm")->rotation, s.rotation, 1e-4f);
        EXPECT_EQ(stand->mixingFrom() != nullptr, s.mixing);
    }
    EXPECT_EQ(journal.Of("end"), (V{"end Run"}));  // when the fade is over
}

// A pose deferred each update and read only now and then reads exactly as posing at once each
// update: through fades, an overlay that ends, a body change with nothing keyed in common, long
// unread stretches, a bone moved by hand, a pose applied on top between updates and an entry
// held back by a delay.
TEST_F(SkeletonAnimationStateTest, ADeferredPoseReadsAsPosingAtOnceEachUpdate) {
    state.data().SetMix("Run", "Attack", 0.3f);
    state.data().SetMix("Attack", "Wave", 0.2f);
    AnimationState lazyState(data);
    // The mixes are set again because each state has its own table; without them the lazy side
    // would switch at once where the other fades.
    lazyState.data().SetMix("Run", "Attack", 0.3f);
    lazyState.data().SetMix("Attack", "Wave", 0.2f);
    Skeleton eager(data), lazy(data);
    struct Step {
        float delta;
        std::function<void(AnimationState&, Skeleton&)> action;  // before the update
        bool read;
    };
    auto set = [](int track, const char* name, bool loop) {
        return [=](AnimationState& s, Skeleton&) { s.SetAnimation(track, name, loop); };
    };
    // The steps form one continuous run. Where read is false the lazy pose stays pending into the
    // next step, so the hip moved by hand and the Apply in mid-run both reach a skeleton with an
    // unread pose. Attack to Stand has no mix, so what Attack moved must go back to setup at once,
    // although the skeleton is not read until three steps later.
    const Step steps[] = {
        {0.1f, set(0, "Run", true), true},
        {0.1f, set(1, "Wave", false), false},
        {0.1f, nullptr, false},
        {0.1f, set(0, "Attack", false), true},  // fades over Run under the overlay
        {0.1f, nullptr, false},
        {0.1f, [](AnimationState& s, Skeleton&) { s.ClearTrack(1); }, false},
        {0.15f, nullptr, true},
        {0.1f, set(0, "Stand", true), false},  // keys nothing Attack keyed
        {0.1f, nullptr, false},
        {0.1f, set(0, "Wave", true), false},
        {0.1f, [](AnimationState&, Skeleton& k) { k.FindBone("hip")->y = 4; }, true},
        {0.1f, set(0, "Attack", false), false},
        {0.1f, [](AnimationState& s, Skeleton& k) { s.Apply(k); }, false},
        {0.35f, set(0, "Wave", false), true},
        {0.5f, nullptr, false},
        {0.5f, nullptr, true},
        {0.1f, set(0, "Run", true), false},
        // Held back by a delay, the entry poses nothing: the last pose stays.
        {0.1f, [](AnimationState& s, Skeleton&) { s.GetCurrent(0)->delay = 1.0f; }, true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Step& step = steps[i];
        if (step.action) {
            step.action(state, eager);
            step.action(lazyState, lazy);
        }
        state.Update(step.delta);
        state.Apply(eager);
        eager.UpdateWorldTransform();
        lazyState.Update(step.delta);
        // The world transform still pending from the last step is dropped before the new pose is
        // deferred, and a new one is requested after it. This keeps the eager side's order, pose
        // first and world transform second, on which the world values compared below depend.
        lazy.DropDeferredWorldTransform();
        lazyState.DeferApply(lazy);
        lazy.DeferWorldTransform();
        if (!step.read) continue;
        for (std::size_t b = 0; b < eager.bones().size(); ++b) {
            const Bone& e = eager.bones()[b];
            const Bone& l = lazy.bones()[b];
            EXPECT_EQ(e.x, l.x) << e.name();
            EXPECT_EQ(e.y, l.y) << e.name();
            EXPECT_EQ(e.rotation, l.rotation) << e.name();
            EXPECT_EQ(e.scaleX, l.scaleX) << e.name();
            EXPECT_EQ(e.worldX(), l.worldX()) << e.name();
            EXPECT_EQ(e.worldY(), l.worldY()) << e.name();
            EXPECT_EQ(e.a(), l.a()) << e.name();
        }
    }
}

}  // namespace
}  // namespace skeleton_test
