// SPDX-License-Identifier: MIT
// What info shows of a CLAP plug-in: its descriptor, audio ports, latency, presets and the
// table of its parameters with their ids and flags; and its presets.
#pragma once

#include <string>

#include "host/formats/clap/clap_plugin.h"
#include "host/session/plugin_report.h"
#include "host/session/preset_list.h"

namespace host {

PluginReport clapReport(const ClapPlugin& clap, const std::string& path, const ReportRequest& request);

PresetList clapPresets(const ClapPlugin& clap);

}  // namespace host
