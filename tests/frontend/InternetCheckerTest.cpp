// The connectivity check: an offline player past the configured user day is told once per
// cool-down; an online player, an early one or a disabled check is never told.
#include <gtest/gtest.h>

#include "ads/PlayerData.h"
#include "frontend/InternetChecker.h"
#include "services/RemoteData.h"
#include "tests/services/ServicesFixture.h"

namespace {

class InternetCheckerTest : public services_test::ServicesTest {
protected:
    // Runs one check: whether it told the player that there is no connection.
    bool Told() {
        log.Clear();
        InternetChecker::CheckConnection();
        const bool no = log.Contains("No Internet connection.");
        EXPECT_NE(no, log.Contains("Has Internet connection.")) << "exactly one outcome is logged";
        return no;
    }
};

TEST_F(InternetCheckerTest, WhoIsToldThatThereIsNoConnection) {
    struct Case {
        bool reachable, enabled;
        int userDay;
        bool told;
    } cases[] = {
        {false, true, 3, true},   // offline, eligible
        {true, true, 3, false},   // online
        {false, false, 9, false},  // the check switched off remotely
        {false, true, 2, false},  // before the configured user day (3)
    };
    for (const Case& c : cases) {
        InternetChecker::ResetForTests();
        device.SetNetworkReachable(c.reachable);
        RemoteData::CheckInternet_Enable = c.enabled;
        PlayerData::SetUserDay(c.userDay);
        EXPECT_EQ(Told(), c.told) << c.reachable << c.enabled << c.userDay;
    }
}

TEST_F(InternetCheckerTest, AnOfflinePlayerIsToldAtMostOncePerCoolDown) {
    device.SetNetworkReachable(false);
    PlayerData::SetUserDay(5);
    ASSERT_EQ(RemoteData::CheckInternet_WaitTime, 30);
    EXPECT_TRUE(Told());
    EXPECT_DOUBLE_EQ(InternetChecker::_nextTime, clock.LocalSeconds() + 30);
    clock.Set(clock.UtcSeconds() + 29);
    EXPECT_FALSE(Told());
    clock.Set(clock.UtcSeconds() + 1);
    EXPECT_TRUE(Told());
}

}  // namespace
