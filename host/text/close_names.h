// SPDX-License-Identifier: MIT
// The names that a mistyped one was probably meant to be, for "did you mean ...".
#pragma once

#include <string>
#include <vector>

namespace host {

// Where in known the names nearest to typed stand, in any case, in order: those that begin
// with it (three letters or more), else those the fewest typing slips from it (a letter
// swapped, missing, extra or wrong), if that is at most one slip for every three letters
// typed, or one. Empty when none is close.
std::vector<size_t> closeNames(const std::string& typed, const std::vector<std::string>& known);

}  // namespace host
