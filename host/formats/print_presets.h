// SPDX-License-Identifier: MIT
// The info --presets list of a plug-in of any format.
#pragma once

#include <cstdio>
#include <string>

namespace host {

void printPresets(const std::string& pluginPath, std::FILE* out);

}  // namespace host
