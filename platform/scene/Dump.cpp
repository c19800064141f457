/*
 * Turns the live scenes into a tree of JSON values and, on request, writes that tree to a file as
 * text. DumpScenes records the clock and then goes through the scenes, handing each root object to
 * DumpObject, which calls itself for the children. The tree is a snapshot: it keeps values, not
 * pointers to objects.
 */
#include "platform/scene/Dump.h"

#include <fstream>

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Recurses once per level of the hierarchy, so the children's entries nest as the transforms do.
// Expects a live object with a transform.
JsonValue DumpObject(GameObject* go) {
    JsonValue o = JsonValue::MakeObject();
    o.Set("name", go->name);
    o.Set("tag", go->tag);
    o.Set("active", go->activeSelf());
    Vector3 p = go->transform()->position();
    JsonValue pos = JsonValue::MakeArray();
    pos.Append(p.x);
    pos.Append(p.y);
    pos.Append(p.z);
    o.Set("position", std::move(pos));
    JsonValue components = JsonValue::MakeArray();
    for (auto& c : go->components()) {
        if (c->IsDestroying()) continue;
        // Both visits go into one writer, so stored fields and live state end up together under
        // "fields". A new writer for each component keeps their values apart.
        JsonWriter writer;
        c->VisitFields(writer);
        c->VisitState(writer);
        JsonValue entry = JsonValue::MakeObject();
        entry.Set("type", c->TypeName());
        if (c.get() != go->transform()) entry.Set("enabled", c->enabled());
        JsonValue fields = writer.TakeResult();
        // A result that is not an object is replaced by an empty one, so readers always find an
        // object under "fields".
        entry.Set("fields", fields.IsObject() ? std::move(fields) : JsonValue::MakeObject());
        components.Append(std::move(entry));
    }
    o.Set("components", std::move(components));
    JsonValue children = JsonValue::MakeArray();
    for (Transform* child : go->transform()->children())
        if (!child->IsDestroying()) children.Append(DumpObject(child->gameObject()));
    o.Set("children", std::move(children));
    return o;
}

}  // namespace

JsonValue DumpScenes(Engine& engine) {
    JsonValue root = JsonValue::MakeObject();
    const TimeState& t = engine.time();
    root.Set("frame", t.frameCount);
    root.Set("time", t.time);
    root.Set("realTime", t.unscaledTime);
    root.Set("timeScale", t.timeScale);
    JsonValue scenes = JsonValue::MakeArray();
    for (Scene* s : engine.scenes().AllScenes()) {
        // Empty scenes are left out unless active, so at least the active scene shows where new
        // objects would go.
        if (s->objects().empty() && s != engine.scenes().GetActiveScene()) continue;
        JsonValue scene = JsonValue::MakeObject();
        scene.Set("name", s->name());
        scene.Set("active", s == engine.scenes().GetActiveScene());
        JsonValue objects = JsonValue::MakeArray();
        for (GameObject* go : s->GetRootGameObjects()) objects.Append(DumpObject(go));
        scene.Set("objects", std::move(objects));
        scenes.Append(std::move(scene));
    }
    root.Set("scenes", std::move(scenes));
    return root;
}

bool WriteSceneDump(Engine& engine, const std::string& path) {
    // The text is complete before the file is opened, because opening truncates what was there.
    std::string text = Json::Dump(DumpScenes(engine), true);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("dump", "cannot write the scene dump to '%s'", path.c_str());
        return false;
    }
    out << text << '\n';
    return static_cast<bool>(out);
}

}  // namespace platform
