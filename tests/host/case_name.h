// SPDX-License-Identifier: MIT
// Names parameterised cases after their `name` field, so a failure says which row it was.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace host_testing {

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

}  // namespace host_testing
