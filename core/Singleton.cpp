/*
 * Does the parts of the manager bases that don't depend on the manager's type: readable type
 * names, the root check before an object is kept across scenes, and the duplicate warning.
 */
#include "core/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/log/Log.h"
#include "platform/object/Transform.h"

namespace detail {

std::string SystemTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer is released with free rather
    // than delete. When demangling fails, the raw type name is used below instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    constexpr std::string_view kPackage = "";
    if (name.compare(0, kPackage.size(), kPackage) == 0) name.erase(0, kPackage.size());
    return name;
}

void KeepAcrossScenes(platform::GameObject* object, const std::string& typeName) {
    if (object->transform()->parent() == nullptr) {
        platform::Object::DontDestroyOnLoad(object);
        return;
    }
    platform::Log::Warning("core",
                           "'%s' (%s) has isDontDestroy set but is not a root object; it stays in its scene",
                           object->name.c_str(), typeName.c_str());
}

void WarnDuplicateFastSingleton(const std::string& typeName) {
    platform::Log::Warning("core", "Singleton %s is already exists.", typeName.c_str());
}

}  // namespace detail
