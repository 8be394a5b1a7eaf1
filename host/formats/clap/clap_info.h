// SPDX-License-Identifier: MIT
// The info command for a CLAP plug-in: its descriptor, audio ports, latency, presets and the
// table of its parameters with their ids and flags.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// With a state file, the values that it gives the plug-in.
void printClapInfo(const std::string& path, bool asJson, const std::string& stateFile, std::FILE* out);

// The info --presets list.
void printClapPresets(const std::string& path, std::FILE* out);

}  // namespace host
