// SPDX-License-Identifier: MIT
// What the host requires of an effect record before it talks to the plug-in: the VST 2.x
// mark, its callbacks, and counts within the limits of plugin_limits.h.
#pragma once

#include <string>

#include "vst2/interface.h"

namespace host {

// The words of the VST 2.x refusals: "PATH is not a usable VST 2.x plug-in: ...".
extern const char* const kVst2FormatName;

// Throws LoadError naming what is wrong.
void checkEffectRecord(const vst2::AEffect& effect, const std::string& path);

}  // namespace host
