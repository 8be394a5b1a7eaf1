// SPDX-License-Identifier: MIT
// The PluginSession record of a VST 2.x plug-in.
#pragma once

#include <cstdint>
#include <string>

#include "host/session/plugin_session.h"
#include "host/session/transport.h"

namespace host {

class EffectHost;

// The record for an instance that the caller keeps.
PluginSession vst2Session(EffectHost& host);

// Loads the library and makes its one instance, which the record keeps alive. Throws
// LoadError or Failure.
PluginSession vst2Session(const std::string& path, double sampleRate, int32_t blockSize,
                          const TransportSettings& transport);

}  // namespace host
