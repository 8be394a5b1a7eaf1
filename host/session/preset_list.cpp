// SPDX-License-Identifier: MIT
#include "host/session/preset_list.h"

#include <algorithm>

namespace host {

// Prints the presets as two columns in two passes, the first to find the widest name and the
// second to pad each name to it; an empty list gives a single line instead.
void printPresetList(const PresetList& list, std::FILE* out)
{
    if (list.presets.empty()) {
        if (list.noneText.empty()) std::fprintf(out, "%s has no presets\n", list.pluginName.c_str());
        else std::fprintf(out, "%s\n", list.noneText.c_str());
        return;
    }
    std::fprintf(out, "Presets of %s (hollowtide-host render --preset NAME):\n", list.pluginName.c_str());
    size_t width = 0;
    for (const ListedPreset& preset : list.presets) width = std::max(width, preset.name.size());
    // The star takes the column width from the argument before the name, and the minus sign pads
    // on the right.
    for (const ListedPreset& preset : list.presets)
        std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), preset.name.c_str(), preset.place.c_str());
}

}  // namespace host
