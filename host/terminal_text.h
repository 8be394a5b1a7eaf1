// SPDX-License-Identifier: MIT
// Text from files and plug-ins, shown on a terminal: a name that holds control characters
// (an escape sequence that recolours or retitles the terminal) is shown, not obeyed.
#pragma once

#include <string>

namespace host {

// The text with each control character written as \xHH (a backslash as \\); UTF-8 stays.
std::string escapedControls(const std::string& text);

}  // namespace host
