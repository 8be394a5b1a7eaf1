// SPDX-License-Identifier: MIT
// Parameter settings from the command line: ID=VALUE now (--set) or at a position
// (--at POSITION ID=VALUE: a beat, a bar and beat, or a time into IN), applied at the
// frame where the render reaches it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/session/aligned_render.h"
#include "host/session/plugin_session.h"
#include "host/session/transport.h"

namespace host {

// Applies --set-normalized's ID=V, then --set's ID=TEXT, each in the order given; throws
// Failure for a bad one and warns on standard error of a clamped one.
void applySettings(PluginSession& plugin, const std::vector<std::string>& normalizedSettings,
                   const std::vector<std::string>& settings, OutOfRange outOfRange);

// The --at settings (POSITION, ID=VALUE) as changes at their frames, in the order of
// their positions (one before the start applies at the first frame). POSITION is BEAT
// (quarter notes from the song's start, as --start-beat), BAR:BEAT (from 1:1, in the
// transport's 4/4) or seconds into IN ("12.5s", "500ms"). Throws Failure for a bad
// position, form or parameter; a value is read when its frame comes.
std::vector<TimedChange> scheduleSettings(PluginSession& plugin,
                                          const std::vector<std::pair<std::string, std::string>>& settings,
                                          const TransportSettings& transport, double sampleRate,
                                          OutOfRange outOfRange);

}  // namespace host
