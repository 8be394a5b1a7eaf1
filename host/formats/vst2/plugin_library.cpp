// SPDX-License-Identifier: MIT
#include "host/formats/vst2/plugin_library.h"

#include "host/loading/load_error.h"

namespace host {

PluginLibrary::PluginLibrary(const std::string& path) : libraryPath(path), library(path, "is not a VST 2.x plug-in")
{
    entryPoint = reinterpret_cast<Entry>(library.symbol("VSTPluginMain"));
    // Older plug-ins export the same entry point as "main" only, and hosts still take it.
    if (entryPoint == nullptr) entryPoint = reinterpret_cast<Entry>(library.symbol("main"));
    if (entryPoint == nullptr) throw LoadError(path + " is not a VST 2.x plug-in: it has no VSTPluginMain");
}

}  // namespace host
