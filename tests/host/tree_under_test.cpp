// SPDX-License-Identifier: MIT
#include "tests/host/tree_under_test.h"

#include <cstdlib>
#include <stdexcept>

namespace host_testing {

// Reads the tests' environment: an unset variable throws, while one set to an empty text is
// returned as it is, which hostIsEmulated() takes as no emulator.
std::string underTest(const char* variable)
{
    const char* value = std::getenv(variable);
    if (value == nullptr)
        throw std::runtime_error(std::string(variable) + " is not set: CTest sets it to name the tree under test");
    return value;
}

bool hostIsEmulated() { return !underTest("HOLLOWTIDE_EMULATOR").empty(); }

}  // namespace host_testing
