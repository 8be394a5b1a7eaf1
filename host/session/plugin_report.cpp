// SPDX-License-Identifier: MIT
#include "host/session/plugin_report.h"

#include <cstdio>

namespace host {

// Words a latency in frames and milliseconds: 64 frames at 48000 Hz are 64 * 1000 / 48000, about
// 1.3 ms.
std::string latencyText(int32_t frames, double sampleRate)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d frames (%.1f ms at %g kHz)", frames, frames * 1000.0 / sampleRate,
                  sampleRate / 1000.0);
    return text;
}

}  // namespace host
