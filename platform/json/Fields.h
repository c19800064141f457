#pragma once
// One field list per type, used by every reader and writer: the JSON record serialiser, the
// template loader, the `--dump` writer and the asset checker.
//
// A type lists its stored fields once, in declaration order:
//
//     struct LevelRecord {
//         int level = 1;
//         std::vector<float> times;
//         void VisitFields(platform::FieldVisitor& v) {
//             v.Visit("level", level);
//             v.Visit("times", times);
//         }
//     };
//
// A reading visitor assigns the fields that are present and leaves the others at their
// defaults; a writing visitor emits every field in order.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class FieldVisitor;
struct Vector2;
struct Vector3;
struct Color;
class ObjectLinkBase;  // platform/resources/ObjectLink.h

// The stored path text of a link to another object of the same template.
std::string& LinkPathText(ObjectLinkBase& link);

// The engine's value types are records {"x":..,"y":..} / {"r":..,"g":..,"b":..,"a":..}.
void VisitFields(FieldVisitor& v, Vector2& value);
void VisitFields(FieldVisitor& v, Vector3& value);
void VisitFields(FieldVisitor& v, Color& value);

template <typename T>
concept VisitableRecord = requires(T& t, FieldVisitor& v) { t.VisitFields(v); };
template <typename T>
concept VisitableValue = requires(T& t, FieldVisitor& v) { VisitFields(v, t); };

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // True for visitors that assign fields from data.
    virtual bool IsReading() const = 0;

    // Primitive fields. Inside an array the name is empty and the call reads or writes the
    // next element.
    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, std::int32_t& value) = 0;
    virtual void Field(std::string_view name, std::int64_t& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, double& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;

    // Nested record: returns false when a reader finds no object under `name` (the record then
    // keeps its defaults and EndObject must not be called).
    virtual bool BeginObject(std::string_view name) = 0;
    virtual void EndObject() = 0;

    // Array: a writer is given `count`; a reader sets it to the stored length. Returns false when
    // a reader finds no array under `name` (EndArray must not be called).
    virtual bool BeginArray(std::string_view name, std::size_t& count) = 0;
    virtual void EndArray() = 0;

    // A link to another object of the same template (ObjectLink<T>), stored as its path from
    // the template root. Visitors that know nothing of templates read and write that path as a
    // string field; the template builder and the copier resolve and rewrite it.
    virtual void Link(std::string_view name, ObjectLinkBase& link) { Field(name, LinkPathText(link)); }

    // The generic entry point: primitives, enums (stored as their number), records with
    // VisitFields, and vectors of any of these.
    template <typename T>
    void Visit(std::string_view name, T& value) {
        if constexpr (std::is_enum_v<T>) {
            auto n = static_cast<std::int32_t>(value);
            Field(name, n);
            if (IsReading()) value = static_cast<T>(n);
        } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t> ||
                             std::is_same_v<T, std::uint16_t>) {
            std::int32_t n = value;
            Field(name, n);
            if (IsReading()) value = static_cast<T>(n);
        } else if constexpr (std::is_base_of_v<ObjectLinkBase, T>) {
            Link(name, value);
        } else if constexpr (VisitableRecord<T>) {
            if (BeginObject(name)) {
                value.VisitFields(*this);
                EndObject();
            }
        } else if constexpr (VisitableValue<T>) {
            if (BeginObject(name)) {
                VisitFields(*this, value);
                EndObject();
            }
        } else {
            Field(name, value);
        }
    }

    template <typename T>
    void Visit(std::string_view name, std::vector<T>& values) {
        std::size_t count = values.size();
        if (!BeginArray(name, count)) return;
        if (IsReading()) values.assign(count, T{});
        for (auto& element : values) Visit(std::string_view{}, element);
        EndArray();
    }

    // Bool vectors are packed; visit them through a temporary.
    void Visit(std::string_view name, std::vector<bool>& values) {
        std::size_t count = values.size();
        if (!BeginArray(name, count)) return;
        if (IsReading()) values.assign(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            bool b = values[i];
            Field(std::string_view{}, b);
            values[i] = b;
        }
        EndArray();
    }
};

// Passes every field on to another visitor; derive from it to handle some fields differently
// (the template builder intercepts links this way).
class ForwardingVisitor : public FieldVisitor {
public:
    explicit ForwardingVisitor(FieldVisitor& inner) : inner_(inner) {}
    bool IsReading() const override { return inner_.IsReading(); }
    void Field(std::string_view name, bool& value) override { inner_.Field(name, value); }
    void Field(std::string_view name, std::int32_t& value) override { inner_.Field(name, value); }
    void Field(std::string_view name, std::int64_t& value) override { inner_.Field(name, value); }
    void Field(std::string_view name, float& value) override { inner_.Field(name, value); }
    void Field(std::string_view name, double& value) override { inner_.Field(name, value); }
    void Field(std::string_view name, std::string& value) override { inner_.Field(name, value); }
    bool BeginObject(std::string_view name) override { return inner_.BeginObject(name); }
    void EndObject() override { inner_.EndObject(); }
    bool BeginArray(std::string_view name, std::size_t& count) override { return inner_.BeginArray(name, count); }
    void EndArray() override { inner_.EndArray(); }
    void Link(std::string_view name, ObjectLinkBase& link) override { inner_.Link(name, link); }

protected:
    FieldVisitor& inner_;
};

}  // namespace platform
