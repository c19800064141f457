// The document type and the text writer. Parsing is in detail/JsonParse.cpp, records in
// detail/JsonFields.cpp.
#include "platform/assert/Assert.h"
#include "platform/json/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/log/Log.h"

namespace platform {

namespace {

// One shared value that outlives every caller, so Get can return a reference for a missing member
// and lookups can be chained: Get("a").Get("b") works even when "a" is absent.
const JsonValue& NullValue() {
    static const JsonValue null;
    return null;
}

// Lets Elements return a reference for any type, so a loop over a value that is not an array
// simply runs zero times.
const std::vector<JsonValue>& NoElements() {
    static const std::vector<JsonValue> none;
    return none;
}

const std::vector<JsonMember>& NoMembers() {
    static const std::vector<JsonMember> none;
    return none;
}

// Saturating truncation toward zero; NaN gives the default.
template <typename Int>
Int TruncateDouble(double d, Int def) {
    // Tested first because every comparison with NaN is false: it would slip past both range
    // checks into the cast, which is undefined for it.
    if (std::isnan(d)) return def;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // 2^63 (or 2^31) is exact as a double; anything at or above it saturates.
    constexpr double hiExclusive = -lo;
    if (d <= lo) return std::numeric_limits<Int>::min();
    if (d >= hiExclusive) return std::numeric_limits<Int>::max();
    // In range here, so the cast is defined and drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<Int>(d);
}

// An integer and a floating number are equal when the double is exactly that integer.
bool IntegerEqualsDouble(std::int64_t i, double d) {
    // The first test rejects fractions and NaN, the range tests reject infinities and keep the
    // cast defined. Comparing as integers matters above 2^53: 9007199254740993 turned into a
    // double would become 9007199254740992 and wrongly match it.
    if (std::trunc(d) != d || d < -0x1p63 || d >= 0x1p63) return false;
    return static_cast<std::int64_t>(d) == i;
}

bool NumbersEqual(const JsonValue& a, const JsonValue& b) {
    const bool aInt = a.NumberKind() == JsonNumberKind::Integer;
    const bool bInt = b.NumberKind() == JsonNumberKind::Integer;
    if (aInt && bInt) return a.AsInt64() == b.AsInt64();
    if (aInt) return IntegerEqualsDouble(a.AsInt64(), b.AsDouble());
    if (bInt) return IntegerEqualsDouble(b.AsInt64(), a.AsDouble());
    // Compared at the precision of the coarser side, so the double 0.1 equals the float 0.1f,
    // which widened to double would be about 0.1000000015. Two different doubles can therefore
    // both equal the same float.
    if (a.NumberKind() == JsonNumberKind::Float || b.NumberKind() == JsonNumberKind::Float)
        return a.AsFloat() == b.AsFloat();
    return a.AsDouble() == b.AsDouble();
}

}  // namespace

// ---- JsonValue ------------------------------------------------------------------------------

JsonValue::JsonValue(bool value) : type_(JsonType::Bool), bool_(value) {}

// Both precisions are filled in, so AsFloat and AsDouble can each return their field directly;
// widening a float is exact.
JsonValue::JsonValue(float value)
    : type_(JsonType::Number), kind_(JsonNumberKind::Float), float_(value), double_(value) {}

JsonValue::JsonValue(double value)
    : type_(JsonType::Number), kind_(JsonNumberKind::Double), float_(static_cast<float>(value)), double_(value) {}

// A null pointer becomes an empty string, not a JSON null; building a std::string from it directly
// would be undefined.
JsonValue::JsonValue(const char* value) : type_(JsonType::String), string_(value ? value : "") {}

JsonValue::JsonValue(std::string value) : type_(JsonType::String), string_(std::move(value)) {}

JsonValue::JsonValue(std::string_view value) : type_(JsonType::String), string_(value) {}

// float_ and double_ are not updated, so readers have to check kind_ before using them, as AsFloat
// and AsDouble do.
void JsonValue::SetInteger(std::int64_t value) {
    type_ = JsonType::Number;
    kind_ = JsonNumberKind::Integer;
    int_ = value;
}

// Values above 2^63 - 1 do not fit int_ and are kept as a double, which can lose low digits:
// 18446744073709551615 becomes 18446744073709551616, and AsInt64 then returns the largest int64.
void JsonValue::SetInteger(std::uint64_t value) {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        SetInteger(static_cast<std::int64_t>(value));
        return;
    }
    type_ = JsonType::Number;
    kind_ = JsonNumberKind::Double;
    double_ = static_cast<double>(value);
    float_ = static_cast<float>(value);
}

JsonValue JsonValue::MakeArray() {
    JsonValue v;
    v.type_ = JsonType::Array;
    return v;
}

JsonValue JsonValue::MakeObject() {
    JsonValue v;
    v.type_ = JsonType::Object;
    return v;
}

bool JsonValue::AsBool(bool def) const { return type_ == JsonType::Bool ? bool_ : def; }

// Out-of-range numbers saturate instead of wrapping: 3000000000 gives 2147483647. The default is
// for values that are not numbers, and for NaN.
std::int32_t JsonValue::AsInt(std::int32_t def) const {
    if (type_ != JsonType::Number) return def;
    if (kind_ == JsonNumberKind::Integer) {
        if (int_ < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
        if (int_ > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(int_);
    }
    return TruncateDouble<std::int32_t>(double_, def);
}

std::int64_t JsonValue::AsInt64(std::int64_t def) const {
    if (type_ != JsonType::Number) return def;
    if (kind_ == JsonNumberKind::Integer) return int_;
    return TruncateDouble<std::int64_t>(double_, def);
}

// Integers are converted on demand and may round: 16777217 gives 16777216.
float JsonValue::AsFloat(float def) const {
    if (type_ != JsonType::Number) return def;
    return kind_ == JsonNumberKind::Integer ? static_cast<float>(int_) : float_;
}

double JsonValue::AsDouble(double def) const {
    if (type_ != JsonType::Number) return def;
    return kind_ == JsonNumberKind::Integer ? static_cast<double>(int_) : double_;
}

std::string JsonValue::AsString(std::string_view def) const {
    return type_ == JsonType::String ? string_ : std::string(def);
}

std::size_t JsonValue::Size() const {
    if (type_ == JsonType::Array) return elements_.size();
    if (type_ == JsonType::Object) return members_.size();
    return 0;
}

// A linear scan in stored order, so the first of several members with the same name wins. A stored
// null gives a valid pointer, unlike a missing member. The pointer goes stale once members are
// added or removed.
const JsonValue* JsonValue::Find(std::string_view name) const {
    if (type_ != JsonType::Object) return nullptr;
    for (const JsonMember& m : members_)
        if (m.name == name) return &m.value;
    return nullptr;
}

JsonValue* JsonValue::Find(std::string_view name) {
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(name));
}

// A missing member and a stored null look alike here; use Find to tell them apart.
const JsonValue& JsonValue::Get(std::string_view name) const {
    const JsonValue* v = Find(name);
    return v ? *v : NullValue();
}

const std::vector<JsonMember>& JsonValue::Members() const {
    return type_ == JsonType::Object ? members_ : NoMembers();
}

const JsonValue* JsonValue::At(std::size_t index) const {
    if (type_ != JsonType::Array || index >= elements_.size()) return nullptr;
    return &elements_[index];
}

const std::vector<JsonValue>& JsonValue::Elements() const {
    return type_ == JsonType::Array ? elements_ : NoElements();
}

void JsonValue::BecomeObject() {
    if (type_ == JsonType::Object) return;
    // Only a null may change its type, because the assignment below discards whatever the value
    // held.
    CONTRACT_ASSERT(type_ == JsonType::Null, "JsonValue: member access on a value that is not an object");
    *this = MakeObject();
}

void JsonValue::BecomeArray() {
    if (type_ == JsonType::Array) return;
    CONTRACT_ASSERT(type_ == JsonType::Null, "JsonValue: element access on a value that is not an array");
    *this = MakeArray();
}

// A missing name is added with a default value, so even a read through this operator can grow the
// object; Find and Get do not. The returned reference may dangle after the next insertion.
JsonValue& JsonValue::operator[](std::string_view name) {
    BecomeObject();
    if (JsonValue* v = Find(name)) return *v;
    return AddMember(std::string(name), JsonValue());
}

JsonValue& JsonValue::operator[](std::size_t index) {
    BecomeArray();
    // Writing index 3 of a one-element array makes its size 4, with default values in the gap.
    // Growth can move the elements and invalidate earlier references.
    if (index >= elements_.size()) elements_.resize(index + 1);
    return elements_[index];
}

JsonValue& JsonValue::Set(std::string_view name, JsonValue value) {
    BecomeObject();
    // Overwrites in place, so the member keeps its position in the written text.
    if (JsonValue* v = Find(name)) return *v = std::move(value);
    return AddMember(std::string(name), std::move(value));
}

// Appends without looking for the name, which saves the scan but allows duplicates, and Find sees
// only the first of them. Use Set when the name may already exist.
JsonValue& JsonValue::AddMember(std::string name, JsonValue value) {
    BecomeObject();
    members_.push_back(JsonMember{std::move(name), std::move(value)});
    return members_.back().value;
}

// Erases the first match only and shifts the rest down, which keeps the order of the others.
bool JsonValue::Remove(std::string_view name) {
    if (type_ != JsonType::Object) return false;
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        if (it->name == name) {
            members_.erase(it);
            return true;
        }
    }
    return false;
}

JsonValue& JsonValue::Append(JsonValue value) {
    BecomeArray();
    elements_.push_back(std::move(value));
    return elements_.back();
}

// Does nothing for a null, so the value has to be an array or object already.
void JsonValue::Reserve(std::size_t count) {
    if (type_ == JsonType::Array) elements_.reserve(count);
    if (type_ == JsonType::Object) members_.reserve(count);
}

// Member order is ignored but element order counts. Numbers compare by value, so the integer 1
// equals the double 1.0.
bool operator==(const JsonValue& a, const JsonValue& b) {
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
        case JsonType::Null: return true;
        case JsonType::Bool: return a.bool_ == b.bool_;
        case JsonType::Number: return NumbersEqual(a, b);
        case JsonType::String: return a.string_ == b.string_;
        case JsonType::Array: return a.elements_ == b.elements_;
        case JsonType::Object: {
            // Catches extra members in b, which the loop over a would miss: {"x":1} against
            // {"x":1,"y":2}.
            if (a.members_.size() != b.members_.size()) return false;
            for (const JsonMember& m : a.members_) {
                const JsonValue* other = b.Find(m.name);
                if (!other || !(*other == m.value)) return false;
            }
            return true;
        }
    }
    return false;
}

// ---- Writing text -----------------------------------------------------------------------------

namespace {

// Builds the text in one string by walking the value recursively, and counts what JSON cannot hold
// so that Take logs one summary per kind. Take moves the text out, so a writer serves for one
// document.
class TextWriter {
public:
    explicit TextWriter(bool pretty) : pretty_(pretty) {}

    // `depth` affects indentation only. In pretty mode {"a":[1]} puts "a" after 4 spaces and 1
    // after 8, while empty arrays and objects stay on one line.
    void Write(const JsonValue& v, int depth) {
        switch (v.Type()) {
            case JsonType::Null: out_ += "null"; break;
            case JsonType::Bool: out_ += v.AsBool() ? "true" : "false"; break;
            case JsonType::Number: WriteNumber(v); break;
            case JsonType::String: WriteString(v.StringRef()); break;
            case JsonType::Array: {
                const auto& elements = v.Elements();
                if (elements.empty()) {
                    out_ += "[]";
                    break;
                }
                out_ += '[';
                for (std::size_t i = 0; i < elements.size(); ++i) {
                    if (i) out_ += ',';
                    NewLine(depth + 1);
                    Write(elements[i], depth + 1);
                }
                NewLine(depth);
                out_ += ']';
                break;
            }
            case JsonType::Object: {
                const auto& members = v.Members();
                if (members.empty()) {
                    out_ += "{}";
                    break;
                }
                out_ += '{';
                for (std::size_t i = 0; i < members.size(); ++i) {
                    if (i) out_ += ',';
                    NewLine(depth + 1);
                    WriteString(members[i].name);
                    out_ += pretty_ ? ": " : ":";
                    Write(members[i].value, depth + 1);
                }
                NewLine(depth);
                out_ += '}';
                break;
            }
        }
    }

    std::string Take() {
        if (nonFinite_)
            Log::Warning("json", "%d NaN or infinite number(s) written as 0 (JSON has no such numbers)", nonFinite_);
        if (badUtf8_) Log::Warning("json", "%d string(s) with invalid UTF-8 written with U+FFFD", badUtf8_);
        return std::move(out_);
    }

private:
    void NewLine(int depth) {
        if (!pretty_) return;
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth) * 4, ' ');
    }

    // std::to_chars is locale-independent and, without a precision, gives the shortest text
    // that reads back as the same value of that type.
    void WriteNumber(const JsonValue& v) {
        // The longest shortest-form double takes 24 characters and an int64 at most 20, so the
        // conversion cannot run out of room.
        char buffer[64];
        std::to_chars_result r{};
        switch (v.NumberKind()) {
            case JsonNumberKind::Integer: r = std::to_chars(buffer, buffer + sizeof buffer, v.AsInt64()); break;
            case JsonNumberKind::Float: {
                // Formatted as a float, 0.1f comes out as 0.1; its widened double would come out
                // as 0.10000000149011612.
                const float f = v.AsFloat();
                if (!std::isfinite(f)) return WriteNonFinite();
                r = std::to_chars(buffer, buffer + sizeof buffer, f);
                break;
            }
            case JsonNumberKind::Double: {
                const double d = v.AsDouble();
                if (!std::isfinite(d)) return WriteNonFinite();
                r = std::to_chars(buffer, buffer + sizeof buffer, d);
                break;
            }
        }
        out_.append(buffer, r.ptr);
        // "-0" would read back as the integer 0; keep the sign of a negative zero.
        if (v.NumberKind() != JsonNumberKind::Integer && std::string_view(buffer, r.ptr) == "-0") out_ += ".0";
    }

    void WriteNonFinite() {
        ++nonFinite_;
        out_ += '0';
    }

    // Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid.
    static std::size_t Utf8Length(std::string_view s, std::size_t i) {
        // char may be signed, and then bytes from 0x80 up would be negative and fail the
        // comparisons below.
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
        const unsigned char c = byte(i);
        std::size_t n;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        // The lead byte sets the length, and the narrowed second-byte ranges shut out
        // longer-than-needed forms (after 0xE0 and 0xF0) and code points above U+10FFFF (after
        // 0xF4). 0xC0 and 0xC1 could only start such longer forms.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return 0;
        }
        // A sequence cut off by the end of the string is invalid; this must come before the later
        // bytes are read.
        if (i + n > s.size()) return 0;
        if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
        for (std::size_t k = 2; k < n; ++k)
            if ((byte(i + k) & 0xC0) != 0x80) return 0;
        return n;
    }

    void WriteString(std::string_view s) {
        static const char hex[] = "0123456789abcdef";
        bool replaced = false;
        out_ += '"';
        for (std::size_t i = 0; i < s.size();) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x80) {
                const std::size_t n = Utf8Length(s, i);
                // Skips one byte per replacement, so valid text after the damage survives: E2 82
                // 41 gives two replacement characters and then "A".
                if (n == 0) {
                    out_ += "\xEF\xBF\xBD";
                    replaced = true;
                    ++i;
                } else {
                    out_.append(s.substr(i, n));
                    i += n;
                }
                continue;
            }
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                case '\b': out_ += "\\b"; break;
                case '\f': out_ += "\\f"; break;
                default:
                    if (c < 0x20) {
                        out_ += "\\u00";
                        out_ += hex[c >> 4];
                        out_ += hex[c & 0xF];
                    } else {
                        out_ += static_cast<char>(c);
                    }
            }
            ++i;
        }
        out_ += '"';
        if (replaced) ++badUtf8_;
    }

    bool pretty_;
    // Counts numbers, while badUtf8_ counts strings, however many bad bytes each one has.
    int nonFinite_ = 0;
    int badUtf8_ = 0;
    std::string out_;
};

// Adds the path of each member that is not in `visited`, built like "units[2].name"; `visited`
// must spell its paths the same way. Array elements are not checked themselves, only the members
// inside them. Other values have no members, which ends the recursion.
void CollectUnknown(const JsonValue& v, const std::string& path, const std::unordered_set<std::string>& visited,
                    std::vector<std::string>& out) {
    if (v.IsArray()) {
        const auto& elements = v.Elements();
        for (std::size_t i = 0; i < elements.size(); ++i)
            CollectUnknown(elements[i], path + "[" + std::to_string(i) + "]", visited, out);
        return;
    }
    for (const JsonMember& m : v.Members()) {
        std::string memberPath = path.empty() ? m.name : path + "." + m.name;
        // An unknown member is reported once and not entered. Containers must be listed too: with
        // only "a.b" visited, {"a":{"b":1}} reports "a".
        if (visited.count(memberPath))
            CollectUnknown(m.value, memberPath, visited, out);
        else
            out.push_back(std::move(memberPath));
    }
}

}  // namespace

namespace Json {

std::string Dump(const JsonValue& value, bool pretty) {
    TextWriter writer(pretty);
    writer.Write(value, 0);
    return writer.Take();
}

// Results follow document order. The list is copied into a set so that each lookup does not scan
// it.
std::vector<std::string> UnknownMembers(const JsonValue& document, const std::vector<std::string>& visited) {
    const std::unordered_set<std::string> known(visited.begin(), visited.end());
    std::vector<std::string> out;
    CollectUnknown(document, std::string(), known, out);
    return out;
}

namespace detail {

void LogNotObject() { Log::Warning("json", "record text is not a JSON object; defaults kept"); }

void LogNoWrappedArray() {
    // Printed by length and pointer, so the name needs no terminating zero; the precision argument
    // has to be an int, hence the cast.
    Log::Warning("json", "wrapped list has no \"%.*s\" array", static_cast<int>(kWrappedMember.size()),
                 kWrappedMember.data());
}

}  // namespace detail

}  // namespace Json

}  // namespace platform
