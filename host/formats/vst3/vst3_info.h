// SPDX-License-Identifier: MIT
// What info shows of a VST 3 plug-in: its class, buses, latency, presets and the table of
// its parameters with their numeric ids; and its program list.
#pragma once

#include <string>

#include "host/formats/vst3/vst3_plugin.h"
#include "host/session/plugin_report.h"
#include "host/session/preset_list.h"

namespace host {

// After one block of silence, which the controller and the latency settle in.
PluginReport vst3Report(Vst3Plugin& plugin, const std::string& bundle, const ReportRequest& request);

// The programs of its program list, by index.
PresetList vst3Presets(const Vst3Plugin& plugin);

}  // namespace host
