/*
 * Checks the stored timers, the time formatting and the countdown label under a clock the tests
 * control. The helper tests move that clock forward and ask whether a wait is over, or write raw
 * text into Prefs and read it back as a time. The countdown tests build a CheckTimeUI with a
 * label, arm it with LoadTime and step frames, recording when the text changes and when the
 * callback fires. Expected moments are given in whole seconds, with probes close to each edge.
 */
#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "core/CheckTimeUI.h"
#include "core/TimeData.h"
#include "core/TimeUtils.h"
#include "platform/time/Time.h"
#include "tests/core/CoreTestSupport.h"

using namespace platform;

namespace {

class CoreTimeHelpers : public core_test::CoreTest {};

TEST_F(CoreTimeHelpers, NowIsLocalEpochSeconds) {
    // The fixture's clock is 2026-01-01 00:00 UTC in a zone one hour east.
    EXPECT_EQ(TimeData::Now(), 1767225600.0 + 3600);
    EXPECT_EQ(TimeData::DTimeToUTime(DateTime::Now()), TimeData::Now());
    // 01:00 on that day is 1767225600 + 3600 = 1767229200, so the conversion takes the fields as
    // they stand and applies no zone offset.
    EXPECT_EQ(TimeData::DTimeToUTime(DateTime(2026, 1, 1, 1, 0, 0)), 1767229200.0);

    DateTime back = TimeData::UTimeToDTime(1.23456789);
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    // A tick is 100 ns, so 1.23456789 s is 12345678.9 ticks, and the fraction is cut rather than
    // rounded up.
    EXPECT_EQ(back.Ticks() - DateTime(1970, 1, 1).Ticks(), 12345678) << "truncated to ticks";
    EXPECT_EQ(TimeData::UTimeToDTime(1767229200.0), DateTime(2026, 1, 1, 1, 0, 0));
}

TEST_F(CoreTimeHelpers, IsFreeTurnsTrueOneWholeSecondPastTheEnd) {
    EXPECT_TRUE(TimeUtils::IsFree("key_getmeatbyads")) << "never set";
    TimeUtils::SetNextTime("key_getmeatbyads", 60);
    // The wait is 60 s, but only a whole second beyond it counts: at 60.9 the key is still not
    // free, at 61 it is.
    const std::pair<double, bool> timeline[] = {{0, false}, {60, false}, {60.9, false}, {61, true}, {120, true}};
    double at = 0;
    for (const auto& [seconds, free] : timeline) {
        // The table holds times since the start while Advance moves the clock by a step, hence the
        // difference from the previous row.
        clock.Advance(seconds - at);
        at = seconds;
        EXPECT_EQ(TimeUtils::IsFree("key_getmeatbyads"), free) << seconds << " s after the call";
    }
    EXPECT_EQ(TimeUtils::GetNextTime("never set"), 0);
}

TEST_F(CoreTimeHelpers, IsHasSpinAdsAcrossTheHour) {
    EXPECT_TRUE(TimeData::IsHasSpinAds()) << "default 0";
    TimeData::AddTimeSpinAds();
    // The answer flips between 3598.9 and 3599.1 s, about one second short of the full hour.
    const std::pair<double, bool> timeline[] = {{0, false}, {3598.9, false}, {3599.1, true}, {3600, true}};
    double at = 0;
    for (const auto& [seconds, has] : timeline) {
        clock.Advance(seconds - at);
        at = seconds;
        EXPECT_EQ(TimeData::IsHasSpinAds(), has) << seconds << " s after AddTimeSpinAds";
    }
}

TEST_F(CoreTimeHelpers, StoredTimesReadTheirDefaultsAndTolerateOldText) {
    EXPECT_EQ(TimeData::TimeFreeWheel(), -1);
    EXPECT_EQ(TimeData::TimeFreeDailyMission(), -1);
    EXPECT_EQ(TimeData::TimeHiddenBox(), 0);
    EXPECT_EQ(TimeData::TimeSpinAds(), 0);

    struct Case {
        const char* stored;
        double freeWheel;  // as read back through TimeFreeWheel (default -1)
    };
    // Text that is not one complete number reads as the getter's own default, which is -1 for the
    // free wheel and 0 for the hidden box. A decimal comma is still understood.
    const Case cases[] = {
        {"1767229200.25", 1767229200.25},
        {"1767229200,25", 1767229200.25},  // written by a build that used the device's format
        {"abc", -1},
        {"", -1},
        {"12 34", -1},
    };
    for (const Case& c : cases) {
        Prefs::SetString(TimeData::kTimeFreeWheelKey, c.stored);
        EXPECT_EQ(TimeData::TimeFreeWheel(), c.freeWheel) << '"' << c.stored << '"';
    }
    // The same kind of bad text yields 0 here, since this getter has a different default.
    Prefs::SetString(TimeData::kTimeHiddenBoxKey, "garbage");
    EXPECT_EQ(TimeData::TimeHiddenBox(), 0);
}

// A C++ locale with a decimal comma, as a device language might bring.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST_F(CoreTimeHelpers, TimesAreWrittenAsInvariantTextAndNotFlushed) {
    // The new locale owns the facet and deletes it with its last reference, so there is no delete
    // here.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // The long fraction would be lost if the helper wrote a fixed, small number of digits.
    TimeData::SetTimeHiddenBox(1767311999.9999999);
    TimeData::SetTimeFreeWheel(1.5);
    // The old locale is put back before the checks, so the changed one covers only the two writes
    // and does not leak into later tests.
    std::locale::global(previous);
    EXPECT_EQ(Prefs::GetString(TimeData::kTimeFreeWheelKey), "1.5");
    EXPECT_EQ(TimeData::TimeHiddenBox(), 1767311999.9999999) << "the text reads back to the same double";

    // The reopened store shows what has been saved, so the key is missing from it until
    // Prefs::Save runs.
    EXPECT_FALSE(ReopenedStore()->HasKey(TimeData::kTimeFreeWheelKey)) << "not flushed by the helper";
    Prefs::Save();
    EXPECT_EQ(ReopenedStore()->GetString(TimeData::kTimeFreeWheelKey), "1.5");
}

TEST(CoreTimeData, GetTimeStr) {
    struct Case {
        int countDown;
        bool isShowTic;
        const char* text;
    };
    // Hours take at least two digits and do not wrap into days: 360000 / 3600 gives 100h. 3725
    // splits into 3600 + 2 * 60 + 5. With the tic off, seconds are dropped without rounding, so 59
    // shows as 00h : 00m.
    const Case cases[] = {
        {0, true, "00h : 00m : 00s"},       {59, false, "00h : 00m"},
        {3725, true, "01h : 02m : 05s"},    {35999, true, "09h : 59m : 59s"},
        {36000, true, "10h : 00m : 00s"},   {36000, false, "10h : 00m"},
        {360000, true, "100h : 00m : 00s"}, {609, true, "00h : 10m : 09s"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeData::GetTimeStr(c.countDown, c.isShowTic), c.text) << c.countDown;
}

// The root stays inactive until the label reference is set, so whatever CheckTimeUI does on waking
// finds its label in place. RunCountdown detects completion through the completions member, so a
// test's callback has to increment it.
class CoreCheckTimeUI : public core_test::CoreTest {
protected:
    CoreCheckTimeUI() {
        GameObject* root = Inactive("Countdown");
        GameObject* labelObject = GameObject::Create("Label");
        labelObject->transform()->SetParent(root->transform());
        label = labelObject->AddComponent<Text>();
        ui = root->AddComponent<CheckTimeUI>();
        ui->lbCountDown.Set(label);
        root->SetActive(true);
    }

    // Runs frames until the callback has fired (or a limit), noting each new label text with
    // the frame it appeared on.
    struct Shown {
        std::string text;
        int frame;
    };
    // The caller must pass a completedFrame of -1, since the loop runs only while it is negative;
    // it stays -1 if the limit is reached first. The text present before the first frame is
    // recorded as frame 0.
    std::vector<Shown> RunCountdown(int maxFrames, int* completedFrame) {
        std::vector<Shown> shown{{label->text, 0}};
        for (int frame = 1; frame <= maxFrames && *completedFrame < 0; ++frame) {
            Frames(1);
            if (label->text != shown.back().text) shown.push_back({label->text, frame});
            if (completions > 0 && *completedFrame < 0) *completedFrame = frame;
        }
        return shown;
    }

    Text* label = nullptr;
    CheckTimeUI* ui = nullptr;
    int completions = 0;
};

TEST_F(CoreCheckTimeUI, CountsThreeTwoOneZeroOnWholeSecondsThenCallsBack) {
    EXPECT_FALSE(label->gameObject()->activeSelf()) << "hidden at creation";
    ui->LoadTime(TimeData::Now() + 3, [&] { ++completions; });
    EXPECT_TRUE(label->gameObject()->activeSelf());
    // LoadTime itself shows the label and writes the first text, before any frame has run.
    EXPECT_EQ(label->text, "00h : 00m : 03s");

    int completed = -1;
    std::vector<Shown> shown = RunCountdown(600, &completed);
    std::vector<std::string> texts;
    for (const Shown& s : shown) texts.push_back(s.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"00h : 00m : 03s", "00h : 00m : 02s", "00h : 00m : 01s",
                                               "00h : 00m : 00s"}));
    // One second of game time (60 or 61 frames of 1/60 s, as the float sum falls) apart, and
    // the callback a full second after zero was shown.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i].frame - shown[i - 1].frame, 60);
        EXPECT_LE(shown[i].frame - shown[i - 1].frame, 61);
    }
    ASSERT_GT(completed, 0);
    EXPECT_GE(completed - shown.back().frame, 60);
    EXPECT_LE(completed - shown.back().frame, 61);
    EXPECT_FALSE(ui->isShowClock);

    // About five more seconds give a repeated callback time to show itself.
    Frames(300);
    EXPECT_EQ(completions, 1) << "idle after completion";
    EXPECT_EQ(label->text, "00h : 00m : 00s") << "the label keeps its last text";
}

TEST_F(CoreCheckTimeUI, StandsStillAtTimeScaleZero) {
    ui->LoadTime(TimeData::Now() + 3, [&] { ++completions; });
    Time::SetTimeScale(0);
    // These 600 frames would be ten seconds at normal speed, more than the whole countdown, but at
    // scale zero no game time passes.
    Frames(600);
    EXPECT_EQ(label->text, "00h : 00m : 03s");
    EXPECT_EQ(completions, 0);
    Time::SetTimeScale(1);
    // One second takes 60 or 61 frames, so 62 is enough for exactly one step down.
    Frames(62);
    EXPECT_EQ(label->text, "00h : 00m : 02s");
}

TEST_F(CoreCheckTimeUI, APastTargetCallsBackAfterItsFirstFullSecond) {
    // A target ten seconds in the past is shown as zero rather than a negative time, and the
    // callback still waits one full second.
    ui->LoadTime(TimeData::Now() - 10, [&] { ++completions; });
    EXPECT_EQ(label->text, "00h : 00m : 00s");
    int completed = -1;
    RunCountdown(600, &completed);
    EXPECT_GE(completed, 60);
    EXPECT_LE(completed, 61);
}

TEST_F(CoreCheckTimeUI, ReArmingReplacesTheCallbackAndACallbackWhoseOwnerIsGoneIsDropped) {
    int first = 0;
    ui->LoadTime(TimeData::Now() + 1, [&] { ++first; });
    GameObject* popup = GameObject::Create("Popup");
    // The popup is the callback's owner: once it is destroyed the callback must not run, even
    // though the countdown itself carries on.
    ui->LoadTime(TimeData::Now() + 1, Callback<>(popup, [&] { ++completions; }));
    Object::Destroy(popup);
    // Going from 1 to 0 and then waiting the closing second takes at most about 122 frames, so 200
    // lets the clock finish.
    Frames(200);
    EXPECT_FALSE(ui->isShowClock);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(completions, 0);
}

}  // namespace
