// Names a parameterised test after its case's `name`:
//     INSTANTIATE_TEST_SUITE_P(Cases, SplitTest, testing::ValuesIn(kCases), CaseName());
// gives Cases/SplitTest.Pieces/EmptyFile, which is also its ctest name (the
// tests are found without the printed value of their parameter).
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};
