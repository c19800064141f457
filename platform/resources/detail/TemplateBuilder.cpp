/*
 * Turns a JSON tree into live objects in a scene, and holds the writer that stores the links of a
 * live subtree as paths. Build runs BuildNode depth first: it creates an object, fills its
 * components through ReadComponents, then descends to the children. Links are only noted on the
 * way and bound by ResolveLinks at the end, since a link may point to an object that comes later
 * in the tree. Writer and builder share nothing but link ordinals, so both must visit links in the
 * same order.
 */
#include "platform/resources/detail/TemplateBuilder.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/lifecycle/Lifecycle.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/resources/Registry.h"
#include "platform/resources/detail/TemplateShape.h"
#include "platform/scene/Scene.h"

namespace platform {

using namespace template_keys;

// ---- LinkRewritingWriter ----------------------------------------------------------------------

void LinkRewritingWriter::Link(std::string_view name, ObjectLinkBase& link) {
    // One entry is stored for each link visited, even one without a target, because the builder
    // looks entries up by ordinal. Skipping one would shift every later link to a wrong target.
    CopiedLink copied;
    std::string text = link.path();
    if (GameObject* target = link.TargetObject()) {
        for (std::size_t i = 0; i < subtree_.size(); ++i)
            if (subtree_[i] == target) {
                copied.kind = CopiedLink::Kind::Inside;
                // The position matches the order in which BuildNode fills built_: in a subtree of
                // root, a, b a link to b stores 2, and the builder later takes built_[2].
                copied.index = i;
                text = LinkPathFrom(subtree_.front(), target);
                break;
            }
        if (copied.kind == CopiedLink::Kind::None) {
            copied.kind = CopiedLink::Kind::Outside;
            copied.outside = target;
        }
    }
    links_.push_back(copied);
    writer_.Field(name, text);
}

// ---- TemplateBuilder --------------------------------------------------------------------------

TemplateBuilder::TemplateBuilder(const JsonValue& data, std::string source, const ComponentRegistry& registry,
                                 bool report)
    : data_(data), source_(std::move(source)), registry_(registry), report_(report) {}

void TemplateBuilder::SetBuilding(GameObject* go, bool building) { go->building_ = building; }
void TemplateBuilder::SetActiveSelf(GameObject* go, bool active) { go->activeSelf_ = active; }

// built_, links_ and ordinal_ are filled during the call and not reset, so one builder serves one
// call; a second would mix in the first copy's objects and ordinals.
GameObject* TemplateBuilder::Build(Transform* parent, const std::optional<Pose>& pose, const std::string& rootName) {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("resources", "cannot build '%s' without a running engine", source_.c_str());
        return nullptr;
    }
    Scene* scene = parent ? parent->gameObject()->scene() : engine->scenes().GetActiveScene();
    if (!scene) {
        Log::Error("resources", "no scene to build '%s' in", source_.c_str());
        return nullptr;
    }
    GameObject* root = nullptr;
    try {
        root = BuildNode(data_, scene, parent, std::string());
        if (root) {
            // Replaces the name read from the data; the object paths in log lines still carry the
            // old one.
            root->name = rootName;
            // Applied after the Transform entry has been read, so a given pose wins over the
            // template's own.
            if (pose) root->transform()->SetPositionAndRotation(pose->position, pose->rotation);
            ResolveLinks(root);
        }
    } catch (const std::exception& e) {
        // A throwing constructor or field reader leaves a partial copy: remove it whole.
        Log::Error("resources", "building '%s' failed: %s", source_.c_str(), e.what());
        // The flags are cleared on this path too. The front of built_ is the root, and the others
        // were parented below it as they were made, so destroying it takes them along.
        for (GameObject* go : built_) SetBuilding(go, false);
        if (!built_.empty()) engine->lifecycle().DestroyTreeNow(built_.front());
        return nullptr;
    }
    for (GameObject* go : built_) SetBuilding(go, false);
    if (root) engine->lifecycle().RefreshSubtree(root);
    return root;
}

// Returns null for a node that is not an object. The caller ignores the result for children, so
// such a child is left out and its siblings are still built.
GameObject* TemplateBuilder::BuildNode(const JsonValue& node, Scene* scene, Transform* parent,
                                       const std::string& objectPath) {
    if (!node.IsObject()) return nullptr;
    const JsonValue& nameValue = node.Get(kName);
    std::string name = nameValue.IsString() ? nameValue.StringRef() : std::string(kChildName);
    GameObject* go = GameObject::Create(name, scene);
    if (!go) return nullptr;
    SetBuilding(go, true);
    // Recorded before anything else is read, so the failure path in Build can find the object if a
    // later step throws.
    built_.push_back(go);
    if (parent) go->transform()->SetParent(parent, false);
    // A missing or mistyped tag, layer or active value keeps the object's default, without a log
    // line here.
    if (const JsonValue* tag = node.Find(kTag); tag && tag->IsString()) go->tag = tag->StringRef();
    if (const JsonValue* layer = node.Find(kLayer); layer && layer->IsNumber()) go->layer = layer->AsInt();
    if (const JsonValue* active = node.Find(kActive); active && active->IsBool()) SetActiveSelf(go, active->AsBool());

    // Names from the root down, such as "Car/Wheel" for a child Wheel of Car. The path serves log
    // lines only.
    std::string path = objectPath.empty() ? name : objectPath + "/" + name;
    // Components come before children, so an object's own links take lower ordinals than those of
    // the objects below it.
    ReadComponents(go, node, path);
    const JsonValue& children = node.Get(kChildren);
    for (const JsonValue& child : children.Elements()) BuildNode(child, scene, go->transform(), path);
    return go;
}

void TemplateBuilder::ReadComponents(GameObject* go, const JsonValue& node, const std::string& objectPath) {
    static const JsonValue kNoFields = JsonValue::MakeObject();
    const JsonValue& components = node.Get(kComponents);
    bool transformRead = false;
    for (const JsonValue& entry : components.Elements()) {
        const std::string& type = entry.Get(kType).StringRef();
        Component* component = nullptr;
        if (type == kTransform) {
            // The object already has its transform, so the first entry fills that one and later
            // Transform entries are skipped whole.
            if (transformRead) continue;
            transformRead = true;
            component = go->transform();
        } else {
            std::unique_ptr<Component> made = registry_.Create(type);
            if (!made) {
                if (report_)
                    Log::Error("resources", "template '%s': unknown component type '%s' on '%s'; skipped",
                               source_.c_str(), type.c_str(), objectPath.c_str());
                continue;
            }
            // Switched before attaching, so no hook sees it enabled.
            if (const JsonValue* enabled = entry.Find(kEnabled); enabled && enabled->IsBool())
                made->SetEnabled(enabled->AsBool());
            component = go->AddComponent(std::move(made));
        }
        const JsonValue* fields = entry.Find(kFields);
        // Fields are visited even when the entry holds none, so a link field still takes its
        // ordinal and later ones keep theirs.
        if (!fields || !fields->IsObject()) fields = &kNoFields;

        std::vector<std::string> problems, visited;
        std::vector<FoundLink> found;
        // ordinal_ goes in by reference and runs on across components and objects: if this one has
        // links 0 and 1, the next starts at 2.
        LinkRecordingReader reader(*fields, report_ ? &problems : nullptr, report_ ? &visited : nullptr, found, ordinal_);
        component->VisitFields(reader);
        // The noted link is an address inside the component or one of its lists, so neither may
        // move before ResolveLinks has run.
        for (FoundLink& f : found) links_.push_back(PendingLink{std::move(f), component, objectPath});
        if (!report_) continue;
        for (const std::string& p : problems)
            Log::Warning("resources", "template '%s': %s on '%s': %s; default kept", source_.c_str(), type.c_str(),
                         objectPath.c_str(), p.c_str());
        for (const std::string& unknown : Json::UnknownMembers(*fields, visited))
            Log::Warning("resources", "template '%s': %s on '%s' has no field '%s'; ignored", source_.c_str(),
                         type.c_str(), objectPath.c_str(), unknown.c_str());
    }
}

void TemplateBuilder::ResolveLinks(GameObject* root) {
    for (PendingLink& p : links_) {
        ObjectLinkBase& link = *p.found.link;
        GameObject* target = nullptr;
        // With copied links the ordinal alone picks the target and the path serves only the log
        // text; otherwise the path is followed from the new root.
        if (copiedLinks_) {
            if (p.found.ordinal >= copiedLinks_->size()) continue;
            const CopiedLink& copied = (*copiedLinks_)[p.found.ordinal];
            if (copied.kind == CopiedLink::Kind::Inside && copied.index < built_.size())
                target = built_[copied.index];
            else if (copied.kind == CopiedLink::Kind::Outside)
                target = copied.outside.get();
            if (!target) continue;
        } else {
            // An empty path means the link was left unset, which is no error.
            if (link.path().empty()) continue;
            target = ResolveLinkPath(root, link.path());
            if (!target) {
                Log::Error("resources", "template '%s': link %s.%s on '%s' names '%s', which is not in the template",
                           source_.c_str(), p.owner->TypeName().c_str(), p.found.field.c_str(), p.objectPath.c_str(),
                           link.path().c_str());
                continue;
            }
        }
        // Here a target was found, but the link may still refuse it for lacking the wanted type.
        // The message does not depend on report_.
        if (!link.Bind(target))
            Log::Error("resources", "template '%s': link %s.%s on '%s' names '%s', which has no %s", source_.c_str(),
                       p.owner->TypeName().c_str(), p.found.field.c_str(), p.objectPath.c_str(), link.path().c_str(),
                       link.TargetTypeName().c_str());
    }
}

}  // namespace platform
