// SPDX-License-Identifier: MIT
// The host's own words for what the command-line parser refuses: no command or a mistyped
// one (with the one it comes closest to), an option without its value or given twice, an
// option or argument the command does not have.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace host {

// The message for error, which parsing argv with app threw, or which the caller made
// because app ran no command.
std::string commandLineMessage(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv);

}  // namespace host
