/*
 * Puts the game's static services and stores under a test's control and takes them away again. The
 * constructor installs the fixture's embedded services and its preference store, registers the
 * component types and resets the static state; the destructor resets it again and removes the
 * installed pointers. In between, a test can imitate a restart, write its own resource templates
 * or look at what reached the disk. Answers from the services come in on other threads, so a test
 * calls Deliver to have them handled before it checks a result.
 */
#include "tests/services/ServicesFixture.h"

#include <filesystem>
#include <fstream>

#include "ads/AdsComponents.h"
#include "ads/AdsManager.h"
#include "ads/AnalyticHelper.h"
#include "ads/AnalyticsController.h"
#include "ads/AppOpenAds.h"
#include "ads/CMPWrapper.h"
#include "ads/Notifications.h"
#include "economy/AchievementsData.h"
#include "economy/CurrencyConfig.h"
#include "economy/DailyMissionConfig.h"
#include "economy/EconomyComponents.h"
#include "economy/LootBoxData.h"
#include "economy/MissionsGM.h"
#include "economy/PickerWheelGM.h"
#include "economy/SecurePrefs.h"
#include "economy/ShopData.h"
#include "economy/SkinData.h"
#include "economy/SupportFunc.h"
#include "frontend/GameSetup.h"
#include "modes/classic/CampaignData.h"
#include "platform/app/App.h"
#include "modes/online/BattleGameUI.h"
#include "services/BtMissionConfig.h"
#include "services/CfBattleData.h"
#include "core/EloSupport.h"
#include "modes/online/OnlineModeComponents.h"
#include "services/ShadowTowerConfig.h"
#include "modes/online/SurvivalGM.h"
#include "modes/online/UnitDataCache.h"
#include "services/UpgradeConfig.h"
#include "modes/online/UpgradeData.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"
#include "services/RemoteTuningVariables.h"
#include "services/ServicesBootstrap.h"
#include "services/ServicesComponents.h"
#include "platform/resources/Registry.h"

namespace services_test {

// The base class and the members are built before this body runs, so dataDir is ready for the
// store and the embedded services can be installed by address.
ServicesTest::ServicesTest() : store(std::make_unique<platform::PreferenceStore>(dataDir.path())) {
    platform::Prefs::Install(store.get());
    platform::Backend::Install(&backend);
    platform::AdMediationService::Install(&mediation);
    platform::AdQualityService::Install(&adQuality);
    platform::AttributionService::Install(&attribution);
    platform::AppOpenAdService::Install(&appOpen);
    platform::AnalyticsService::Install(&analytics);
    platform::RemoteConfigService::Install(&remote);
    platform::ConsentService::Install(&consent);
    platform::NotificationService::Install(&notifications);
    platform::GamesService::Install(&games);
    platform::Device::Install(&device);
    // A fixed identifier gives the same device in all runs.
    device.SetUniqueIdentifier("device-1");
    platform::ComponentRegistry& registry = platform::ComponentRegistry::Global();
    platform::RegisterPlatformComponents(registry);
    RegisterEconomyComponents(registry);
    RegisterServicesComponents(registry);
    RegisterOnlineModeComponents(registry);
    RegisterAdsComponents(registry);
    ResetStores();
}

ServicesTest::~ServicesTest() {
    // The reset comes first, while the services and the preference store are still installed. The
    // pointers are then cleared because the members they refer to are destroyed right after this
    // body.
    ResetStores();
    platform::Device::Install(nullptr);
    platform::GamesService::Install(nullptr);
    platform::NotificationService::Install(nullptr);
    platform::ConsentService::Install(nullptr);
    platform::RemoteConfigService::Install(nullptr);
    platform::AnalyticsService::Install(nullptr);
    platform::AppOpenAdService::Install(nullptr);
    platform::AdMediationService::Install(nullptr);
    platform::AttributionService::Install(nullptr);
    platform::AdQualityService::Install(nullptr);
    platform::Backend::Install(nullptr);
    platform::Prefs::Install(nullptr);
}

// Delegates to the game's own reset, so the stores it covers need no list here.
void ServicesTest::ResetStores() { ResetGameState(); }

void ServicesTest::Restart() {
    // Saving comes first, or the new store would miss the values not yet flushed. Prefs is
    // detached before the old store is replaced, so it does not point at a destroyed object. The
    // embedded services stay as they are, and server values set before the restart still apply
    // after it.
    platform::Prefs::Save();
    platform::Prefs::Install(nullptr);
    store = std::make_unique<platform::PreferenceStore>(dataDir.path());
    platform::Prefs::Install(store.get());
    ResetStores();
}

void ServicesTest::WriteResource(const std::string& path, const std::string& json) {
    std::filesystem::path root = dataDir.path() / "data";
    // The path has no extension and may contain folders: "a/b" is written to
    // data/Resources/a/b.json, and the missing folders are created.
    std::filesystem::path file = root / "Resources" / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(file) << json;
#ifdef ASSETS_DIR
    // The test's data folder ships the same settings as the game's.
    std::filesystem::path config = root / "Config";
    // The settings are copied on the first call; later calls in the same test find the folder and
    // skip this.
    if (!std::filesystem::exists(config))
        std::filesystem::copy(std::filesystem::path(ASSETS_DIR) / "Config", config,
                              std::filesystem::copy_options::recursive);
#endif
    platform::Application::SetDataPath(root.string());
}

std::unique_ptr<platform::PreferenceStore> ServicesTest::ReopenedStore() const {
    // The new store is not installed, so the game keeps using the fixture's own.
    return std::make_unique<platform::PreferenceStore>(dataDir.path());
}

void ServicesTest::Deliver(int frames) {
    // Waiting comes before stepping, because the answers must be posted before the frame that runs
    // them. If handling an answer sends a new request, that one needs another Deliver; a larger
    // frame count does not wait for it.
    mediation.WaitIdle();
    attribution.WaitIdle();
    appOpen.WaitIdle();
    remote.WaitIdle();
    consent.WaitIdle();
    Frames(frames);
}

}  // namespace services_test
