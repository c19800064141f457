// The adverts in the executable with the simulated network (--simulated-ads: a video ready 2 s
// after it is asked for, shown for 5 s, 0.012 USD an impression), driven by --input as a
// player would: a rewarded video from the shop pays its gems and its impression reaches the
// analytics with its revenue; an interstitial follows a won campaign battle where the campaign
// gate lets it and a lost one once the loss counter reaches the user day's threshold, and each
// closed one raises the ads-pass counter; the forced-advert offer replaces the interstitial when
// its rule holds and pays the offer watched; the endless nights' rule counts every night at a
// frequency of 1.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/GameDataDir.h"

namespace {

using testing_support::GameRun;

constexpr const char* kOffer = "UISupport (Clone)/PopupCanvas/Popups/ForceShowAdsV2 (Clone)/Window/Panel/";

class AdvertWalksTest : public ::testing::Test {
protected:
    testing_support::GameDataDir data;

    GameRun Run(const std::string& args, const std::string& script = {}, int seed = 1) {
        return data.Run("--simulated-ads --log-level debug --seed " + std::to_string(seed) + " " + args, script,
                        testing_support::kNoDisplay);
    }
    GameRun Battle(const std::string& level, bool autoplay, double seconds, const std::string& script = {},
                   int seed = 1) {
        return Run("--scene Game --level " + level + (autoplay ? " --autoplay" : "") + " --seconds " +
                       std::to_string(seconds),
                   script, seed);
    }
    void Remote(const std::string& json) { std::ofstream(data.str() + "/remote_config.json") << json; }

    std::optional<int> Int(const std::string& key) {
        platform::PreferenceStore stored(data.path());
        stored.Open();
        if (!stored.HasKey(key)) return std::nullopt;
        return stored.GetInt(key);
    }
    void SetInt(const std::string& key, int value) {
        platform::PreferenceStore stored(data.path());
        stored.Open();
        stored.SetInt(key, value);
        ASSERT_TRUE(stored.Flush());
    }
    int Gems() {
        platform::PreferenceStore stored(data.path());
        stored.Open();
        auto items = platform::Json::Parse(stored.GetString("items"), "items");
        return items ? items->Get("gems").AsInt() : -1;
    }
    static bool Has(const GameRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }
};

TEST_F(AdvertWalksTest, ARewardedVideoFromTheShopPaysItsGemsAndItsImpressionReachesTheAnalytics) {
    GameRun run = Run("--scene MainMenu --seconds 12",
                      "3.5 tap StoreButton\n"
                      "4.5 tap GiveGems\n"  // the first-visit gift: 40
                      "5 tap OpenGemShop\n"
                      "5.5 tap WatchAdToEarnGems\n");  // shown until 10.5
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Gems(), 40 + 200) << run.output;  // the gift and the remote gemsForWatchingAd
    EXPECT_EQ(Int("cfShowRewardAds"), 1);
    EXPECT_TRUE(Has(run, "event videoads_show")) << run.output;
    EXPECT_TRUE(Has(run, "event ad_impression (6 parameters) value=0.012")) << run.output;
}

TEST_F(AdvertWalksTest, AWonCampaignBattleShowsAnInterstitialWhereTheCampaignGateLetsIt) {
    // "Level1" is below the remote Inter_NotShowAdsLevel (2): no interstitial, though one is loaded.
    GameRun first = Battle("Level1", true, 145, {}, 3);  // won after about 135 s
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(Has(first, "battle over: won")) << first.output;
    EXPECT_TRUE(Has(first, "event fullads_request_success")) << first.output;
    EXPECT_FALSE(Int("cfShowInterAds"));
    EXPECT_FALSE(Int("KEY_COUNT_SHOW_INTER_ADS"));

    GameRun second = Battle("Test/QuickWin", true, 45);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    ASSERT_TRUE(Has(second, "battle over: won")) << second.output;
    EXPECT_EQ(Int("cfShowInterAds"), 1);
    EXPECT_EQ(Int("KEY_COUNT_SHOW_INTER_ADS"), 1);  // the ads pass counts the closed interstitial
    EXPECT_TRUE(Has(second, "event ad_impression (6 parameters) value=0.012")) << second.output;
}

TEST_F(AdvertWalksTest, LostBattlesShowAnInterstitialOnceTheLossCounterReachesTheUserDaysThreshold) {
    // A first-day player (user day 1) is shown one every second loss. The player never buys a
    // soldier, so the enemy takes the statue.
    Remote(R"({"UserDay1PassLoseGame": 2})");
    const std::string idle = "0.5 tap StartOfGameScroll\n";
    GameRun first = Battle("Level2", false, 120, idle);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(Has(first, "battle over: lost")) << first.output;
    EXPECT_EQ(Int("User_Day"), 1);
    EXPECT_EQ(Int("cf_lose_show_ads"), 1);
    EXPECT_FALSE(Int("cfShowInterAds"));

    GameRun second = Battle("Level2", false, 120, idle);
    ASSERT_TRUE(Has(second, "battle over: lost")) << second.output;
    EXPECT_EQ(Int("cf_lose_show_ads"), 0);
    EXPECT_EQ(Int("cfShowInterAds"), 1);
    EXPECT_EQ(Int("KEY_COUNT_SHOW_INTER_ADS"), 1);
}

// Two wins bring the campaign to level 3, where a forced advert is due; with the remote switch
// on and three interstitials that found none ready, the third win opens the offer in place of
// the interstitial, and a card's video pays its offer once.
TEST_F(AdvertWalksTest, TheForcedAdvertOfferReplacesTheInterstitialAndPaysTheOfferWatched) {
    for (int win = 0; win < 2; ++win) ASSERT_EQ(Battle("Test/QuickWin", true, 34).exitCode, 0);
    const std::optional<int> interstitials = Int("cfShowInterAds");
    Remote(R"({"forceShowAdsReward": true})");
    SetInt("cfFailAdsInter", 3);
    // The win comes at about 30 s, the offer 3 s later; the card's video runs 5 s.
    GameRun run = Battle("Test/QuickWin", true, 44, std::string("34.5 tap ") + kOffer + "Card0/BtnGet_Click\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run, "Campaign determine should show: True 3")) << run.output;
    EXPECT_TRUE(Has(run, "forced-advert offer")) << run.output;
    EXPECT_EQ(Int("cfShowInterAds"), interstitials);  // no interstitial this time
    EXPECT_TRUE(Has(run, "forced-advert reward: ")) << run.output;
    EXPECT_EQ(Int("cfForceShowRewardAds"), 1);
    EXPECT_EQ(Int("cfFailAdsInter"), 0);
}

// At a frequency of 1 every night is due, the first one too (the older rule never was).
TEST_F(AdvertWalksTest, AtAFrequencyOfOneTheFirstEndlessNightIsDue) {
    Remote(R"({"endessDeadsAdFrequency": 1})");
    GameRun run = Run("--scene EndlessDeadsPlay --seconds 3", "1 tap NewGameButton\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run, "Remote tuning variable endessDeadsAdFrequency: 1")) << run.output;
    EXPECT_TRUE(Has(run, "Zizodud uduvo determine should show: True")) << run.output;
}

}  // namespace
