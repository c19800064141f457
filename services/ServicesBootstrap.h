#pragma once
// ServicesBootstrap: starts the remote-services SDK (remote configuration and analytics) and
// reports whether it is usable. Once it is ready, the profile takes its stored backend id and
// the remote-configuration loader starts its one fetch of the run.
#include "core/Singleton.h"

namespace platform {
class ComponentRegistry;
}

enum class ServicesStatus { INIT = 0, AVAILABLE = 1, READY = 2, FAILED = 3 };

class ServicesBootstrap : public Singleton<ServicesBootstrap> {
public:
    static inline ServicesStatus servicesStatus = ServicesStatus::INIT;

    static bool IsReady() { return servicesStatus == ServicesStatus::READY; }
    static bool IsFailed() { return servicesStatus == ServicesStatus::FAILED; }

    static void ResetForTests();

protected:
    void Awake() override;

private:
    void DependenciesChecked(bool available);
};

void RegisterServicesBootstrapComponents(platform::ComponentRegistry& registry);
