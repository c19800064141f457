#pragma once
// One parameter value of an analytics event as the game passes it, and the ordered parameter
// list of one event.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/Analytics.h"

class AnalyticValue {
public:
    enum class Kind { Null, Int32, Int64, Float, Double, Text };

    AnalyticValue() = default;
    AnalyticValue(std::nullptr_t) {}
    AnalyticValue(int value) : kind_(Kind::Int32), integer_(value) {}
    AnalyticValue(long long value) : kind_(Kind::Int64), integer_(value) {}
    AnalyticValue(long value) : kind_(Kind::Int64), integer_(value) {}
    AnalyticValue(float value) : kind_(Kind::Float), number_(value) {}
    AnalyticValue(double value) : kind_(Kind::Double), number_(value) {}
    AnalyticValue(const char* value) : kind_(value ? Kind::Text : Kind::Null), text_(value ? value : "") {}
    AnalyticValue(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}
    AnalyticValue(std::string_view value) : kind_(Kind::Text), text_(value) {}
    // A flag is sent as its text form, "True" or "False".
    AnalyticValue(bool value) : kind_(Kind::Text), text_(value ? "True" : "False") {}

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    // The value's text form (numbers culture-invariant).
    std::string Text() const;

    // The SDK parameter: doubles and floats as doubles, 32- and 64-bit integers as integers,
    // anything else as its text. Null values give nullopt; with `dropEmptyText` so do values
    // whose text form is empty.
    std::optional<platform::AnalyticsParameter> ToParameter(const std::string& name, bool dropEmptyText) const;

private:
    Kind kind_ = Kind::Null;
    std::int64_t integer_ = 0;
    double number_ = 0;
    std::string text_;
};

using AnalyticParams = std::vector<std::pair<std::string, AnalyticValue>>;
