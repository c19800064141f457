/*
 * Converts between live objects and the path text that links store, climbing or searching the tree
 * through Transform. LinkPathFrom writes a path and ResolveLinkPath looks one up, so both must be
 * given the same root. LinkTypeName supplies the short type names.
 */
#include "platform/resources/ObjectLink.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/object/Transform.h"

namespace platform {

std::string& LinkPathText(ObjectLinkBase& link) { return link.path_; }

std::string LinkTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string LinkPathFrom(const GameObject* root, const GameObject* target) {
    if (!root || !target) return {};
    if (root == target) return ".";
    std::vector<const std::string*> names;
    const Transform* t = target->transform();
    // Climbing collects Sword, then Body; the reverse walk below joins them as "Body/Sword".
    // Running out of parents means the target is outside root's tree.
    for (; t && t != root->transform(); t = t->parent()) names.push_back(&t->gameObject()->name);
    if (!t) return {};
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

GameObject* ResolveLinkPath(GameObject* root, const std::string& path) {
    if (!root || path.empty()) return nullptr;
    if (path == ".") return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

}  // namespace platform
