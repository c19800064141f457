#include "core/CoreComponents.h"

#include "core/CheckTimeUI.h"
#include "core/SmallComponents.h"

void RegisterCoreComponents(platform::ComponentRegistry& registry) {
    // The manager bases (Singleton<T>, FastSingleton<T>) are not types of their own: each
    // manager registers under its own name in its module.
    registry.Register<CheckTimeUI>("CheckTimeUI");
    registry.Register<RotateObject>("RotateObject");
    registry.Register<SetInActiveAfterTime>("SetInActiveAfterTime");
    registry.Register<SetInActiveAfterTimeOnDemand>("SetInActiveAfterTimeOnDemand");
    registry.Register<OpenUrl>("OpenUrl");
    registry.Register<SetCanvasCameraToMain>("SetCanvasCameraToMain");
}
