// SPDX-License-Identifier: MIT
// The refusal of a library or plug-in that cannot be used, whatever its format.
#pragma once

#include <stdexcept>

namespace host {

// A library that cannot be used as a plug-in; what() is one line for the user.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace host
