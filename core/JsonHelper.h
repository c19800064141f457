#pragma once
// Arrays and lists of plain records as one JSON text, in the wrapped form {"Datas":[...]} that
// the record serialiser needs (it cannot take a bare array at the top level). Each element is
// written through its field list (fields by name in declaration order, enums as numbers);
// the compact text has no white space.
//
// Reading gives nullopt for an empty text, malformed JSON or a document without a "Datas"
// array (the last two are logged by the serialiser); callers test for it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

struct JsonHelper {
    template <typename T>
    static std::optional<std::vector<T>> FromJson(std::string_view json) {
        return platform::Json::FromJsonWrapped<T>(json);
    }
    template <typename T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        return platform::Json::ToJsonWrapped(array, prettyPrint);
    }
};

// The same wire form over growable lists (in C++ both are std::vector).
struct JsonListHelper {
    template <typename T>
    static std::optional<std::vector<T>> FromJson(std::string_view json) {
        return platform::Json::FromJsonWrapped<T>(json);
    }
    template <typename T>
    static std::string ToJson(const std::vector<T>& list, bool prettyPrint = false) {
        return platform::Json::ToJsonWrapped(list, prettyPrint);
    }
};
