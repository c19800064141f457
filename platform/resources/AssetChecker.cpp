/*
 * Checks every JSON template under a resource folder and returns the problems as text, without
 * building any game object. Each file is parsed, tested for its shape, then walked: every
 * component is created from the registry and reads its fields, while its links to other objects
 * are recorded. Links are resolved after the walk, once the whole object tree is known. A problem
 * in one file does not stop the check of the others.
 */
#include "platform/resources/AssetChecker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/resources/Resources.h"
#include "platform/resources/detail/LinkVisitors.h"
#include "platform/resources/detail/TemplateShape.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace template_keys;

// One object of a template, with standalone instances of its components (never attached to a
// game object, so no hook runs) to read fields into and to test link targets against.
struct CheckedNode {
    std::string name;
    std::string path;  // "Archer/Body"
    // Kept until the links are checked, both as owners of the recorded links and as the instances
    // that link targets are tested against.
    std::vector<std::unique_ptr<Component>> components;
    // Not owned: TemplateCheck::nodes_ owns every node. The order is that of the template, which
    // Find relies on.
    std::vector<const CheckedNode*> children;
};

struct CheckedLink {
    FoundLink found;
    std::string owner;  // "Archer/Body: Mine"
};

// Checks one template. An instance serves a single Run, because nodes and links pile up in it and
// Find takes the first node as the root. The registry and the problem list are held by reference
// and must outlive it.
class TemplateCheck {
public:
    TemplateCheck(std::string name, const ComponentRegistry& registry, std::vector<std::string>& problems)
        : name_(std::move(name)), registry_(registry), problems_(problems) {}

    void Run(const JsonValue& root) {
        ShapeReport shape = CheckTemplateShape(root);
        for (const std::string& e : shape.errors) Problem(e);
        for (const std::string& w : shape.warnings) Problem(w);
        // Warnings let the check go on, errors end it: Walk reads the component types as strings
        // without testing them again.
        if (!shape.errors.empty()) return;
        const JsonValue& name = root.Get(kName);
        // An unnamed root takes the last part of the resource name: "units/Archer" gives "Archer".
        // Without a slash, rfind returns npos, and npos + 1 wraps to 0, which keeps the whole
        // name.
        std::string rootName = name.IsString() ? name.StringRef() : name_.substr(name_.rfind('/') + 1);
        Walk(root, rootName, std::string());
        // Must follow the complete walk, as a link may name an object that comes later in the
        // template.
        CheckLinks();
    }

private:
    void Problem(const std::string& text) { problems_.push_back(name_ + ": " + text); }

    CheckedNode* Walk(const JsonValue& node, const std::string& name, const std::string& parentPath) {
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // Added before its children, so the root is always nodes_.front(). Each node has its own
        // allocation, so `checked` stays valid while the recursion makes the vector grow.
        nodes_.push_back(std::make_unique<CheckedNode>(CheckedNode{name, path, {}, {}}));
        CheckedNode& checked = *nodes_.back();
        for (const JsonValue& entry : node.Get(kComponents).Elements()) {
            const std::string& type = entry.Get(kType).StringRef();
            std::unique_ptr<Component> component = registry_.Create(type);
            if (!component) {
                Problem(path + ": unknown component type '" + type + "'");
                // Skips this component only; the object's other components and its children are
                // still checked.
                continue;
            }
            static const JsonValue kNoFields = JsonValue::MakeObject();
            const JsonValue* fields = entry.Find(kFields);
            // An entry without fields is read as an empty object, so its component goes through
            // the same visit as any other.
            if (!fields) fields = &kNoFields;
            std::vector<std::string> problems, visited;
            std::vector<FoundLink> found;
            LinkRecordingReader reader(*fields, &problems, &visited, found, ordinal_);
            component->VisitFields(reader);
            std::string owner = path + ": " + type;
            for (const std::string& p : problems) Problem(owner + "." + p);
            // Runs after VisitFields, which is what fills `visited`; a member the component never
            // asked for is reported as unknown.
            for (const std::string& u : Json::UnknownMembers(*fields, visited)) Problem(owner + ": unknown field '" + u + "'");
            for (FoundLink& f : found) links_.push_back(CheckedLink{std::move(f), owner});
            // Moving the pointer leaves the component where it is in memory, so links recorded
            // from it remain usable.
            checked.components.push_back(std::move(component));
        }
        for (const JsonValue& child : node.Get(kChildren).Elements()) {
            const JsonValue& childName = child.Get(kName);
            checked.children.push_back(
                Walk(child, childName.IsString() ? childName.StringRef() : std::string(kChildName), path));
        }
        return &checked;
    }

    // The node a link path names, taking the first child of each name as the builder does.
    const CheckedNode* Find(std::string_view linkPath) const {
        // Paths start below the root, whose own name is not part of them: "Body/Hand" looks for
        // "Body" among the root's children, then for "Hand" under it.
        const CheckedNode* node = nodes_.front().get();
        if (linkPath == ".") return node;
        while (node && !linkPath.empty()) {
            auto slash = linkPath.find('/');
            std::string_view part = linkPath.substr(0, slash);
            const CheckedNode* next = nullptr;
            for (const CheckedNode* c : node->children)
                if (c->name == part) {
                    next = c;
                    // There is no going back: if the first "Body" has no "Hand", a second "Body"
                    // is not tried.
                    break;
                }
            node = next;
            linkPath = slash == std::string_view::npos ? std::string_view{} : linkPath.substr(slash + 1);
        }
        return node;
    }

    void CheckLinks() {
        for (const CheckedLink& l : links_) {
            const ObjectLinkBase& link = *l.found.link;
            // An empty path is a link left unset, which is not a problem.
            if (link.path().empty()) continue;
            std::string where = l.owner + "." + l.found.field + ": link '" + link.path() + "'";
            const CheckedNode* target = Find(link.path());
            if (!target) {
                Problem(where + " names no object of the template");
                continue;
            }
            // Such a link accepts any object, so finding the target is enough.
            if (link.AnyObjectMatches()) continue;
            bool matches = std::any_of(target->components.begin(), target->components.end(),
                                       [&](const std::unique_ptr<Component>& c) { return link.Matches(*c); });
            if (!matches) Problem(where + " names an object without a " + link.TargetTypeName());
        }
    }

    std::string name_;
    const ComponentRegistry& registry_;
    std::vector<std::string>& problems_;
    std::vector<std::unique_ptr<CheckedNode>> nodes_;
    std::vector<CheckedLink> links_;
    std::size_t ordinal_ = 0;
};

}  // namespace

std::vector<std::string> CheckAssets(const std::string& resourcesDir, const ComponentRegistry& registry) {
    std::vector<std::string> problems;
    std::error_code ec;
    if (!fs::is_directory(resourcesDir, ec)) {
        problems.push_back(resourcesDir + ": not a folder");
        return problems;
    }
    std::vector<fs::path> files;
    // The error_code overloads report failures without throwing. A failed step ends the walk and
    // is reported below, and the files found so far are still checked.
    for (fs::recursive_directory_iterator it(resourcesDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) problems.push_back(resourcesDir + ": " + ec.message());
    // Directory order is unspecified; sorting gives the same report order on each run.
    std::sort(files.begin(), files.end());

    for (const fs::path& file : files) {
        // "units/Archer.json" becomes "units/Archer". The generic form uses forward slashes on
        // every platform, and Run searches for those.
        std::string name = file.lexically_relative(resourcesDir).replace_extension().generic_string();
        if (!Resources::IsSafePath(name)) {
            problems.push_back(name + ": not a usable resource path");
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Catches a file that could not be opened. An empty file sets the fail bit of `text`
        // instead, so it goes on to the parser.
        if (!in) {
            problems.push_back(name + ": cannot be read");
            continue;
        }
        std::optional<JsonValue> data = Json::Parse(text.str(), file.string());
        if (!data) {
            problems.push_back(name + ": not valid JSON");
            continue;
        }
        TemplateCheck(name, registry, problems).Run(*data);
    }
    return problems;
}

}  // namespace platform
