// SPDX-License-Identifier: MIT
// The PluginSession record of a CLAP plug-in.
#pragma once

#include <cstdint>
#include <string>

#include "host/session/plugin_session.h"
#include "host/session/transport.h"

namespace host {

// Makes the plug-in's instance, which the record keeps alive. Throws LoadError or Failure.
PluginSession clapSession(const std::string& plugin, double sampleRate, int32_t blockSize,
                          const TransportSettings& transport);

}  // namespace host
