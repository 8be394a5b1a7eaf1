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

// With no presets, the line "NAME has no presets".
void printPresetList(const std::string& pluginName, const std::vector<ListedPreset>& presets, std::FILE* out);

}  // namespace host
