/*
 * Converts a value to text or to an SDK parameter by switching on its kind, which tells whether
 * the integer, the number or the text field holds the value.
 */
#include "services/AnalyticValue.h"

#include "core/StringExtensions.h"

std::string AnalyticValue::Text() const {
    switch (kind_) {
        case Kind::Null: return "";
        case Kind::Int32:
        case Kind::Int64: return std::to_string(integer_);
        case Kind::Float: return StringExtensions::FromDouble(static_cast<float>(number_));
        case Kind::Double: return StringExtensions::FromDouble(number_);
        case Kind::Text: return text_;
    }
    return "";
}

std::optional<platform::AnalyticsParameter> AnalyticValue::ToParameter(const std::string& name,
                                                                       bool dropEmptyText) const {
    switch (kind_) {
        case Kind::Null: return std::nullopt;
        case Kind::Int32:
        case Kind::Int64: return platform::AnalyticsParameter::Int(name, integer_);
        case Kind::Float:
        case Kind::Double: return platform::AnalyticsParameter::Double(name, number_);
        case Kind::Text:
            // Only text can be dropped here: an integer 0 is still sent, while "" gives nullopt
            // when dropEmptyText is set.
            if (dropEmptyText && text_.empty()) return std::nullopt;
            return platform::AnalyticsParameter::Text(name, text_);
    }
    return std::nullopt;
}
