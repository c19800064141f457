/*
 * Covers the reminders set at start-up, the count of days the user has played, the loss threshold
 * that depends on it, the first-play flag and the forced advert decision. Apart from the
 * Notifications component, the code under test is static and keeps its state in Prefs or static
 * fields, so the steps within a test build on each other. The fixture's clock supplies the dates.
 */
#include <gtest/gtest.h>

#include "ads/InitController.h"
#include "ads/Notifications.h"
#include "ads/PlayerData.h"
#include "battle/ShowForcedAd.h"
#include "modes/classic/CampaignData.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteData.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

class NotificationsTest : public services_test::ServicesTest {};
class PlayerDataTest : public services_test::ServicesTest {};
class InitControllerTest : public services_test::ServicesTest {};
class ShowForcedAdTest : public services_test::ServicesTest {};

TEST_F(NotificationsTest, EachStartReplacesTheTwoRemindersWithOneText) {
    auto* n = platform::GameObject::Create("Notifications")->AddComponent<Notifications>();
    std::string opened;
    notifications.SetLastIntent("open-shop");
    // The handler must be in place before OnLoaded, which reports the last intent while it runs.
    Notifications::OnNotificationClicked = [&](const std::string& intent) { opened = intent; };
    n->OnLoaded();
    EXPECT_EQ(opened, "open-shop");
    auto pending = notifications.Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].id, PushMessageConfig::ID_SEND_NOTI_1);
    EXPECT_EQ(pending[1].id, PushMessageConfig::ID_SEND_NOTI_2);
    EXPECT_EQ(pending[0].body, pending[1].body);
    EXPECT_EQ(pending[0].group, "main_channel");
    EXPECT_EQ(pending[0].smallIcon, "icon_small_notificator_icon");
    platform::DateTime now = platform::DateTime::Now();
    EXPECT_DOUBLE_EQ(pending[0].deliveryTime - now, 11 * 3600.0);
    EXPECT_DOUBLE_EQ(pending[1].deliveryTime - now, 24 * 3600.0);
    EXPECT_EQ(notifications.Channels().size(), 2u);

    clock.Advance(3600);
    // The second start only warns about the initialisation but still replaces the reminders. The
    // first is again 11 hours away; the old one would by now be 10 hours away.
    n->OnLoaded();
    EXPECT_TRUE(log.Contains("Notification already initialized.", platform::LogLevel::Warning));
    pending = notifications.Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_DOUBLE_EQ(pending[0].deliveryTime - platform::DateTime::Now(), 11 * 3600.0);
}

TEST_F(PlayerDataTest, TheUserDayCountsDistinctCalendarDays) {
    InitController::AdvanceUserDay();
    EXPECT_EQ(PlayerData::UserDay(), 1);
    EXPECT_EQ(Prefs::GetString("LastLoginDay"), "1767225600");  // today's local midnight
    // Midnight is stored, not the time of the login, so a login an hour later on the same day
    // compares equal and the count stays at 1.
    clock.Advance(3600);
    InitController::AdvanceUserDay();
    EXPECT_EQ(PlayerData::UserDay(), 1);
    clock.Advance(5 * 86400);
    InitController::AdvanceUserDay();
    EXPECT_EQ(PlayerData::UserDay(), 2);  // however many days were skipped
}

TEST_F(InitControllerTest, TheLossThresholdFollowsTheUserDay) {
    // Four different values show which band answered. The upper bounds are inclusive: up to day 3
    // gives 1, days 4 to 7 give 2, days 8 to 14 give 3, and day 15 gives 4.
    RemoteData::UserDay1PassLoseGame = 1;
    RemoteData::UserDay3PassLoseGame = 2;
    RemoteData::UserDay7PassLoseGame = 3;
    RemoteData::UserDay14PassLoseGame = 4;
    struct Case {
        int day;
        int threshold;
    } cases[] = {{0, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {14, 3}, {15, 4}};
    for (const Case& c : cases) {
        PlayerData::SetUserDay(c.day);
        EXPECT_EQ(InitController::GetShowAdsLoseGame(), c.threshold) << c.day;
    }
}

TEST_F(InitControllerTest, FirstPlayFlag) {
    EXPECT_TRUE(InitController::IsFirstPlay());
    InitController::SetIsFirstPlay(false);
    // The default of 7 tells a stored 0 from a missing key. Despite the key's name, 0 here means
    // that the first play is over.
    EXPECT_EQ(Prefs::GetInt("IsFirstPlayDone", 7), 0);
    EXPECT_FALSE(InitController::IsFirstPlay());
}

TEST_F(ShowForcedAdTest, TheGemBonusTurnsTheNextForcedAdvertDecisionOff) {
    CampaignData::level = 4;
    EXPECT_TRUE(ShowForcedAd::Decide());
    // Decide clears this flag when it uses it, so one decision is refused and the next is allowed
    // again.
    ShowForcedAd::justDoubledGemsSoProbablyShouldNotShowAForcedAd = true;
    EXPECT_FALSE(ShowForcedAd::Decide());
    EXPECT_TRUE(ShowForcedAd::Decide());
    CampaignData::level = 2;
    EXPECT_FALSE(ShowForcedAd::Decide());
    // The battle's end takes the decision once.
    CampaignData::level = 3;
    // Decide keeps its result until TakeDecision returns and clears it, so the second take gives
    // false. Level 3 is already high enough, while level 2 above was not.
    ShowForcedAd::Decide();
    EXPECT_TRUE(ShowForcedAd::TakeDecision());
    EXPECT_FALSE(ShowForcedAd::TakeDecision());
}

// Which endless nights (0 = the first) are due for each frequency: every f-th night from the
// first; 1 every night; 0 only the first; -1 none.
TEST_F(ShowForcedAdTest, TheEndlessNightsAreDueByTheirFrequency) {
    const struct {
        int frequency;
        const char* nights;  // nights 0 to 6, 'x' when due
    } cases[] = {
        {2, "x.x.x.x"}, {1, "xxxxxxx"}, {3, "x..x..x"}, {0, "x......"}, {-1, "......."},
    };
    // The character at a night's index is the expected answer: for frequency 3, "x..x..x" makes
    // nights 0, 3 and 6 due.
    for (const auto& c : cases)
        for (int night = 0; night < 7; ++night)
            EXPECT_EQ(ShowForcedAd::EndlessNightDue(night, c.frequency), c.nights[night] == 'x')
                << "frequency " << c.frequency << ", night " << night;
}

}  // namespace
