/*
 * Turns a parsed JSON document into a SkeletonData, checking it on the way. Read runs the sections
 * in a fixed order, bones, slots, events, skins, animations, mixes, because later ones resolve
 * names against what earlier ones stored in data_. Each reader returns false on a problem and Fail
 * keeps the first message, which names the place in the document; Read then drops the whole object
 * and returns null. Absent optional keys leave the defaults of the struct being filled, and
 * unknown keys only warn.
 */
#include "platform/skeleton/detail/SkeletonJson.h"

#include <algorithm>
#include <cstdint>

#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

// Builds the paths used in messages: Indexed("bones", 2) is "bones[2]", and Member then makes
// "bones[2].x" of it. At the top level the path is empty and Member gives the bare key.
std::string Indexed(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }
std::string Member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "RRGGBBAA" or "RRGGBB".
bool ParseHexColor(std::string_view text, Color& out) {
    if (text.size() != 6 && text.size() != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour: "FF8000" becomes 255, 128, 0, 255,
    // the 128 being 8 * 16 + 0.
    std::uint8_t bytes[4] = {255, 255, 255, 255};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    // Written only once every digit has been read, so a bad text leaves the caller's colour as it
    // was.
    out = Color(Color32(bytes[0], bytes[1], bytes[2], bytes[3]));
    return true;
}

}  // namespace

SkeletonJsonReader::SkeletonJsonReader(std::string_view name, std::vector<std::string>* warnings)
    : name_(name), warnings_(warnings) {}

// Keeps only the first message, the one nearest the cause. The result is false in every case, so
// that a reader can record the problem and leave in one statement.
bool SkeletonJsonReader::Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
}

void SkeletonJsonReader::Warn(std::string message) {
    if (warnings_)
        warnings_->push_back(std::move(message));
    else
        Log::Warning("skeleton", "skeleton data '%s': %s", name_.c_str(), message.c_str());
}

// Compares every member of the object with the names the calling reader understands. A key that a
// reader newly handles must be added to the list it passes here too, or data using it draws a
// warning.
void SkeletonJsonReader::CheckKeys(const JsonValue& object, const std::string& path,
                                   std::initializer_list<std::string_view> known) {
    for (const JsonMember& m : object.Members())
        if (std::find(known.begin(), known.end(), m.name) == known.end())
            Warn(Member(path, m.name) + ": unknown key");
}

// An absent key counts as success and leaves out untouched, so the caller must have put the
// default there first. A value of the wrong type fails, also without touching out. ReadInt,
// ReadString and ReadColor keep the same contract.
bool SkeletonJsonReader::ReadFloat(const JsonValue& object, std::string_view key, const std::string& path,
                                   float& out) {
    const JsonValue* v = object.Find(key);
    if (!v) return true;
    if (!v->IsNumber()) return Fail(Member(path, key) + ": expected a number");
    out = v->AsFloat();
    return true;
}

bool SkeletonJsonReader::ReadInt(const JsonValue& object, std::string_view key, const std::string& path, int& out) {
    const JsonValue* v = object.Find(key);
    if (!v) return true;
    if (!v->IsNumber()) return Fail(Member(path, key) + ": expected a number");
    out = v->AsInt();
    return true;
}

bool SkeletonJsonReader::ReadString(const JsonValue& object, std::string_view key, const std::string& path,
                                    std::string& out) {
    const JsonValue* v = object.Find(key);
    if (!v) return true;
    if (!v->IsString()) return Fail(Member(path, key) + ": expected text");
    out = v->StringRef();
    return true;
}

bool SkeletonJsonReader::ReadColor(const JsonValue& object, std::string_view key, const std::string& path,
                                   Color& out) {
    const JsonValue* v = object.Find(key);
    if (!v) return true;
    const std::string where = Member(path, key);
    if (v->IsString()) {
        if (!ParseHexColor(v->StringRef(), out)) return Fail(where + ": expected a colour \"RRGGBBAA\"");
        return true;
    }
    if (!v->IsObject()) return Fail(where + ": expected a colour");
    CheckKeys(*v, where, {"r", "g", "b", "a"});
    // Collected in a copy that starts white: a component left out keeps white's value, and a wrong
    // one fails without half a colour reaching out.
    Color c = Color::white;
    if (!ReadFloat(*v, "r", where, c.r) || !ReadFloat(*v, "g", where, c.g) || !ReadFloat(*v, "b", where, c.b) ||
        !ReadFloat(*v, "a", where, c.a))
        return false;
    out = c;
    return true;
}

// Unlike ReadString, this treats an absent or empty value as an error. Later sections find things
// by name, so an empty name stored here would let a reference that was left out match something.
bool SkeletonJsonReader::ReadName(const JsonValue& object, const std::string& path, std::string& out) {
    const JsonValue* v = object.Find("name");
    if (!v || !v->IsString() || v->StringRef().empty()) return Fail(path + ".name: expected a name");
    out = v->StringRef();
    return true;
}

// Null means either that the key is absent, which is allowed, or that it has the wrong type, which
// Fail has recorded. Callers tell the two apart by looking at error_, and must do so before
// treating null as an empty section. Object works the same way.
const JsonValue* SkeletonJsonReader::Array(const JsonValue& object, std::string_view key, const std::string& path) {
    const JsonValue* v = object.Find(key);
    if (v && !v->IsArray()) {
        Fail(Member(path, key) + ": expected an array");
        return nullptr;
    }
    return v;
}

const JsonValue* SkeletonJsonReader::Object(const JsonValue& object, std::string_view key, const std::string& path) {
    const JsonValue* v = object.Find(key);
    if (v && !v->IsObject()) {
        Fail(Member(path, key) + ": expected an object");
        return nullptr;
    }
    return v;
}

// Builds the data in a fresh object that is returned only when every section has succeeded, so a
// caller never sees a half-read skeleton. error_ is not cleared here, so a reader that has failed
// once goes on failing.
std::shared_ptr<SkeletonData> SkeletonJsonReader::Read(const JsonValue& document) {
    if (!document.IsObject()) {
        Fail("the document is not an object");
        return nullptr;
    }
    // The constructor is private and open to this class as a friend, which std::make_shared is
    // not.
    std::shared_ptr<SkeletonData> data(new SkeletonData());
    data_ = data.get();
    data_->name_ = name_;
    CheckKeys(document, "", {"bones", "slots", "skins", "events", "animations", "defaultMix", "mixes"});
    if (!ReadBones(document) || !ReadSlots(document) || !ReadEvents(document) || !ReadSkins(document) ||
        !ReadAnimations(document) || !ReadMixes(document) || !error_.empty())
        return nullptr;
    // Event keys of the animations already point at these entries and read nameId through them, so
    // filling it in place now reaches the keys too.
    for (SkeletonEventData& e : data_->events_) e.nameId = InternName(e.name);
    return data;
}

// Reads bones in document order. A bone is stored only after its parent was looked up, so the
// lookup sees just the bones before it: a parent's index is lower than its child's, and neither a
// cycle nor a bone that is its own parent can be stored.
bool SkeletonJsonReader::ReadBones(const JsonValue& document) {
    const JsonValue* bones = Array(document, "bones", "");
    if (!bones) return error_.empty();
    for (std::size_t i = 0; i < bones->Size(); ++i) {
        const JsonValue& b = *bones->At(i);
        std::string path = Indexed("bones", i);
        if (!b.IsObject()) return Fail(path + ": expected an object");
        CheckKeys(b, path, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "length"});
        BoneData bone;
        bone.index = static_cast<int>(i);
        if (!ReadName(b, path, bone.name)) return false;
        if (data_->FindBone(bone.name)) return Fail(path + ": a second bone named '" + bone.name + "'");
        std::string parent;
        if (!ReadString(b, "parent", path, parent)) return false;
        if (!parent.empty()) {
            const BoneData* p = data_->FindBone(parent);
            if (!p) return Fail(path + ".parent: '" + parent + "' is not a bone listed before it");
            bone.parent = p->index;
        }
        if (!ReadFloat(b, "x", path, bone.x) || !ReadFloat(b, "y", path, bone.y) ||
            !ReadFloat(b, "rotation", path, bone.rotation) || !ReadFloat(b, "scaleX", path, bone.scaleX) ||
            !ReadFloat(b, "scaleY", path, bone.scaleY) || !ReadFloat(b, "length", path, bone.length))
            return false;
        data_->bones_.push_back(std::move(bone));
    }
    return true;
}

bool SkeletonJsonReader::ReadSlots(const JsonValue& document) {
    const JsonValue* slots = Array(document, "slots", "");
    if (!slots) return error_.empty();
    for (std::size_t i = 0; i < slots->Size(); ++i) {
        const JsonValue& s = *slots->At(i);
        std::string path = Indexed("slots", i);
        if (!s.IsObject()) return Fail(path + ": expected an object");
        CheckKeys(s, path, {"name", "bone", "attachment", "color"});
        SlotData slot;
        slot.index = static_cast<int>(i);
        if (!ReadName(s, path, slot.name)) return false;
        if (data_->FindSlot(slot.name)) return Fail(path + ": a second slot named '" + slot.name + "'");
        std::string bone;
        if (!ReadString(s, "bone", path, bone)) return false;
        // The key is required in effect: without it the name stays empty, and no stored bone has
        // an empty name.
        const BoneData* b = data_->FindBone(bone);
        if (!b) return Fail(path + ".bone: '" + bone + "' is not a bone");
        slot.bone = b->index;
        if (!ReadString(s, "attachment", path, slot.attachmentName) || !ReadColor(s, "color", path, slot.color))
            return false;
        data_->slots_.push_back(std::move(slot));
    }
    return true;
}

// Works in two passes: the defined events first, then the names animations use. An absent "events"
// key must not end the method early, because the second pass still has to run; hence the test of
// error_ rather than of the pointer. Animation keys will hold pointers into events_, so nothing
// may be added to it once ReadAnimations has started.
bool SkeletonJsonReader::ReadEvents(const JsonValue& document) {
    const JsonValue* events = Array(document, "events", "");
    if (!error_.empty()) return false;
    if (events) {
        for (std::size_t i = 0; i < events->Size(); ++i) {
            const JsonValue& e = *events->At(i);
            std::string path = Indexed("events", i);
            if (!e.IsObject()) return Fail(path + ": expected an object");
            CheckKeys(e, path, {"name", "int", "float", "string"});
            SkeletonEventData event;
            if (!ReadName(e, path, event.name)) return false;
            if (data_->FindEvent(event.name)) return Fail(path + ": a second event named '" + event.name + "'");
            if (!ReadInt(e, "int", path, event.intValue) || !ReadFloat(e, "float", path, event.floatValue) ||
                !ReadString(e, "string", path, event.stringValue))
                return false;
            data_->events_.push_back(std::move(event));
        }
    }
    // Events that animations use without a definition get one with empty defaults. All are
    // known before any animation points at them.
    if (const JsonValue* animations = document.Find("animations"); animations && animations->IsArray()) {
        for (const JsonValue& a : animations->Elements()) {
            const JsonValue* keys = a.Find("events");
            // Wrong shapes are passed over quietly here, because ReadAnimations meets them again
            // and reports them with their path.
            if (!keys || !keys->IsArray()) continue;
            for (const JsonValue& k : keys->Elements()) {
                const JsonValue* name = k.Find("name");
                // The search also sees events added by this loop, so a name used by many keys is
                // added once.
                if (name && name->IsString() && !name->StringRef().empty() && !data_->FindEvent(name->StringRef()))
                    data_->events_.push_back(SkeletonEventData{name->StringRef(), 0, 0.0f, {}});
            }
        }
    }
    return true;
}

// Fills out as it goes, so after a failure it may be half set; ReadSkins throws it away then.
// Vertices are read for each type, not just for bounding boxes.
bool SkeletonJsonReader::ReadAttachment(const JsonValue& value, const std::string& path, std::string name,
                                        Attachment& out) {
    if (!value.IsObject()) return Fail(path + ": expected an object");
    CheckKeys(value, path,
              {"type", "x", "y", "rotation", "scaleX", "scaleY", "width", "height", "sprite", "color", "vertices"});
    out.name = std::move(name);
    out.sprite = out.name;
    std::string type = "region";
    if (!ReadString(value, "type", path, type)) return false;
    if (type == "region")
        out.type = AttachmentType::Region;
    else if (type == "boundingbox")
        out.type = AttachmentType::BoundingBox;
    else if (type == "point")
        out.type = AttachmentType::Point;
    else
        return Fail(path + ".type: '" + type + "' is not region, boundingbox or point");
    if (!ReadFloat(value, "x", path, out.x) || !ReadFloat(value, "y", path, out.y) ||
        !ReadFloat(value, "rotation", path, out.rotation) || !ReadFloat(value, "scaleX", path, out.scaleX) ||
        !ReadFloat(value, "scaleY", path, out.scaleY) || !ReadFloat(value, "width", path, out.width) ||
        !ReadFloat(value, "height", path, out.height) || !ReadString(value, "sprite", path, out.sprite) ||
        !ReadColor(value, "color", path, out.color))
        return false;
    const JsonValue* vertices = Array(value, "vertices", path);
    if (!error_.empty()) return false;
    if (vertices) {
        if (vertices->Size() % 2 != 0) return Fail(path + ".vertices: expected x, y pairs");
        for (std::size_t i = 0; i < vertices->Size(); ++i) {
            const JsonValue& v = *vertices->At(i);
            if (!v.IsNumber()) return Fail(Indexed(path + ".vertices", i) + ": expected a number");
            out.vertices.push_back(v.AsFloat());
        }
    }
    return true;
}

// Skins are nested by slot name, then attachment name, so the slots must already be stored for the
// outer names to become indices.
bool SkeletonJsonReader::ReadSkins(const JsonValue& document) {
    const JsonValue* skins = Array(document, "skins", "");
    if (!skins) return error_.empty();
    for (std::size_t i = 0; i < skins->Size(); ++i) {
        const JsonValue& s = *skins->At(i);
        std::string path = Indexed("skins", i);
        if (!s.IsObject()) return Fail(path + ": expected an object");
        CheckKeys(s, path, {"name", "attachments"});
        std::string name;
        if (!ReadName(s, path, name)) return false;
        if (data_->FindSkin(name)) return Fail(path + ": a second skin named '" + name + "'");
        Skin skin(name);
        const JsonValue* bySlot = Object(s, "attachments", path);
        if (!error_.empty()) return false;
        if (bySlot) {
            for (const JsonMember& slotMember : bySlot->Members()) {
                std::string slotPath = path + ".attachments." + slotMember.name;
                int slotIndex = data_->FindSlotIndex(slotMember.name);
                if (slotIndex < 0) return Fail(slotPath + ": '" + slotMember.name + "' is not a slot");
                if (!slotMember.value.IsObject()) return Fail(slotPath + ": expected an object");
                for (const JsonMember& a : slotMember.value.Members()) {
                    auto attachment = std::make_unique<Attachment>();
                    if (!ReadAttachment(a.value, slotPath + "." + a.name, a.name, *attachment)) return false;
                    // The skin gets the raw pointer before ownership moves to attachments_. The
                    // object itself stays where it is on the heap, even when attachments_ grows,
                    // so the pointer lasts as long as the data.
                    skin.SetAttachment(slotIndex, a.name, attachment.get());
                    data_->attachments_.push_back(std::move(attachment));
                }
            }
        }
        data_->skins_.push_back(std::move(skin));
    }
    // Looked up after the last push_back, since growing skins_ could move its elements and leave
    // the pointer dangling. Null when no skin has that name.
    data_->defaultSkin_ = data_->FindSkin("default");
    return true;
}

// Reads the keys for the type the caller has set in out. lastTime is raised, never lowered, and is
// shared by all timelines and events of one animation, so that ReadAnimations can derive the
// duration from it.
bool SkeletonJsonReader::ReadTimeline(const JsonValue& keys, const std::string& path, BoneTimeline& out,
                                      float& lastTime) {
    if (!keys.IsArray()) return Fail(path + ": expected an array of keys");
    const bool rotate = out.type == TimelineType::Rotate;
    // The value that changes nothing: scale multiplies the setup value, the others add to it. A
    // scale key giving only x as 2 becomes 2, 1 and leaves the y scale alone; a translate key
    // giving only x as 2 becomes 2, 0.
    const float identity = out.type == TimelineType::Scale ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < keys.Size(); ++i) {
        const JsonValue& k = *keys.At(i);
        std::string keyPath = Indexed(path, i);
        if (!k.IsObject()) return Fail(keyPath + ": expected an object");
        if (rotate)
            CheckKeys(k, keyPath, {"time", "value", "curve"});
        else
            CheckKeys(k, keyPath, {"time", "x", "y", "curve"});
        TimelineKey key;
        key.x = identity;
        key.y = identity;
        if (!ReadFloat(k, "time", keyPath, key.time)) return false;
        if (rotate ? !ReadFloat(k, "value", keyPath, key.x)
                   : (!ReadFloat(k, "x", keyPath, key.x) || !ReadFloat(k, "y", keyPath, key.y)))
            return false;
        std::string curve = "linear";
        if (!ReadString(k, "curve", keyPath, curve)) return false;
        if (curve == "stepped")
            key.curve = CurveType::Stepped;
        else if (curve != "linear")
            return Fail(keyPath + ".curve: '" + curve + "' is not linear or stepped");
        if (key.time < 0.0f) return Fail(keyPath + ".time: negative");
        // Equal times pass: 0, 0.5, 0.5 is accepted, while 0.5 followed by a key without a time
        // fails, as that one counts as 0.
        if (!out.keys.empty() && key.time < out.keys.back().time) return Fail(keyPath + ".time: before the key above");
        lastTime = std::max(lastTime, key.time);
        out.keys.push_back(key);
    }
    return true;
}

// Reads each animation's events, bone timelines and duration, and builds the Animation last from
// the finished parts. Timelines store bone indices and events store pointers, so both bones and
// events must be complete by now.
bool SkeletonJsonReader::ReadAnimations(const JsonValue& document) {
    const JsonValue* animations = Array(document, "animations", "");
    if (!animations) return error_.empty();
    for (std::size_t i = 0; i < animations->Size(); ++i) {
        const JsonValue& a = *animations->At(i);
        std::string path = Indexed("animations", i);
        if (!a.IsObject()) return Fail(path + ": expected an object");
        CheckKeys(a, path, {"name", "duration", "events", "bones"});
        std::string name;
        if (!ReadName(a, path, name)) return false;
        if (data_->FindAnimation(name)) return Fail(path + ": a second animation named '" + name + "'");
        float lastTime = 0.0f;

        std::vector<SkeletonEvent> events;
        const JsonValue* eventKeys = Array(a, "events", path);
        if (!error_.empty()) return false;
        if (eventKeys) {
            for (std::size_t e = 0; e < eventKeys->Size(); ++e) {
                const JsonValue& k = *eventKeys->At(e);
                std::string keyPath = Indexed(path + ".events", e);
                if (!k.IsObject()) return Fail(keyPath + ": expected an object");
                CheckKeys(k, keyPath, {"name", "time", "int", "float", "string"});
                std::string eventName;
                if (!ReadName(k, keyPath, eventName)) return false;
                SkeletonEvent event;
                event.data = data_->FindEvent(eventName);  // defined or added by ReadEvents
                // The definition's values go in first and a key overrides only what it names: with
                // int 5 in the definition, a key giving just a float still delivers 5.
                event.intValue = event.data->intValue;
                event.floatValue = event.data->floatValue;
                event.stringValue = event.data->stringValue;
                if (!ReadFloat(k, "time", keyPath, event.time) || !ReadInt(k, "int", keyPath, event.intValue) ||
                    !ReadFloat(k, "float", keyPath, event.floatValue) ||
                    !ReadString(k, "string", keyPath, event.stringValue))
                    return false;
                if (event.time < 0.0f) return Fail(keyPath + ".time: negative");
                // Event keys may stand in any order, since Animation sorts them; so the maximum is
                // tracked rather than the last key's time.
                lastTime = std::max(lastTime, event.time);
                events.push_back(std::move(event));
            }
        }

        std::vector<BoneTimeline> timelines;
        const JsonValue* bones = Object(a, "bones", path);
        if (!error_.empty()) return false;
        if (bones) {
            for (const JsonMember& b : bones->Members()) {
                std::string bonePath = path + ".bones." + b.name;
                int boneIndex = data_->FindBoneIndex(b.name);
                if (boneIndex < 0) return Fail(bonePath + ": '" + b.name + "' is not a bone");
                if (!b.value.IsObject()) return Fail(bonePath + ": expected an object");
                CheckKeys(b.value, bonePath, {"rotate", "translate", "scale"});
                static constexpr std::pair<std::string_view, TimelineType> kinds[] = {
                    {"rotate", TimelineType::Rotate}, {"translate", TimelineType::Translate}, {"scale", TimelineType::Scale}};
                for (const auto& [key, type] : kinds) {
                    const JsonValue* keys = b.value.Find(key);
                    if (!keys) continue;
                    BoneTimeline timeline;
                    timeline.type = type;
                    timeline.boneIndex = boneIndex;
                    if (!ReadTimeline(*keys, Member(bonePath, key), timeline, lastTime)) return false;
                    // An empty key array adds nothing, so every stored timeline has at least one
                    // key.
                    if (!timeline.keys.empty()) timelines.push_back(std::move(timeline));
                }
            }
        }

        // Used unless the data gives a duration: with the last event at 0.4 and the last bone key
        // at 1.2 it is 1.2. An animation with no keys and no duration gets 0.
        float duration = lastTime;
        if (!ReadFloat(a, "duration", path, duration)) return false;
        if (duration < 0.0f) return Fail(path + ".duration: negative");
        data_->animations_.emplace_back(std::move(name), duration, std::move(timelines), std::move(events));
    }
    return true;
}

// Comes last because both ends of a mix must name an animation already read. Leaving out "from" or
// "to" fails in the same way, as no animation has an empty name; leaving out "duration" gives a
// mix of 0 seconds.
bool SkeletonJsonReader::ReadMixes(const JsonValue& document) {
    if (!ReadFloat(document, "defaultMix", "", data_->defaultMix_)) return false;
    if (data_->defaultMix_ < 0.0f) return Fail("defaultMix: negative");
    const JsonValue* mixes = Array(document, "mixes", "");
    if (!mixes) return error_.empty();
    for (std::size_t i = 0; i < mixes->Size(); ++i) {
        const JsonValue& m = *mixes->At(i);
        std::string path = Indexed("mixes", i);
        if (!m.IsObject()) return Fail(path + ": expected an object");
        CheckKeys(m, path, {"from", "to", "duration"});
        SkeletonData::Mix mix;
        if (!ReadString(m, "from", path, mix.from) || !ReadString(m, "to", path, mix.to) ||
            !ReadFloat(m, "duration", path, mix.duration))
            return false;
        if (!data_->FindAnimation(mix.from)) return Fail(path + ".from: '" + mix.from + "' is not an animation");
        if (!data_->FindAnimation(mix.to)) return Fail(path + ".to: '" + mix.to + "' is not an animation");
        if (mix.duration < 0.0f) return Fail(path + ".duration: negative");
        data_->mixes_.push_back(std::move(mix));
    }
    return true;
}

}  // namespace platform
