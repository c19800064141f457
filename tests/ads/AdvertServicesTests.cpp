// The mediation adapter's impressions, attribution records and user id, the advert consent, the
// consent pass kept only when it holds, and the simulated network.
#include <gtest/gtest.h>

#include "ads/AdNetwork.h"
#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/AttributionGM.h"
#include "ads/CMPWrapper.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "services/ServicesBootstrap.h"
#include "tests/services/ServicesFixture.h"

using platform::ConsentStatus;
using platform::Prefs;

namespace {

class AdvertServicesTest : public services_test::ServicesTest {
protected:
    void SetUp() override { ServicesBootstrap::servicesStatus = ServicesStatus::READY; }
    // The advert manager's object as the game sets it up: adapter, attribution, manager.
    AdsManager* Manager() {
        platform::GameObject* go = platform::GameObject::Create("Ads");
        adapter = go->AddComponent<AdMediation>();
        go->AddComponent<AttributionGM>();
        AdsManager* manager = go->AddComponent<AdsManager>();
        Frames(1);
        return manager;
    }
    AdMediation* adapter = nullptr;
};

// An impression becomes the "ad_impression" event and an attribution record; a missing revenue
// leaves out "value" and records an eCPM of 0.
TEST_F(AdvertServicesTest, AnImpressionReachesAnalyticsAndAttribution) {
    Manager();
    mediation.ReportImpression({"network-a", "instance-1", "rewarded_video", "Rewarded", 0.02});
    mediation.ReportImpression({"network-b", "instance-2", "interstitial", "Interstitial", std::nullopt});
    Deliver();
    std::vector<platform::AnalyticsEvent> impressions;
    for (const auto& e : analytics.Events())
        if (e.name == "ad_impression") impressions.push_back(e);
    ASSERT_EQ(impressions.size(), 2u);
    EXPECT_EQ(impressions[0].Find("ad_source")->text, "network-a");
    EXPECT_EQ(impressions[0].Find("ad_unit_name")->text, "instance-1");
    EXPECT_EQ(impressions[0].Find("ad_format")->text, "rewarded_video");
    EXPECT_DOUBLE_EQ(impressions[0].Find("value")->number, 0.02);
    EXPECT_EQ(impressions[0].Find("currency")->text, "USD");
    EXPECT_EQ(impressions[1].Find("value"), nullptr);

    const auto records = attribution.impressions();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].mediationPlatform, "network-a");
    EXPECT_EQ(records[0].adType, 1);
    EXPECT_DOUBLE_EQ(records[0].ecpm, 20.0);
    EXPECT_EQ(records[1].adType, 3);
    EXPECT_DOUBLE_EQ(records[1].ecpm, 0.0);
    EXPECT_EQ(records[0].customProperties, R"({"K1":"V1","K2":"V2","K3":2})");
    EXPECT_TRUE(attribution.initialized());
}

TEST_F(AdvertServicesTest, AdFormatsMapToAttributionAdTypes) {
    Manager();
    const AttributionGM& gm = *AttributionGM::instance();
    const std::pair<const char*, int> cases[] = {
        {"Rewarded", 1}, {"banner", 5}, {"INTERSTITIAL", 3}, {"offerwall", 2}, {"native", 0}, {"", 0}};
    for (const auto& [format, type] : cases) EXPECT_EQ(gm.ConvertAdFormatToAdType(format), type) << format;
    EXPECT_TRUE(log.Contains("adFormat is null or empty. Returning default value 0."));
}

// The banner flag changes on the main thread, when the SDK's answer is handed over.
TEST_F(AdvertServicesTest, TheBannerFlagIsWrittenOnTheMainThread) {
    Manager();
    mediation.AnswerBannerLoad(true);
    mediation.WaitIdle();
    EXPECT_FALSE(adapter->bannerLoaded) << "not on the SDK's thread";
    Frames(1);
    EXPECT_TRUE(adapter->bannerLoaded);
    mediation.AnswerBannerLoad(false);
    Deliver();
    EXPECT_FALSE(adapter->bannerLoaded);
}

// A stored analytics id maps the mediation user at Init; the id itself never reaches the log.
TEST_F(AdvertServicesTest, TheMediationUserIsTheStoredAnalyticsIdAndIsNotLogged) {
    Prefs::SetString(MediationUserMapping::kPseudoIdKey, "abc123secret");
    Manager();
    Deliver(2);
    EXPECT_EQ(mediation.userId(), std::string(MediationUserMapping::kUserIdPrefix) + "abc123secret");
    EXPECT_FALSE(log.Contains("abc123secret"));
}

TEST_F(AdvertServicesTest, WithoutAStoredIdTheAnalyticsIdIsFetchedStoredAndMapped) {
    Manager();
    Deliver(3);
    const std::string id = MediationUserMapping::GetPseudoIDFromLocal();
    ASSERT_FALSE(id.empty());
    Frames(70);  // the mapping reads the store again every second
    EXPECT_EQ(mediation.userId(), MediationUserMapping::kUserIdPrefix + id);
    EXPECT_FALSE(log.Contains(id));
}

// Personalised adverts: never before the consent SDK knows the user's region; outside it always;
// inside it only with our network in the additional-consent text (or no text at all).
TEST_F(AdvertServicesTest, TheAdvertConsentFollowsTheStatusAndTheAdditionalConsentText) {
    struct Case {
        ConsentStatus status;
        const char* additional;
        bool consent;
    };
    const Case cases[] = {
        {ConsentStatus::Unknown, "", false},          {ConsentStatus::Unknown, "2~2878~dv.", false},
        {ConsentStatus::NotRequired, "2~11~dv.", true}, {ConsentStatus::Required, "2~2878~dv.", true},
        {ConsentStatus::Obtained, "2~11~dv.", false}, {ConsentStatus::Obtained, "", true},
    };
    AdsManager* manager = Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(platform::ConsentStatusName(c.status)) + " '" + c.additional + "'");
        consent.SetStatus(c.status);
        consent.SetTcfValue("IABTCF_AddtlConsent", std::string(c.additional));
        manager->PrepareAds();
        EXPECT_EQ(mediation.consent(), c.consent);
        EXPECT_EQ(adQuality.consent(), std::optional<bool>(c.consent));
    }
    EXPECT_TRUE(adQuality.initialized());
    EXPECT_EQ(mediation.metaData("privacy.mode"), "mixed");
    EXPECT_EQ(mediation.metaData("user.nonbehavioral"), "false");
}

TEST_F(AdvertServicesTest, TheAdQualitySdkHasNoConsentBeforeTheConsentFlowSaysSo) {
    consent.SetStatus(ConsentStatus::Unknown);
    Manager();
    EXPECT_EQ(adQuality.consent(), std::optional<bool>(false));
    // The information update tells the SDK the user is outside the region.
    consent.SetStatus(ConsentStatus::NotRequired);
    platform::GameObject::Create("CMP")->AddComponent<CMPWrapper>();
    Frames(1);
    Deliver();
    EXPECT_EQ(adQuality.consent(), std::optional<bool>(true));
    EXPECT_TRUE(mediation.consent());
}

// A pass is kept for later starts only when it holds: a form that fails to load, or a status
// still undetermined, lets this run go on but asks again next time.
TEST_F(AdvertServicesTest, TheConsentPassIsStoredOnlyWhenConsentIsObtainedOrNotNeeded) {
    struct Case {
        const char* name;
        ConsentStatus status;
        std::optional<platform::ConsentError> loadError;
        bool stored;
    };
    const Case cases[] = {
        {"load error while required", ConsentStatus::Required, platform::ConsentError{"offline", 1}, false},
        {"form loaded while undetermined", ConsentStatus::Unknown, std::nullopt, false},
        {"form loaded, consent obtained", ConsentStatus::Obtained, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteKey(std::string(CMPWrapper::kPolicyKey));
        consent.SetStatus(c.status);
        consent.SetLoadError(c.loadError);
        auto* w = platform::GameObject::Create("CMP")->AddComponent<CMPWrapper>();
        Frames(1);
        Deliver();
        w->TryLoadConsentForm();
        Deliver(3);
        EXPECT_TRUE(w->ConsentCheckPassed());
        EXPECT_EQ(platform::Time::timeScale(), 1.0f);
        EXPECT_EQ(Prefs::HasKey(std::string(CMPWrapper::kPolicyKey)), c.stored);
        platform::Object::DestroyImmediate(w->gameObject());
    }
}

// The simulated network: a video is ready after its set time, a show covers the screen and
// completes with its reward and one impression; Escape closes it early without the reward.
TEST_F(AdvertServicesTest, TheSimulatedNetworkShowsCompletesAndReportsItsRevenue) {
    mediation.EnableSimulation({1.0f, 2.0f, 0.05});
    AdsManager* manager = Manager();
    EXPECT_FALSE(manager->IsLoadedVideo());
    Frames(62);
    Deliver();
    ASSERT_TRUE(manager->IsLoadedVideo());

    std::vector<bool> results;
    manager->ShowRewardedAd(Callback<bool>::WithTarget(manager, [&](bool ok) { results.push_back(ok); }),
                            LogRewarded::GameItemBonus);
    Deliver();
    EXPECT_TRUE(mediation.showing());
    EXPECT_NE(platform::GameObject::Find("SimulatedAdvert"), nullptr);
    Frames(125);
    Deliver(2);
    EXPECT_FALSE(mediation.showing());
    EXPECT_EQ(platform::GameObject::Find("SimulatedAdvert"), nullptr);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(analytics.Count("ad_impression"), 1);
    for (const auto& e : analytics.Events()) {
        if (e.name == "ad_impression") {
            EXPECT_DOUBLE_EQ(e.Find("value")->number, 0.05);
        }
    }

    // The next video is ready again after its time; Escape ends the show at once.
    Frames(62);
    Deliver();
    ASSERT_TRUE(manager->IsLoadedVideo());
    manager->ShowRewardedAd(Callback<bool>::WithTarget(manager, [&](bool ok) { results.push_back(ok); }),
                            LogRewarded::GameItemBonus);
    Deliver();
    ASSERT_TRUE(mediation.showing());
    platform::Input::InjectKeyDown(platform::KeyCode::Escape);
    Frames(1);
    platform::Input::InjectKeyUp(platform::KeyCode::Escape);
    Deliver(2);
    EXPECT_FALSE(mediation.showing());
    EXPECT_EQ(analytics.Count("ad_impression"), 1) << "a show closed early reports no impression";
}

TEST_F(AdvertServicesTest, ThePlayersRunHasNoSimulatedAdverts) {
    AdsSettings settings = AdsSettings::Load(std::string(ASSETS_DIR) + "/Config/ads.json");
    EXPECT_FALSE(settings.simulated);
    EXPECT_EQ(settings.mediationAppKey.size(), 9u);
    EXPECT_EQ(settings.attributionAppKey.size(), 16u);
    Manager();
    Frames(300);
    EXPECT_FALSE(mediation.simulated());
    EXPECT_FALSE(mediation.IsRewardedVideoAvailable());
}

}  // namespace
