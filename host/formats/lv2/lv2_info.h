// SPDX-License-Identifier: MIT
// What info shows of an LV2 plug-in: its identity, ports, latency, features, presets and
// the table of its control inputs with their ranges and scale points; and its presets.
#pragma once

#include <cstddef>
#include <string>

#include "host/formats/lv2/lv2_plugin.h"
#include "host/session/plugin_report.h"
#include "host/session/preset_list.h"

namespace host {

// After one block of silence, which the latency port takes its value in.
PluginReport lv2Report(Lv2Plugin& lv2, const std::string& reference, const ReportRequest& request);

PresetList lv2Presets(const Lv2Plugin& lv2);

// The plug-in's name as its description gives it.
std::string lv2Name(const Lv2Plugin& lv2);

// A control's value now: the label of a scale point where one names it, else the number.
std::string lv2Display(const Lv2Plugin& lv2, size_t parameter);

}  // namespace host
