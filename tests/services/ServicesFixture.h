#pragma once
// The fixture of the economy, services, online-mode and advert tests: a fresh engine, a
// preference store in the test's data folder, a wall clock that only moves when told to, every
// outside service replaced by a scripted embedded one, and every static store back to its
// start-up state.
#include <memory>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Consent.h"
#include "platform/sdk/Device.h"
#include "platform/sdk/GamesService.h"
#include "platform/sdk/Notifications.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/time/WallClock.h"
#include "tests/support/EngineFixture.h"

namespace services_test {

class ServicesTest : public testing_support::EngineTest {
protected:
    ServicesTest();
    ~ServicesTest() override;

    // Every static store of these subsystems back to its start-up state.
    static void ResetStores();
    // A restart: the in-memory stores are forgotten and a new store reads the flushed file.
    void Restart();
    // A second store over the same folder sees only what has been flushed.
    std::unique_ptr<platform::PreferenceStore> ReopenedStore() const;
    // Writes a template (JSON text) under a Resources folder of the test's own and makes that
    // folder the game's data folder, so the test owns every template the stores load.
    void WriteResource(const std::string& path, const std::string& json);
    // Lets every SDK thread finish what it was sent, then steps one frame so the posted
    // answers run on the main thread.
    void Deliver(int frames = 1);

    std::unique_ptr<platform::PreferenceStore> store;
    platform::ManualWallClock clock{1767225600.0 /* 2026-01-01 00:00 UTC */, 3600};
    platform::ScopedWallClock clockGuard{clock};

    platform::EmbeddedBackend backend;
    platform::EmbeddedAdMediation mediation;
    platform::EmbeddedAdQuality adQuality;
    platform::EmbeddedAttribution attribution;
    platform::EmbeddedAppOpenAds appOpen;
    platform::EmbeddedAnalytics analytics;
    platform::EmbeddedRemoteConfig remote;
    platform::EmbeddedConsent consent;
    platform::EmbeddedNotifications notifications;
    platform::EmbeddedGamesService games;
    platform::EmbeddedDevice device;
};

}  // namespace services_test
