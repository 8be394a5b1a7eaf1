// SPDX-License-Identifier: MIT
// Text from files and plug-ins, shown on a terminal: a name that holds control characters
// (an escape sequence that recolours or retitles the terminal) is shown, not obeyed.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace host {

// The text with each control character written as \xHH (a backslash as \\); UTF-8 stays.
std::string escapedControls(const std::string& text);

// What print writes, line by line to out, each control character in it shown as above but
// the lines' ends (backslashes as they are): what a plug-in says of itself reaches the
// terminal shown, not obeyed.
// What was printed before print throws is written all the same.
void printShown(std::FILE* out, const std::function<void(std::FILE*)>& print);

}  // namespace host
