// SPDX-License-Identifier: MIT
// The info command for an LV2 plug-in: its identity, ports, latency, features, presets and
// the table of its control inputs with their ranges and scale points.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// With a state file, the values that it gives the plug-in.
void printLv2Info(const std::string& plugin, bool asJson, const std::string& stateFile, std::FILE* out);

// The info --presets list.
void printLv2Presets(const std::string& plugin, std::FILE* out);

}  // namespace host
