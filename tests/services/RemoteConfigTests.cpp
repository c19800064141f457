/*
 * Follows the remote settings from the built-in defaults through the cache to a finished fetch. A
 * loader fills RemoteData from the "rc_" preferences when it is created, and a successful fetch
 * then merges the server's texts into the typed members, rewrites the cache and marks the loader
 * as loaded. The values live in static state, which the fixture resets, so a test has to set cache
 * entries and server values before it creates the loader or fetches. Other tests cover the
 * bootstrap that starts the fetch and the older tuning component that listens for it.
 */
#include <gtest/gtest.h>

#include "ads/AnalyticHelper.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"
#include "services/RemoteTuningVariables.h"
#include "services/ServicesBootstrap.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

class RemoteConfigTest : public services_test::ServicesTest {
protected:
    // The component is added while its object is inactive, so its start-up code waits for
    // SetActive(true) and sees the enableRemoteSync chosen here. Added to an active object, it
    // would run with the default.
    RemoteConfig* Loader(bool remoteSync = true) {
        platform::GameObject* go = platform::GameObject::Create("RemoteConfig");
        go->SetActive(false);
        auto* loader = go->AddComponent<RemoteConfig>();
        loader->enableRemoteSync = remoteSync;
        go->SetActive(true);
        return loader;
    }
    // Runs one fetch through to its end.
    void Fetch(RemoteConfig* loader) {
        // One Deliver waits for the SDK threads and then steps a frame. Three rounds leave room
        // for answers whose handling sets off a further step.
        loader->LoadRemoteConfig(true);
        for (int i = 0; i < 3; ++i) Deliver();
    }
};
// These three fixtures add nothing. They group the test names and share the Loader and Fetch
// helpers.
class RemoteDataTest : public RemoteConfigTest {};
class ServicesBootstrapTest : public RemoteConfigTest {};
class RemoteTuningVariablesTest : public RemoteConfigTest {};

// No loader is created here, so nothing has read the cache and the members hold their initial
// values.
TEST_F(RemoteDataTest, BuiltInDefaultsHoldWithoutCacheOrFetch) {
    EXPECT_EQ(RemoteData::minGemsPerLevel, 40);
    EXPECT_EQ(RemoteData::maxGemsPerFinishedLevel, 80);
    EXPECT_EQ(RemoteData::MeatStart, 500);
    EXPECT_FLOAT_EQ(RemoteData::increaseMiningRate, 0.2f);
    EXPECT_TRUE(RemoteData::enableSurvival);
    EXPECT_FALSE(RemoteData::mails.has_value());
    EXPECT_EQ(RemoteData::levelConfig,
              R"({"version":8,"targetLevel":400,"baseStartPoint":10,"baseSpawnPoint":120,"baseWave":5,"timeSpawn":45,)"
              R"("percenTageEachWave":15,"reductionPercent":20,"increaseRate":0.01,"percentstartGold":0.8,"percentspawnGold":0.7})");
    auto tiers = platform::Json::Parse(RemoteData::AdsPass_1);
    ASSERT_TRUE(tiers);
    EXPECT_EQ(tiers->Get("Datas").Size(), 43u);
    EXPECT_EQ(platform::Json::Parse(RemoteData::HiddenBoxRw)->Get("Datas").Size(), 35u);
    EXPECT_EQ(platform::Json::Parse(RemoteData::dailyReward_1)->Size(), 10u);
}

TEST_F(RemoteConfigTest, TheCacheFillsRemoteDataAtCreationAndTheLevelSettingsAreParsed) {
    // A cache key is "rc_" followed by the member's name, and a bool is stored as the int 0 or 1.
    // The entries must exist before Loader(), which reads them at creation.
    Prefs::SetInt("rc_minGemsPerLevel", 55);
    Prefs::SetInt("rc_enableSurvival", 0);
    Prefs::SetFloat("rc_increaseBagSize", 1.5f);
    Prefs::SetString("rc_levelConfig", R"({"version":9,"targetLevel":640})");
    RemoteConfig* loader = Loader();
    EXPECT_EQ(RemoteData::minGemsPerLevel, 55);
    EXPECT_FALSE(RemoteData::enableSurvival);
    EXPECT_FLOAT_EQ(RemoteData::increaseBagSize, 1.5f);
    EXPECT_EQ(RemoteData::maxGemsPerFinishedLevel, 80);  // not cached: the default stays
    ASSERT_TRUE(loader->genLevelConfig.has_value());     // a run without a fetch has settings too
    EXPECT_EQ(loader->genLevelConfig->Get("targetLevel").AsInt(), 640);
    // Filling from the cache does not count as loaded while remote sync is on; that waits for a
    // fetch.
    EXPECT_FALSE(RemoteConfig::loaded);
    EXPECT_EQ(loader->GetMissionsComplete(), 0);
    // The loader's own copy still has its start value of 2, although the RemoteData default for
    // that key is 1. Creating the loader does not copy it over; the fetch in the next test does.
    EXPECT_EQ(RemoteConfig::cfPassLevelShowAdsInBattle, 2);
}

TEST_F(RemoteConfigTest, AFetchMergesTypedValuesAndSettingsObjectsThenRewritesTheCache) {
    // The server sends plain texts, and the type of the target member decides how one is read.
    // "yes" is not a true value, so AdsPass_Enable turns false. 4294967303 is 4294967296 + 7 and
    // is cut to 7. A "_Settings" object is spread over the members with its prefix: "Enable" goes
    // to AOA_Enable, the quoted "60" is read as an int, and the comma in "2,5" as a decimal point.
    // The unknown member, the array and the unknown key are passed over without stopping the rest.
    remote.SetServerValues({
        {"minGemsPerLevel", "44"},
        {"passLevelUnlockPvP", "4294967303"},  // beyond 32 bits: the low 32 bits (7)
        {"enableShadowTower", "0"},
        {"AdsPass_Enable", "yes"},
        {"CheckInternet_Enable", "1"},
        {"increaseMiningRate", "0.35"},
        {"AOA_Settings", R"({"Enable":false,"TimeDelayShow":"60","FirstOpenTimeOut":"2,5","Unknown":1})"},
        {"Bad_Settings", "[1,2]"},
        {"notAKey", "1"},
        {"mails", R"({"title":"hi"})"},
        {"passLevelShowAdsInBattle", "3"},
    });
    RemoteConfig* loader = Loader();
    int loadedEvents = 0;
    // The listener is connected before the fetch so that the one notification is not missed.
    loader->onLoaded.Connect([&] { ++loadedEvents; });
    Fetch(loader);
    EXPECT_TRUE(RemoteConfig::loaded);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(RemoteData::minGemsPerLevel, 44);
    EXPECT_EQ(RemoteData::passLevelUnlockPvP, 7);
    EXPECT_FALSE(RemoteData::enableShadowTower);
    EXPECT_FALSE(RemoteData::AdsPass_Enable);
    EXPECT_TRUE(RemoteData::CheckInternet_Enable);
    EXPECT_FLOAT_EQ(RemoteData::increaseMiningRate, 0.35f);
    EXPECT_FALSE(RemoteData::AOA_Enable);
    EXPECT_EQ(RemoteData::AOA_TimeDelayShow, 60);
    EXPECT_FLOAT_EQ(RemoteData::AOA_FirstOpenTimeOut, 2.5f);
    EXPECT_EQ(RemoteData::mails, std::optional<std::string>(R"({"title":"hi"})"));
    EXPECT_EQ(RemoteConfig::cfPassLevelShowAdsInBattle, 3);
    // The mission list is parsed when the fetch finishes. The server sent no missions, so these
    // 143 entries come from the built-in text.
    ASSERT_TRUE(loader->listMissions.has_value());
    EXPECT_EQ(loader->listMissions->size(), 143u);
    EXPECT_EQ(analytics.Count("fetch_remote_complete"), 0);  // the services were not ready: queued

    // A second store sees what was flushed to disk, so these checks prove that the fetch saved the
    // cache. The fallback of 1 for enableShadowTower makes a missing key differ from a stored 0.
    auto cache = ReopenedStore();
    EXPECT_EQ(cache->GetInt("rc_minGemsPerLevel"), 44);
    EXPECT_EQ(cache->GetInt("rc_enableShadowTower", 1), 0);
    EXPECT_EQ(cache->GetString("rc_mails"), R"({"title":"hi"})");

    // The next run starts from the cache before any fetch.
    Restart();
    Loader();
    EXPECT_EQ(RemoteData::minGemsPerLevel, 44);
    // Values that arrived inside a settings object are cached as well, not just the plain keys.
    EXPECT_EQ(RemoteData::AOA_TimeDelayShow, 60);
}

TEST_F(RemoteConfigTest, AFailedFetchKeepsTheValuesAndNeverFinishes) {
    remote.SetServerValues({{"minGemsPerLevel", "1"}});
    // The server does hold a value of 1, so the 40 below shows that a failed fetch applies
    // nothing. The mission list stays unset for the same reason.
    remote.SetFetchOutcome(platform::RemoteFetchStatus::Failure, platform::RemoteFetchFailure::Throttled);
    RemoteConfig* loader = Loader();
    Fetch(loader);
    EXPECT_FALSE(RemoteConfig::loaded);
    EXPECT_EQ(RemoteData::minGemsPerLevel, 40);
    EXPECT_FALSE(loader->listMissions.has_value());
    EXPECT_TRUE(log.Contains("Fetch throttled until"));
}

TEST_F(RemoteConfigTest, WithoutRemoteSyncTheLoaderFinishesFromTheCache) {
    // The loader finishes while it is being created: no fetch and no frame is needed.
    Loader(false);
    EXPECT_TRUE(RemoteConfig::loaded);
    EXPECT_EQ(remote.fetchCount(), 0);
}

TEST_F(ServicesBootstrapTest, TheBootstrapStartsTheOneFetchOnceTheServicesAreReady) {
    remote.SetServerValues({{"rateValue", "2"}});
    Loader();
    // The test makes no LoadRemoteConfig call; the bootstrap starts the fetch on the loader
    // created above. Readiness is reported through a later delivery, which is why IsReady is still
    // false on the next line.
    platform::GameObject::Create("Bootstrap")->AddComponent<ServicesBootstrap>();
    EXPECT_FALSE(ServicesBootstrap::IsReady());
    for (int i = 0; i < 4; ++i) Deliver();
    EXPECT_TRUE(ServicesBootstrap::IsReady());
    EXPECT_EQ(remote.fetchCount(), 1);
    EXPECT_EQ(RemoteData::rateValue, 2);
    // The event is sent here because the services are ready by the time the fetch completes. In
    // the fetch test without a bootstrap it stays queued and the count is 0.
    EXPECT_EQ(analytics.Count("fetch_remote_complete"), 1);
}

TEST_F(ServicesBootstrapTest, UnavailableServicesFailTheBootstrapAndNothingIsFetched) {
    remote.SetDependencyStatus(platform::RemoteDependencyStatus::UnavailableOther);
    Loader();
    platform::GameObject::Create("Bootstrap")->AddComponent<ServicesBootstrap>();
    // One delivery is enough, as the failed dependency check ends the start-up before any fetch.
    Deliver();
    EXPECT_TRUE(ServicesBootstrap::IsFailed());
    EXPECT_EQ(remote.fetchCount(), 0);
}

TEST_F(RemoteConfigTest, IntArraysFromText) {
    EXPECT_EQ(RemoteConfig::GetIntArray("1,2,30", ','), (std::vector<int>{1, 2, 30}));
    EXPECT_EQ(RemoteConfig::GetIntArray("", ','), std::vector<int>{});
    // One unreadable piece rejects the whole text: the result is the fallback {9}, not {1}, and
    // the text is logged. Empty text is no error and gives an empty array.
    EXPECT_EQ(RemoteConfig::GetIntArray("1,x", ',', std::vector<int>{9}), std::vector<int>{9});
    EXPECT_TRUE(log.Contains("ex: 1,x--"));
}

TEST_F(RemoteTuningVariablesTest, LegacyTuningListenersHearEverySuccessfulFetch) {
    // Both values differ from the component's defaults of 2 and true, so the checks below cannot
    // pass without the update.
    remote.SetServerValues({{"endessDeadsAdFrequency", "3"}, {"isForcingsUsersThroughShopInCampaign", "false"}});
    platform::GameObject::Create("Tuning")->AddComponent<RemoteTuningVariables>();
    Frames(1);  // its start registers it
    ASSERT_TRUE(RemoteTuningVariables::instance);
    int heard = 0;
    int id = RemoteTuningVariables::AddListener([&] { ++heard; });
    RemoteConfig* loader = Loader();
    Fetch(loader);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(RemoteTuningVariables::instance->endessDeadsAdFrequency, 3);
    EXPECT_FALSE(RemoteTuningVariables::instance->isForcingsUsersThroughShopInCampaign);
    // The id from AddListener is what removes the listener. The direct update that follows leaves
    // the count at 1.
    RemoteTuningVariables::RemoveListener(id);
    RemoteTuningVariables::instance->RemoteSettingsUpdated();
    EXPECT_EQ(heard, 1);
}

}  // namespace
