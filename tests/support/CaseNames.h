#pragma once
// Names the cases of a table-driven suite by their row number. Without it GoogleTest names a
// record parameter by its raw bytes, which change from run to run when the record holds a
// pointer or padding, so CTest could not find the case again by name.
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

struct CaseIndexName {
    template <typename T>
    std::string operator()(const testing::TestParamInfo<T>& info) const {
        return "Case" + std::to_string(info.index);
    }
};

}  // namespace testing_support
