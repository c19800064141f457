/*
 * Checks at wake-up whether the remote services can be used, records the result in a static status
 * and, on success, starts the work that depends on them. The answer is posted to the main thread
 * before it touches the status, CoreUser or the loader.
 */
#include "services/ServicesBootstrap.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/RemoteConfig.h"
#include "services/CoreUser.h"
#include "services/RemoteConfig.h"

void ServicesBootstrap::Awake() {
    Singleton<ServicesBootstrap>::Awake();
    if (instance() != this) return;  // a duplicate, removing itself
    platform::Ref<ServicesBootstrap> self(this);
    platform::RemoteConfigService::Current().CheckDependencies([self](platform::RemoteDependencyStatus status) {
        bool available = status == platform::RemoteDependencyStatus::Available;
        platform::PostToMainThread([self, available] {
            // The bootstrap may be gone by the time the posted task runs, so the reference is
            // resolved here.
            if (ServicesBootstrap* bootstrap = self.get()) bootstrap->DependenciesChecked(available);
        });
    });
}

void ServicesBootstrap::DependenciesChecked(bool available) {
    if (!available) {
        servicesStatus = ServicesStatus::FAILED;
        platform::Log::Error("services", "the remote services are not available in this run");
        return;
    }
    // Set before the calls below, so code they reach already sees IsReady() return true.
    servicesStatus = ServicesStatus::READY;
    if (CoreUser* user = CoreUser::ins.get()) user->LoadData();
    if (RemoteConfig* loader = RemoteConfig::instance.get()) loader->LoadRemoteConfig(true);
}

void ServicesBootstrap::ResetForTests() {
    Singleton<ServicesBootstrap>::ResetForTests();
    servicesStatus = ServicesStatus::INIT;
}

void RegisterServicesBootstrapComponents(platform::ComponentRegistry& registry) {
    registry.Register<ServicesBootstrap>("ServicesBootstrap");
}
