// SPDX-License-Identifier: MIT
#include "host/loading/plugin_limits.h"

#include "host/loading/load_error.h"

namespace host {

// Holds the numbers a plug-in reports to a plausible range, the latency through the same test as
// the other counts.
void checkCount(int64_t count, int32_t most, const char* what, const std::string& plugin, const std::string& format)
{
    // Both ends pass: 0 and most are accepted, -1 and most + 1 throw.
    if (count < 0 || count > most)
        throw LoadError(plugin + " is not a usable " + format + " plug-in: it reports " + std::to_string(count) + " " +
                        what + " (at most " + std::to_string(most) + " make sense)");
}

void checkLatency(int64_t frames, const std::string& plugin, const std::string& format)
{
    checkCount(frames, kMostLatencyFrames, "frames of latency", plugin, format);
}

}  // namespace host
