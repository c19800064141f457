#pragma once
// Templates by resource path and the copies made from them.
//
// A template is one JSON file, `<Application::dataPath()>/Resources/<path>.json`, named by its
// path without the extension ("Units/Archer"). Its form, every key optional:
//
//     {
//       "name": "Mine",            default: the last part of the path (children: "GameObject")
//       "tag": "Untagged",
//       "layer": 0,
//       "active": true,
//       "components": [
//         {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 0, "z": 0},
//                                          "localEulerAngles": {"x": 0, "y": 0, "z": 0},
//                                          "localScale": {"x": 1, "y": 1, "z": 1}}},
//         {"type": "Mine", "enabled": true, "fields": {"gold": 5, "body": "Body"}}
//       ],
//       "children": [ {...the same form...} ]
//     }
//
// "type" is a name in the ComponentRegistry; "fields" holds the keys the component's
// VisitFields lists, a missing key keeping the in-class default (Transform angles in
// degrees). Fields naming another template are plain path strings the game resolves with
// Resources::Load; fields pointing inside the same template are ObjectLink<T> paths from the
// template root ("Body/Sword", see ObjectLink.h). Unknown keys and component types are logged
// on the first copy and ignored; the asset checker (AssetChecker.h) refuses them.
//
// A copy is built with Awake and OnEnable held back until every object, field and link is in
// place; then they run over the copy in tree order (parent first, components in order).
// Copies are named "<name> (Clone)"; the game renames a copy by assigning its `name`.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"
#include "platform/math/Math.h"
#include "platform/resources/ObjectLink.h"
#include "platform/resources/Registry.h"

namespace platform {

class GameObject;
class Transform;

// A parsed template: its resource path and JSON tree. Templates are read-only; copies are
// built from the JSON, so nothing done to a copy reaches the template.
class Template {
public:
    Template(std::string path, JsonValue data);

    const std::string& path() const { return path_; }
    const JsonValue& data() const { return data_; }
    // The root object's name.
    const std::string& name() const { return name_; }
    // The root's first serialised component of that type (its "type" and "fields"), for data
    // read without making a copy; null when the root has none.
    const JsonValue* FindComponent(std::string_view type) const;
    // That component's fields; null when the root has no such component or it has no fields.
    const JsonValue* ComponentFields(std::string_view type) const;

private:
    friend class Resources;
    std::string path_;
    JsonValue data_;
    std::string name_;
    // Unknown keys and types are logged on the first copy only, not on every pooled copy.
    mutable bool reported_ = false;
};

// A template load that completes on a later frame than its request, as a background load
// would: `isDone` turns true in the first frame after the request's, and `asset` is the template
// then (null when it could not be read, logged as Load logs it).
class ResourceRequest {
public:
    bool isDone() const;
    float progress() const { return isDone() ? 1.0f : 0.0f; }
    // Null until done.
    const Template* asset() const;
    const std::string& path() const { return path_; }

private:
    friend class Resources;
    std::string path_;
    std::int64_t requestFrame_ = 0;
    mutable bool loaded_ = false;
    mutable const Template* asset_ = nullptr;
};

class Resources {
public:
    static constexpr std::string_view kCloneSuffix = " (Clone)";

    // The template at `path`, read once per engine and then shared. Null, with an error naming
    // the path, when the file is missing or malformed or the path leaves the Resources folder.
    static const Template* Load(std::string_view path);
    // Every template under a folder ("" for all), sorted by path; unreadable files are logged
    // and left out.
    static std::vector<const Template*> LoadAll(std::string_view folder);
    static bool Exists(std::string_view path);
    // Starts a load that completes on a later frame (see ResourceRequest).
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);

    // A copy of the template under `parent` (local pose from the template), or a root of the
    // active scene. Null for a null template.
    static GameObject* Instantiate(const Template* source, Transform* parent = nullptr);
    // A copy placed at a world position and rotation (the template's scale is kept).
    static GameObject* Instantiate(const Template* source, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);

    // A copy of a live object and its subtree, written through each component's field list and
    // built like a template copy. Links into the subtree point into the copy; links to
    // objects outside it keep their target. Without a parent the copy is a root at the
    // original's world pose; with one it keeps the original's local pose.
    static GameObject* Clone(GameObject* original, Transform* parent = nullptr);
    static GameObject* Clone(GameObject* original, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);

    // A live subtree in template form (the clone's intermediate, also handy for saving).
    static JsonValue ToTemplateJson(GameObject* root);

    // "Archer (Clone)" gives "Archer"; other names are returned unchanged.
    static std::string_view StripCloneSuffix(std::string_view name);

    // The file a resource path names; empty, with an error, when the path is not a safe
    // relative path (no "..", "." or empty parts, no leading "/", no backslash).
    static std::string FilePath(std::string_view path);
    static bool IsSafePath(std::string_view path);

private:
    // True once per template: its first copy logs the problems of its data.
    static bool TakeFirstBuild(const Template* source);
};

}  // namespace platform
