#pragma once
// Builds a copy from the template form: every object is created with its `building_` flag
// set, so attaching components runs no hook; fields are read, links resolved, then the flags
// are cleared and the lifecycle brings the copy to life in tree order.
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/resources/detail/LinkVisitors.h"

namespace platform {

class ComponentRegistry;
class GameObject;
class JsonValue;
class Scene;
class Transform;

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

class TemplateBuilder {
public:
    // `source` names the template in log lines. With `report`, unknown types and fields and
    // mistyped values are logged; links that fail to resolve are always logged.
    TemplateBuilder(const JsonValue& data, std::string source, const ComponentRegistry& registry, bool report);

    // Link targets of a copied live subtree, by ordinal (see LinkRewritingWriter); without
    // them links resolve by their paths.
    void UseCopiedLinks(const std::vector<CopiedLink>* links) { copiedLinks_ = links; }

    // The copy under `parent` (or a root of the active scene), named `rootName`; with a pose,
    // its root is placed there in world space. Null when no engine or scene is available.
    GameObject* Build(Transform* parent, const std::optional<Pose>& pose, const std::string& rootName);

private:
    GameObject* BuildNode(const JsonValue& node, Scene* scene, Transform* parent, const std::string& objectPath);
    void ReadComponents(GameObject* go, const JsonValue& node, const std::string& objectPath);
    void ResolveLinks(GameObject* root);
    static void SetBuilding(GameObject* go, bool building);
    static void SetActiveSelf(GameObject* go, bool active);

    const JsonValue& data_;
    std::string source_;
    const ComponentRegistry& registry_;
    bool report_;
    const std::vector<CopiedLink>* copiedLinks_ = nullptr;

    std::vector<GameObject*> built_;  // pre-order, the root first
    struct PendingLink {
        FoundLink found;
        Component* owner;
        std::string objectPath;
    };
    std::vector<PendingLink> links_;
    std::size_t ordinal_ = 0;
};

}  // namespace platform
