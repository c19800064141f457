/*
 * Runs the app open advert through initialisation, loading, showing, expiry and retry. The tests
 * play the SDK's part: they complete the initialisation, answer a load or close the advert, and
 * Deliver then hands the result to the component. Waits inside the component pass with Frames,
 * while the gap between adverts and an advert's age follow the clock. Ads() gives a component with
 * the services ready, and Loaded() takes it on to one loaded advert.
 */
#include <gtest/gtest.h>

#include "ads/AppOpenAds.h"
#include "ads/PlayerData.h"
#include "core/TimeData.h"
#include "platform/object/GameObject.h"
#include "services/RemoteData.h"
#include "services/ServicesBootstrap.h"
#include "tests/services/ServicesFixture.h"

namespace {

class AppOpenAdsTest : public services_test::ServicesTest {
protected:
    AppOpenAds* Ads() {
        ServicesBootstrap::servicesStatus = ServicesStatus::READY;
        platform::GameObject* go = platform::GameObject::Create("AOA");
        // The object stays inactive until the unit id is set, so the component becomes active with
        // "unit-1" already in place.
        go->SetActive(false);
        auto* ads = go->AddComponent<AppOpenAds>();
        ads->_adUnitId = "unit-1";
        go->SetActive(true);
        return ads;
    }
    // Online, initialised, with one advert loaded.
    AppOpenAds* Loaded() {
        // The network must be reachable before CheckAndInitAOA, which does nothing offline. The
        // first Deliver brings the finished initialisation and with it the load request that
        // AnswerLoad then answers.
        device.SetNetworkReachable(true);
        appOpen.CompleteInitialization();
        AppOpenAds* ads = Ads();
        AppOpenAds::CheckAndInitAOA();
        Deliver();
        appOpen.AnswerLoad(true);
        Deliver();
        return ads;
    }
};

TEST_F(AppOpenAdsTest, OfflineAtStartUpNothingIsInitialised) {
    device.SetNetworkReachable(false);
    Ads();
    AppOpenAds::CheckAndInitAOA();
    Deliver();
    EXPECT_EQ(appOpen.initializeCalls(), 0);
    EXPECT_FALSE(AppOpenAds::IsInitialized);
}

TEST_F(AppOpenAdsTest, OnlineTheSdkInitialisesOnceAndLoadsAnAdvert) {
    AppOpenAds* ads = Loaded();
    AppOpenAds::CheckAndInitAOA();
    EXPECT_EQ(appOpen.initializeCalls(), 1);
    EXPECT_TRUE(AppOpenAds::IsInitialized);
    EXPECT_EQ(appOpen.lastAdUnitId(), "unit-1");
    EXPECT_TRUE(ads->IsAdAvailable());
    EXPECT_EQ(analytics.Count("openads_request"), 1);
    EXPECT_EQ(analytics.Count("openads_request_success"), 1);
}

TEST_F(AppOpenAdsTest, TheFirstOpenAdvertNeedsTheUserDay) {
    AppOpenAds* ads = Loaded();
    (void)ads;
    // Day 3 is still too early for the first-open advert and day 4 is enough.
    PlayerData::SetUserDay(3);
    EXPECT_FALSE(AppOpenAds::CheckTypeShowAOA(true));
    EXPECT_TRUE(AppOpenAds::CheckTypeShowAOA(false));  // the return to the foreground has no day rule
    PlayerData::SetUserDay(4);
    AppOpenAds::FirstOpenShowAds();
    Frames(1);
    EXPECT_EQ(appOpen.shows(), 1);
}

TEST_F(AppOpenAdsTest, AReturnWithinTheGapShowsNothing) {
    AppOpenAds* ads = Loaded();
    appOpen.SetForeground(true);
    Deliver();
    EXPECT_EQ(appOpen.shows(), 1);
    Deliver();  // opened
    EXPECT_TRUE(ads->IsAdsShowing());
    appOpen.CloseAd();
    Deliver();
    EXPECT_FALSE(ads->IsAdsShowing());
    appOpen.AnswerLoad(true);  // the close started a new load
    Deliver();
    // A fresh advert is loaded by now, so only the gap can prevent a show: 30 seconds after the
    // close is too soon, 30 + 16 = 46 is enough.
    clock.Advance(30);
    appOpen.SetForeground(true);
    Deliver();
    EXPECT_EQ(appOpen.shows(), 1);
    clock.Advance(16);
    appOpen.SetForeground(true);
    Deliver();
    EXPECT_EQ(appOpen.shows(), 2);
}

TEST_F(AppOpenAdsTest, AnAdvertOlderThanFourHoursIsNotShown) {
    AppOpenAds* ads = Loaded();
    // This is 14401 seconds, one past the limit; the advert is still loaded and only its age rules
    // it out.
    clock.Advance(4 * 3600 + 1);
    EXPECT_FALSE(ads->IsAdAvailable());
}

TEST_F(AppOpenAdsTest, FirstOpenWithoutAnAdvertTimesOutAndReloads) {
    device.SetNetworkReachable(true);
    // Day 5 satisfies the day rule, so the missing advert is the only obstacle. The wait runs out
    // first, the show is then tried all the same, finds nothing and asks for a load.
    PlayerData::SetUserDay(5);
    Ads();
    AppOpenAds::FirstOpenShowAds();
    Frames(10);
    auto names = analytics.EventNames();
    std::vector<std::string> expected = {"openads_show_failed", "openads_show_ready", "openads_show_notready"};
    ASSERT_EQ(names, expected);
    EXPECT_EQ(analytics.Events()[0].Find("reason")->text, "timeout");
    EXPECT_EQ(analytics.Events()[2].Find("reason")->text, "ad_not_ready");
    EXPECT_EQ(appOpen.loadRequests(), 1);
}

TEST_F(AppOpenAdsTest, LoadFailuresBackOff) {
    AppOpenAds* ads = Loaded();
    ads->LoadAOA();
    int requests = appOpen.loadRequests();
    const double delays[] = {2, 4, 8};
    for (double delay : delays) {
        appOpen.AnswerLoad(false, 1);
        Deliver();
        // At 60 frames a second a delay of 2 gives 118 frames without a request; 3 more make 121,
        // and the retry is out. Each failure doubles the wait, and each retry adds one request to
        // the baseline for the next round.
        Frames(static_cast<int>(delay * 60) - 2);
        EXPECT_EQ(appOpen.loadRequests(), requests);
        Frames(3);
        EXPECT_EQ(appOpen.loadRequests(), requests + 1);
        requests = appOpen.loadRequests();
    }
    EXPECT_EQ(ads->retryAttempts(), 3);
    EXPECT_EQ(analytics.Count("openads_request_failed"), 3);
}

}  // namespace
