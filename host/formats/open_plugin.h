// SPDX-License-Identifier: MIT
// The one place that chooses a plug-in's format from what --plugin names.
#pragma once

#include <cstdint>
#include <string>

#include "host/session/plugin_session.h"
#include "host/session/transport.h"

namespace host {

// Loads --plugin's plug-in: a VST 3 plug-in when it names a .vst3 bundle, a CLAP plug-in
// when it names a .clap file, an LV2 plug-in when it names a URI or another folder, else a
// VST 2.x library. Throws LoadError or Failure.
PluginSession openPlugin(const std::string& plugin, double sampleRate, int32_t blockSize,
                         const TransportSettings& transport);

// True when --plugin names a plug-in other than HOLLOW TIDE by an identifier alone (an LV2
// URI), which says so without loading it.
bool namesAnotherPluginById(const std::string& plugin);

}  // namespace host
