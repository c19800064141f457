/*
 * Turns resource paths into parsed templates, and templates or live objects into new object trees.
 * Load checks the path, then reads, parses and shape-checks the file and stores the result in a
 * cache held by the engine. Instantiate hands a template's JSON to TemplateBuilder; Clone first
 * writes the live subtree in the same JSON form, with its links collected on the side, and then
 * uses the same builder. LoadAsync only notes the path and the frame, and the read happens in the
 * first asset() call on a later frame.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/resources/detail/TemplateBuilder.h"
#include "platform/resources/detail/TemplateShape.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace template_keys;

constexpr std::string_view kExtension = ".json";

// The templates read by this engine, by file, so a changed data folder never serves stale data.
class TemplateCache final : public EngineService {
public:
    // The map owns the templates. Load hands out raw pointers to them, which stay valid because
    // entries are added here but not erased or replaced.
    std::map<std::string, std::unique_ptr<Template>, std::less<>> byFile;
};

std::string ResourcesDir() { return Application::dataPath() + "/Resources"; }

std::optional<std::string> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets failbit on text, not badbit on in, so it comes back as an empty string
    // and is left for the parser to judge.
    if (in.bad()) return std::nullopt;
    return text.str();
}

// A parsed template, or null with the reason logged.
std::unique_ptr<Template> ReadTemplate(std::string_view path, const std::string& file) {
    std::string resourcePath(path);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        Log::Error("resources", "template '%s' not found (%s)", resourcePath.c_str(), file.c_str());
        return nullptr;
    }
    std::optional<std::string> text = ReadFile(file);
    if (!text) {
        Log::Error("resources", "template '%s' could not be read (%s)", resourcePath.c_str(), file.c_str());
        return nullptr;
    }
    std::optional<JsonValue> data = Json::Parse(*text, file);
    if (!data) {
        Log::Error("resources", "template '%s' is not valid JSON", resourcePath.c_str());
        return nullptr;
    }
    // Warnings still let the template load. Any error rejects it, but only after all of them are
    // logged, so one run shows the full list.
    ShapeReport shape = CheckTemplateShape(*data);
    for (const std::string& w : shape.warnings)
        Log::Warning("resources", "template '%s': %s; ignored", resourcePath.c_str(), w.c_str());
    if (!shape.errors.empty()) {
        for (const std::string& e : shape.errors)
            Log::Error("resources", "template '%s': %s", resourcePath.c_str(), e.c_str());
        return nullptr;
    }
    return std::make_unique<Template>(resourcePath, std::move(*data));
}

// Pre-order, skipping objects on their way out: the order the builder recreates them in.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    // AppendNode skips the same children, so the nth object here is the nth node it writes. A root
    // with children A (holding B) and C gives root, A, B, C.
    out.push_back(go);
    for (Transform* child : go->transform()->children())
        if (!child->IsDestroying()) CollectSubtree(child->gameObject(), out);
}

// Writes go and its remaining children into node, depth first. One writer serves the whole walk:
// VisitFields fills it and TakeResult collects the fields before the next component is visited.
void AppendNode(GameObject* go, const ComponentRegistry& registry, LinkRewritingWriter& writer, JsonValue& node,
                const std::vector<GameObject*>& subtree) {
    node = JsonValue::MakeObject();
    node.AddMember(kName, go->name);
    node.AddMember(kTag, go->tag);
    node.AddMember(kLayer, go->layer);
    node.AddMember(kActive, go->activeSelf());
    JsonValue components = JsonValue::MakeArray();
    for (auto& c : go->components()) {
        if (c->IsDestroying()) continue;
        JsonValue entry = JsonValue::MakeObject();
        if (c.get() == go->transform()) {
            entry.AddMember(kType, kTransform);
        } else {
            std::string type = registry.NameOf(*c);
            // This skip has to come before VisitFields, otherwise the writer would hold fields
            // that no entry takes. The other components of the object are still copied.
            if (type.empty()) {
                Log::Error("resources", "copy of '%s': %s is not a registered component type; left out",
                           go->name.c_str(), c->TypeName().c_str());
                continue;
            }
            entry.AddMember(kType, std::move(type));
            entry.AddMember(kEnabled, c->enabled());
        }
        c->VisitFields(writer);
        entry.AddMember(kFields, writer.TakeResult());
        components.Append(std::move(entry));
    }
    node.AddMember(kComponents, std::move(components));
    JsonValue children = JsonValue::MakeArray();
    for (Transform* child : go->transform()->children()) {
        if (child->IsDestroying()) continue;
        JsonValue childNode;
        AppendNode(child->gameObject(), registry, writer, childNode, subtree);
        children.Append(std::move(childNode));
    }
    node.AddMember(kChildren, std::move(children));
}

// Writes the original out as template JSON and builds that. When neither parent nor pose is given,
// a nested original's world pose is passed on, since its stored pose is local: at local x 2 under
// an unrotated, unscaled parent at x 10, the copy belongs at 12, not 2. An original that is itself
// a root needs no such step.
GameObject* CloneImpl(GameObject* original, Transform* parent, std::optional<Pose> pose) {
    // IsAlive goes first so that IsDestroying is not called through a null or dead pointer.
    if (!Object::IsAlive(original) || original->IsDestroying()) {
        Log::Error("resources", "cannot copy a destroyed or null object");
        return nullptr;
    }
    const ComponentRegistry& registry = ComponentRegistry::Global();
    std::vector<GameObject*> subtree;
    CollectSubtree(original, subtree);
    std::vector<CopiedLink> links;
    // The writer needs the complete subtree before any field is written, because a link may point
    // at an object that comes later in the walk.
    LinkRewritingWriter writer(subtree, links);
    JsonValue data;
    AppendNode(original, registry, writer, data, subtree);
    // A root copy stands where the original stands in the world.
    if (!parent && !pose && original->transform()->parent())
        pose = Pose{original->transform()->position(), original->transform()->rotation()};
    TemplateBuilder builder(data, "copy of '" + original->name + "'", registry, true);
    // The builder receives a pointer to links, so the list must outlive the Build call.
    builder.UseCopiedLinks(&links);
    // Suffixes add up: a copy of "Archer (Clone)" is named "Archer (Clone) (Clone)".
    return builder.Build(parent, pose, original->name + std::string(Resources::kCloneSuffix));
}

GameObject* InstantiateImpl(const Template* source, Transform* parent, const std::optional<Pose>& pose,
                            bool firstBuild) {
    if (!source) {
        Log::Error("resources", "cannot instantiate a null template");
        return nullptr;
    }
    // A null parent is valid and means a root copy; only a parent that was given but is gone or
    // going is refused.
    if (parent && (!Object::IsAlive(parent) || parent->IsDestroying())) {
        Log::Error("resources", "cannot instantiate '%s' under a destroyed parent", source->path().c_str());
        return nullptr;
    }
    TemplateBuilder builder(source->data(), source->path(), ComponentRegistry::Global(), firstBuild);
    return builder.Build(parent, pose, source->name() + std::string(Resources::kCloneSuffix));
}

}  // namespace

// The body reads path_ and data_ because the parameters have already been moved from. Without a
// string name in the JSON, "Units/Archer" gives "Archer", and a path with no slash is used whole.
Template::Template(std::string path, JsonValue data) : path_(std::move(path)), data_(std::move(data)) {
    const JsonValue& name = data_.Get(kName);
    if (name.IsString()) {
        name_ = name.StringRef();
    } else {
        auto slash = path_.rfind('/');
        name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    }
}

// The result points into data_, so it lives only as long as the template. Array elements that are
// not objects, or whose type is not a string, are passed over.
const JsonValue* Template::FindComponent(std::string_view type) const {
    const JsonValue* components = data_.Find(kComponents);
    if (!components || !components->IsArray()) return nullptr;
    for (const JsonValue& c : components->Elements())
        if (c.IsObject() && c.Get(kType).IsString() && c.Get(kType).StringRef() == type) return &c;
    return nullptr;
}

const JsonValue* Template::ComponentFields(std::string_view type) const {
    const JsonValue* component = FindComponent(type);
    return component ? component->Find(kFields) : nullptr;
}

// Judges the text alone and does not look at the disk. "Units/Archer" passes, while
// "Units//Archer" fails on its empty part and "../Archer" on its first.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The comparison is <= so that the part after a trailing slash is checked too: for "Units/"
    // start becomes 6, equal to the size, and the empty last part is refused.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string Resources::FilePath(std::string_view path) {
    if (!IsSafePath(path)) {
        std::string text(path);
        Log::Error("resources", "resource path '%s' is not a relative path inside Resources; refused", text.c_str());
        return {};
    }
    return ResourcesDir() + "/" + std::string(path) + std::string(kExtension);
}

const Template* Resources::Load(std::string_view path) {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("resources", "cannot load '%.*s' without a running engine", (int)path.size(), path.data());
        return nullptr;
    }
    // An empty result means the path was refused, which FilePath has already logged.
    std::string file = FilePath(path);
    if (file.empty()) return nullptr;
    TemplateCache& cache = engine->Service<TemplateCache>();
    if (auto it = cache.byFile.find(file); it != cache.byFile.end()) return it->second.get();
    std::unique_ptr<Template> loaded = ReadTemplate(path, file);
    // Failures are not cached, so a later Load of the same path reads the file again.
    if (!loaded) return nullptr;
    const Template* raw = loaded.get();
    cache.byFile.emplace(std::move(file), std::move(loaded));
    return raw;
}

std::vector<const Template*> Resources::LoadAll(std::string_view folder) {
    std::vector<const Template*> out;
    std::string base = ResourcesDir();
    if (!folder.empty()) {
        if (!IsSafePath(folder)) {
            std::string text(folder);
            Log::Error("resources", "resource folder '%s' is not a relative path inside Resources; refused", text.c_str());
            return out;
        }
        base += "/" + std::string(folder);
    }
    std::vector<std::string> paths;
    std::error_code ec;
    const fs::path resources(ResourcesDir());
    // With the error_code overloads a missing folder or a failed step ends the loop instead of
    // throwing, and the paths found so far are still loaded.
    for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != kExtension) continue;
        // Taken relative to the Resources folder even when a subfolder is scanned, because Load
        // expects the full resource path: Resources/Units/Archer.json becomes "Units/Archer".
        std::string relative = it->path().lexically_relative(resources).replace_extension().generic_string();
        if (IsSafePath(relative)) paths.push_back(std::move(relative));
    }
    // Directory iteration has no specified order, so sorting is what makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths)
        if (const Template* t = Load(p)) out.push_back(t);
    return out;
}

// A request made in frame 10 is not done during frame 10 and is done from frame 11 on. With no
// engine it counts as done, so code waiting on it does not wait forever.
bool ResourceRequest::isDone() const {
    const Engine* e = Engine::Current();
    return !e || e->time().frameCount > requestFrame_;
}

const Template* ResourceRequest::asset() const {
    if (!isDone()) return nullptr;
    // loaded_ records the attempt, not its success: after a failed load, later calls return the
    // stored null without reading or logging again.
    if (!loaded_) {
        loaded_ = true;
        asset_ = Resources::Load(path_);
    }
    return asset_;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest>();
    request->path_ = std::string(path);
    if (const Engine* e = Engine::Current()) request->requestFrame_ = e->time().frameCount;
    return request;
}

// Tests only that the file is there, so a file Load would reject as malformed still exists. A
// refused path is logged by FilePath and gives false.
bool Resources::Exists(std::string_view path) {
    std::string file = FilePath(path);
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

// Tests and sets the flag in one call; reported_ is mutable so that a const template can be
// marked. Null gives false and is left for InstantiateImpl to report.
bool Resources::TakeFirstBuild(const Template* source) {
    if (!source || source->reported_) return false;
    source->reported_ = true;
    return true;
}

GameObject* Resources::Instantiate(const Template* source, Transform* parent) {
    return InstantiateImpl(source, parent, std::nullopt, TakeFirstBuild(source));
}

GameObject* Resources::Instantiate(const Template* source, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) {
    return InstantiateImpl(source, parent, Pose{position, rotation}, TakeFirstBuild(source));
}

GameObject* Resources::Clone(GameObject* original, Transform* parent) { return CloneImpl(original, parent, std::nullopt); }

GameObject* Resources::Clone(GameObject* original, const Vector3& position, const Quaternion& rotation,
                             Transform* parent) {
    return CloneImpl(original, parent, Pose{position, rotation});
}

// Takes the same steps as the writing half of CloneImpl, but the collected links are dropped on
// return and only the JSON remains. A null or destroyed root gives a default JsonValue.
JsonValue Resources::ToTemplateJson(GameObject* root) {
    if (!Object::IsAlive(root)) return JsonValue();
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<CopiedLink> links;
    LinkRewritingWriter writer(subtree, links);
    JsonValue data;
    AppendNode(root, ComponentRegistry::Global(), writer, data, subtree);
    return data;
}

// Removes one suffix at most, so "Archer (Clone) (Clone)" gives "Archer (Clone)". The result views
// the caller's characters and must not outlive them.
std::string_view Resources::StripCloneSuffix(std::string_view name) {
    if (name.size() >= kCloneSuffix.size() && name.substr(name.size() - kCloneSuffix.size()) == kCloneSuffix)
        name.remove_suffix(kCloneSuffix.size());
    return name;
}

}  // namespace platform
