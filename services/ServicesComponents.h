#pragma once
namespace platform {
class ComponentRegistry;
}

// Registers the online services' component types (BackendGM, CoreUser, RemoteConfig,
// ServicesBootstrap, RemoteTuningVariables) under their names.
void RegisterServicesComponents(platform::ComponentRegistry& registry);
