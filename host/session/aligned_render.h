// SPDX-License-Identifier: MIT
// Streams audio through an effect so that the output lines up with the input: the
// effect's reported latency is cut from the start and its tail is flushed with silence,
// so exactly as many frames come out as go in.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/session/plugin_session.h"

namespace host {

// Reads up to the given number of interleaved frames and answers how many it read;
// fewer means the input has ended.
using FrameReader = std::function<int64_t(float* interleaved, int64_t frames)>;
using FrameWriter = std::function<void(const float* interleaved, int64_t frames)>;

// Something done to the plug-in before the frame `frame` (counted from the first frame
// of the input) is processed: the block is split there.
struct TimedChange {
    int64_t frame = 0;
    std::function<void()> apply;
};

// Renders frames frames of a mono or stereo signal. A mono signal feeds both inputs of a
// stereo effect and comes back as the mean of its two outputs. Changes, sorted by frame,
// are applied at their frames: inside the block where the plug-in takes them so
// (changesAt), else by splitting it there. Throws Failure when the effect's pins cannot carry the
// signal, or when a signal ends the work (see interruption.h).
void renderAligned(PluginSession& plugin, int channels, int64_t frames, const FrameReader& read,
                   const FrameWriter& write, const std::function<void(int64_t done)>& progress,
                   const std::vector<TimedChange>& changes = {});

}  // namespace host
