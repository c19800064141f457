#pragma once
// JSON for the engine and the game: a small document type (`JsonValue`), text parsing and
// writing (`Json::Parse`, `Json::Dump`), and records to and from JSON through their field list
// (`Json::ToJson`, `Json::FromJson`, see Fields.h).
//
// Number text is culture-invariant ("." decimal point whatever the process locale) and
// shortest round-trip: a float field holding 0.1f is written "0.1" and reads back as 0.1f.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json/Fields.h"

namespace platform {

enum class JsonType { Null, Bool, Number, String, Array, Object };

// How a number was made: integral numbers are exact int64; floating numbers remember whether
// they came from a float, so writing them gives the shortest text for that float.
enum class JsonNumberKind { Integer, Float, Double };

struct JsonMember;

class JsonValue {
public:
    JsonValue() = default;
    JsonValue(std::nullptr_t);
    JsonValue(bool value);
    JsonValue(float value);
    JsonValue(double value);
    JsonValue(const char* value);
    JsonValue(std::string value);
    JsonValue(std::string_view value);
    // Any integer type but bool. Unsigned values above the int64 range become doubles.
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    JsonValue(T value) {
        SetInteger(value);
    }

    static JsonValue MakeArray();
    static JsonValue MakeObject();

    JsonType Type() const { return type_; }
    bool IsNull() const { return type_ == JsonType::Null; }
    bool IsBool() const { return type_ == JsonType::Bool; }
    bool IsNumber() const { return type_ == JsonType::Number; }
    bool IsInteger() const { return type_ == JsonType::Number && kind_ == JsonNumberKind::Integer; }
    bool IsString() const { return type_ == JsonType::String; }
    bool IsArray() const { return type_ == JsonType::Array; }
    bool IsObject() const { return type_ == JsonType::Object; }
    // Meaningful for numbers only.
    JsonNumberKind NumberKind() const { return kind_; }

    // Typed reads; a value of another type gives the default. Integers read from floating
    // numbers truncate toward zero and saturate at the limits of the type; floating reads of
    // integers convert.
    bool AsBool(bool def = false) const;
    std::int32_t AsInt(std::int32_t def = 0) const;
    std::int64_t AsInt64(std::int64_t def = 0) const;
    float AsFloat(float def = 0.0f) const;
    double AsDouble(double def = 0.0) const;
    std::string AsString(std::string_view def = {}) const;
    // The stored text without a copy; empty for non-strings.
    const std::string& StringRef() const { return string_; }

    // Elements of an array or members of an object; 0 for other values.
    std::size_t Size() const;
    bool Empty() const { return Size() == 0; }

    // Object members in insertion order. Find gives nullptr when absent or not an object;
    // Get gives a null value instead, so reads can chain: doc.Get("a").Get("b").AsInt().
    const JsonValue* Find(std::string_view name) const;
    JsonValue* Find(std::string_view name);
    const JsonValue& Get(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<JsonMember>& Members() const;

    // Array elements. At gives nullptr past the end or for non-arrays.
    const JsonValue* At(std::size_t index) const;
    const std::vector<JsonValue>& Elements() const;

    // Building. A null value becomes an object (operator[] by name, Set) or an array (Append)
    // on first use; using a value of another type that way is a programming error.
    JsonValue& operator[](std::string_view name);
    JsonValue& operator[](std::size_t index);
    // Replaces an existing member of that name, otherwise appends.
    JsonValue& Set(std::string_view name, JsonValue value);
    // Appends without looking for a member of the same name; for writers that know their names
    // are distinct (a record's field list), it keeps building a large object linear.
    JsonValue& AddMember(std::string name, JsonValue value);
    bool Remove(std::string_view name);
    JsonValue& Append(JsonValue value);
    void Reserve(std::size_t count);

    // Same JSON value: numbers compare by value (a float-kind number compares as float, so
    // 0.1f equals a parsed 0.1); object members compare regardless of their order.
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    friend class JsonParseBuilder;

    void SetInteger(std::int64_t value);
    void SetInteger(std::uint64_t value);
    template <typename T>
    void SetInteger(T value) {
        if constexpr (std::is_signed_v<T>)
            SetInteger(static_cast<std::int64_t>(value));
        else
            SetInteger(static_cast<std::uint64_t>(value));
    }
    void BecomeObject();
    void BecomeArray();

    JsonType type_ = JsonType::Null;
    JsonNumberKind kind_ = JsonNumberKind::Integer;
    bool bool_ = false;
    // Floating numbers keep the float nearest their text besides the double, so reading a float
    // field from parsed text is exact (never rounded twice through the double).
    float float_ = 0.0f;
    std::int64_t int_ = 0;
    double double_ = 0.0;
    std::string string_;
    std::vector<JsonValue> elements_;
    std::vector<JsonMember> members_;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

// Defined once JsonMember is complete: a constructor body needs the member vector's destructor,
// which clang instantiates at once (a vector of an incomplete type is usable only after that).
inline JsonValue::JsonValue(std::nullptr_t) {}

// Writes a record's fields, in field order, into an object.
class JsonWriter final : public FieldVisitor {
public:
    JsonWriter();

    bool IsReading() const override { return false; }
    void Field(std::string_view name, bool& value) override;
    void Field(std::string_view name, std::int32_t& value) override;
    void Field(std::string_view name, std::int64_t& value) override;
    void Field(std::string_view name, float& value) override;
    void Field(std::string_view name, double& value) override;
    void Field(std::string_view name, std::string& value) override;
    bool BeginObject(std::string_view name) override;
    void EndObject() override;
    bool BeginArray(std::string_view name, std::size_t& count) override;
    void EndArray() override;

    // The object built so far (the root record's members).
    const JsonValue& Result() const { return root_; }
    JsonValue TakeResult();

private:
    JsonValue& Add(std::string_view name, JsonValue value);

    JsonValue root_;
    std::vector<JsonValue*> stack_;
};

// Reads a record's fields from an object. Absent fields keep their defaults; a field of the
// wrong JSON type keeps its default and, when a problem list is given, is recorded there as
// "path: expected number". The visited list, when given, receives the path of every member the
// record asked for ("units[2].maxHealth"), so a checker can report the keys nobody reads
// (see Json::UnknownMembers).
class JsonReader final : public FieldVisitor {
public:
    explicit JsonReader(const JsonValue& root, std::vector<std::string>* problems = nullptr,
                        std::vector<std::string>* visited = nullptr);

    bool IsReading() const override { return true; }
    void Field(std::string_view name, bool& value) override;
    void Field(std::string_view name, std::int32_t& value) override;
    void Field(std::string_view name, std::int64_t& value) override;
    void Field(std::string_view name, float& value) override;
    void Field(std::string_view name, double& value) override;
    void Field(std::string_view name, std::string& value) override;
    bool BeginObject(std::string_view name) override;
    void EndObject() override;
    bool BeginArray(std::string_view name, std::size_t& count) override;
    void EndArray() override;

private:
    struct Frame {
        const JsonValue* container;
        std::size_t pathLength;  // length of path_ naming this container
        std::size_t nextIndex = 0;
    };
    // The value for the next field (a member by name, or the next array element), or nullptr.
    // Leaves path_ naming it; the caller restores the length.
    const JsonValue* Next(std::string_view name);
    void Problem(const char* what);

    std::vector<Frame> stack_;
    std::string path_;
    std::vector<std::string>* problems_;
    std::vector<std::string>* visited_;
};

namespace Json {

// Parses JSON text. Malformed text (or nesting deeper than 512) is logged, naming `source` when
// given, and gives nullopt; it never throws.
std::optional<JsonValue> Parse(std::string_view text, std::string_view source = {});
// The same without a log line; the reason goes to `error` when given. For text whose content
// must not reach the log (the parser's messages quote the text near the fault).
std::optional<JsonValue> ParseQuiet(std::string_view text, std::string* error = nullptr);

// Compact form has no whitespace at all; the pretty form indents by 4 spaces. NaN and infinity
// (which JSON cannot hold) are written as 0 with a warning; invalid UTF-8 in strings is written
// as U+FFFD with a warning, so the text always parses back.
std::string Dump(const JsonValue& value, bool pretty = false);

// Member paths of `document` that are not in `visited` (as filled by a JsonReader). Members
// under an unvisited member are not listed again.
std::vector<std::string> UnknownMembers(const JsonValue& document, const std::vector<std::string>& visited);

// Records: any type with `void VisitFields(platform::FieldVisitor&)`. Writing never assigns a
// field, so a const record is fine.
template <VisitableRecord T>
JsonValue ToValue(const T& record) {
    JsonWriter writer;
    const_cast<T&>(record).VisitFields(writer);
    return writer.TakeResult();
}

template <VisitableRecord T>
std::string ToJson(const T& record, bool pretty = false) {
    return Dump(ToValue(record), pretty);
}

// False when `value` is not an object (the record keeps its defaults).
template <VisitableRecord T>
bool FromValue(const JsonValue& value, T& record, std::vector<std::string>* problems = nullptr) {
    if (!value.IsObject()) {
        if (problems) problems->push_back("(root): expected object");
        return false;
    }
    JsonReader reader(value, problems);
    record.VisitFields(reader);
    return true;
}

namespace detail {
void LogNotObject();
void LogNoWrappedArray();
}  // namespace detail

// False, with a log line, on malformed text or a top level that is not an object; the record
// then keeps its defaults.
template <VisitableRecord T>
bool FromJson(std::string_view text, T& record) {
    std::optional<JsonValue> value = Parse(text);
    if (!value) return false;
    if (!value->IsObject()) {
        detail::LogNotObject();
        return false;
    }
    return FromValue(*value, record);
}

// Arrays wrapped in an object, {"Datas":[...]}, the form the game stores lists in.
inline constexpr std::string_view kWrappedMember = "Datas";

template <typename T>
JsonValue ToValueWrapped(const std::vector<T>& values) {
    JsonWriter writer;
    writer.Visit(kWrappedMember, const_cast<std::vector<T>&>(values));
    return writer.TakeResult();
}

template <typename T>
std::string ToJsonWrapped(const std::vector<T>& values, bool pretty = false) {
    return Dump(ToValueWrapped(values), pretty);
}

// nullopt when `value` has no "Datas" array.
template <typename T>
std::optional<std::vector<T>> FromValueWrapped(const JsonValue& value) {
    const JsonValue* data = value.Find(kWrappedMember);
    if (!data || !data->IsArray()) return std::nullopt;
    std::vector<T> values;
    JsonReader reader(value);
    reader.Visit(kWrappedMember, values);
    return values;
}

// nullopt when the text is empty (quietly: nothing stored yet), malformed or has no "Datas"
// array (both logged). {"Datas":[]} gives an empty vector.
template <typename T>
std::optional<std::vector<T>> FromJsonWrapped(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::optional<JsonValue> value = Parse(text);
    if (!value) return std::nullopt;
    std::optional<std::vector<T>> values = FromValueWrapped<T>(*value);
    if (!values) detail::LogNoWrappedArray();
    return values;
}

}  // namespace Json

}  // namespace platform
