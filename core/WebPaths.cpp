/*
 * Builds the packaged-files folder for the running platform and turns file paths into request
 * addresses.
 */
#include "core/WebPaths.h"

#include "platform/app/App.h"

namespace WebPaths {

std::string StreamingPath() {
    using platform::Application;
    if (Application::platform() == platform::RuntimePlatform::Android)
        return "jar:file://" + Application::dataPath() + "!/assets/";
    return Application::streamingAssetsPath() + "/";
}

std::string WebRequestUrl(std::string_view path) {
    if (path.find("file://") != std::string_view::npos || path.starts_with("http")) return std::string(path);
    return "file://" + std::string(path);
}

}  // namespace WebPaths
