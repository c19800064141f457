// Records to and from JsonValue through their field list.
#include <cmath>
#include <limits>

#include "platform/assert/Assert.h"
#include "platform/json/Json.h"

namespace platform {

// ---- JsonWriter -------------------------------------------------------------------------------

JsonWriter::JsonWriter() : root_(JsonValue::MakeObject()) { stack_.push_back(&root_); }

// Needs every Begin matched by its End, so that only the root is left on the stack. The tree is
// moved out, then root and stack are reset, which leaves the writer ready for another record.
JsonValue JsonWriter::TakeResult() {
    CONTRACT_ASSERT(stack_.size() == 1, "JsonWriter: unbalanced Begin/End");
    JsonValue result = std::move(root_);
    root_ = JsonValue::MakeObject();
    stack_.assign(1, &root_);
    return result;
}

// Inside an array the name is ignored and the value goes to the end. The returned reference points
// into the container's storage, so it holds only until that container next grows.
JsonValue& JsonWriter::Add(std::string_view name, JsonValue value) {
    JsonValue& top = *stack_.back();
    if (top.IsArray()) return top.Append(std::move(value));
    // A record's field names are distinct, so the object is built by appending.
    return top.AddMember(std::string(name), std::move(value));
}

void JsonWriter::Field(std::string_view name, bool& value) { Add(name, JsonValue(value)); }
void JsonWriter::Field(std::string_view name, std::int32_t& value) { Add(name, JsonValue(value)); }
void JsonWriter::Field(std::string_view name, std::int64_t& value) { Add(name, JsonValue(value)); }
void JsonWriter::Field(std::string_view name, float& value) { Add(name, JsonValue(value)); }
void JsonWriter::Field(std::string_view name, double& value) { Add(name, JsonValue(value)); }
void JsonWriter::Field(std::string_view name, std::string& value) { Add(name, JsonValue(value)); }

bool JsonWriter::BeginObject(std::string_view name) {
    // Only the innermost container grows, so the pointers to its ancestors stay valid.
    stack_.push_back(&Add(name, JsonValue::MakeObject()));
    return true;
}

void JsonWriter::EndObject() {
    CONTRACT_ASSERT(stack_.size() > 1 && stack_.back()->IsObject(), "JsonWriter: a member inside an object");
    // The size is tested again here so that the root entry is not popped; Add needs a non-empty
    // stack.
    if (stack_.size() > 1) stack_.pop_back();
}

bool JsonWriter::BeginArray(std::string_view name, std::size_t& count) {
    JsonValue& array = Add(name, JsonValue::MakeArray());
    array.Reserve(count);
    stack_.push_back(&array);
    return true;
}

void JsonWriter::EndArray() {
    CONTRACT_ASSERT(stack_.size() > 1 && stack_.back()->IsArray(), "JsonWriter: an element inside an array");
    if (stack_.size() > 1) stack_.pop_back();
}

// ---- JsonReader -------------------------------------------------------------------------------

JsonReader::JsonReader(const JsonValue& root, std::vector<std::string>* problems, std::vector<std::string>* visited)
    : problems_(problems), visited_(visited) {
    stack_.push_back(Frame{&root, 0});
}

// Finds the value for the next field and leaves its full path in path_. The path is first cut back
// to the container's own, which drops whatever the previous field or nested container added. In
// the array "units" the third call gives "units[2]"; with that element open, "maxHealth" gives
// "units[2].maxHealth".
const JsonValue* JsonReader::Next(std::string_view name) {
    Frame& frame = stack_.back();
    path_.resize(frame.pathLength);
    if (frame.container->IsArray()) {
        // The index advances even when the element is then refused, so one bad element does not
        // shift those after it.
        const std::size_t index = frame.nextIndex++;
        path_ += '[';
        path_ += std::to_string(index);
        path_ += ']';
        return frame.container->At(index);
    }
    if (!path_.empty()) path_ += '.';
    path_ += name;
    // Recorded before the lookup, so names absent from the document are listed too. Array elements
    // themselves are not.
    if (visited_) visited_->push_back(path_);
    return frame.container->Find(name);
}

// Relies on path_ as the latest Next left it, so it must run before another field is asked for.
void JsonReader::Problem(const char* what) {
    if (problems_) problems_->push_back(path_ + ": " + what);
}

void JsonReader::Field(std::string_view name, bool& value) {
    const JsonValue* v = Next(name);
    // An absent member is not a problem, but a JSON null is a present value of the wrong type and
    // is reported.
    if (!v) return;
    if (v->IsBool())
        value = v->AsBool();
    else
        Problem("expected boolean");
}

namespace {

// Integer fields accept floating numbers, truncated toward zero; a number beyond the field's
// range is refused rather than wrapped or clamped.
template <typename Int>
bool ReadInteger(const JsonValue& v, Int& out) {
    if (v.IsInteger()) {
        const std::int64_t i = v.AsInt64();
        if constexpr (sizeof(Int) < sizeof(std::int64_t)) {
            // Leaves out untouched on failure, so the field keeps its default.
            if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) return false;
        }
        out = static_cast<Int>(i);
        return true;
    }
    const double d = std::trunc(v.AsDouble());
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // The upper bound is -lo, exclusive, because the int64 maximum has no exact double while the
    // power of two above it has. For 32 bits, 2147483647.9 truncates to 2147483647 and passes;
    // 2147483648.0 is refused. NaN fails both comparisons, so the negated form refuses it as well.
    if (!(d >= lo && d < -lo)) return false;
    out = static_cast<Int>(d);
    return true;
}

}  // namespace

void JsonReader::Field(std::string_view name, std::int32_t& value) {
    const JsonValue* v = Next(name);
    if (!v) return;
    if (!v->IsNumber())
        Problem("expected number");
    else if (!ReadInteger(*v, value))
        Problem("number out of range for a 32-bit integer");
}

void JsonReader::Field(std::string_view name, std::int64_t& value) {
    const JsonValue* v = Next(name);
    if (!v) return;
    if (!v->IsNumber())
        Problem("expected number");
    else if (!ReadInteger(*v, value))
        Problem("number out of range for a 64-bit integer");
}

void JsonReader::Field(std::string_view name, float& value) {
    const JsonValue* v = Next(name);
    if (!v) return;
    if (v->IsNumber())
        value = v->AsFloat();
    else
        Problem("expected number");
}

void JsonReader::Field(std::string_view name, double& value) {
    const JsonValue* v = Next(name);
    if (!v) return;
    if (v->IsNumber())
        value = v->AsDouble();
    else
        Problem("expected number");
}

void JsonReader::Field(std::string_view name, std::string& value) {
    const JsonValue* v = Next(name);
    if (!v) return;
    if (v->IsString())
        value = v->StringRef();
    else
        Problem("expected string");
}

bool JsonReader::BeginObject(std::string_view name) {
    const JsonValue* v = Next(name);
    if (!v) return false;
    if (!v->IsObject()) {
        Problem("expected object");
        return false;
    }
    // The frame points into the caller's document, which must stay alive and unchanged while
    // reading. Call EndObject only after a true result, since false pushes no frame.
    stack_.push_back(Frame{v, path_.size()});
    return true;
}

void JsonReader::EndObject() {
    CONTRACT_ASSERT(stack_.size() > 1 && stack_.back().container->IsObject(), "JsonReader: a member inside an object");
    if (stack_.size() > 1) stack_.pop_back();
}

bool JsonReader::BeginArray(std::string_view name, std::size_t& count) {
    const JsonValue* v = Next(name);
    if (!v) return false;
    if (!v->IsArray()) {
        Problem("expected array");
        return false;
    }
    // Set only on success; otherwise the caller's count is unchanged.
    count = v->Size();
    stack_.push_back(Frame{v, path_.size()});
    return true;
}

void JsonReader::EndArray() {
    CONTRACT_ASSERT(stack_.size() > 1 && stack_.back().container->IsArray(), "JsonReader: an element inside an array");
    if (stack_.size() > 1) stack_.pop_back();
}

}  // namespace platform
