/*
 * Gathers the registration of the backend, user, mail, remote-configuration, bootstrap and tuning
 * components into one call, handing the same registry to each service's own register function in
 * turn.
 */
#include "services/ServicesComponents.h"

#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/MailGM.h"
#include "services/RemoteConfig.h"
#include "services/RemoteTuningVariables.h"
#include "services/ServicesBootstrap.h"

void RegisterServicesComponents(platform::ComponentRegistry& registry) {
    RegisterBackendComponents(registry);
    RegisterCoreUserComponents(registry);
    RegisterMailComponents(registry);
    RegisterRemoteConfigComponents(registry);
    RegisterServicesBootstrapComponents(registry);
    RegisterRemoteTuningComponents(registry);
}
