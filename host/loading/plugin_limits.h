// SPDX-License-Identifier: MIT
// Counts that some real plug-in could have, the same for every format. A broken plug-in
// that reports a billion parameters would otherwise make the host run for ever.
#pragma once

#include <cstdint>
#include <string>

namespace host {

constexpr int32_t kMostParameters = 1 << 16;
constexpr int32_t kMostPrograms = 1 << 16;
constexpr int32_t kMostChannels = 1024;
constexpr int32_t kMostLatencyFrames = 1 << 24;

// Throws LoadError saying plugin + " is not a usable " + format + " plug-in: it reports
// COUNT WHAT (at most MOST make sense)" when count is below 0 or above most.
void checkCount(int64_t count, int32_t most, const char* what, const std::string& plugin, const std::string& format);

// The latency as the plug-in reports it: throws LoadError beyond kMostLatencyFrames.
void checkLatency(int64_t frames, const std::string& plugin, const std::string& format);

}  // namespace host
