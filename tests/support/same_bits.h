// SPDX-License-Identifier: MIT
// Two renders of one session held to the same sample bits, the first difference named.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

inline void expectSameBits(const std::vector<float>& rendered, const std::vector<float>& reference,
                           const std::string& channel)
{
    ASSERT_EQ(rendered.size(), reference.size());
    for (size_t n = 0; n < rendered.size(); ++n) {
        if (std::memcmp(&rendered[n], &reference[n], sizeof(float)) != 0) {
            ADD_FAILURE() << channel << " differs first at frame " << n << ": " << rendered[n] << " against "
                          << reference[n];
            return;
        }
    }
}

}  // namespace testing_support
