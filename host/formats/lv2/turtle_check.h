// SPDX-License-Identifier: MIT
// Turtle read completely and strictly before lilv reads it: lilv goes on past a syntax
// error with the part it read, and decodes text that is no base64 into bytes all the same.
#pragma once

#include <string>

namespace host {

// Empty when text is Turtle without error whose base64Binary literals are base64; else
// where and what, e.g. "line 77, column 64: end of file in long string".
std::string turtleError(const std::string& text);

// The same for an LV2 state, which must also give something the type pset:Preset: lilv
// reads a state from its first preset and crashes on a document without one.
std::string stateTurtleError(const std::string& text);

// The same as turtleError for a Turtle file, read by serd.
std::string turtleFileError(const std::string& path);

}  // namespace host
