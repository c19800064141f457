/*
 * Walks a template's JSON tree and lists what is wrong with its structure, without building
 * anything. CheckNode handles one object, passes its component entries to CheckComponent and calls
 * itself for the children, all adding to one report. A problem does not end the walk; only the
 * contents of a value with the wrong type are passed over, so one run can report many problems.
 */
#include "platform/resources/detail/TemplateShape.h"

#include <initializer_list>

#include "platform/json/Json.h"

namespace platform {
namespace {

using namespace template_keys;

// At the root the path is empty and the key stands alone, as in "name"; below it the result reads
// "children[0].name".
std::string Join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

bool KnownKey(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// A missing key passes, so this suits optional keys; a component's required type is tested
// separately.
void ExpectType(const JsonValue& node, const char* key, JsonType type, const char* what, const std::string& path,
                ShapeReport& out) {
    const JsonValue* v = node.Find(key);
    if (v && v->Type() != type) out.errors.push_back(Join(path, key) + ": expected " + what);
}

void CheckComponent(const JsonValue& entry, const std::string& path, ShapeReport& out) {
    if (!entry.IsObject()) {
        out.errors.push_back(path + ": expected object");
        return;
    }
    const JsonValue* type = entry.Find(kType);
    if (!type)
        out.errors.push_back(path + ": component has no type");
    else if (!type->IsString())
        out.errors.push_back(Join(path, kType) + ": expected string");
    ExpectType(entry, kEnabled, JsonType::Bool, "boolean", path, out);
    ExpectType(entry, kFields, JsonType::Object, "object", path, out);
    // Only a warning, because the builder does not read this key on a Transform entry.
    if (type && type->IsString() && type->StringRef() == kTransform && entry.Contains(kEnabled))
        out.warnings.push_back(Join(path, kEnabled) + ": a Transform cannot be disabled");
    for (const JsonMember& m : entry.Members())
        if (!KnownKey(m.name, {kType, kEnabled, kFields})) out.warnings.push_back(Join(path, m.name.c_str()) + ": unknown key");
}

void CheckNode(const JsonValue& node, const std::string& path, ShapeReport& out) {
    // Used only in the message about the node itself. Paths below are built from the empty path,
    // or they would begin with "(root).".
    const std::string where = path.empty() ? "(root)" : path;
    if (!node.IsObject()) {
        out.errors.push_back(where + ": expected object");
        return;
    }
    ExpectType(node, kName, JsonType::String, "string", path, out);
    ExpectType(node, kTag, JsonType::String, "string", path, out);
    ExpectType(node, kActive, JsonType::Bool, "boolean", path, out);
    // Being a number is not enough: 2.5 is reported as well as a string.
    if (const JsonValue* layer = node.Find(kLayer); layer && !layer->IsInteger())
        out.errors.push_back(Join(path, kLayer) + ": expected integer");
    for (const JsonMember& m : node.Members())
        if (!KnownKey(m.name, {kName, kTag, kLayer, kActive, kComponents, kChildren}))
            out.warnings.push_back(Join(path, m.name.c_str()) + ": unknown key");

    if (const JsonValue* components = node.Find(kComponents)) {
        if (!components->IsArray()) {
            out.errors.push_back(Join(path, kComponents) + ": expected array");
        } else {
            int transforms = 0;
            for (std::size_t i = 0; i < components->Size(); ++i) {
                const JsonValue& entry = *components->At(i);
                std::string entryPath = Join(path, kComponents) + "[" + std::to_string(i) + "]";
                CheckComponent(entry, entryPath, out);
                // The count equals 2 just once, so three Transforms give a single error, on the
                // second of them.
                if (entry.Get(kType).StringRef() == kTransform && ++transforms == 2)
                    out.errors.push_back(entryPath + ": a second Transform");
            }
        }
    }
    if (const JsonValue* children = node.Find(kChildren)) {
        if (!children->IsArray()) {
            out.errors.push_back(Join(path, kChildren) + ": expected array");
        } else {
            for (std::size_t i = 0; i < children->Size(); ++i)
                CheckNode(*children->At(i), Join(path, kChildren) + "[" + std::to_string(i) + "]", out);
        }
    }
}

}  // namespace

ShapeReport CheckTemplateShape(const JsonValue& root) {
    ShapeReport report;
    CheckNode(root, std::string(), report);
    return report;
}

}  // namespace platform
