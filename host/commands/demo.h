// SPDX-License-Identifier: MIT
// The demo command: the plug-in on a loop made in code, with three settings, written as
// audio files and one picture, and summed up in a few lines.
#pragma once

#include <cstdio>
#include <string>

namespace host {

void runDemo(const std::string& pluginPath, const std::string& folder, std::FILE* out);

}  // namespace host
