// Json::Parse: nlohmann's SAX parser builds our JsonValue directly (no intermediate nlohmann
// document). Every failure becomes a log line and nullopt; nothing escapes as an exception.
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>

#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace platform {

// Deep nesting is refused at parse time so that nothing later (destruction, writing, equality,
// all recursive) can run out of stack on hostile input.
constexpr std::size_t kMaxParseDepth = 512;

class JsonParseBuilder {
public:
    using Json = nlohmann::json;

    bool null() { return Put(JsonValue()); }
    bool boolean(bool v) { return Put(JsonValue(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(JsonValue(static_cast<std::int64_t>(v))); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(JsonValue(static_cast<std::uint64_t>(v))); }
    bool number_float(Json::number_float_t v, const Json::string_t& text) {
        // Text such as 1e400 reads as infinity, which no JSON text can hold: it could not be
        // written back, so it is refused like any other malformed text.
        if (!std::isfinite(v)) return Fail("number beyond the range of a double");
        JsonValue value(static_cast<double>(v));
        // The float nearest the text itself, not the double rounded again.
        float f = 0.0f;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), f);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size()) value.float_ = f;
        return Put(std::move(value));
    }
    bool string(Json::string_t& v) { return Put(JsonValue(std::move(v))); }
    bool binary(Json::binary_t&) { return Fail("binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(JsonValue::MakeObject()); }
    bool key(Json::string_t& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() {
        RemoveDuplicates(*stack_.back());
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(JsonValue::MakeArray()); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) { return Fail(e.what()); }

    JsonValue& Root() { return root_; }
    const std::string& Error() const { return error_; }

private:
    JsonValue* Put(JsonValue value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        JsonValue& top = *stack_.back();
        if (top.IsArray()) return &top.Append(std::move(value));
        return &top.AddMember(std::move(key_), std::move(value));
    }

    bool Open(JsonValue container) {
        if (stack_.size() >= kMaxParseDepth) return Fail("nesting deeper than 512 levels");
        // Only the innermost open container grows, so the pointers to its ancestors stay valid.
        stack_.push_back(Put(std::move(container)));
        return true;
    }

    bool Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }

    // A repeated member name keeps its first position and its last value (as most readers do),
    // with a warning, since in data files it is nearly always a mistake.
    void RemoveDuplicates(JsonValue& object) {
        auto& members = object.members_;
        if (members.size() < 2) return;
        std::vector<bool> dropped(members.size(), false);
        bool any = false;
        std::unordered_map<std::string_view, std::size_t> first;
        first.reserve(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            auto [it, inserted] = first.emplace(members[i].name, i);
            if (inserted) continue;
            Log::Warning("json", "duplicate member \"%s\"; the last one is used", members[i].name.c_str());
            members[it->second].value = std::move(members[i].value);
            dropped[i] = true;
            any = true;
        }
        if (!any) return;
        first.clear();
        std::size_t out = 0;
        for (std::size_t i = 0; i < members.size(); ++i)
            if (!dropped[i]) {
                if (out != i) members[out] = std::move(members[i]);
                ++out;
            }
        members.resize(out);
    }

    JsonValue root_;
    std::vector<JsonValue*> stack_;
    std::string key_;
    std::string error_;
};

namespace Json {

std::optional<JsonValue> ParseQuiet(std::string_view text, std::string* error) {
    try {
        JsonParseBuilder builder;
        if (nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder)) {
            return std::move(builder.Root());
        }
        if (error) *error = builder.Error().empty() ? "parse failed" : builder.Error();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

std::optional<JsonValue> Parse(std::string_view text, std::string_view source) {
    std::string error;
    std::optional<JsonValue> value = ParseQuiet(text, &error);
    if (!value) {
        const int nameLength = source.empty() ? 4 : static_cast<int>(source.size());
        Log::Warning("json", "%.*s is not valid JSON: %s", nameLength, source.empty() ? "text" : source.data(),
                     error.c_str());
    }
    return value;
}

}  // namespace Json

}  // namespace platform
