#pragma once
// The structure of the template form (see Resources.h), apart from the components' fields.
#include <string>
#include <vector>

namespace platform {

class JsonValue;

struct ShapeReport {
    // Wrong JSON types or a component without a type: the template cannot be used.
    std::vector<std::string> errors;
    // Keys the form does not know: ignored when loading, refused by the asset checker.
    std::vector<std::string> warnings;
};

// Problems are "children[0].components[1].type: expected string".
ShapeReport CheckTemplateShape(const JsonValue& root);

// The keys of an object node and of a component entry.
namespace template_keys {
inline constexpr const char* kName = "name";
inline constexpr const char* kTag = "tag";
inline constexpr const char* kLayer = "layer";
inline constexpr const char* kActive = "active";
inline constexpr const char* kComponents = "components";
inline constexpr const char* kChildren = "children";
inline constexpr const char* kType = "type";
inline constexpr const char* kEnabled = "enabled";
inline constexpr const char* kFields = "fields";
inline constexpr const char* kTransform = "Transform";
inline constexpr const char* kChildName = "GameObject";  // a child without a name
}  // namespace template_keys

}  // namespace platform
