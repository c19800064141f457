/*
 * Drives AdsManager and AdsConfig through a scripted mediation: a test makes an advert ready,
 * earns, closes or fails it, calls Deliver, and then checks the callback results, the analytics
 * counts and the stored counters. Retry delays are measured by running frames, while the item
 * card's waiting time is measured by advancing the clock. The AdsConfig tests reuse the same setup
 * because the forced offer is tested with a ready video.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ads/AdNetwork.h"
#include "ads/AdsConfig.h"
#include "ads/AdsManager.h"
#include "ads/AnalyticHelper.h"
#include "core/TimeData.h"
#include "economy/AdsPassUltils.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteData.h"
#include "services/ServicesBootstrap.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

class AdsManagerTest : public services_test::ServicesTest {
protected:
    void SetUp() override {
        ServicesBootstrap::servicesStatus = ServicesStatus::READY;  // analytics sent at once
        platform::GameObject* go = platform::GameObject::Create("Ads");
        go->AddComponent<AdMediation>();
        manager = go->AddComponent<AdsManager>();
        Frames(1);  // start: the adapter initialises
    }
    Callback<bool> Recorder() {
        // Appends each answer to results, so comparing the whole vector checks the number of calls
        // as well as the value: an empty vector means no call, and a second call would add an
        // entry.
        return Callback<bool>::WithTarget(this, [this](bool ok) { results.push_back(ok); });
    }
    void ReadyVideo() {
        mediation.MakeRewardedReady();
        Deliver();
    }
    int Events(const std::string& name) { return analytics.Count(name); }

    AdsManager* manager = nullptr;
    std::vector<bool> results;
};

TEST_F(AdsManagerTest, RewardThenCloseCallsTheCallbackOnceWithTrue) {
    ReadyVideo();
    ASSERT_TRUE(manager->IsLoadedVideo());
    manager->ShowRewardedAd(Recorder(), LogRewarded::GameItemBonus);
    EXPECT_EQ(mediation.rewardedShows(), 1);
    EXPECT_EQ(Prefs::GetInt("cfShowRewardAds"), 1);
    EXPECT_TRUE(manager->isShowingAds());
    mediation.EarnReward();
    mediation.CloseRewarded();
    // Reward and close are both pending here, so this one delivery checks that the close does not
    // call the callback again after the reward.
    Deliver();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(manager->isShowingAds());
    EXPECT_EQ(Events("videoads_show"), 1);
    EXPECT_EQ(Events("videoads_finish"), 2);  // reported for the reward and again for the close
    EXPECT_EQ(Events("ads_time"), 1);
    const auto events = analytics.Events();
    // The checks inside run only for a matching event; the count of 1 asserted above ensures that
    // they run once.
    for (const auto& e : events)
        if (e.name == "videoads_show") {
            EXPECT_EQ(e.Find("reward")->text, "GameItemBonus");
            EXPECT_EQ(e.Find("mediation")->text, "embedded");
            EXPECT_EQ(e.Find("accumulated_count")->integer, 1);
        }
}

TEST_F(AdsManagerTest, AVideoClosedEarlyStillRewards) {
    ReadyVideo();
    manager->ShowRewardedAd(Recorder(), LogRewarded::GameWinGemBonus);
    // No reward was earned before this close, so the true below comes from the close alone.
    mediation.CloseRewarded();
    Deliver();
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(AdsManagerTest, AFailedShowCallsTheCallbackOnceWithFalse) {
    ReadyVideo();
    manager->ShowRewardedAd(Recorder(), LogRewarded::ShowTournamentAd);
    mediation.FailRewardedShow("broken");
    mediation.CloseRewarded();  // a later close finds no callback
    Deliver();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(Events("videoads_show_failed"), 1);
}

TEST_F(AdsManagerTest, WithoutAReadyVideoTheCallbackIsNeverCalledAndTheLatestOneWins) {
    // No video is ready, so this request is reported as not ready and its callback stays uncalled.
    manager->ShowRewardedAd(Recorder(), LogRewarded::GameItemBonus);
    Deliver(3);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(mediation.rewardedShows(), 0);
    EXPECT_EQ(Events("videoads_show_notready"), 1);
    std::vector<bool> later;
    ReadyVideo();
    // Uses a different target and vector, so the checks can tell which of the two callbacks
    // received the reward.
    manager->ShowRewardedAd(Callback<bool>::WithTarget(&later, [&later](bool ok) { later.push_back(ok); }),
                            LogRewarded::FreeReward);
    mediation.EarnReward();
    Deliver();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(later, std::vector<bool>{true});
}

TEST_F(AdsManagerTest, ACallbackWhoseOwnerIsGoneIsDropped) {
    ReadyVideo();
    platform::GameObject* screen = platform::GameObject::Create("Screen");
    int granted = 0;
    manager->ShowRewardedAd(Callback<bool>(screen, [&granted](bool) { ++granted; }), LogRewarded::OfferCard);
    platform::Object::Destroy(screen);
    // Lets a frame pass between the destruction and the reward, so the owner is already gone when
    // the answer arrives.
    Frames(1);
    mediation.EarnReward();
    Deliver();
    EXPECT_EQ(granted, 0);
    // Dropping the callback must not leave the manager thinking that an advert is still on screen.
    EXPECT_FALSE(manager->isShowingAds());
}

TEST_F(AdsManagerTest, TheLostBattleRuleWaitsForAReadyInterstitial) {
    manager->ShowInterstitialLose();
    // The loss is counted although nothing could be shown; the next loss, with an interstitial
    // ready, shows it and stores 0.
    EXPECT_EQ(Prefs::GetInt("cf_lose_show_ads"), 1);
    EXPECT_EQ(mediation.interstitialShows(), 0);
    mediation.MakeInterstitialReady();
    Deliver();
    manager->ShowInterstitialLose();
    EXPECT_EQ(mediation.interstitialShows(), 1);
    // The fallback of 9 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs::GetInt("cf_lose_show_ads", 9), 0);
    EXPECT_EQ(Prefs::GetInt("cfShowInterAds"), 1);
    mediation.CloseInterstitial();
    Deliver();
    EXPECT_EQ(AdsPassUltils::CountAdsInter(), 1);  // a closed interstitial counts for the ads pass
    EXPECT_FALSE(manager->isShowingAds());
}

TEST_F(AdsManagerTest, InterstitialLoadFailuresBackOffUpTo64Seconds) {
    Frames(40);  // past the first loads the adapter asks for 0.5 s after its start
    int loads = mediation.interstitialLoads();
    EXPECT_EQ(loads, 1);
    // The wait doubles after each failure from 2 seconds to 64; the second 64 checks that it stops
    // growing there.
    const double delays[] = {2, 4, 8, 16, 32, 64, 64};
    for (double delay : delays) {
        mediation.FailInterstitialLoad("no fill");
        Deliver();
        int frames = static_cast<int>(delay * 60);
        // At 60 frames a second a delay of 2 is 120 frames: after 118 there must be no new load,
        // and after 121 exactly one.
        Frames(frames - 2);
        EXPECT_EQ(mediation.interstitialLoads(), loads) << delay;
        Frames(3);
        EXPECT_EQ(mediation.interstitialLoads(), loads + 1) << delay;
        loads = mediation.interstitialLoads();
    }
    mediation.MakeInterstitialReady();
    Deliver();
    // A successful load clears the retry count, so the next failure would start from the short
    // delay again.
    EXPECT_EQ(manager->interRetryAttemptCount(), 0);
}

TEST_F(AdsManagerTest, TheItemCardWaitsThreeMinutesBetweenAdverts) {
    ReadyVideo();
    EXPECT_TRUE(manager->IsCheckShowTimeAds());  // "0": long ago
    AdsManager::SaveTimeGetItem();
    EXPECT_DOUBLE_EQ(TimeData::ReadTime("cfSaveTimeShowAds", 0), TimeData::Now());
    clock.Advance(180);
    // Exactly 180 seconds is still too early; the advert is allowed only once more than that has
    // passed, here at 181.
    EXPECT_FALSE(manager->IsCheckShowTimeAds());
    clock.Advance(1);
    EXPECT_TRUE(manager->IsCheckShowTimeAds());
}

TEST_F(AdsManagerTest, InterstitialsAfterABattleShowWhenOneIsReady) {
    manager->ShowInterstitial();
    EXPECT_EQ(mediation.interstitialShows(), 0);
    EXPECT_EQ(Events("fullads_show_ready"), 1);
    EXPECT_EQ(AdsConfig::CountAdsInterFail(), 1);  // the forced-advert offer counts it
    mediation.MakeInterstitialReady();
    Deliver();
    manager->ShowInterstitial();
    EXPECT_EQ(mediation.interstitialShows(), 1);
    EXPECT_EQ(Events("fullads_show"), 1);
    // Still 1 after a successful show: showing an interstitial neither raises the count of
    // failures nor clears it.
    EXPECT_EQ(AdsConfig::CountAdsInterFail(), 1);
    manager->HideBanner();
    EXPECT_EQ(mediation.bannerHides(), 1);
}

// Adds nothing to the fixture; it only groups the AdsConfig tests under their own suite name.
class AdsConfigTest : public AdsManagerTest {};

TEST_F(AdsConfigTest, TheCampaignGateByLevel) {
    struct Case {
        int notShowLevel;
        bool campaign;
        const char* level;
        bool show;
    } cases[] = {{2, true, "Level1", false}, {2, true, "Level2", true},  {5, true, "Level4", false},
                 {5, true, "Level5", true},  {9, true, "Level5", true},  {2, false, "Level1", true},
                 {1, true, "Level1", true},  {4, true, "Level3", false}, {4, true, "Level4", true}};
    // The threshold level itself shows adverts: with 5, Level4 is refused and Level5 allowed. A
    // threshold of 9 still allows Level5, so the setting is not a plain lower bound. Outside the
    // campaign Level1 shows even with a threshold of 2.
    for (const Case& c : cases) {
        RemoteData::Inter_NotShowAdsLevel = c.notShowLevel;
        EXPECT_EQ(AdsConfig::IsShowAds(c.campaign, c.level), c.show) << c.notShowLevel << " " << c.level;
    }
}

TEST_F(AdsConfigTest, ForcedOfferBookkeeping) {
    struct Case {
        int failed;
        int after;
    } cases[] = {{2, 0}, {7, 4}};
    // Each completed offer takes 3 off the failure count but does not go below zero: 7 becomes 4,
    // and 2 becomes 0.
    for (const Case& c : cases) {
        AdsConfig::SetCountAdsInterFail(c.failed);
        AdsConfig::ForceShowAdsDone();
        EXPECT_EQ(AdsConfig::CountAdsInterFail(), c.after);
    }
    // One for each ForceShowAdsDone call in the loop, whatever the failure count was.
    EXPECT_EQ(Prefs::GetInt("cfForceShowRewardAds"), 2);
    ReadyVideo();
    EXPECT_FALSE(AdsConfig::IsForceShowAds());  // the remote switch is off
    RemoteData::forceShowAdsReward = true;
    // With the switch on and a video ready, 3 failures are enough for the offer.
    AdsConfig::SetCountAdsInterFail(3);
    EXPECT_TRUE(AdsConfig::IsForceShowAds());
}

}  // namespace
