/*
 * Turns a JSON document into shared SkeletonData, with Read as the entry point and the private
 * members as its steps. Most steps answer with a bool and take a path beside the JSON value they
 * work on. Callers test Read's result for null before asking error(), and the warnings list is a
 * separate channel handed in at construction.
 */
#pragma once
// Reads the skeleton JSON format (see Skeleton.h) into SkeletonData.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/SkeletonData.h"

namespace platform {

// Declared only, since this header uses it just by reference and pointer.
class JsonValue;

class SkeletonJsonReader {
public:
    SkeletonJsonReader(std::string_view name, std::vector<std::string>* warnings);

    // Null when the document is malformed; error() then says where and what.
    std::shared_ptr<SkeletonData> Read(const JsonValue& document);
    const std::string& error() const { return error_; }

private:
    bool Fail(std::string message);
    void Warn(std::string message);
    void CheckKeys(const JsonValue& object, const std::string& path, std::initializer_list<std::string_view> known);
    // Absent keys keep `out`; a value of the wrong type fails.
    bool ReadFloat(const JsonValue& object, std::string_view key, const std::string& path, float& out);
    bool ReadInt(const JsonValue& object, std::string_view key, const std::string& path, int& out);
    bool ReadString(const JsonValue& object, std::string_view key, const std::string& path, std::string& out);
    bool ReadColor(const JsonValue& object, std::string_view key, const std::string& path, Color& out);
    bool ReadName(const JsonValue& object, const std::string& path, std::string& out);
    const JsonValue* Array(const JsonValue& object, std::string_view key, const std::string& path);
    const JsonValue* Object(const JsonValue& object, std::string_view key, const std::string& path);

    bool ReadBones(const JsonValue& document);
    bool ReadSlots(const JsonValue& document);
    bool ReadEvents(const JsonValue& document);
    bool ReadSkins(const JsonValue& document);
    bool ReadAttachment(const JsonValue& value, const std::string& path, std::string name, Attachment& out);
    bool ReadAnimations(const JsonValue& document);
    bool ReadTimeline(const JsonValue& keys, const std::string& path, BoneTimeline& out, float& lastTime);
    bool ReadMixes(const JsonValue& document);

    std::string name_;
    // Held as a plain pointer and not freed here, so the list stays the caller's and has to
    // outlive its use by the reader.
    std::vector<std::string>* warnings_;
    std::string error_;
    // A non-owning pointer, null on construction; ownership of the result travels in the
    // shared_ptr that Read returns.
    SkeletonData* data_ = nullptr;
};

}  // namespace platform
