/*
 * Maps the type names used in templates to factories that make the components. Entries sit in a
 * vector in registration order and a map from name to index finds them; Create, Has and Add all
 * search through FindEntry. NameOf goes the other way, from a live component to its name, which
 * copying a live object relies on.
 */
#include "platform/resources/Registry.h"

#include "platform/animator/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

namespace platform {

// Runs before any other registration, so Transform takes index 0 and no other type can claim its
// name.
ComponentRegistry::ComponentRegistry() { Register<Transform>("Transform"); }

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(std::string name, std::type_index type, Factory factory) {
    if (const Entry* e = FindEntry(name)) {
        if (e->type != type)
            Log::Error("resources", "component type name '%s' is already registered for another type", name.c_str());
        return;
    }
    // The map holds an index because a growing vector may move its entries. It is filled first,
    // while name is still intact and size() equals the new entry's index.
    byName_.emplace(name, entries_.size());
    entries_.push_back(Entry{std::move(name), type, factory});
}

const ComponentRegistry::Entry* ComponentRegistry::FindEntry(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &entries_[it->second];
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const Entry* e = FindEntry(name);
    return e ? e->factory() : nullptr;
}

bool ComponentRegistry::Has(std::string_view name) const { return FindEntry(name) != nullptr; }

std::string ComponentRegistry::NameOf(const Component& component) const {
    const std::type_index type(typeid(component));
    // Compares exact dynamic types, so an unregistered subclass of a registered type gets an empty
    // name.
    for (const Entry& e : entries_)
        if (e.type == type) return e.name;
    return {};
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& e : entries_) names.push_back(e.name);
    return names;
}

void RegisterPlatformComponents(ComponentRegistry& registry) {
    // Transform is built in.
    RegisterUiComponents(registry);
    RegisterSkeletonComponents(registry);
    RegisterSkeletonGraphicComponents(registry);
    RegisterAudioComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterRenderComponents(registry);
    RegisterAnimatorComponents(registry);
    RegisterLocalizationComponents(registry);
}

}  // namespace platform
