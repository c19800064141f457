// The home bar: the free spin of the wheel's countdown is granted once, the advertising
// identifier never reaches the log, and the no-connection popup leaves a battle's time scale.
#include <gtest/gtest.h>

#include "battle/Game.h"
#include "core/TimeData.h"
#include "economy/PickerWheelGM.h"
#include "economy/ShopData.h"
#include "frontend/GameScenes.h"
#include "frontend/GameSetup.h"
#include "frontend/InternetChecker.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SharedPopups.h"
#include "frontend/menus/HomeUI.h"
#include "ads/PlayerData.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/PhoneBridge.h"
#include "platform/time/Time.h"
#include "services/RemoteData.h"
#include "tests/services/ServicesFixture.h"

namespace {

class HomeUITest : public services_test::ServicesTest {
protected:
    HomeUITest() {
        platform::PhoneBridge::Install(&bridge);
        RegisterGameComponents(platform::ComponentRegistry::Global());
        RegisterGameScenes(engine().scenes());
        SetUpGame();
    }
    ~HomeUITest() override { platform::PhoneBridge::Install(nullptr); }

    HomeUI* OpenMainMenu() {
        engine().scenes().LoadScene("MainMenu");
        Frames(2);
        return HomeUI::instance();
    }
    platform::EmbeddedPhoneBridge bridge;
};

TEST_F(HomeUITest, TheFreeSpinOfTheCountdownIsGrantedOnce) {
    PickerWheelData::SetEnergy(0);
    TimeData::SetTimeFreeWheel(TimeData::Now() + 3);
    HomeUI* home = OpenMainMenu();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(PickerWheelData::Energy(), 0);
    EXPECT_FALSE(home->dotWheel->activeSelf());
    // The time comes; an economy change redraws the bar first, and the wheel's check grants
    // the spin...
    clock.Advance(5);
    home->LoadUI();
    EXPECT_EQ(PickerWheelData::Energy(), 1);
    EXPECT_TRUE(home->dotWheel->activeSelf());
    // ...then the countdown armed earlier ends: no second spin.
    Frames(6 * 60);
    EXPECT_EQ(PickerWheelData::Energy(), 1);
}

TEST_F(HomeUITest, TheCountdownAloneGrantsTheSpinWhenItsTimeComes) {
    PickerWheelData::SetEnergy(0);
    TimeData::SetTimeFreeWheel(TimeData::Now() + 3);
    HomeUI* home = OpenMainMenu();
    ASSERT_NE(home, nullptr);
    clock.Advance(5);
    Frames(6 * 60);
    EXPECT_EQ(PickerWheelData::Energy(), 1);
}

TEST_F(HomeUITest, TheAdvertisingIdentifierIsNeverLogged) {
    bridge.SetAdvertisingIdentifier("38400000-8cf0-11bd-b23e-10b96e40000d");
    OpenMainMenu();
    Frames(3);
    EXPECT_FALSE(log.Contains("38400000-8cf0"));
}

TEST_F(HomeUITest, TheHomeBarShowsTheGemsAndRedrawsAfterAnEconomyChange) {
    HomeUI* home = OpenMainMenu();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->txtGem->text, std::to_string(ShopData::gems));
    ShopData::GiveGems(25);
    home->LoadUI();  // as the economy features call it after a change
    EXPECT_EQ(home->txtGem->text, std::to_string(ShopData::gems));
    EXPECT_NE(ShopData::gems, 0);
}

TEST_F(HomeUITest, TheSandboxBelowThePvPGateShowsTheNotice) {
    HomeUI* home = OpenMainMenu();
    ASSERT_NE(home, nullptr);
    RemoteData::passLevelUnlockPvP = 7;
    home->BtnSandBox_Click();
    ASSERT_NE(NoticeV2::instance(), nullptr);
    EXPECT_EQ(NoticeV2::instance()->txtNotice->text,
              "You need to reach level 7 in Classic mode to unlock the SANBOX feature.");
}

// Offline and eligible for the reminder.
class OfflinePopupTest : public HomeUITest {
protected:
    OfflinePopupTest() {
        device.SetNetworkReachable(false);
        PlayerData::SetUserDay(RemoteData::CheckInternet_UserDay);
    }
};

TEST_F(OfflinePopupTest, InABattleThePopupLeavesTheTimeScaleAsItFoundIt) {
    engine().scenes().LoadScene("Game");
    Frames(5);
    ASSERT_NE(Game::instance(), nullptr);
    ASSERT_EQ(platform::Time::timeScale(), 0.0f);  // behind the intro scroll
    InternetChecker::CheckConnection();
    ASSERT_NE(NoInternetConnectionV2::instance(), nullptr);
    Frames(2);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
}

TEST_F(OfflinePopupTest, OnAMenuThePopupRunsTheGameAndItsButtonTriesTheWifiSettings) {
    OpenMainMenu();  // the bar's own check opens it
    NoInternetConnectionV2* popup = NoInternetConnectionV2::instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(popup->_btnClose2->gameObject()->activeSelf());
    EXPECT_TRUE(popup->_btnClose->gameObject()->activeSelf());
    popup->BtnConnect_Click();
    EXPECT_TRUE(log.Contains("Failed to open Internet settings: "));
    // Within the cool-down no second popup opens.
    InternetChecker::CheckConnection();
    EXPECT_EQ(log.Count("No Internet connection."), 1);
}

}  // namespace
