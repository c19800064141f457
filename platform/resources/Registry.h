#pragma once
// The component types templates may name, by the name the templates use ("Mine", "Unit").
// One registry serves the process (ComponentRegistry::Global); each module fills it from an
// explicit RegisterXxxComponents(ComponentRegistry&) call made at start-up, so the set of
// known types never depends on static initialisation order. Transform is always known: every
// object already has one, and a template's "Transform" entry fills that one.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/object/Component.h"

namespace platform {

class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    ComponentRegistry();

    static ComponentRegistry& Global();

    // Registering a name again for the same type is a no-op (start-up code may run twice in
    // tests); a second type under a taken name is logged and refused.
    template <typename T>
    void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
        Add(std::move(name), std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); });
    }

    // A new, unattached component of that type; null for an unknown name.
    std::unique_ptr<Component> Create(std::string_view name) const;
    bool Has(std::string_view name) const;
    // The registered name of a component's exact type; empty when its type is not registered.
    std::string NameOf(const Component& component) const;
    // In registration order, "Transform" first.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string name;
        std::type_index type;
        Factory factory;
    };
    void Add(std::string name, std::type_index type, Factory factory);
    const Entry* FindEntry(std::string_view name) const;

    std::vector<Entry> entries_;                                // registration order
    std::map<std::string, std::size_t, std::less<>> byName_;    // name -> index in entries_
};

// The engine's own component types.
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace platform
