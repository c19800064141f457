#include "frontend/GameSetup.h"

#include "ads/AdNetwork.h"
#include "ads/AdsManager.h"
#include "ads/AppOpenAds.h"
#include "ads/AttributionGM.h"
#include "ads/CMPWrapper.h"
#include "ads/Notifications.h"
#include "battle/Game.h"
#include "economy/SupportFunc.h"
#include "frontend/InternetChecker.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SharedPopups.h"
#include "modes/classic/CampaignData.h"
#include "frontend/campaign/CampaignLevels.h"
#include "platform/engine/Engine.h"
#include "platform/handles/Ref.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/RemoteConfig.h"
#include "services/ServicesBootstrap.h"

namespace {

platform::Ref<platform::GameObject> g_services;

// Every service on one root object of the scene kept across loads, so each scene finds them.
void CreateServices() {
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return;
    platform::GameObject* go = platform::GameObject::Create("Services", engine->scenes().persistentScene());
    if (!go) return;
    go->AddComponent<ServicesBootstrap>();
    go->AddComponent<RemoteConfig>();
    go->AddComponent<CoreUser>();
    go->AddComponent<BackendGM>();
    go->AddComponent<AdMediation>();
    go->AddComponent<AttributionGM>();
    go->AddComponent<AdsManager>();
    go->AddComponent<CMPWrapper>();
    go->AddComponent<AppOpenAds>();
    go->AddComponent<Notifications>();
    g_services = platform::Ref<platform::GameObject>(go);
}

// Hooks whose owner is built but sits above the caller (the others wait for an owner that is
// not built yet; the wiring test lists them).
void InstallLinks() {
    Game::endLinks.checkConnection = [] { InternetChecker::CheckConnection(); };
    AdsManager::links.checkConnection = [] { InternetChecker::CheckConnection(); };
    // The battle's level loading: generated campaign levels and the guided first battle.
    CampaignLevels::Connect(true);
    // The battle leaves through the loading overlay, run on the persistent popup layer.
    Game::endLinks.loadLevelWithOverlay = [](const std::string& scene, bool showImage) {
        FrontEnd::LoadLevel(scene, showImage);
    };
    Game::endLinks.fadeOut = [](platform::GameObject* fade) {
        if (auto* f = fade ? fade->GetComponent<FadeOutIn>() : nullptr) f->isFadingOut = true;
    };
    SupportFunc::links.effReceiveCurrency = [](const std::string& icon, int amount) {
        GlobalPopup::EffReceiveCurrency(icon, amount);
    };
}

}  // namespace

platform::GameObject* GameServicesObject() { return g_services.get(); }

void SetUpGame() {
    // The classic save is read before any battle, as the menus that start one do: a battle reads
    // the level it plays from memory, so a first read during a battle would start from level 1.
    CampaignData::Load();
    CreateServices();
    InstallLinks();
}
