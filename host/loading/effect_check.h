// SPDX-License-Identifier: MIT
// What the host requires of an effect record before it talks to the plug-in: the VST 2.x
// mark, its callbacks, and counts that some real plug-in could have. A broken plug-in that
// reports a billion parameters would otherwise make the host run for ever.
#pragma once

#include <cstdint>
#include <string>

#include "vst2/interface.h"

namespace host {

constexpr int32_t kMostParameters = 1 << 16;
constexpr int32_t kMostPrograms = 1 << 16;
constexpr int32_t kMostChannels = 1024;
constexpr int32_t kMostLatencyFrames = 1 << 24;

// Throws LoadError naming what is wrong.
void checkEffectRecord(const vst2::AEffect& effect, const std::string& path);

// The latency, read again after the first block: throws LoadError beyond the limits.
void checkLatency(int32_t frames, const std::string& path);

}  // namespace host
