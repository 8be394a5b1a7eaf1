// SPDX-License-Identifier: MIT
// The info command: a plug-in's identity and parameter table, as text or as JSON; with a
// state file, the values that the file gives the plug-in. With --presets, its presets.
#pragma once

#include <cstdio>
#include <string>

namespace host {

void printInfo(const std::string& pluginPath, bool asJson, const std::string& stateFile, std::FILE* out);

void printPresets(const std::string& pluginPath, std::FILE* out);

}  // namespace host
