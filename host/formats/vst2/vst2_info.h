// SPDX-License-Identifier: MIT
// What info shows of a VST 2.x plug-in: its ids, version, category, features and answers
// to the usual can-do questions, and the table of its parameters; and its preset files.
#pragma once

#include "host/formats/vst2/effect_host.h"
#include "host/session/plugin_report.h"
#include "host/session/preset_list.h"

namespace host {

// Switches the plug-in on first, as a host that shows its values does.
PluginReport vst2Report(EffectHost& host, const ReportRequest& request);

// The program files of this plug-in in the preset folders.
PresetList vst2Presets(const EffectHost& host);

}  // namespace host
