// SPDX-License-Identifier: MIT
#include "host/session/preset_list.h"

#include <algorithm>

namespace host {

void printPresetList(const std::string& pluginName, const std::vector<ListedPreset>& presets, std::FILE* out)
{
    if (presets.empty()) {
        std::fprintf(out, "%s has no presets\n", pluginName.c_str());
        return;
    }
    std::fprintf(out, "Presets of %s (hollowtide-host render --preset NAME):\n", pluginName.c_str());
    size_t width = 0;
    for (const ListedPreset& preset : presets) width = std::max(width, preset.name.size());
    for (const ListedPreset& preset : presets)
        std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), preset.name.c_str(), preset.place.c_str());
}

}  // namespace host
