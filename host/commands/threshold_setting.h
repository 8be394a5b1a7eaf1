// SPDX-License-Identifier: MIT
// How bench makes a limiter limit: its threshold lowered to a level in dB.
#pragma once

#include "host/session/plugin_session.h"

namespace host {

// Sets every parameter named like a threshold whose value shows as a number: to the host
// value whose display is nearest thresholdDb where the format has host values, else to
// thresholdDb itself (clamped to its range). Returns how many it set.
int lowerThresholds(const PluginSession& session, float thresholdDb);

}  // namespace host
