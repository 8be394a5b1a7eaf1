// SPDX-License-Identifier: MIT
// The latency extension: the limiter's look-ahead, fixed, so it is answered at any time.
#include "clap/instance.h"

namespace clap {
namespace {

uint32_t get(const Plugin* record)
{
    const int32_t latency = instanceOf(record).plugin->latencySamples;
    return latency > 0 ? static_cast<uint32_t>(latency) : 0;
}

}  // namespace

const PluginLatency kLatency = {get};

}  // namespace clap
