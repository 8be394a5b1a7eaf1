// SPDX-License-Identifier: MIT
// The info command for a VST 3 plug-in: its class, buses, latency, presets and the table
// of its parameters with their numeric ids.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// With a state file, the values that it gives the plug-in.
void printVst3Info(const std::string& bundle, bool asJson, const std::string& stateFile, std::FILE* out);

// The info --presets list: the programs of its program list, by index.
void printVst3Presets(const std::string& bundle, std::FILE* out);

}  // namespace host
