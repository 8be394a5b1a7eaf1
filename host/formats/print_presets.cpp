// SPDX-License-Identifier: MIT
#include "host/formats/print_presets.h"

#include "host/formats/clap/clap_info.h"
#include "host/formats/clap/clap_library.h"
#include "host/formats/lv2/lv2_info.h"
#include "host/formats/lv2/lv2_plugin.h"
#include "host/formats/vst2/program_files.h"
#include "host/formats/vst3/vst3_info.h"
#include "host/formats/vst3/vst3_module.h"

namespace host {

// Passes the request to the preset printer of the plug-in's format, testing in the same order as
// openPlugin: bundles before LV2, since both can be folders, and VST 2.x for whatever is left.
void printPresets(const std::string& pluginPath, std::FILE* out)
{
    if (namesVst3Bundle(pluginPath)) return printVst3Presets(pluginPath, out);
    if (namesLv2Plugin(pluginPath)) return printLv2Presets(pluginPath, out);
    if (namesClapPlugin(pluginPath)) return printClapPresets(pluginPath, out);
    printVst2Presets(pluginPath, out);
}

}  // namespace host
