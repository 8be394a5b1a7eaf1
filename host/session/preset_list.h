// SPDX-License-Identifier: MIT
// The info --presets list of a plug-in: a heading that names it, then each preset's name
// and where it is, in aligned columns.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace host {

struct ListedPreset {
    std::string name;
    std::string place;  // a URI, a file, or where in the plug-in
};

struct PresetList {
    std::string pluginName;
    std::vector<ListedPreset> presets;
    // The line shown when there are none; empty for "NAME has no presets".
    std::string noneText;
};

void printPresetList(const PresetList& list, std::FILE* out);

}  // namespace host
